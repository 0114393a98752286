#pragma once
// The district-walk scene as one builder: the UI root with its camera (the HUD hangs
// there), the map root with the map camera, the scroll view that holds the board, the
// effect, hero and touch-blocking panels, the hero model's loader, the skill dispatcher,
// the scene's templates, the fourteen district atlases from a bundle, and the controller
// (the maker adds it: the base class, the tutorial's subclass or a test's). The controller
// runs its creation step once every part is set and its scene start on the first frame.
//
//     MapScene::Parts scene = MapScene::build(MapScene::HudKind::Null, {}, atlasBundle);
//
// No scene name is registered for it: regular missions fight their own route; the
// tutorial's map scene builds on it.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/PoolTemplate.h"

class MapSceneController;
class DistrictController;
class SkeletonLoader;
class SkillSys_Controller;

namespace engine {
class AssetBundle;
class Camera;
class GameObject;
}  // namespace engine
namespace gui {
class UIPanel;
class UIScrollView;
}  // namespace gui

class MapScene {
public:
    using TemplatePtr = std::shared_ptr<engine::PoolTemplate>;
    // The real HUD, or the headless one whose display routines end at once.
    enum class HudKind { Real, Null };
    using ControllerMaker = std::function<MapSceneController*(engine::GameObject*)>;

    struct Parts {
        MapSceneController* controller = nullptr;
        engine::Camera* uiCamera = nullptr;
        engine::Camera* mapCamera = nullptr;
        gui::UIScrollView* scrollView = nullptr;
        gui::UIPanel* mapBodyPanel = nullptr;
        gui::UIPanel* heroPanel = nullptr;
        gui::UIPanel* blockPanel = nullptr;
        SkeletonLoader* characterLoader = nullptr;
        SkillSys_Controller* skills = nullptr;
        DistrictController* districts = nullptr;  // the holder of built nodes
    };

    // The bundle's name of an atlas: "districtAtlas_A03_2" for area 3, part 2.
    static std::string atlasName(int area, int part);

    // Builds the scene's objects. Atlases the bundle lacks (or no bundle) are logged and
    // left unset: their tiles keep the template's atlas.
    static Parts build(HudKind hud, ControllerMaker makeController = {},
                       std::shared_ptr<engine::AssetBundle> atlasBundle = nullptr);

    // The scene's templates.
    static TemplatePtr linkTemplate();
    static TemplatePtr zoneCursorTemplate();
    static TemplatePtr skeletonNodeTemplate();
    static TemplatePtr hudTextTemplate();
    static TemplatePtr hudTemplate(HudKind kind);
};
