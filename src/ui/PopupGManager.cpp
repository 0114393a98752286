#include "ui/PopupGManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "ui/PopupQueueController.h"

bool PopupGManager::ENABLE_POPUP = true;
bool PopupQueueController::ENABLE_POPUP = true;

namespace {

struct State {
    std::vector<std::shared_ptr<PopupBaseControllerV2>> open;
    std::vector<std::shared_ptr<PopupBaseControllerV2>> history;
    std::map<std::string, std::vector<std::shared_ptr<PopupBaseControllerV2>>> pool;
};

State& state() {
    static State s;
    static int hook = engine::Engine::addResetHook([] { PopupGManager::resetForTests(); });
    (void)hook;
    return s;
}

}  // namespace

void PopupQueueController::resetForTests() { ENABLE_POPUP = true; }

std::shared_ptr<PopupBaseControllerV2> PopupGManager::takeIdle(const std::string& templateName) {
    auto& idle = state().pool[templateName];
    if (idle.empty()) return nullptr;
    auto p = idle.back();
    idle.pop_back();
    return p;
}

void PopupGManager::ShowPopUp(const std::shared_ptr<PopupBaseControllerV2>& popup, bool) {
    if (!popup || !ENABLE_POPUP) return;
    State& s = state();
    // One popup at a time: the ones open now close first.
    auto open = s.open;
    for (auto& p : open)
        if (p != popup) p->closePopUp(true);
    s.open.erase(std::remove_if(s.open.begin(), s.open.end(), [](auto& p) { return !p->isShown(); }), s.open.end());
    popup->showPopUp();
    if (std::find(s.open.begin(), s.open.end(), popup) == s.open.end()) s.open.push_back(popup);
    s.history.push_back(popup);
}

void PopupGManager::DespawnPopup(std::shared_ptr<PopupBaseControllerV2>& popup) {
    if (!popup) return;
    auto p = popup;
    popup.reset();
    State& s = state();
    p->returnToPoolWhenClosed = false;  // closing below must not despawn it again
    p->closePopUp(false);
    p->popupCallBack.reset();
    p->onPopupDidClose = nullptr;
    s.open.erase(std::remove(s.open.begin(), s.open.end(), p), s.open.end());
    auto& idle = s.pool[p->templateName];
    if (std::find(idle.begin(), idle.end(), p) == idle.end()) idle.push_back(p);
}

void PopupGManager::CloseAllPopups(bool animated) {
    auto open = state().open;
    for (auto& p : open) p->closePopUp(animated);
    State& s = state();
    s.open.erase(std::remove_if(s.open.begin(), s.open.end(), [](auto& p) { return !p->isShown(); }), s.open.end());
}

std::vector<std::shared_ptr<PopupBaseControllerV2>> PopupGManager::openPopups() {
    State& s = state();
    s.open.erase(std::remove_if(s.open.begin(), s.open.end(), [](auto& p) { return !p->isShown(); }), s.open.end());
    return s.open;
}

std::vector<std::shared_ptr<PopupBaseControllerV2>> PopupGManager::shownHistory() { return state().history; }

void PopupGManager::resetForTests() {
    ENABLE_POPUP = true;
    PopupQueueController::resetForTests();
    // Take everything out first: dropping a callback can destroy a request, whose
    // destructor hands its popup back to this manager.
    State old;
    std::swap(old, state());
    for (auto* list : {&old.open, &old.history})
        for (auto& p : *list) p->popupCallBack.reset();
    for (auto& [name, idle] : old.pool)
        for (auto& p : idle) p->popupCallBack.reset();
    old = State{};
    state() = State{};
}
