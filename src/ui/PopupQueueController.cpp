/*
 * Takes a popup from payload to screen and back: the payload picks a template name, the UI pool
 * spawns an instance, init() runs, and the show step makes it current. Closing subscribes to
 * CloseCompleteEvent and calls ClosePopUp(); the handler unlists the popup, returns it to the pool
 * and may reveal a hidden one. popupControllers holds the shown popup as well as the hidden ones,
 * while currentPopup marks the one that closing and hiding act on.
 */
#include "ui/PopupQueueController.h"

#include <algorithm>
#include <typeinfo>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/RoutineHelper.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TypeName.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "ui/DialogPopup.h"
#include "ui/DialogPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/WidgetHelper.h"

// Tested by addPopupNow, addPopupController and ShowDialog; showPopup itself does not look at it,
// and closing or hiding still works while it is false.
bool PopupQueueController::ENABLE_POPUP = true;

void PopupQueueController::resetForTests() {
    ENABLE_POPUP = true;
    PopupBaseController::enableBackKey = true;
}

void PopupQueueController::awake() {
    // A function-local static is initialized once, so a second awake() adds no second hook.
    static int hook = engine::Engine::addResetHook([] { resetForTests(); });
    (void)hook;
    RoutineHelper::closeDialogHook = [] { DialogPopup::CloseDialog(); };
    // The story dialog the queue spawns for a DialogPopup payload.
    PopupGManager::registerPopupTemplate("DialogPopup", DialogPopupController::buildTemplate);
}

std::string PopupQueueController::templateNameFor(const Popup& popup) {
    // typeid compares the exact dynamic type, so a class derived from DialogPopup does not match
    // here. The options case goes by popupName alone, whatever the payload's class.
    if (typeid(popup) == typeid(DialogPopup)) return "DialogPopup";
    if (popup.popupName == PopupName::POPUP_EXTRACT_OPTIONS) return "ExtractOptionsPopup";
    return "";
}

bool PopupQueueController::listed(const PopupBaseController* popup) const {
    return std::any_of(popupControllers.begin(), popupControllers.end(), [popup](const auto& r) { return r.get() == popup; });
}

void PopupQueueController::unlist(const PopupBaseController* popup) {
    auto& l = popupControllers;
    auto it = std::find_if(l.begin(), l.end(), [popup](const auto& r) { return r.get() == popup; });
    if (it != l.end()) l.erase(it);
}

PopupBaseController* PopupQueueController::addPopupNow(std::shared_ptr<Popup> popup, bool closeCurrentPopup,
                                                       bool hideCurrentPopup) {
    if (!ENABLE_POPUP) return nullptr;
    // Close wins when both flags are true, as ShowDialog passes them. It runs before the payload
    // is looked at, so the current popup is closed even if showPopup then returns null.
    if (closeCurrentPopup)
        closePopup();
    else if (hideCurrentPopup)
        hidePopup();
    return showPopup(std::move(popup));
}

PopupBaseController* PopupQueueController::showPopup(std::shared_ptr<Popup> popup) {
    if (!popup) return nullptr;
    const Popup& payload = *popup;
    DebugHelper::Log("showPopup: " + engine::shortTypeName(typeid(payload)));
    std::string name = templateNameFor(*popup);
    if (name.empty()) return nullptr;
    TemplateGManager* registry = TemplateGManager::GetInstance();
    auto tpl = registry ? registry->getTemplate<engine::PoolTemplate>(name) : nullptr;
    if (!tpl) {
        DebugHelper::LogError("showPopup: no template " + name);
        return nullptr;
    }
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl);
    if (!t) return nullptr;
    auto* p = t->gameObject()->getComponent<PopupBaseController>();
    if (!p) {
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        return nullptr;
    }
    // init() may end the popup, so ref is tested before p is read again. Payload and callback are
    // set first so that init() can use them.
    engine::Ref<PopupBaseController> ref(p);
    p->popStatus = PopupStatus::POPUP_STATUS_POPING;
    p->popupObject = popup;
    p->callBack = popup->callBack;
    p->init();
    // A popup that ended itself in init (a dialog without entries) is not shown.
    if (!ref || p->popStatus == PopupStatus::POPUP_GENERAL_CLOSING || !p->gameObject()->activeSelf()) return nullptr;
    if (gui::UIRoot* root = gui::UIRoot::first()) WidgetHelper::AddChild(root->gameObject(), p->gameObject(), -1);
    runShowPopupAnimation(p);
    return p;
}

void PopupQueueController::addPopupController(PopupBaseController* popup, bool closeCurrentPopup, bool hideCurrentPopup) {
    if (!ENABLE_POPUP || !popup) return;
    if (closeCurrentPopup)
        closePopup();
    else if (hideCurrentPopup)
        hidePopup();
    popup->init();
    if (gui::UIRoot* root = gui::UIRoot::first()) WidgetHelper::AddChild(root->gameObject(), popup->gameObject());
    runShowPopupAnimation(popup);
}

