#pragma once
// The summon result screen: after a credit summon it stages the summoned heroes. The
// player taps to start; the goddess and the summoning animation play their silver or gold
// form, the cube bursts with effects and sounds and the screen flashes. A single summon
// then shows the first-appearance popup and the hero's detail popup; a ten summon reveals
// the heroes one by one on the stage (first-appearance popups for rarity 5 and more),
// waits 5 s (a tap ends the wait) and leaves. A tap during the cube animation skips it.
//
// The timeline runs as two named routines on game time (PlayGaChaAnimation,
// ShowGachaChainResult), so a skip stops them by name. The stage shows at most one hero
// per slot: surplus heroes are logged (they are owned all the same), missing ones leave
// their slots empty.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/UserHero.h"
#include "platform/engine/Material.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class MeshRenderer;
}  // namespace engine
namespace gui {
class UIButton;
class UIPanel;
class UIPlayTween;
class UISprite;
class UIWidget;
}  // namespace gui
namespace skeleton {
class SkeletonAnimation;
}
class FXLManager;
class HeroData;
class HeroDetailPopupController;
class HeroFirstTimeAppearPopupController;
class LobbySceneController;
class SkeletonLoader;

class GachaLayer : public Layer, public IPopupCallBack {
public:
    enum class GaChaType : int32_t { One = 0, Ten = 1 };

    class GachaLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
        GaChaType type = GaChaType::One;
        std::vector<std::shared_ptr<UserHero>> summonedHeroList;  // at least one hero
    };

    static constexpr int kStageSlots = 11;

    engine::Ref<gui::UIButton> gachaButton;
    engine::Ref<engine::GameObject> floor;
    engine::Ref<engine::GameObject> cube;
    engine::Ref<engine::Animator> cubeAnimator;
    std::vector<engine::MaterialPtr> materialList;  // 0/1 gold before/after, 2/3 silver
    int materialIdx = 0;
    engine::Ref<skeleton::SkeletonAnimation> gaChaAnim;
    engine::Ref<skeleton::SkeletonAnimation> goddessAnim;
    engine::Ref<FXLManager> GFX0102;
    engine::Ref<gui::UIPanel> fadeScreen;
    engine::Ref<gui::UISprite> screenSprite;
    engine::Ref<gui::UISprite> pongSprite;
    engine::Ref<gui::UIPlayTween> pongPlayTween;
    engine::Ref<gui::UISprite> summonStone;
    engine::Ref<gui::UISprite> finger;
    engine::Ref<FXLManager> GFX0060;
    engine::Ref<FXLManager> GFX0061;
    std::vector<engine::Ref<SkeletonLoader>> skeletonLoaders;
    std::vector<int> skeletonDisplayOrder;
    std::vector<int32_t> heroIdList;
    engine::Ref<gui::UIWidget> uiPlanet;
    std::shared_ptr<GachaLayerInfo> layerInfo;
    engine::Ref<LobbySceneController> lobbySceneController;
    GaChaType type = GaChaType::One;
    bool mStart = false;
    bool _isFirstTimeAppearPopupClosed = false;
    bool mCanSkip = false;
    bool mCompleteCube = false;
    bool mComplete = false;
    std::string mGaChaAnimName;
    std::string mGoddessAnimName;
    engine::Vector3 initialStonePosition{0, 0, 0};
    std::shared_ptr<UserHero> displayUserHeroData;
    std::vector<engine::Ref<engine::MeshRenderer>> meshRendererList;
    engine::Ref<HeroFirstTimeAppearPopupController> _heroFirstTimeAppearPopupController;
    engine::Ref<HeroDetailPopupController> _heroDetailPopupController;
    std::vector<engine::Ref<FXLManager>> _loopingGfx;
    engine::Ref<engine::AudioSource> sfx013;

    void awake() override;
    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void onDespawned() override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    // The taps, each installed in turn as gachaButton's only click handler.
    void OnStartGaChaAnimation();
    void OnSkipAnimation();
    void OnSkipGaChaChainResult();

    // The summoned heroes (the open info's list; empty before init).
    const std::vector<std::shared_ptr<UserHero>>& summonedHeroes() const;

    static constexpr const char* kTemplateName = "GachaLayer";
    // The screen's built-in template: the cube with four material sets and its animator,
    // floor, stone, tap hint, the two skeletal animations, the idle effect, the burst
    // sprite with tween groups 0 to 2, the fade layer and the stage with 11 model slots.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

private:
    void prepare();
    bool prepared_ = false;
    bool CheckCollection();
    void SetupUI();
    void CheckHeroRarity();
    void ChangeCubeSkin();
    void ShowGaChaResult();
    void ShowFirstTimeAppearPopUp(const std::shared_ptr<HeroData>& heroData);
    void GachaCompleted();
    void GachaChainCompleted();
    void reset();
    void setClickHandler(void (GachaLayer::*handler)());
    void playLoopingUnder(const std::string& fxId, engine::GameObject* parent, int sortingOffset, int layer = -1);

    static engine::Routine LoadSkeletonCharacters(engine::Ref<GachaLayer> self);
    static engine::Routine PlayGaChaAnimation(engine::Ref<GachaLayer> self);
    static engine::Routine ShowGachaChainResult(engine::Ref<GachaLayer> self, float delay);
};
