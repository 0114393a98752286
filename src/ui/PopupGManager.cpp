/*
 * Keeps the class-wide list of active popups and runs showing, closing, layout and the back key
 * from it. The list follows object activation, so its order is the order of drawing, and a listed
 * popup is one whose object is still active. A show of an unlisted popup starts at once; a show of
 * one that is closing becomes a pending entry with its own id, and a routine carries it out when
 * the popup leaves the list. Closing or despawning removes the entry, which is how the routine
 * learns that its show was cancelled.
 */
#include "ui/PopupGManager.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/ObjectPool.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "ui/GeneralCheckBoxPopupController.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupQueueController.h"
#include "ui/LoadingPopupController.h"
#include "ui/WidgetHelper.h"

bool PopupGManager::ENABLE_POPUP = true;
const bool PopupGManager::supportMultiplePopups = true;
bool PopupGManager::enableBackKey = true;

namespace {

// A show asked for while the popup was still closing: it runs once the close has ended.
struct PendingShow {
    // Identifies one request, not one popup. If a show is cancelled and the same popup is queued
    // again, the older routine doesn't find its id and leaves the newer entry alone.
    uint64_t id = 0;
    engine::Ref<PopupBaseControllerV2> popup;
    engine::Ref<PopupGManager> manager;  // whose routine carries it out
};

struct ListState {
    std::vector<engine::Ref<PopupBaseControllerV2>> listed;
    std::vector<engine::Ref<PopupBaseControllerV2>> history;
    std::vector<PendingShow> pending;
    uint64_t nextPendingId = 0;
};

// The state is created on first use, and the reset hook is registered once along with it, through
// the static initialiser.
ListState& listState() {
    static ListState s;
    static int hook = engine::Engine::addResetHook([] { PopupGManager::resetForTests(); });
    (void)hook;
    return s;
}

// Refs to destroyed popups turn empty but stay in the vector, so they are removed before the list
// is used.
void prune(std::vector<engine::Ref<PopupBaseControllerV2>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& p) { return !p; }), list.end());
}

bool isListed(const PopupBaseControllerV2* p) {
    const auto& l = PopupGManager::popupControllers();
    return std::any_of(l.begin(), l.end(), [p](const auto& r) { return r.get() == p; });
}

std::vector<PendingShow>& pendingShows() {
    auto& v = listState().pending;
    // A popup or manager gone takes its pending show with it.
    v.erase(std::remove_if(v.begin(), v.end(), [](const PendingShow& e) { return !e.popup || !e.manager; }), v.end());
    return v;
}

bool hasPendingShow(const PopupBaseControllerV2* p) {
    auto& v = pendingShows();
    return std::any_of(v.begin(), v.end(), [p](const PendingShow& e) { return e.popup.get() == p; });
}

bool isPending(uint64_t id) {
    auto& v = pendingShows();
    return std::any_of(v.begin(), v.end(), [id](const PendingShow& e) { return e.id == id; });
}

// True when the entry was still waiting (and is now taken out).
bool takePendingShow(uint64_t id) {
    auto& v = pendingShows();
    auto it = std::find_if(v.begin(), v.end(), [id](const PendingShow& e) { return e.id == id; });
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

void cancelPendingShow(const PopupBaseControllerV2* p) {
    auto& v = pendingShows();
    v.erase(std::remove_if(v.begin(), v.end(), [p](const PendingShow& e) { return e.popup.get() == p; }), v.end());
}

// Handed back to the pool (it may be spawned again for someone else).
bool backInPool(const PopupBaseControllerV2* p) {
    // A popup that doesn't belong to this pool gives false, as does one that is currently spawned.
    engine::ObjectPool* pool = PoolHelper::pool(PoolHelper::PoolType::UI);
    return pool && pool->contains(p->transform()) && !pool->isSpawned(p->transform());
}

}  // namespace

void PopupGManager::listPopup(PopupBaseControllerV2* p) {
    auto& l = listState().listed;
    prune(l);
    // A popup already listed keeps its place. To move to the end, and so to the top, it has to be
    // deactivated and activated again.
    if (std::none_of(l.begin(), l.end(), [p](const auto& r) { return r.get() == p; })) l.emplace_back(p);
}

void PopupGManager::unlistPopup(PopupBaseControllerV2* p) {
    auto& l = listState().listed;
    l.erase(std::remove_if(l.begin(), l.end(), [p](const auto& r) { return !r || r.get() == p; }), l.end());
}

