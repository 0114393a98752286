#pragma once
// Test helper for the interactive widgets: a UI root at the screen's pixel scale, seen
// by an orthographic UI camera, so that one UI pixel is one screen pixel and the root's
// origin is the screen's centre. Only test files include it; the touch tests of the screens
// use its camera and tap on their own UI roots.
#include <initializer_list>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIEventSystem.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"

namespace gui::testing {

struct UITestScene {
    static constexpr int kUILayer = 5;
    engine::GameObject* root = nullptr;
    UIRoot* uiRoot = nullptr;
    UIPanel* rootPanel = nullptr;
    engine::Camera* camera = nullptr;
    UICamera* uiCamera = nullptr;

    UITestScene() {
        root = engine::GameObject::create("UI Root");
        root->setLayer(kUILayer);
        uiRoot = root->addComponent<UIRoot>();
        pixelScreen(uiRoot);
        rootPanel = root->addComponent<UIPanel>();
        camera = addCamera(root->transform());
        camera->gameObject()->setLayer(kUILayer);
        camera->cullingMask = 1u << kUILayer;
        uiCamera = camera->gameObject()->getComponent<UICamera>();
        UIEventSystem::install();
    }

    // A 1280 x 720 screen, with the root at its pixel scale.
    static void pixelScreen(UIRoot* root) {
        engine::Screen::setResolution(1280, 720);
        UIRoot::setScreenSize(1280, 720);
        if (root) root->updateScale();
    }
    // An orthographic UI camera under the root, which touches reach the root's objects by.
    static engine::Camera* addCamera(engine::Transform* root) {
        auto* camGo = engine::GameObject::create("Camera", root);
        auto* camera = camGo->addComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 1;
        camera->nearClipPlane = -10;
        camera->farClipPlane = 10;
        camGo->addComponent<UICamera>();
        return camera;
    }
    // One finger down and up at a screen point through the engine's input, a frame each.
    template <class StepFrame>
    static void tapAt(Vector2 at, StepFrame stepFrame) {
        engine::Input::injectTouch(engine::TouchPhase::Began, at);
        stepFrame();
        engine::Input::injectTouch(engine::TouchPhase::Ended, at);
        stepFrame();
    }
    // The same on an object's (or a component's object's) position as the camera sees it.
    template <class Thing, class StepFrame>
    static void tapOn(const engine::Camera* camera, const Thing* thing, StepFrame stepFrame) {
        tapAt(Vector2(camera->worldToScreenPoint(thing->transform()->position())), stepFrame);
    }

    // An object with a sprite of the given size and a collider covering it.
    static UISprite* widget(const std::string& name, engine::Transform* parent, Vector2 localPos, int w = 100,
                            int h = 100) {
        auto* go = engine::GameObject::create(name, parent);
        go->setLayer(kUILayer);
        go->transform()->setLocalPosition(Vector3(localPos, 0));
        auto* s = go->addComponent<UISprite>();
        s->setDimensions(w, h);
        go->addComponent<engine::BoxCollider>()->size = Vector3(float(w), float(h), 1);
        return s;
    }
    static engine::GameObject* node(const std::string& name, engine::Transform* parent, Vector2 localPos = {0, 0}) {
        auto* go = engine::GameObject::create(name, parent);
        go->setLayer(kUILayer);
        go->transform()->setLocalPosition(Vector3(localPos, 0));
        return go;
    }
    // An atlas of the named sprites, each with an empty record.
    static UIAtlas* atlas(const std::string& name, std::initializer_list<const char*> sprites) {
        engine::AtlasAsset asset;
        asset.name = name;
        for (const char* s : sprites) {
            engine::AtlasSpriteRecord r;
            r.name = s;
            asset.sprites.push_back(r);
        }
        return UIAtlas::create(asset);
    }
    Vector2 screenOf(const engine::Transform* t) const { return Vector2(camera->worldToScreenPoint(t->position())); }
    Vector2 screenOf(const Vector3& world) const { return Vector2(camera->worldToScreenPoint(world)); }
};

}  // namespace gui::testing
