/*
 * Keeps the browser in use in one slot that falls back to the headless one.
 */
#include "platform/services/Browser.h"

#include "platform/engine/Log.h"
#include "platform/services/ServiceSlot.h"

namespace services {

using BrowserSlot = ServiceSlot<Browser, HeadlessBrowser>;

Browser& Browser::get() { return BrowserSlot::get(); }
void Browser::install(std::shared_ptr<Browser> browser) { BrowserSlot::install(std::move(browser)); }

void HeadlessBrowser::openUrl(const std::string& url) {
    // The cut falls at the first ? or #, so page?id=7 is logged as page; with neither, npos keeps
    // the whole text.
    engine::Log::warning("No system browser on this device: " + url.substr(0, url.find_first_of("?#")) + " not opened");
}

}  // namespace services
