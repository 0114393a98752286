#pragma once
// A web page inside the game ("WebviewPopup"): the news board, the home screen's website
// promotions and link banners. The page talks back by navigating to our message scheme
// ("qbgame://..."): "close" closes the popup, "move?l=shop|summon|credit|package|mail"
// closes it and opens that lobby screen, "theme?id=N" closes it and opens the mission
// theme. "move" and "theme" only close when no lobby controller was given. The close
// button stays hidden while a page loads, at most 3 seconds.
//
// Only http and https addresses are loaded: a page address comes from server-side content
// (banners, promotions), and other schemes (file:, javascript:, intent:) must not reach
// the platform view.
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/services/WebView.h"
#include "ui/PopupBaseControllerV2.h"

namespace gui {
class UIButton;
}
class LobbySceneController;

class WebviewPopupController : public PopupBaseControllerV2 {
public:
    static constexpr float kCloseButtonDelaySeconds = 3.0f;
    static constexpr float kShowSeconds = 0.4f;
    static constexpr float kTopInsetRatio = 0.08f;

    engine::Ref<gui::UIButton> btnClose;
    std::shared_ptr<services::WebView> webView;
    std::string url;
    std::string localString;
    engine::Ref<LobbySceneController> lobbySceneController;

    void init() override;
    void onDespawned() override;  // OnDespawned
    void showPopUp() override;
    void closePopUp() override;
    void onBackBtnClick() override;

    services::WebView* GetWebView() const { return webView.get(); }
    void OnLoadComplete(services::WebView& view, bool success, const std::string& errorMessage);
    void OnReceivedMessage(services::WebView& view, const services::WebViewMessage& message);
    void OnEvalJavaScriptFinished(services::WebView& view, const std::string& result);
    bool OnWebViewShouldClose(services::WebView& view);
    void DestroyWebview(const std::shared_ptr<services::WebView>& view);

    // True for an http or https address (the scheme in any case).
    static bool isLoadableUrl(const std::string& address);

    static void buildTemplate(engine::GameObject* root);
    // Makes the template known to the popup manager (idempotent).
    static void registerTemplate();

private:
    static engine::Routine showBtnClose(engine::Ref<WebviewPopupController> self);
    void showCloseButtonIfHidden();
    void setCloseButtonShown(bool shown);
    engine::EventToken loadToken_ = 0, messageToken_ = 0, scriptToken_ = 0;
};
