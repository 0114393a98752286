/*
 * Puts the objects, cameras, panels and templates of the map walk together in code and wires them
 * into one controller. build makes the two roots and their parts first, then the atlases, and last
 * the controller, which is switched on once its fields are filled. The template functions wrap
 * factories that assemble a pooled object with its components. The pointers that build returns own
 * nothing, so they are good as long as the scene's objects live.
 */
#include "map/MapScene.h"

#include <cstdio>

#include "battle/cutscene/SkeletonLoader.h"
#include "battle/cutscene/UI_SkeletonNode.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/BattleViewTemplates.h"
#include "battle/view/HUD.h"
#include "battle/view/NullHUD.h"
#include "foundation/DebugHelper.h"
#include "map/DistrictController.h"
#include "map/MapSceneController.h"
#include "map/UI_DistrictNode.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "ui/RenderQueueModifier.h"

namespace {

// The map content is in UI pixels; this scale shows 720 of them in the map camera's view
// of orthographic size 1.
constexpr float kMapScenePixelScale = 2.0f / 720.0f;
constexpr int kMapSceneScrollDepth = 10;

// A negative lookup result falls back to 5, because the value also serves as the shift count of
// the camera's mask, where a negative shift is undefined. Layer 5 gives the mask 1 << 5 = 32.
int mapSceneUILayer() {
    int layer = engine::Layers::nameToLayer("UI");
    return layer < 0 ? 5 : layer;
}

// A null parent makes a root object. Setting the layer here matters because the cameras below draw
// that one layer and nothing else.
engine::GameObject* mapSceneObject(const std::string& name, engine::GameObject* parent) {
    auto* go = engine::GameObject::create(name, parent ? parent->transform() : nullptr);
    go->setLayer(mapSceneUILayer());
    return go;
}

engine::Camera* mapSceneCamera(engine::GameObject* parent, const std::string& name) {
    auto* go = mapSceneObject(name, parent);
    auto* camera = go->addComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1;
    // The near plane lies behind the camera, so objects at the camera's own depth are drawn too.
    camera->nearClipPlane = -10;
    camera->farClipPlane = 10;
    camera->cullingMask = 1u << mapSceneUILayer();
    go->addComponent<gui::UICamera>();
    return camera;
}

}  // namespace

std::string MapScene::atlasName(int area, int part) {
    char buf[32];
    // A two-digit area and a one-digit part make 19 characters, well inside the buffer; snprintf
    // would cut a longer name short rather than write past the end.
    std::snprintf(buf, sizeof buf, "districtAtlas_A%02d_%d", area, part);
    return buf;
}

MapScene::TemplatePtr MapScene::linkTemplate() {
    return engine::PoolTemplate::fromFactory("LinkNode", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("LinkNode", parent);
        go->addComponent<gui::UISprite>()->setDimensions(312, 166);
        // The touch area is smaller than the picture, 120 by 60 against 312 by 166, so the outer
        // parts of a link's sprite do not react.
        go->addComponent<engine::BoxCollider>()->size = engine::Vector3(120, 60, 1);
        go->addComponent<gui::UIButton>();
        return go;
    });
}

MapScene::TemplatePtr MapScene::zoneCursorTemplate() {
    return engine::PoolTemplate::fromFactory("ZoneCursor", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ZoneCursor", parent);
        go->addComponent<RenderQueueModifier>();
        // The cursor's model: its appearance "ani00", then the looping "ani01". Built here, as
        // no content serves it; a model without data would log an empty model at its start.
        auto data = std::make_shared<skeleton::SkeletonData>();
        data->addBone("root");
        data->addAnimation("ani00", 0.5f);
        data->addAnimation("ani01", 0.5f);
        engine::GameObject::create("CursorModel", go->transform())->addComponent<skeleton::SkeletonAnimation>()->initialize(data);
        return go;
    });
}

