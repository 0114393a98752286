#pragma once
// The tutorial's first summon: a fixed presentation in which the summon cube bursts open
// and shows the portraits of the four heroes the player chooses from next (13, 5, 1, 9).
// Nothing is drawn, sent or stored; no button is active. At its end the screen deactivates
// itself and hands control back to the tutorial map scene (onGachaLayerHide).
//
// The timeline (PlayGaChaAnimation, game time): the four portraits load one after another,
// hidden; the first effect plays and its duration - 0.5 s passes; the cube takes its open
// skin and bursts ("explode"); 1.5 s; the second effect; 1.3 s; the portraits show; 2.5 s.
// From the last portrait loaded to the hand-back: the first effect's duration + 4.8 s.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Material.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "ui/Layer.h"

namespace engine {
class Animator;
class GameObject;
class MeshRenderer;
}  // namespace engine
namespace gui {
class UIButton;
class UISprite;
class UITexture;
}  // namespace gui
namespace skeleton {
class SkeletonAnimation;
}
class FXLManager;
class Tuto_MapSceneController;

class Tuto_GachaLayer : public Layer {
public:
    // What the screen is opened with: the map scene to call back when the summon ends.
    class Tuto_GachaLayerInfo : public Layer::LayerInfo {
    public:
        Tuto_GachaLayerInfo() = default;
        explicit Tuto_GachaLayerInfo(engine::Ref<Tuto_MapSceneController> controller)
            : tuto_MapSceneController(std::move(controller)) {}
        engine::Ref<Tuto_MapSceneController> tuto_MapSceneController;
    };

    static constexpr const char* kTemplateName = "Tuto_GachaLayer";
    static constexpr int kPortraitCount = 4;
    // The portrait of each slot of textureList.
    static const std::array<std::string, kPortraitCount>& portraitKeys();

    engine::Ref<gui::UIButton> gachaButton;
    engine::Ref<engine::GameObject> floor;
    engine::Ref<engine::GameObject> rubik;
    engine::Ref<engine::Animator> rubikAnimator;  // the cube's animation controller
    engine::Ref<skeleton::SkeletonAnimation> gaChaAnim;
    engine::Ref<gui::UISprite> summonStone;
    engine::Ref<engine::GameObject> heroStand;
    std::vector<engine::MaterialPtr> materialList;  // 0 before the burst, 1 from it on
    int materialIdx = 0;
    std::vector<engine::Ref<gui::UITexture>> textureList;
    engine::Ref<Tuto_MapSceneController> tuto_MapSceneController;
    engine::Ref<FXLManager> GFX0060;
    engine::Ref<FXLManager> GFX0061;
    engine::Vector3 initialFloorPosition{0, 0, 0};
    engine::Vector3 initialRubikPosition{0, 0, 0};
    engine::Vector3 initialGachaPosition{0, 0, 0};
    std::vector<engine::Ref<engine::MeshRenderer>> meshRendererList;

    void awake() override;
    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void onDespawned() override;

    void SetupUI();
    void ChangeRubikSkin();
    void OnStartGaChaAnimation();
    void reset();

    static engine::Routine PlayGaChaAnimation(engine::Ref<Tuto_GachaLayer> self);
    // Loads the portrait into the widget, sizes it by the texture's width and floats it;
    // a portrait that does not load leaves the widget as it was.
    static engine::Routine LoadPortrait(engine::Ref<gui::UITexture> widget, std::string assetKey);

    // The screen's built-in template: floor, cube (animator with "Idle" and "explode", two
    // mesh renderers, two skins), the guide's model, the stone, the stand, the disabled
    // button and four portrait widgets.
    static void buildTemplate(engine::GameObject* root);
    // Registers the template under kTemplateName unless one is registered already.
    static void registerTemplate();

private:
    void recordFirstLoad();
    bool recorded_ = false;
};
