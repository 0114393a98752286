/*
 * Carries one popup through its states: show and close set the state, run the hooks and delegates,
 * then either finish at once or start a routine that waits for the fade and calls the matching
 * Complete method. Order matters, because activating the object puts the popup on PopupGManager's
 * list, deactivating it takes it off, and the manager lays out listed popups that are not
 * INACTIVE. Delegates run in the middle of these paths and may close, reshow or despawn the popup,
 * so the state is set before them, and OnCloseComplete checks it again afterwards.
 */
#include "ui/PopupBaseControllerV2.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/TypeName.h"
#include "platform/gui/UIPanel.h"
#include "platform/tween/ValueTween.h"
#include "ui/PopupBlocker.h"
#include "ui/PopupGManager.h"

namespace {

std::string className(const PopupBaseControllerV2* p) { return engine::shortTypeName(typeid(*p)); }

// Both lambdas hold their own Ref, so a panel destroyed during the fade reads as 0 and is no
// longer written. The panel pointer serves as the tween's id.
tween::TweenPtr fadePanel(const engine::Ref<gui::UIPanel>& panel, float to, float duration) {
    engine::Ref<gui::UIPanel> p = panel;
    return tween::to<float>([p] { return p ? p->alpha() : 0.0f; },
                            [p](const float& a) {
                                if (p) p->setAlpha(a);
                            },
                            to, duration)
        ->setId(panel.get());
}

}  // namespace

void PopupBaseControllerV2::awake() {
    basePanel = engine::Ref<gui::UIPanel>(getComponent<gui::UIPanel>());
    updatePanelCount();
    updateSortingOrder(10);
}

void PopupBaseControllerV2::onEnable() { PopupGManager::listPopup(this); }
void PopupBaseControllerV2::onDisable() { PopupGManager::unlistPopup(this); }

gui::UIWidget* PopupBaseControllerV2::blocker() const { return PopupBlocker::find(gameObject()); }

// Counts child popups too, whatever their state: three own panels and one child with three give 6.
int PopupBaseControllerV2::panelCount() const {
    int n = static_cast<int>(_panels.size());
    for (const auto& c : _childPopupControllers)
        if (c) n += c->panelCount();
    return n;
}

std::vector<PopupBaseControllerV2*> PopupBaseControllerV2::childPopupControllers() const {
    std::vector<PopupBaseControllerV2*> out;
    for (const auto& c : _childPopupControllers)
        if (c) out.push_back(c.get());
    return out;
}

void PopupBaseControllerV2::updatePanelCount() {
    auto found = gameObject()->getComponentsInChildren<gui::UIPanel>(true);
    // The stable sort keeps panels of equal depth in the order they were found.
    // normalizePanelDepths numbers panels by their index here, so this order decides their later
    // depths.
    std::stable_sort(found.begin(), found.end(),
                     [](const gui::UIPanel* a, const gui::UIPanel* b) { return gui::UIPanel::compareFunc(a, b) < 0; });
    _panels.clear();
    for (auto* p : found) _panels.emplace_back(p);
}

void PopupBaseControllerV2::updateSortingOrder(int order) {
    if (_panels.empty()) updatePanelCount();
    for (const auto& p : _panels)
        if (p) p->setSortingOrder(order);
}

void PopupBaseControllerV2::normalizePanelDepths(int startDepth) {
    // With startDepth 9, three panels get 10, 11 and 12. A destroyed panel still uses up its
    // index, so the others keep their numbers.
    for (size_t i = 0; i < _panels.size(); ++i)
        if (_panels[i]) _panels[i]->setDepth(startDepth + static_cast<int>(i) + 1);
}

engine::Routine PopupBaseControllerV2::runShow(engine::Ref<PopupBaseControllerV2> self) {
    co_await self->showWithAnimation();
    // The popup may be destroyed during the wait, so the Ref is tested before the virtual call.
    if (self) self->OnShowComplete();
}

engine::Routine PopupBaseControllerV2::runClose(engine::Ref<PopupBaseControllerV2> self) {
    co_await self->closeWithAnimation();
    if (self) self->OnCloseComplete();
}

void PopupBaseControllerV2::show(bool animated) {
    if (popStatus != PopupState::INACTIVE) {
        DebugHelper::LogWarning(className(this) + " only can be shown when the popStatus is Inactive.");
        return;
    }
    gameObject()->setActive(true);
    // Taps that no control of the popup takes stop here, not on the screen under it.
    PopupBlocker::ensure(gameObject());
    // Set before the callbacks and the layout below: updateAllPopupDepths passes over INACTIVE
    // popups, so this one would otherwise keep its old depth.
    popStatus = PopupState::POPING;
    if (onPopupWillShow) onPopupWillShow();
    showPopUp();
    if (auto* manager = PopupGManager::GetInstance()) manager->updateAllPopupDepths();
    if (animated)
        startRoutine(runShow(engine::Ref<PopupBaseControllerV2>(this)));
    else
        OnShowComplete();
}

