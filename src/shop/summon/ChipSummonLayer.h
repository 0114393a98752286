#pragma once
// The chip summon result screen: it presents the hero a chip summon gave. A fixed
// timeline on game time (PlaySummonAnimation) runs the cube with two effects, sounds and a
// white flash; then the hero's first-appearance popup (for every chip summon, also for a
// hero seen before) and its detail popup; answering the detail leaves the screen and
// returns to the summon screen on its chip tab. The hero's rarity picks the cube's
// material sets: gold (rarity 4 or more) 0 then 1, silver 2 then 3.
#include <memory>
#include <utility>
#include <vector>

#include "net/UserHero.h"
#include "platform/engine/Material.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

namespace engine {
class Animator;
class GameObject;
class MeshRenderer;
}  // namespace engine
namespace gui {
class UIButton;
class UILabel;
class UIPanel;
class UISprite;
}  // namespace gui
class FXLManager;
class HeroData;
class HeroDetailPopupController;
class HeroFirstTimeAppearPopupController;
class LobbySceneController;

class ChipSummonLayer : public Layer, public IPopupCallBack {
public:
    class ChipSummonLayerInfo : public LobbyScreenInfo {
    public:
        ChipSummonLayerInfo() = default;
        ChipSummonLayerInfo(LobbySceneController* lobby, std::shared_ptr<UserHero> hero)
            : LobbyScreenInfo(lobby), summonedHero(std::move(hero)) {}
        std::shared_ptr<UserHero> summonedHero;  // required
    };

    // The summon screen's chip tab, where the screen returns.
    static constexpr int kChipTabIdx = 3;

    engine::Ref<engine::GameObject> cube;
    engine::Ref<engine::Animator> cubeAnimator;
    std::vector<engine::MaterialPtr> materialList;  // 0/1 gold before/after, 2/3 silver
    int materialIdx = 0;
    std::vector<engine::Ref<engine::MeshRenderer>> meshRendererList;
    engine::Ref<gui::UIPanel> fadePanel;
    engine::Ref<gui::UISprite> fadeSprite;
    engine::Ref<gui::UIButton> summonButton;
    engine::Ref<gui::UILabel> rarityLabel1, rarityLabel2;
    engine::Ref<engine::GameObject> heroStand;
    engine::Ref<engine::GameObject> skeletonContainer;
    engine::Ref<FXLManager> GFX0060;
    engine::Ref<FXLManager> GFX0061;
    std::shared_ptr<ChipSummonLayerInfo> layerInfo;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<HeroData> displayHeroData;
    engine::Ref<HeroFirstTimeAppearPopupController> _heroFirstTimeAppearPopupController;
    engine::Ref<HeroDetailPopupController> _heroDetailPopupController;

    void awake() override;
    void start() override;
    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void onDespawned() override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void OnSummonButtonClick();

    static constexpr const char* kTemplateName = "ChipSummonLayer";
    // The cube with four material sets and its animator ("Idle", bool "fusion"), the fade
    // panel and sprite, the summon button, two rarity captions, the hero stand and the
    // model container.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

private:
    void prepare();
    void SetupUI();
    void CheckCollection();
    void CheckHeroRarity();
    void ChangeCubeSkin();
    void ShowFirstTimeAppearPopUp();
    void SummonCompleted();
    void releaseEffects();
    void reset();
    static engine::Routine PlaySummonAnimation(engine::Ref<ChipSummonLayer> self);

    bool prepared_ = false;
    std::shared_ptr<UserHero> summonedHero_;
};