MapScene::TemplatePtr MapScene::skeletonNodeTemplate() {
    return engine::PoolTemplate::fromFactory("SkeletonNode", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("SkeletonNode", parent);
        auto* node = go->addComponent<UI_SkeletonNode>();
        // The loader and the star panel are children of the node, so the references set here stay
        // within one spawned object.
        node->spinLoader = engine::Ref<SkeletonLoader>(
            engine::GameObject::create("SpinLoader", go->transform())->addComponent<SkeletonLoader>());
        node->starPanel =
            engine::Ref<gui::UIPanel>(engine::GameObject::create("Stars", go->transform())->addComponent<gui::UIPanel>());
        return go;
    });
}

MapScene::TemplatePtr MapScene::hudTextTemplate() {
    return engine::PoolTemplate::fromFactory("HUDText", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("HUDText", parent);
        go->addComponent<gui::UILabel>();
        go->setActive(false);
        return go;
    });
}

MapScene::TemplatePtr MapScene::hudTemplate(HudKind kind) {
    if (kind == HudKind::Real) return battleviews::hudTemplate();
    return engine::PoolTemplate::fromFactory("NullHUD",
                                             [](engine::Transform* parent) { return makeNullHUD(parent)->gameObject(); });
}

MapScene::Parts MapScene::build(HudKind hudKind, ControllerMaker makeController,
                                std::shared_ptr<engine::AssetBundle> atlasBundle) {
    Parts parts;
    // The screen's UI root, where the HUD goes.
    auto* uiRoot = mapSceneObject("UI Root", nullptr);
    uiRoot->addComponent<gui::UIRoot>();
    uiRoot->addComponent<gui::UIPanel>();
    parts.uiCamera = mapSceneCamera(uiRoot, "UI Camera");

    // The map: camera, scroll view with the board, and the screen-fixed panels.
    auto* mapRoot = mapSceneObject("Map Root", nullptr);
    // Children are laid out in pixels and shrunk by this scale: a link sprite 312 wide becomes 312
    // * 2 / 720, about 0.87 units, in a view 2 units high.
    mapRoot->transform()->setLocalScale(engine::Vector3(kMapScenePixelScale, kMapScenePixelScale, kMapScenePixelScale));
    parts.mapCamera = mapSceneCamera(mapRoot, "Map Camera");
    auto* scrollGo = mapSceneObject("ScrollView", mapRoot);
    scrollGo->addComponent<gui::UIPanel>()->setDepth(kMapSceneScrollDepth);
    parts.scrollView = scrollGo->addComponent<gui::UIScrollView>();
    parts.scrollView->movement = gui::UIScrollView::Movement::Unrestricted;
    // With the restriction off, the board can be dragged beyond the panel's edges.
    parts.scrollView->restrictWithinPanel = false;
    parts.mapBodyPanel = mapSceneObject("MapBodyPanel", mapRoot)->addComponent<gui::UIPanel>();
    parts.heroPanel = mapSceneObject("HeroPanel", mapRoot)->addComponent<gui::UIPanel>();
    // The blocker is a 4000 by 4000 widget with a collider of the same size, under the UI root
    // rather than the scaled map root. It catches touches while its panel is active; the panel
    // starts inactive, which keeps the child off as well.
    auto* blockGo = mapSceneObject("BlockPanel", uiRoot);
    parts.blockPanel = blockGo->addComponent<gui::UIPanel>();
    auto* blocker = mapSceneObject("Blocker", blockGo);
    blocker->addComponent<gui::UIWidget>()->setDimensions(4000, 4000);
    blocker->addComponent<engine::BoxCollider>()->size = engine::Vector3(4000, 4000, 1);
    blockGo->setActive(false);
    parts.characterLoader = mapSceneObject("CharacterLoader", mapRoot)->addComponent<SkeletonLoader>();
    parts.characterLoader->setInitialScale(engine::Vector3(1, 1, 1));
    parts.skills = engine::GameObject::create("SkillSys_Controller")->addComponent<SkillSys_Controller>();
    auto* districtsGo = engine::GameObject::create("DistrictController");
    parts.districts = districtsGo->addComponent<DistrictController>();
    parts.districts->container = engine::Ref<engine::GameObject>(mapSceneObject("Container", districtsGo));

    // The atlases, kept under one holder.
    auto* atlasHolder = engine::GameObject::create("DistrictAtlases");
    // Gives an unset reference in three cases: no bundle, no such asset, or an atlas that could
    // not be created. The first is silent here because it is logged once after this lambda;
    // otherwise the fourteen calls below would log it fourteen times.
    auto atlasOf = [&](int area, int part) -> engine::Ref<gui::UIAtlas> {
        const std::string name = atlasName(area, part);
        if (!atlasBundle) return {};
        auto asset = atlasBundle->loadAsset<engine::AtlasAsset>(name);
        if (!asset) {
            DebugHelper::LogWarning("MapScene: the bundle " + atlasBundle->name() + " has no atlas " + name + ".");
            return {};
        }
        auto* atlas = gui::UIAtlas::create(*asset, atlasHolder->transform());
        if (atlas) atlas->gameObject()->setName(name);
        return engine::Ref<gui::UIAtlas>(atlas);
    };
    if (!atlasBundle) DebugHelper::LogWarning("MapScene: no district atlas bundle; tiles keep the template's atlas.");

    // The controller: made inactive so its creation step sees every part set.
    auto* controllerGo = engine::GameObject::create("MapSceneController");
    controllerGo->setActive(false);
    // A maker must add its controller to the object it is given and leave that object inactive;
    // activating it there would run the creation step before the fields are set. If the maker is
    // empty or returns null, the base controller is added instead.
    MapSceneController* c = makeController ? makeController(controllerGo) : nullptr;
    if (!c) c = controllerGo->addComponent<MapSceneController>();
    parts.controller = c;
    c->districtNodeTemplate = UI_DistrictNode::buildTemplate();
    c->linkNodeTemplate = linkTemplate();
    c->skeletonNodeTemplate = skeletonNodeTemplate();
    c->hudTemplate = hudTemplate(hudKind);
    c->hudTextTemplate = hudTextTemplate();
    c->zoneCursorTemplate = zoneCursorTemplate();
    c->damageLabelTemplate = battleviews::damageLabelTemplate();
    c->uiCamera = engine::Ref<engine::Camera>(parts.uiCamera);
    c->mapCamera = engine::Ref<engine::Camera>(parts.mapCamera);
    c->scrollView = engine::Ref<gui::UIScrollView>(parts.scrollView);
    c->mapBodyPanel = engine::Ref<gui::UIPanel>(parts.mapBodyPanel);
    c->heroPanel = engine::Ref<gui::UIPanel>(parts.heroPanel);
    c->blockPanel = engine::Ref<gui::UIPanel>(parts.blockPanel);
    c->characterLoader = engine::Ref<SkeletonLoader>(parts.characterLoader);
    c->skillSystem = engine::Ref<SkillSys_Controller>(parts.skills);
    // Rows are areas and columns are parts, counted from 0 here but from 1 in the names: area 3,
    // part 2 is fields[2][1], districtAtlas_A03_2. The order of the table has to match atlasName,
    // or tiles would draw from another area's atlas.
    engine::Ref<gui::UIAtlas>* fields[7][2] = {
        {&c->districtAtlas_A01_1, &c->districtAtlas_A01_2}, {&c->districtAtlas_A02_1, &c->districtAtlas_A02_2},
        {&c->districtAtlas_A03_1, &c->districtAtlas_A03_2}, {&c->districtAtlas_A04_1, &c->districtAtlas_A04_2},
        {&c->districtAtlas_A05_1, &c->districtAtlas_A05_2}, {&c->districtAtlas_A06_1, &c->districtAtlas_A06_2},
        {&c->districtAtlas_A07_1, &c->districtAtlas_A07_2}};
    for (int area = 1; area <= 7; ++area)
        for (int part = 1; part <= 2; ++part) *fields[area - 1][part - 1] = atlasOf(area, part);
    // Has to follow the last assignment: a field set after this would be missing when the creation
    // step runs.
    controllerGo->setActive(true);
    return parts;
}
