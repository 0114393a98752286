#pragma once
// The app-version window of a theme, shared by the bottom bar and the mission screens: a
// non-empty lower bound requires the app version at or above it, a non-empty fade-out
// bound requires it below. Versions compare as ActionBase::compareVersions does (a missing
// number ranks below 0); a bound that cannot be read counts as none (logged once per run).
#include <string>

class Theme;

class AppVersionWindow {
public:
    static bool contains(const std::string& appVersion, const std::string& minAppVer,
                         const std::string& fadeoutAppVer);
    // The theme's window against QB_Setting::APP_VERSION.
    static bool contains(const Theme& theme);
};
