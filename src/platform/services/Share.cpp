/*
 * Passes share requests to the service held in the slot and turns its immediate yes or no into a
 * callback posted to the main thread. The non-virtual share calls the virtual shareImage, so a
 * service supplies only the hand-over and inherits the delayed answer. Of the two services here,
 * one logs a refusal and the other appends a record.
 */
#include "platform/services/Share.h"

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/services/ServiceSlot.h"

namespace services {

using ShareSlot = ServiceSlot<Share, HeadlessShare>;

Share& Share::get() { return ShareSlot::get(); }
void Share::install(std::shared_ptr<Share> share) { ShareSlot::install(std::move(share)); }

void Share::share(const std::shared_ptr<engine::Texture2D>& image, const std::string& caption, const std::string& message,
                  const std::string& packageFilter, std::function<void(bool started)> onStarted) {
    const bool started = shareImage(image, caption, message, packageFilter);
    // The answer is captured by value because share has returned by the time the callback runs.
    // With no callback nothing is posted, but the share itself has already been made.
    if (onStarted) engine::MainThread::post([onStarted = std::move(onStarted), started] { onStarted(started); });
}

bool HeadlessShare::shareImage(const std::shared_ptr<engine::Texture2D>& image, const std::string&,
                               const std::string&, const std::string& packageFilter) {
    engine::Log::warning("No share intent on this device: " +
                         std::string(image ? "an image" : "a text") + " for " +
                         (packageFilter.empty() ? std::string("any app") : packageFilter) + " was not shared");
    return false;
}

bool RecordingShare::shareImage(const std::shared_ptr<engine::Texture2D>& image, const std::string& caption,
                                const std::string& message, const std::string& packageFilter) {
    Shared s;
    // A text-only share keeps the zero sizes and the RGB24 default, so hadImage is what tells it
    // apart, not format.
    if (image) {
        s.hadImage = true;
        s.width = image->width;
        s.height = image->height;
        s.format = image->format;
        s.bytes = image->pixels.size();
    }
    s.caption = caption;
    s.message = message;
    s.packageFilter = packageFilter;
    shares_.push_back(std::move(s));
    return shareAppFound;
}

}  // namespace services
