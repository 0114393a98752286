#include "shell/AppVersionWindow.h"

#include <set>

#include "foundation/Exceptions.h"
#include "foundation/QB_Setting.h"
#include "foundation/Theme.h"
#include "net/ActionBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

// Each unreadable bound is reported once per run (the lists are rebuilt often).
bool appVersionWindowFirstReport(const std::string& bound) {
    static std::set<std::string> reported;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Engine::addResetHook([] { reported.clear(); });
    }
    return reported.insert(bound).second;
}

// The comparison with the bound, or none when the bound (or the app version) cannot be read.
bool appVersionWindowCompare(const std::string& app, const std::string& bound, int& out) {
    try {
        out = ActionBase::compareVersions(app, bound);
        return true;
    } catch (const FormatException&) {
        if (appVersionWindowFirstReport(bound))
            engine::Log::warning("AppVersionWindow: unreadable app version bound \"" + bound + "\" counts as none");
        return false;
    }
}

}  // namespace

bool AppVersionWindow::contains(const std::string& appVersion, const std::string& minAppVer,
                                const std::string& fadeoutAppVer) {
    int cmp = 0;
    if (!minAppVer.empty() && appVersionWindowCompare(appVersion, minAppVer, cmp) && cmp < 0) return false;
    if (!fadeoutAppVer.empty() && appVersionWindowCompare(appVersion, fadeoutAppVer, cmp) && cmp >= 0) return false;
    return true;
}

bool AppVersionWindow::contains(const Theme& theme) {
    return contains(QB_Setting::APP_VERSION, theme.min_app_ver, theme.fadeout_app_ver);
}
