#pragma once
// The story dialog ("DialogPopup"): a speaker's animated model slides in beside a text box,
// the player taps through the sentences of each entry, and the dialog slides out and
// reports its end: first the payload's onDialogClose, then the callback's onLeftBtnClick
// with the payload. Shown by the older popup queue (DialogPopup::ShowDialog), which spawns
// it, calls init and shows it.
//
// Between entries the change type picks what slides: 0 next sentence (nothing), 1 next
// entry in the same place (only a new speaker's model), 2 same height on the other side
// (the text box crosses over, the model comes in mirrored), 3 another height (both).
//
// Skip marks the run state of the map walk (or else of the battle); the battle and the map
// walk then show no more story dialogs in that run (storyDialogsSkipped()).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DialogData.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "ui/PopupBaseController.h"

namespace gui {
class UILabel;
class UIPanel;
class UISprite;
}  // namespace gui
namespace skeleton {
class AnimationState;
class SkeletonAnimation;
}  // namespace skeleton
class InGameData;
class SkeletonLoader;

class DialogPopupController : public PopupBaseController {
public:
    using Vector3 = engine::Vector3;
    using Emotion = DialogData::Emotion;

    // Set on the template.
    std::shared_ptr<engine::PoolTemplate> emotionBubbleTemplate;
    engine::Ref<gui::UISprite> dimBG;
    engine::Ref<gui::UIPanel> skeletonContainerPanel;
    engine::Ref<engine::Transform> heightContainer;
    engine::Ref<engine::Transform> dialogContainer;
    engine::Ref<engine::Transform> skeletonContainer;
    engine::Ref<engine::Transform> skipBtnContainer;
    engine::Ref<gui::UILabel> displayNameLabel;
    engine::Ref<gui::UILabel> contentLabel;
    engine::Ref<gui::UISprite> downArrowSprite;
    engine::Ref<SkeletonLoader> characterLoader;

    static inline const Vector3 defaultDialogContainerLocalPos{76, 0, 0};
    static inline const Vector3 defaultSkeletonContainerLocalPos{-415, -125, 0};
    static inline const Vector3 downArrowLocalPos{336, -72, 0};
    static constexpr float c_skeletonContainerOffset = -400;
    static constexpr float c_dialogContainerOffset = 1000;
    static constexpr float c_duration = 0.2f;
    static constexpr float c_speed = 5000;  // UI units per second
    static constexpr float dimAlpha = 100.0f / 255.0f;
    static constexpr int c_sortingOrder = 11;
    // The emotion bubble's model in the content.
    static constexpr const char* emotionBubbleAssetKey = "#emotion_bubble-spine";

    // The NPC voice per "<asset key>:<emotion>", sound keys without the leading "#".
    std::map<std::string, std::string> soundMap;

    DialogPopupController();

    void init() override;
    void ShowPopUp() override;
    void onBackBtnClick() override { onDialogClick(); }
    void onDespawned() override;

    // A tap on the dialog (and the back key).
    void onDialogClick();
    void onSkipBtnClick();

    // The run state a skip marks: the map walk's when the map scene is up, else the
    // battle's; none outside both.
    static InGameData* runStateOfScene();
    // True when a story dialog was skipped in the current run: the battle and the map walk
    // then show no more story dialogs.
    static bool storyDialogsSkipped();

    static std::string emotionName(Emotion emotion);           // "Happy", as the enumeration spells it
    static std::string emotionAnimationName(Emotion emotion);  // "emo_happy"; empty for None
    static float heightOf(DialogData::Position position);      // local y of the height container

    // The built-in template, and the emotion bubble's.
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> emotionBubbleTemplateOf();

    // For tests and tools.
    const std::shared_ptr<DialogData>& currentDialogData() const { return _currentDialogData; }
    int currentSentenceIdx() const { return _currentSentenceIdx; }
    bool killPopupStarted() const { return _killPopupStarted; }
    skeleton::SkeletonAnimation* characterSkeleton() const { return _characterSkeleton.get(); }
    skeleton::SkeletonAnimation* emotionSkeleton() const { return _emotionSkeleton.get(); }
    engine::Transform* emotionTrans() const { return _emotionTrans.get(); }

protected:
    virtual void setupUI();
    virtual void setLabel();
    virtual void setCharacterSkeleton();
    virtual void playSound(const std::string& key);
    virtual void playEmotion(Emotion emotion);
    void onAnimationCompleteTrigger(skeleton::AnimationState* state, int trackIndex, int loopCount);
    void onDialogClose();

    static engine::Routine showTransition(engine::Ref<DialogPopupController> self, bool skeletonOnly);
    static engine::Routine hideTransition(engine::Ref<DialogPopupController> self, bool skeletonOnly, bool closePopup);
    static engine::Routine moveDialogContainer(engine::Ref<DialogPopupController> self);
    static engine::Routine changeTransition(engine::Ref<DialogPopupController> self, int changeType);

    std::vector<std::shared_ptr<DialogData>> _dialogDataList;
    std::shared_ptr<DialogData> _previousDialogData;
    std::shared_ptr<DialogData> _currentDialogData;
    size_t _currentDialogIdx = 0;  // where _currentDialogData stands in the list
    engine::Ref<skeleton::SkeletonAnimation> _characterSkeleton;
    engine::Ref<skeleton::SkeletonAnimation> _emotionSkeleton;
    engine::Ref<engine::Transform> _emotionTrans;
    int _currentSentenceIdx = 0;
    bool _killPopupStarted = false;
    std::function<void()> _onDialogClose;

private:
    void playIdle();
    void endWithoutEntries();
    float directionFactor(const std::shared_ptr<DialogData>& entry) const;
};
