/*
 * Runs a popup around a platform web view, from set-up through loading and page messages to
 * teardown. init creates the view and subscribes to its events, showPopUp loads the content and
 * starts the close button's timer, and OnLoadComplete ends that timer early. Messages from the
 * page arrive in OnReceivedMessage, which closes the popup and may call the lobby. onDespawned
 * detaches the handlers and drops the view, so the next init starts with a new one.
 */
#include "shell/WebviewPopupController.h"

#include <algorithm>
#include <cctype>

#include "foundation/DebugHelper.h"
#include "platform/engine/Screen.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIPanel.h"
#include "shell/LobbySceneController.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"

bool WebviewPopupController::isLoadableUrl(const std::string& address) {
    std::string lower = address.substr(0, 8);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

void WebviewPopupController::init() {
    if (!webView) webView = services::WebViews::get().create(name());
    if (!webView) return;
    webView->setUseWideViewPort(true);
    webView->setZoomEnabled(true);
    // The handlers hold a Ref and not a bare this, so an event that comes after the component is
    // destroyed finds null and does nothing. The tokens are kept because DestroyWebview needs them
    // to unsubscribe.
    engine::Ref<WebviewPopupController> self(this);
    messageToken_ = webView->onMessageReceived.subscribe([self](services::WebView& v, const services::WebViewMessage& m) {
        if (auto* s = self.get()) s->OnReceivedMessage(v, m);
    });
    loadToken_ = webView->onLoadComplete.subscribe([self](services::WebView& v, bool ok, const std::string& error) {
        if (auto* s = self.get()) s->OnLoadComplete(v, ok, error);
    });
    webView->onShouldClose = [self](services::WebView& v) {
        auto* s = self.get();
        // With the popup gone there is nobody left to object, so the view may close.
        return s ? s->OnWebViewShouldClose(v) : true;
    };
    scriptToken_ = webView->onEvalJavaScriptFinished.subscribe([self](services::WebView& v, const std::string& result) {
        if (auto* s = self.get()) s->OnEvalJavaScriptFinished(v, result);
    });
    services::WebViewInsets insets;
    // The cast drops the fraction: a height of 1080 gives 86.4 and so an inset of 86.
    insets.top = static_cast<int>(static_cast<float>(engine::Screen::height()) * kTopInsetRatio);
    webView->setInsets(insets);
    webView->setShowSpinnerWhileLoading(true);
}

void WebviewPopupController::setCloseButtonShown(bool shown) {
    if (auto* b = btnClose.get()) b->gameObject()->setActive(shown);
}

void WebviewPopupController::showCloseButtonIfHidden() {
    if (auto* b = btnClose.get(); b && !b->gameObject()->activeSelf()) b->gameObject()->setActive(true);
}

void WebviewPopupController::showPopUp() {
    setCloseButtonShown(false);
    // The timer starts before the view is checked, so the close button appears even when no view
    // could be created or nothing is loaded.
    startRoutine("showBtnClose", showBtnClose(engine::Ref<WebviewPopupController>(this)));
    if (!webView) return;
    // An address takes precedence over the HTML text. A refused address is logged and does not
    // fall back to localString; the view is still shown, without new content.
    if (!url.empty()) {
        if (isLoadableUrl(url))
            webView->load(url);
        else
            DebugHelper::LogError("WebviewPopupController: not an http or https address, not loaded: " + url);
    } else if (!localString.empty()) {
        webView->loadHTMLString(localString, "");
    }
    webView->show(false, false, kShowSeconds);
}

// Static, with the Ref passed by value: the coroutine keeps its own copy across the wait and
// checks after it whether the popup still exists.
engine::Routine WebviewPopupController::showBtnClose(engine::Ref<WebviewPopupController> self) {
    auto delay = engine::WaitForSeconds(kCloseButtonDelaySeconds);
    co_await delay;
    if (auto* s = self.get()) s->showCloseButtonIfHidden();
}

void WebviewPopupController::OnLoadComplete(services::WebView& view, bool success, const std::string& errorMessage) {
    // The load has ended, so the timer is no longer needed. Success and failure both reach the
    // last line, which leaves the user a way out of a page that failed to load.
    stopRoutine("showBtnClose");
    if (success)
        view.show(false, false, kShowSeconds);
    else
        DebugHelper::LogError("Something wrong in webview loading: " + errorMessage);
    showCloseButtonIfHidden();
}

void WebviewPopupController::OnReceivedMessage(services::WebView&, const services::WebViewMessage& message) {
    DebugHelper::Log("Received a message from native " + message.rawMessage);
    LobbySceneController* lobby = lobbySceneController.get();
    const std::string& path = message.path;
    if (path == "close") {
        PopupGManager::ClosePopUp(this, true);
        return;
    }
    if (path == "move") {
        auto l = message.args.find("l");
        // This check comes before the close, so a "move" without a destination leaves the popup
        // open. A destination that matches no branch below, such as "arena", still closes it and
        // opens nothing.
        if (l == message.args.end()) {
            DebugHelper::Log("WebviewPopupController: \"move\" without \"l\" ignored");
            return;
        }
        PopupGManager::ClosePopUp(this, true);
        if (!lobby) return;
        const std::string& where = l->second;
        if (where == "shop")
            lobby->OnShopLayerBtnClick();
        else if (where == "summon")
            lobby->OnSummonBtnClick();
        else if (where == "credit")
            lobby->OnBuyCreditClick();
        else if (where == "package")
            lobby->OnBuyPackageClick();
        else if (where == "mail")
            lobby->onMessageBtnClick();
        return;
    }
    if (path == "theme") {
        PopupGManager::ClosePopUp(this, true);
        if (!lobby) return;
        auto id = message.args.find("id");
        if (id == message.args.end()) return;
        const std::string& text = id->second;
        size_t used = 0;
        int themeId = 0;
        try {
            themeId = std::stoi(text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // std::stoi accepts a leading number, so the count of characters read is compared with the
        // length: "12" reads 2 of 2 and passes, "12abc" reads 2 of 5 and is refused. Text without
        // a number, or a number too large for int, throws and leaves used at 0.
        if (used == 0 || used != text.size()) {
            DebugHelper::LogWarning("WebviewPopupController: theme id is no integer: " + text);
            return;
        }
        lobby->OnThemeClick(themeId);
        return;
    }
    DebugHelper::Log("WebviewPopupController: page message ignored: " + message.rawMessage);
}

void WebviewPopupController::OnEvalJavaScriptFinished(services::WebView&, const std::string& result) {
    DebugHelper::Log("js result: " + result);
}

bool WebviewPopupController::OnWebViewShouldClose(services::WebView& view) {
    // Only this popup's own view may close it; a request from another view is answered with false
    // and changes nothing.
    if (&view != webView.get()) return false;
    PopupGManager::ClosePopUp(this, true);
    return true;
}

void WebviewPopupController::onBackBtnClick() {
    if (webView) webView->hide(false, false, kShowSeconds);
    PopupBaseControllerV2::onBackBtnClick();
}

// Stopping the timer keeps it from switching the button on after the popup has closed. Hiding the
// view here covers closes that don't pass through onBackBtnClick.
void WebviewPopupController::closePopUp() {
    stopRoutine("showBtnClose");
    if (webView) webView->hide(false, false, kShowSeconds);
}

// Detaches the handlers but does not release the view; the caller drops its own reference. The
// tokens belong to the view that init subscribed to, so that view must be the one passed in.
void WebviewPopupController::DestroyWebview(const std::shared_ptr<services::WebView>& view) {
    if (!view) return;
    view->onMessageReceived.unsubscribe(messageToken_);
    view->onLoadComplete.unsubscribe(loadToken_);
    view->onEvalJavaScriptFinished.unsubscribe(scriptToken_);
    view->onShouldClose = nullptr;
    messageToken_ = loadToken_ = scriptToken_ = 0;
}

void WebviewPopupController::onDespawned() {
    // The popup object is reused, so the old address and text are cleared; otherwise a later user
    // who sets only localString would get the previous address loaded.
    url.clear();
    localString.clear();
    if (webView) {
        DestroyWebview(webView);
        webView.reset();  // the last reference: the platform view goes away
    }
    PopupBaseControllerV2::onDespawned();
}

void WebviewPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<WebviewPopupController>();
    auto* close = engine::GameObject::create("BtnClose", root->transform());
    // In the top right corner, over the page.
    constexpr int kCloseSize = 100;
    close->transform()->setLocalPosition(engine::Vector3(570, 300, 0));
    tapface::give(close, kCloseSize, kCloseSize);
    p->btnClose = engine::Ref<gui::UIButton>(close->addComponent<gui::UIButton>());
    engine::Ref<WebviewPopupController> self(p);
    gui::EventDelegate::add(p->btnClose->onClick, gui::EventDelegate([self] {
        if (auto* s = self.get()) s->onBackBtnClick();
    }));
}

void WebviewPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("WebviewPopup", WebviewPopupController::buildTemplate);
}
