/*
 * Passes UICamera's click and drag-start events on to static delegates that other code can
 * subscribe to. Constructing a manager installs the camera handlers, which forward the object
 * concerned through the two callback methods. The delegates belong to the class, so all instances
 * share them, and an engine reset empties them.
 */
#include "ui/UIEventGManager.h"

#include "platform/engine/Engine.h"
#include "platform/gui/UICamera.h"

UIEventGManager::VoidDelegate UIEventGManager::onClick;
UIEventGManager::BoolDelegate UIEventGManager::onHover;
UIEventGManager::BoolDelegate UIEventGManager::onPress;
UIEventGManager::BoolDelegate UIEventGManager::onSelect;
UIEventGManager::FloatDelegate UIEventGManager::onScroll;
UIEventGManager::VectorDelegate UIEventGManager::onDrag;
UIEventGManager::VoidDelegate UIEventGManager::onDragStart;
UIEventGManager::ObjectDelegate UIEventGManager::onDragOver;
UIEventGManager::ObjectDelegate UIEventGManager::onDragOut;
UIEventGManager::VoidDelegate UIEventGManager::onDragEnd;
UIEventGManager::ObjectDelegate UIEventGManager::onDrop;
UIEventGManager::KeyCodeDelegate UIEventGManager::onKey;
UIEventGManager::KeyCodeDelegate UIEventGManager::onNavigate;
UIEventGManager::VectorDelegate UIEventGManager::onPan;
UIEventGManager::BoolDelegate UIEventGManager::onTooltip;
UIEventGManager::MoveDelegate UIEventGManager::onMouseMove;

namespace {
// Registered while static objects are being set up, after the delegates above, so they already
// exist when the hook can run.
const int resetHook = engine::Engine::addResetHook([] { UIEventGManager::clearAll(); });
}

UIEventGManager::UIEventGManager() {
    (void)resetHook;
    // These are assignments, so constructing a second manager replaces the handlers and does not
    // deliver an event twice.
    gui::UICamera::onClick = [](engine::GameObject* go) { onClickCallback(go); };
    gui::UICamera::onDragStart = [](engine::GameObject* go) { onDragStartCallback(go); };
}

void UIEventGManager::onClickCallback(engine::GameObject* go) {
    // A click with no subscribers is dropped here without invoking the delegate.
    if (!onClick.empty()) onClick.invoke(go);
}

void UIEventGManager::onDragStartCallback(engine::GameObject* go) {
    if (!onDragStart.empty()) onDragStart.invoke(go);
}

// Drops the subscribers but leaves the camera handlers installed, so later subscribers receive
// events without a new manager. A delegate added to the class needs a line here too, or its
// subscribers would survive a reset.
void UIEventGManager::clearAll() {
    onClick.clear();
    onHover.clear();
    onPress.clear();
    onSelect.clear();
    onScroll.clear();
    onDrag.clear();
    onDragStart.clear();
    onDragOver.clear();
    onDragOut.clear();
    onDragEnd.clear();
    onDrop.clear();
    onKey.clear();
    onNavigate.clear();
    onPan.clear();
    onTooltip.clear();
    onMouseMove.clear();
}
