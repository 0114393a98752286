#pragma once
// Real taps for the tour's touch tests: a face a finger can press, a finder by name, and a
// record of what the UI's click signal saw, so a test asks whether a finger on a control
// reaches it through the engine's input and the UI camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITestScene.h"
#include "ui/PopupGManager.h"
#include "ui/UIEventGManager.h"

namespace tutotaps {

class Taps {
  public:
    // A face and a collider of 160 by 100 and a button, where the object is.
    static engine::GameObject* face(engine::GameObject* go) {
        auto* sprite = go->getComponent<gui::UISprite>();
        if (!sprite) sprite = go->addComponent<gui::UISprite>();
        sprite->setDimensions(160, 100);
        auto* collider = go->getComponent<engine::BoxCollider>();
        if (!collider) collider = go->addComponent<engine::BoxCollider>();
        collider->size = engine::Vector3(160, 100, 1);
        if (!go->getComponent<gui::UIButton>()) go->addComponent<gui::UIButton>();
        return go;
    }
    // The same at a spot of its parent (the templates stack their controls).
    static engine::GameObject* face(engine::GameObject* go, engine::Vector3 at) {
        go->transform()->setLocalPosition(at);
        return face(go);
    }
    static engine::GameObject* face(engine::GameObject* go, float x, float y) {
        return face(go, engine::Vector3(x, y, 0));
    }
    static engine::GameObject* button(const char* name, engine::Transform* parent, engine::Vector3 at) {
        return face(engine::GameObject::create(name, parent), at);
    }
    static engine::GameObject* button(const char* name, engine::Transform* parent, float x, float y) {
        return button(name, parent, engine::Vector3(x, y, 0));
    }
    // The first object of the name under the root, the root included.
    static engine::GameObject* named(engine::Transform* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->gameObject()->name() == name) return root->gameObject();
        for (engine::Transform* c : root->children())
            if (engine::GameObject* go = named(c, name)) return go;
        return nullptr;
    }

    void listenToClicks() {
        clickToken = UIEventGManager::onClick.subscribe([this](engine::GameObject* go) { clicked.push_back(go); });
    }
    void stopListening() { UIEventGManager::onClick.unsubscribe(clickToken); }
    // Whether a real tap on the object, through `camera`, clicks it; `frame` runs one frame.
    bool tapReaches(engine::GameObject* go, const std::function<void()>& frame) {
        EXPECT_NE(go, nullptr);
        if (!go) return false;
        const auto before = std::count(clicked.begin(), clicked.end(), go);
        gui::testing::UITestScene::tapOn(camera, go, frame);
        return std::count(clicked.begin(), clicked.end(), go) > before;
    }
    // The device's back key, with the popups' back key on for the press; `settle` runs the
    // frames after it.
    static void pressBackKey(const std::function<void()>& frame, const std::function<void()>& settle) {
        const bool kept = PopupGManager::enableBackKey;
        PopupGManager::enableBackKey = true;
        engine::Input::injectKeyDown(engine::KeyCode::Escape);
        frame();
        engine::Input::injectKeyUp(engine::KeyCode::Escape);
        settle();
        PopupGManager::enableBackKey = kept;
    }

    engine::Camera* camera = nullptr;
    std::vector<const engine::GameObject*> clicked;

  private:
    engine::EventToken clickToken{};
};

}  // namespace tutotaps