const std::vector<engine::Ref<PopupBaseControllerV2>>& PopupGManager::popupControllers() {
    prune(listState().listed);
    return listState().listed;
}

std::vector<engine::Ref<PopupBaseControllerV2>> PopupGManager::openPopups() {
    std::vector<engine::Ref<PopupBaseControllerV2>> out;
    for (const auto& p : popupControllers())
        if (p && p->getPopStatus() == PopupState::NORMAL && p->popupName != PopupName::POPUP_LOADING) out.push_back(p);
    return out;
}

std::vector<engine::Ref<PopupBaseControllerV2>> PopupGManager::shownHistory() { return listState().history; }

void PopupGManager::resetForTests() {
    ENABLE_POPUP = true;
    PopupQueueController::resetForTests();
    enableBackKey = true;
    listState() = ListState{};
}

void PopupGManager::attachUnderUIRoot(engine::GameObject* go) {
    // Without a UIRoot the object keeps the parent it has.
    if (gui::UIRoot* root = gui::UIRoot::first()) WidgetHelper::AddChild(root->gameObject(), go);
}

PopupBaseControllerV2* PopupGManager::getLatestPopup() {
    const auto& l = popupControllers();
    // Searches from the newest end. Being listed isn't enough, since an object can be active while
    // its popup is INACTIVE. A popup that is still CLOSING does count.
    for (auto it = l.rbegin(); it != l.rend(); ++it)
        if (*it && (*it)->isActive()) return it->get();
    return nullptr;
}

void PopupGManager::ShowPopUp(PopupBaseControllerV2* popUpController, bool animated) {
    // The switch stops shows made through this static call, silently; closes are not affected by
    // it.
    if (!ENABLE_POPUP || !popUpController) return;
    if (PopupGManager* m = GetInstance()) m->showPopup(popUpController, animated);
}

void PopupGManager::showPopup(PopupBaseControllerV2* popUpController, bool animated) {
    // A popup stays listed until its object is deactivated, which comes after the close callbacks.
    // A show made from onPopupDidClose therefore still lands in this branch, although the state is
    // already INACTIVE.
    if (isListed(popUpController)) {
        // Still closing (or inside its close notice): the show waits for the close to end,
        // so a close followed at once by a show of the same popup (a retry) is not lost.
        if (popUpController->isShown() || hasPendingShow(popUpController)) {
            DebugHelper::LogWarning("The same popup is already showing.");
            return;
        }
        uint64_t id = ++listState().nextPendingId;
        // The entry goes in before the routine starts, because the routine's wait ends as soon as
        // its id is not found.
        listState().pending.push_back({id, engine::Ref<PopupBaseControllerV2>(popUpController), engine::Ref<PopupGManager>(this)});
        DebugHelper::Log("showPopup: " + popUpController->gameObject()->name() + " waits for its close to end");
        startRoutine(showAfterClose(engine::Ref<PopupGManager>(this), engine::Ref<PopupBaseControllerV2>(popUpController),
                                    animated, id));
        return;
    }
    // The routine runs at once up to its first wait. With supportMultiplePopups true there is
    // none, so the popup is active and listed when this call returns.
    startRoutine(showRoutine(engine::Ref<PopupGManager>(this), engine::Ref<PopupBaseControllerV2>(popUpController), animated));
}

engine::Routine PopupGManager::showRoutine(engine::Ref<PopupGManager> self, engine::Ref<PopupBaseControllerV2> popup,
                                           bool animated) {
    if (!supportMultiplePopups) {
        auto snapshot = popupControllers();
        for (auto& p : snapshot)
            if (p && p->isActive()) self->closePopup(p.get(), true);
        co_await engine::WaitUntil([] { return popupControllers().empty(); });
    }
    if (!popup) co_return;
    DebugHelper::Log("showPopup: " + popup->gameObject()->name());
    listState().history.push_back(popup);
    popup->show(animated);
}