void PopupBaseControllerV2::OnShowComplete() {
    popStatus = PopupState::NORMAL;
    showComplete();
    if (onPopupDidShown) onPopupDidShown();
}

engine::Routine PopupBaseControllerV2::showWithAnimation() {
    if (!popupPanel) co_return;
    // fadePanel is given just a target and reads the start from the panel. Without this line a
    // panel already at 1 would fade from 1 to 1.
    popupPanel->setAlpha(0);
    auto t = fadePanel(popupPanel, 1, QB_Setting::popupDuration);
    co_await engine::waitFor(t);
}

void PopupBaseControllerV2::close(bool animated) {
    if (popStatus == PopupState::INACTIVE || popStatus == PopupState::CLOSING) {
        DebugHelper::LogWarning(className(this) + " is already closing or inactive.");
        return;
    }
    // Set before the callbacks, so a close asked for from inside one of them stops at the check
    // above.
    popStatus = PopupState::CLOSING;
    if (onPopupWillClose) onPopupWillClose();
    closePopUp();
    // Children fade out even when the parent closes without animation. The walk uses a separate
    // vector, so changes to the member list don't disturb it.
    for (auto* child : childPopupControllers()) child->close(true);
    if (animated)
        startRoutine(runClose(engine::Ref<PopupBaseControllerV2>(this)));
    else
        OnCloseComplete();
}

void PopupBaseControllerV2::OnCloseComplete() {
    engine::Ref<PopupBaseControllerV2> self(this);
    popStatus = PopupState::INACTIVE;
    closeComplete();
    if (onPopupDidClose) onPopupDidClose();
    if (!self) return;
    gameObject()->setActive(false);
    // The callbacks or the deactivation may have shown the popup again or despawned it. A despawn
    // clears returnToPoolWhenClosed, so the popup isn't handed back twice.
    if (returnToPoolWhenClosed && self && popStatus == PopupState::INACTIVE && !gameObject()->activeSelf()) {
        // DespawnPopup takes its pointer by reference and nulls it, which can't be done to `this`.
        PopupBaseControllerV2* me = this;
        PopupGManager::DespawnPopup(me);
    }
}

engine::Routine PopupBaseControllerV2::closeWithAnimation() {
    if (!popupPanel) co_return;
    popupPanel->setAlpha(1);
    auto t = fadePanel(popupPanel, 0, QB_Setting::popupDuration);
    co_await engine::waitFor(t);
}

void PopupBaseControllerV2::press(PopupButton button) {
    // A double tap answers once: the first press moves the state to CLOSING and the second ends
    // here.
    if (popStatus != PopupState::NORMAL) return;
    engine::Ref<PopupBaseControllerV2> self(this);
    PopupCallBackRef callback = popupCallBack;  // the close may hand the popup back to its pool
    if (auto* manager = PopupGManager::GetInstance()) manager->closePopup(this, true);
    // The close has already begun, so a callback that shows this popup again gets its show queued
    // until the fade ends.
    if (callback) callback->onPopupBtnClick(this, button);
}

void PopupBaseControllerV2::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    popStatus = PopupState::INACTIVE;
    // Dropping the callback may end a request whose destructor hands this popup back
    // to the pool; let that happen on the next frame, not in the middle of this despawn.
    if (popupCallBack) engine::MainThread::post([cb = std::move(popupCallBack)] {});
    popupCallBack.reset();
    onPopupWillShow = nullptr;
    onPopupDidShown = nullptr;
    onPopupWillClose = nullptr;
    onPopupDidClose = nullptr;
    returnToPoolWhenClosed = false;
    // A child's despawn calls removeFromParentPopupController, which erases from the parent's
    // list. Emptying the member first and walking a copy keeps that erase out of this loop.
    auto children = _childPopupControllers;
    _childPopupControllers.clear();
    for (auto& c : children)
        if (c) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, c->gameObject());
    removeFromParentPopupController();
}

void PopupBaseControllerV2::addChildPopupController(PopupBaseControllerV2* popupController) {
    if (!popupController) return;
    for (const auto& c : _childPopupControllers)
        if (c.get() == popupController) return;
    _childPopupControllers.emplace_back(popupController);
    popupController->_parentPopupController = engine::Ref<PopupBaseControllerV2>(this);
}

void PopupBaseControllerV2::removeFromParentPopupController() {
    PopupBaseControllerV2* parent = _parentPopupController.get();
    if (parent) {
        auto& list = parent->_childPopupControllers;
        list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; }), list.end());
    }
    _parentPopupController.reset();
}
