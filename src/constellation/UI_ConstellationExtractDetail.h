#pragma once
// The panel the star map slides up over the sky while the player's extraction runs: the
// chip (or the hidden chip of its grade), one grade star per chip grade, up to four mining
// companions with the participants' name tags, the time left and a "more" button. A
// participant who joined since the player last looked arrives with an effect and a sound;
// who has been presented is kept per extraction in the shared "Extract_Friends_IDs" record.
// When the time is over it tells the star map once, which then asks the server.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace gui {
class UIButton;
class UILabel;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace gui
namespace skeleton {
class SkeletonAnimation;
}
class FXLManager;
class SelectConstellationLayer;
class UserStarExtract;

class UI_ConstellationExtractDetail : public engine::MonoBehaviour {
public:
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kHiddenY = -540;
    static constexpr float kNameTagFadeSeconds = 0.3f;
    static constexpr float kStarWidth = 35;
    static constexpr float kArrivalSpacing = 0.4f;     // seconds between queued arrivals
    static constexpr float kArrivalShowAfter = 0.4f;   // of the effect's duration
    static constexpr float kMiningSoundDelay = 0.8f;
    static constexpr const char* kArrivalEffect = "GFX0165";
    static constexpr const char* kArrivalSound = "#sfx_022";
    static constexpr const char* kMiningSound = "#sfx_047";
    static constexpr const char* kIdle = "idle00";
    static constexpr const char* kMining = "mining00";
    static constexpr int kEffectSortingOrder = 10000;

    // Set in the template.
    std::shared_ptr<engine::PoolTemplate> starTemplate;
    std::shared_ptr<engine::PoolTemplate> gaChaTemplate;
    engine::Ref<gui::UIWidget> starContainer;
    engine::Ref<gui::UITexture> chipTexture;
    engine::Ref<gui::UISprite> unknownSprite;
    engine::Ref<gui::UIButton> moreBtn;
    engine::Ref<gui::UILabel> moreBtnLabel;
    std::vector<engine::Ref<engine::GameObject>> gaChaPoints;  // slot 0 the starter, 1..3 who joined
    std::vector<engine::Ref<gui::UISprite>> nameTags;
    std::vector<engine::Ref<gui::UILabel>> nameTagLabels;
    engine::Ref<gui::UILabel> timeLabel;
    engine::Ref<engine::GameObject> chipContainer;  // part of the template, not touched
    engine::Ref<gui::UISprite> chipSprite;          // part of the template, not touched

    // State.
    std::vector<engine::Ref<engine::Transform>> gaChaList;  // one per slot, made by LoadGaCha
    engine::Ref<SelectConstellationLayer> selectConstellationLayer;
    std::shared_ptr<UserStarExtract> userStarExtract;
    std::vector<engine::Ref<skeleton::SkeletonAnimation>> skeleAnimList;  // an entry may be none
    std::vector<int32_t> gaChaSortOrderList{1, 2, 2, 1};
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
    engine::Ref<gui::UIWidget> mWidget;
    std::vector<int32_t> userFriendsIdList;
    bool saveFriendsOnHide = false;
    std::vector<engine::Ref<FXLManager>> gfxList;

    // To be called once after the panel leaves its pool, before Show.
    void init(SelectConstellationLayer* host);
    void Show(const std::shared_ptr<UserStarExtract>& extraction);
    void Hide();
    // Watches the extraction's end again after its report, while the panel shows: a progress
    // check that found it unfinished (the clock was corrected) counts down to the new end.
    void Rearm(const std::shared_ptr<UserStarExtract>& extraction);
    void OnClickMore();
    void reset();

    void LoadGaCha();
    void LoadChip();
    void SetStars(int32_t count);
    void RunMiningAnimation(const std::string& animationName);
    void dropGaCha(const std::vector<int32_t>& slots);

    void awake() override;
    void update() override;
    void onDespawned() override;

    // Seconds as "H:mm:ss" of a time of day, clamped at 0 (whole days drop out).
    static std::string remainingText(int64_t seconds);
    static void buildTemplate(engine::GameObject* root);

private:
    static engine::Routine playSound(engine::Ref<UI_ConstellationExtractDetail> self, float delay, std::string key);
    static engine::Routine dropGaCha(engine::Ref<UI_ConstellationExtractDetail> self, int32_t slot, float delay);
    float arrive(int32_t slot);  // the arrival's effect and sound; the effect's duration
    void showArrived(int32_t slot);
    void followAlpha();
    void releaseEffects();
    void enableMore(bool enabled);
    static std::string currentAnimation(skeleton::SkeletonAnimation* anim);
    skeleton::SkeletonAnimation* anim(size_t slot) const;
    engine::GameObject* companion(size_t slot) const;
};
