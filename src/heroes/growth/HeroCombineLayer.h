#pragma once
// The result screen of an evolution and of a merge: a scripted skeletal animation plays
// around the hero, the stones or the consumed heroes hang on the rig's attachment points
// and vanish at the animation's cue "play_fx00", an effect bursts, the screen fades to
// white and the first-appearance popup presents the hero; closing it opens the hero's
// detail, and closing that goes back one screen (to the evolution tab after an evolution).
// Content whose animation lacks the cue takes the animation's end as the cue (logged),
// so the screen never waits for ever.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIPanel;
class UISprite;
}  // namespace gui
namespace skeleton {
class AnimationState;
class SkeletonAnimation;
struct Event;
}  // namespace skeleton
class FXLManager;
class HeroFirstTimeAppearPopupController;
class LobbySceneController;
class UI_HeroMergeNode;
class UI_ItemInfo;
class UI_SkeletonNode;
class UserHero;

class HeroCombineLayer : public Layer, public IPopupCallBack {
public:
    enum class CombineType : int32_t { Evolve = 0, Fusion = 1 };

    class HeroCombineLayerInfo : public LobbyScreenInfo {
    public:
        explicit HeroCombineLayerInfo(LobbySceneController* lobby) : LobbyScreenInfo(lobby) {}
        CombineType combineType = CombineType::Evolve;
        int fromHeroID = 0;
        std::shared_ptr<UserHero> displayHero;
        std::vector<int> combineList;  // Evolve: stone item ids; Fusion: consumed hero ids
    };

    static constexpr const char* kCue = "play_fx00";
    // The rig's model (animations "evolve00" and "fusion00"), loaded when the template's
    // rig has no data of its own.
    static constexpr const char* kRigKey = "#hero_combine-spine";
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kEffectSeconds = 3.0f;

    std::shared_ptr<engine::PoolTemplate> evolveFxTemplate, fusionFxTemplate, itemCellTemplate, skeletonNodeTemplate;
    engine::Ref<UI_HeroMergeNode> mergeNode;
    engine::Ref<skeleton::SkeletonAnimation> comebineSkeleton;
    std::vector<engine::Ref<engine::GameObject>> boneAttachmentList;
    engine::Ref<gui::UIPanel> fadeScreen;
    engine::Ref<gui::UISprite> screenSprite;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<HeroCombineLayerInfo> layerInfo;
    CombineType combineType = CombineType::Evolve;
    std::string animationName;
    bool mStartCombine = false;
    engine::Ref<FXLManager> gfxManager;
    std::vector<engine::Ref<UI_SkeletonNode>> heroNodes;
    std::vector<engine::Ref<UI_ItemInfo>> itemCells;
    std::shared_ptr<UserHero> displayHero;

    HeroFirstTimeAppearPopupController* firstTimeAppearPopup() const { return firstTimeAppearPopup_.get(); }
    PopupBaseControllerV2* heroDetailPopup() const { return heroDetailPopup_.get(); }

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate(const std::string& name = "HeroCombineLayer");

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void OnShowDone() override;
    void Hide() override;
    void onDespawned() override;

    void OnSkeletonAnimationEvent(skeleton::AnimationState& state, int trackIndex, const skeleton::Event& e);
    void ShowFirstTimeAppearPopUp();
    void CombineCompleted();
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void GenerateStones();
    void GenerateHeroes();
    void CheckCollection();
    void SetupUI();
    void reset();

protected:
    static engine::Routine PlayCombineAnimation(engine::Ref<HeroCombineLayer> self);

private:
    void loadRig();
    void startCombine();
    void unsubscribeEvent();
    void returnEffect();

    engine::Ref<HeroFirstTimeAppearPopupController> firstTimeAppearPopup_;
    engine::Ref<PopupBaseControllerV2> heroDetailPopup_;
    engine::EventToken eventToken_ = 0;
    engine::EventToken completeToken_ = 0;
};
