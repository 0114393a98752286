/*
 * Shows an effect where a finger goes down and lists the effects started, so that they can all be
 * ended at once. The per-frame update hands a new touch to startTouching, and the effect's end
 * callback takes it off the list.
 */
#include "ui/TapDisplayController.h"

#include <algorithm>

#include "battle/cutscene/FXLManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIRoot.h"

void TapDisplayController::awake() {
    if (GetInstance() != this) {
        engine::destroy(gameObject());
        return;
    }
    engine::dontDestroyOnLoad(gameObject());
}

void TapDisplayController::start() { _tapGFXList.clear(); }

void TapDisplayController::update() {
    if (!acceptInput || engine::Input::touchCount() < 1) return;
    // Looks at touch 0 alone and at its Began phase, so a held finger gives one effect, not one
    // per frame.
    engine::Touch first = engine::Input::getTouch(0);
    if (first.phase == engine::TouchPhase::Began) startTouching(first.position);
}

void TapDisplayController::startTouching(engine::Vector2 screenPosition) {
    gui::UICamera* uiCamera = gui::UICamera::first();
    engine::Camera* camera = uiCamera ? uiCamera->getComponent<engine::Camera>() : nullptr;
    if (!camera) return;
    engine::Vector3 world = camera->screenToWorldPoint({screenPosition.x, screenPosition.y, 10});
    gui::UIRoot* root = gui::UIRoot::first();
    FXLManager* fx = FXLManager::playGFX("GFX0069", root ? root->gameObject() : nullptr, -1);
    if (!fx) return;
    fx->transform()->setPosition(world);
    fx->setSortingOrder(10000, false);
    // The effect may end after this controller is gone, so the callback checks a Ref instead of
    // using a bare this.
    engine::Ref<TapDisplayController> self(this);
    fx->playFX(FXLManager::PlayType::Default, [self](FXLManager* ended) {
        if (self) self->onTapGFXDespawn(ended);
    });
    _tapGFXList.emplace_back(fx);
}

void TapDisplayController::onTapGFXDespawn(FXLManager* fx) {
    // Entries whose effect is already gone are dropped too.
    _tapGFXList.erase(std::remove_if(_tapGFXList.begin(), _tapGFXList.end(),
                                     [fx](const engine::Ref<FXLManager>& r) { return !r || r.get() == fx; }),
                      _tapGFXList.end());
}

void TapDisplayController::forceRemoveAllTapGFX() {
    // Emptied first: a despawn that calls onTapGFXDespawn would otherwise erase from the vector
    // being looped over.
    auto list = std::move(_tapGFXList);
    _tapGFXList.clear();
    for (auto& fx : list)
        if (fx) fx->despanwnFXImmediately();
}
