#pragma once
// An in-game web view: made by the web-view service (WebViews::get().create), set up
// (wide view port, zoom, insets, a spinner while loading), given an address or an HTML
// text, shown and hidden, and reporting back through its events, always on a later frame:
// load complete (success, error text), page messages (a page navigating to an address of
// our message scheme, "qbgame://close", "qbgame://move?l=shop"), script results, and
// onShouldClose, asked when the player closes the view (true lets it close).
// Dropping the last reference destroys the view.
//
// The headless default has no web engine: every load fails on a later frame.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/services/ServiceSlot.h"

namespace services {

struct WebViewInsets {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const WebViewInsets&) const = default;
};

struct WebViewMessage {
    std::string path;                         // "close", "move", "theme"
    std::map<std::string, std::string> args;  // the query, decoded
    std::string rawMessage;                   // the whole address
};

class WebView {
public:
    static constexpr const char* kMessageScheme = "qbgame";

    virtual ~WebView() = default;
    virtual void setUseWideViewPort(bool on) = 0;
    virtual void setZoomEnabled(bool on) = 0;
    virtual void setInsets(const WebViewInsets& insets) = 0;
    virtual void setShowSpinnerWhileLoading(bool on) = 0;
    virtual void load(const std::string& url) = 0;
    virtual void loadHTMLString(const std::string& html, const std::string& baseUrl = "") = 0;
    virtual void show(bool fade, bool slide, float duration) = 0;
    virtual void hide(bool fade, bool slide, float duration) = 0;
    virtual bool isShown() const = 0;
    virtual void evaluateJavaScript(const std::string& script) = 0;

    engine::Event<WebView&, bool, const std::string&> onLoadComplete;  // view, success, error
    engine::Event<WebView&, const WebViewMessage&> onMessageReceived;
    engine::Event<WebView&, const std::string&> onEvalJavaScriptFinished;
    std::function<bool(WebView&)> onShouldClose;

    // A page message of our scheme; none for any other address.
    static std::optional<WebViewMessage> parseMessage(const std::string& url);
};

class WebViews {
public:
    virtual ~WebViews() = default;
    virtual std::shared_ptr<WebView> create(const std::string& name) = 0;

    static WebViews& get();
    // Installs the service in use; none puts the headless default back (so does an engine reset).
    static void install(std::shared_ptr<WebViews> webViews);
};

class HeadlessWebView : public WebView, private LaterAnswers {
public:
    void setUseWideViewPort(bool) override {}
    void setZoomEnabled(bool) override {}
    void setInsets(const WebViewInsets&) override {}
    void setShowSpinnerWhileLoading(bool) override {}
    void load(const std::string& url) override;
    void loadHTMLString(const std::string& html, const std::string& baseUrl = "") override;
    void show(bool, bool, float) override { shown_ = true; }
    void hide(bool, bool, float) override { shown_ = false; }
    bool isShown() const override { return shown_; }
    void evaluateJavaScript(const std::string& script) override;

private:
    void failLoad();
    bool shown_ = false;
};

class HeadlessWebViews : public WebViews {
public:
    std::shared_ptr<WebView> create(const std::string& name) override;
};

// For tests: records every call in order ("wideViewPort 1", "zoom 1", "insets 86 0 0 0",
// "spinner 1", "load <url>", "loadHTML <n> chars", "show", "hide", "eval <script>"); loads
// succeed on a later frame unless failNextLoad was called; the page side is driven by
// navigatePage (a page message when the address has our scheme), scriptResult and
// userClose (asks onShouldClose and hides when it agrees).
class RecordingWebView : public WebView, private LaterAnswers {
public:
    explicit RecordingWebView(std::string name) : name_(std::move(name)) {}

    void setUseWideViewPort(bool on) override;
    void setZoomEnabled(bool on) override;
    void setInsets(const WebViewInsets& insets) override;
    void setShowSpinnerWhileLoading(bool on) override;
    void load(const std::string& url) override;
    void loadHTMLString(const std::string& html, const std::string& baseUrl = "") override;
    void show(bool fade, bool slide, float duration) override;
    void hide(bool fade, bool slide, float duration) override;
    bool isShown() const override { return shown_; }
    void evaluateJavaScript(const std::string& script) override;

    void failNextLoad(std::string error) { loadFailure_ = std::move(error); }
    void navigatePage(const std::string& url);
    void scriptResult(const std::string& result);
    void userClose();

    const std::string& name() const { return name_; }
    const std::vector<std::string>& calls() const { return calls_; }
    const std::string& url() const { return url_; }
    const std::string& html() const { return html_; }
    const WebViewInsets& insets() const { return insets_; }

private:
    std::string name_;
    std::vector<std::string> calls_;
    std::string url_, html_, loadFailure_;
    WebViewInsets insets_;
    bool shown_ = false;
};

// For tests: makes recording views and keeps them for the test to drive.
class RecordingWebViews : public WebViews {
public:
    std::shared_ptr<WebView> create(const std::string& name) override;
    // The views made so far that are still alive, oldest first.
    std::vector<std::shared_ptr<RecordingWebView>> views() const;
    int created() const { return static_cast<int>(made_.size()); }

private:
    std::vector<std::weak_ptr<RecordingWebView>> made_;
};

}  // namespace services
