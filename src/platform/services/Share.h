#pragma once
// The system share intent: hands an image with a caption and a message to another
// installed app, optionally only to the app of one package.
//
// The headless default has no other apps: it logs that nothing was shared. The recording
// fake keeps every share (with a copy of the image's size and bytes) for tests.
//
// shareImage tells at once whether an app took the share (the headless default: never);
// share tells a callback on a later frame, as a device's intent answers. Neither knows
// whether the player finished the share in that app.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ScreenCapture.h"

namespace services {

class Share {
public:
    virtual ~Share() = default;
    // The image may be none (a text-only share). True when an app was found and started.
    virtual bool shareImage(const std::shared_ptr<engine::Texture2D>& image, const std::string& caption,
                            const std::string& message, const std::string& packageFilter) = 0;
    // shareImage, then onStarted (may be none) with its answer at the start of the next frame.
    void share(const std::shared_ptr<engine::Texture2D>& image, const std::string& caption, const std::string& message,
               const std::string& packageFilter, std::function<void(bool started)> onStarted);

    static Share& get();
    // Installs the share service in use; none puts the headless default back (so does an
    // engine reset).
    static void install(std::shared_ptr<Share> share);
};

class HeadlessShare : public Share {
public:
    bool shareImage(const std::shared_ptr<engine::Texture2D>& image, const std::string& caption,
                    const std::string& message, const std::string& packageFilter) override;
};

// For tests: records every share, in order.
class RecordingShare : public Share {
public:
    struct Shared {
        int width = 0;
        int height = 0;
        engine::TextureFormat format = engine::TextureFormat::RGB24;
        size_t bytes = 0;
        bool hadImage = false;
        std::string caption, message, packageFilter;
    };
    bool shareImage(const std::shared_ptr<engine::Texture2D>& image, const std::string& caption,
                    const std::string& message, const std::string& packageFilter) override;
    const std::vector<Shared>& shares() const { return shares_; }
    // Whether the share finds an app (every share is recorded either way).
    bool shareAppFound = true;

private:
    std::vector<Shared> shares_;
};

}  // namespace services