engine::Routine PopupGManager::showAfterClose(engine::Ref<PopupGManager> self, engine::Ref<PopupBaseControllerV2> popup,
                                              bool animated, uint64_t id) {
    auto closed = engine::WaitUntil([popup, id] {
        // The wait ends in three cases: the popup is destroyed, the entry is cancelled, or the
        // popup has left the list because its close is over.
        return !popup || !isPending(id) || !isListed(popup.get());
    });
    co_await closed;  // named: see the g++ note in Routine.h
    // takePendingShow comes first because it also removes the entry; if that stayed, later shows
    // would be refused as duplicates. The pool check covers a popup returned to the pool without
    // going through this manager.
    if (!takePendingShow(id) || !self || !popup || backInPool(popup.get())) co_return;
    // The popup is no longer listed by now, so this call takes the direct path and doesn't queue
    // again.
    self->showPopup(popup.get(), animated);
}

void PopupGManager::ClosePopUp(PopupBaseControllerV2* popUpController, bool animated) {
    if (!popUpController) return;
    if (PopupGManager* m = GetInstance()) m->closePopup(popUpController, animated);
}

void PopupGManager::closePopup(PopupBaseControllerV2* popupController, bool animated) {
    if (!popupController) return;
    cancelPendingShow(popupController);  // the later close wins over a show still waiting
    popupController->close(animated);
}

void PopupGManager::CloseAllPopups(bool animated) {
    auto snapshot = popupControllers();  // a close without animation unlists during the walk
    // Children are left to their parent's close. Popups that are already CLOSING are included on
    // purpose of the isActive test: for them the call cancels a waiting show.
    for (auto& p : snapshot)
        if (p && p->isActive() && !p->parentPopupController()) ClosePopUp(p.get(), animated);
}

void PopupGManager::despawnPopup(PopupBaseControllerV2* popupController) { despawnInstance(popupController); }

void PopupGManager::despawnInstance(PopupBaseControllerV2* p) {
    // Cancelled before the object goes back, so that a waiting routine can't show an instance the
    // pool may have given to another caller.
    if (p) cancelPendingShow(p);
    if (p && p->isAlive()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, p->gameObject());
}

// Lays out from the oldest popup to the newest. Popups with three panels each start at 10000,
// 10003 and 10006. The order rises by a popup's own buffer after it is placed, so a popup with
// buffer 2 stays at 10 and the next gets 12.
void PopupGManager::updateAllPopupDepths() {
    int depth = 10000;
    int order = 10;
    auto layOut = [&](PopupBaseControllerV2* p) {
        WidgetHelper::setPanelDepth(p->basePanel.get(), depth);
        // panelCount includes children. A parent and its active child with three panels each sit
        // at 10000 and 10006, and the next popup starts at 10009.
        depth += p->panelCount();
        p->updateSortingOrder(order);
        order += p->sortingOrderBuffer();
        p->onDepthChanged();
        if (p->onPopupDepthChanged) p->onPopupDepthChanged();
    };
    auto snapshot = popupControllers();
    for (auto& r : snapshot) {
        PopupBaseControllerV2* p = r.get();
        // A child is skipped here and laid out right after its parent below, so it is not placed
        // twice.
        if (!p || !p->isActive() || p->parentPopupController()) continue;
        layOut(p);
        for (auto* child : p->childPopupControllers())
            if (child->isActive()) layOut(child);
    }
}

void PopupGManager::registerPopupTemplate(const std::string& name, engine::Templates::Factory factory) {
    // The two registries are checked separately, so a name known to one is still added to the
    // other. Registering a name again keeps the first factory.
    if (!engine::Templates::has(name)) engine::Templates::registerTemplate(name, std::move(factory));
    if (TemplateGManager* registry = TemplateGManager::GetInstance())
        if (!registry->hasTemplate(name)) registry->addTemplate(name, engine::PoolTemplate::registered(name));
}

void PopupGManager::awake() {
    registerPopupTemplate("GeneralPopup", GeneralPopupController::buildTemplate);
    registerPopupTemplate("GeneralImagePopup", GeneralImagePopupController::buildTemplate);
    registerPopupTemplate("GeneralCheckBoxPopup", GeneralCheckBoxPopupController::buildTemplate);
    registerPopupTemplate("LoadingPopup", LoadingPopupController::buildTemplate);
}

void PopupGManager::update() {
    if (!enableBackKey || !engine::Input::getKeyDown(engine::KeyCode::Escape)) return;
    // Just the newest active popup gets the key. With the default handler a popup that is opening
    // or closing ignores it, and the key isn't passed on to an older one.
    if (PopupBaseControllerV2* latest = getLatestPopup()) latest->onBackBtnClick();
}
