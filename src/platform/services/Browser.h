#pragma once
// The system browser: opens an address outside the game.
//
// The headless default has no browser: it logs that the address was not opened (without
// its query, which may carry the player's id).
#include <memory>
#include <string>
#include <vector>

namespace services {

class Browser {
public:
    virtual ~Browser() = default;
    virtual void openUrl(const std::string& url) = 0;

    static Browser& get();
    // Installs the browser in use; none puts the headless default back (so does an engine reset).
    static void install(std::shared_ptr<Browser> browser);
};

class HeadlessBrowser : public Browser {
public:
    void openUrl(const std::string& url) override;
};

// For tests: records every address opened, in order.
class RecordingBrowser : public Browser {
public:
    void openUrl(const std::string& url) override { opened_.push_back(url); }
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace services
