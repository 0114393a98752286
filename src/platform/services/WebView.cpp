#include "platform/services/WebView.h"

#include <cctype>

#include "platform/engine/Log.h"

namespace services {

using WebViewsSlot = ServiceSlot<WebViews, HeadlessWebViews>;

WebViews& WebViews::get() { return WebViewsSlot::get(); }
void WebViews::install(std::shared_ptr<WebViews> webViews) { WebViewsSlot::install(std::move(webViews)); }

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding of a query part; '+' is a space. A broken escape stays as written.
std::string decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::optional<WebViewMessage> WebView::parseMessage(const std::string& url) {
    const std::string prefix = std::string(kMessageScheme) + "://";
    if (url.size() < prefix.size() || lower(url.substr(0, prefix.size())) != prefix) return std::nullopt;
    WebViewMessage m;
    m.rawMessage = url;
    std::string rest = url.substr(prefix.size());
    size_t hash = rest.find('#');
    if (hash != std::string::npos) rest.resize(hash);
    size_t q = rest.find('?');
    m.path = decode(rest.substr(0, q));
    while (!m.path.empty() && m.path.back() == '/') m.path.pop_back();
    if (q != std::string::npos) {
        std::string query = rest.substr(q + 1);
        size_t start = 0;
        while (start <= query.size()) {
            size_t amp = query.find('&', start);
            std::string pair = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
            if (!pair.empty()) {
                size_t eq = pair.find('=');
                std::string key = decode(pair.substr(0, eq));
                std::string value = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
                if (!key.empty()) m.args[key] = value;
            }
            if (amp == std::string::npos) break;
            start = amp + 1;
        }
    }
    return m;
}

// ---------------------------------------------------------------- headless

void HeadlessWebView::failLoad() {
    later([this] { onLoadComplete.invoke(*this, false, "no web view on this device"); });
}

void HeadlessWebView::load(const std::string&) { failLoad(); }
void HeadlessWebView::loadHTMLString(const std::string&, const std::string&) { failLoad(); }

void HeadlessWebView::evaluateJavaScript(const std::string&) {
    later([this] { onEvalJavaScriptFinished.invoke(*this, ""); });
}

std::shared_ptr<WebView> HeadlessWebViews::create(const std::string& name) {
    engine::Log::log("No web view on this device: " + name + " shows nothing");
    return std::make_shared<HeadlessWebView>();
}

// ---------------------------------------------------------------- recording

void RecordingWebView::setUseWideViewPort(bool on) { calls_.push_back(std::string("wideViewPort ") + (on ? "1" : "0")); }
void RecordingWebView::setZoomEnabled(bool on) { calls_.push_back(std::string("zoom ") + (on ? "1" : "0")); }
void RecordingWebView::setShowSpinnerWhileLoading(bool on) { calls_.push_back(std::string("spinner ") + (on ? "1" : "0")); }

void RecordingWebView::setInsets(const WebViewInsets& insets) {
    insets_ = insets;
    calls_.push_back("insets " + std::to_string(insets.top) + " " + std::to_string(insets.left) + " " +
                     std::to_string(insets.bottom) + " " + std::to_string(insets.right));
}

void RecordingWebView::load(const std::string& url) {
    calls_.push_back("load " + url);
    url_ = url;
    html_.clear();
    std::string failure = std::move(loadFailure_);
    loadFailure_.clear();
    later([this, failure] { onLoadComplete.invoke(*this, failure.empty(), failure); });
}

void RecordingWebView::loadHTMLString(const std::string& html, const std::string&) {
    calls_.push_back("loadHTML " + std::to_string(html.size()) + " chars");
    html_ = html;
    url_.clear();
    std::string failure = std::move(loadFailure_);
    loadFailure_.clear();
    later([this, failure] { onLoadComplete.invoke(*this, failure.empty(), failure); });
}

void RecordingWebView::show(bool, bool, float) {
    calls_.push_back("show");
    shown_ = true;
}

void RecordingWebView::hide(bool, bool, float) {
    calls_.push_back("hide");
    shown_ = false;
}

void RecordingWebView::evaluateJavaScript(const std::string& script) { calls_.push_back("eval " + script); }

void RecordingWebView::navigatePage(const std::string& url) {
    auto message = parseMessage(url);
    if (!message) {
        url_ = url;  // an ordinary page change
        return;
    }
    WebViewMessage m = *message;
    later([this, m] { onMessageReceived.invoke(*this, m); });
}

void RecordingWebView::scriptResult(const std::string& result) {
    later([this, result] { onEvalJavaScriptFinished.invoke(*this, result); });
}

void RecordingWebView::userClose() {
    later([this] {
        bool close = !onShouldClose || onShouldClose(*this);
        if (close) hide(false, false, 0.0f);
    });
}

std::shared_ptr<WebView> RecordingWebViews::create(const std::string& name) {
    auto view = std::make_shared<RecordingWebView>(name);
    made_.push_back(view);
    return view;
}

std::vector<std::shared_ptr<RecordingWebView>> RecordingWebViews::views() const {
    std::vector<std::shared_ptr<RecordingWebView>> out;
    for (const auto& w : made_)
        if (auto v = w.lock()) out.push_back(v);
    return out;
}

}  // namespace services