void PopupQueueController::runShowPopupAnimation(PopupBaseController* popup) {
    DebugHelper::Log("runShowPopupAnimation");
    currentPopup = engine::Ref<PopupBaseController>(popup);
    // A popup being revealed was deactivated by hidePopup and popped off the list, so it is woken
    // and listed again here; the check prevents a second entry.
    if (!popup->gameObject()->activeSelf()) popup->gameObject()->setActive(true);
    if (!listed(popup)) popupControllers.emplace_back(popup);
    // subscribe() returns the token only after the handler is built, so the handler reads it from
    // a shared cell filled afterwards. It unsubscribes on its first call, working from a copy
    // because its captures may go with it.
    auto token = std::make_shared<engine::EventToken>(0);
    engine::Ref<PopupBaseController> ref(popup);
    *token = popup->ShowCompleteEvent.subscribe([ref, token](PopupBaseController*) {
        auto t = *token;
        if (ref) ref->ShowCompleteEvent.unsubscribe(t);
    });
    // Above the screens and their bars, under the managed popups and the loading overlay, so
    // the popup's blocker takes the taps its controls do not.
    if (auto* panel = popup->getComponent<gui::UIPanel>()) WidgetHelper::setPanelDepth(panel, kPanelDepth);
    popup->ensureBlocker();
    popup->ShowPopUp();
}

void PopupQueueController::closePopup() {
    DebugHelper::Log("closePopup");
    // False leaves hidden popups hidden: addPopupNow is about to show another popup, and a reveal
    // in between would become current first.
    if (PopupBaseController* cur = currentPopup.get()) runClosePopupAnimation(cur, false);
}

void PopupQueueController::closePopup(PopupBaseController* popup, bool checkQueueAfterClose) {
    if (popup) runClosePopupAnimation(popup, checkQueueAfterClose);
}

void PopupQueueController::runClosePopupAnimation(PopupBaseController* popup, bool checkQueueAfterClose) {
    DebugHelper::Log("runClosePopupAnimation");
    auto token = std::make_shared<engine::EventToken>(0);
    // Subscribed before ClosePopUp(), since the close can complete inside that call. The Ref lets
    // a later completion notice that the queue is gone.
    engine::Ref<PopupQueueController> self(this);
    *token = popup->CloseCompleteEvent.subscribe([self, token](PopupBaseController* p, bool check) {
        // Unsubscribing destroys this handler and its captures: keep copies first.
        engine::Ref<PopupQueueController> me = self;
        auto t = *token;
        p->CloseCompleteEvent.unsubscribe(t);
        if (!me) return;
        me->unlist(p);
        if (p->gameObject()->activeSelf()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, p->gameObject());
        // closePopup(popup, check) accepts a popup that is not current, so another current one is
        // left alone. The reset must precede the reveal, which refuses to run while currentPopup
        // is set.
        if (me->currentPopup.get() == p) me->currentPopup.reset();
        if (check) me->RevealLastHiddenPopup();
    });
    popup->ClosePopUp(checkQueueAfterClose);
}

void PopupQueueController::hidePopup() {
    DebugHelper::Log("hidePopup");
    PopupBaseController* cur = currentPopup.get();
    if (!cur || !cur->gameObject()->activeSelf()) return;
    // Only the object is put to sleep: no close is started, and currentPopup still points at it
    // until it is replaced or reset.
    cur->gameObject()->setActive(false);
    if (!listed(cur)) popupControllers.emplace_back(cur);
}

void PopupQueueController::RevealLastHiddenPopup() {
    if (currentPopup) {
        DebugHelper::LogError("Current Popup is showing, cannot reveal hidden popup.");
        return;
    }
    if (popupControllers.empty()) return;
    engine::Ref<PopupBaseController> found;
    // Entries whose popup no longer exists are dropped on the way. With [a, gone], the first pass
    // pops the empty entry and the second takes a.
    while (!found && !popupControllers.empty()) {
        found = popupControllers.back();
        popupControllers.pop_back();
    }
    if (found)
        runShowPopupAnimation(found.get());
    else
        DebugHelper::LogError("currentPopup == null. Reason unknown");
}

void PopupQueueController::Clear() {
    // Walking a copy keeps the loop valid if a despawn changes the member list. ClosePopUp() is
    // not called here, so the popups skip the closing path.
    auto list = popupControllers;
    popupControllers.clear();
    for (auto& p : list)
        if (p) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, p->gameObject());
    currentPopup.reset();
}

// ---------------------------------------------------------------- DialogPopup

PopupBaseController* DialogPopup::ShowDialog(std::vector<std::shared_ptr<DialogData>> dialogDataList, bool enableSkipBtn,
                                             OnDialogClose onDialogClose, PopupCallBackHandle callBack) {
    auto payload = std::make_shared<DialogPopup>();
    payload->popupName = PopupName::POPUP_DIALOG;
    payload->callBack = callBack;
    payload->dialogDataList = std::move(dialogDataList);
    payload->enableSkipBtn = enableSkipBtn;
    payload->onDialogClose = onDialogClose;
    PopupQueueController* q = PopupQueueController::GetInstance();
    if (!q || !PopupQueueController::ENABLE_POPUP) {
        // Nothing will show, so nothing would ever report the end: report it now.
        DebugHelper::LogWarning("ShowDialog: the popup queue is switched off; the dialog is not shown");
        if (onDialogClose) onDialogClose();
        return nullptr;
    }
    return q->addPopupNow(payload, true, true);
}

void DialogPopup::CloseDialog() {
    // Acts on whatever popup is current, not only on a dialog; with none current, nothing happens.
    if (PopupQueueController* q = PopupQueueController::GetInstance()) q->closePopup();
}
