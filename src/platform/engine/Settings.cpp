/*
 * Looks up string settings in the environment, then in values set in memory, then in the parsed
 * file. The file is read on the first lookup that gets that far, unless load was called before.
 * One mutex guards both maps and the loaded flag.
 */
#include "platform/engine/Settings.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {
std::mutex settingsMutex;
// Kept apart so that reloading the file leaves values from set() in place.
std::map<std::string, std::string> fileValues, overrides;
bool loaded = false;

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The caller must hold settingsMutex, which can't be locked twice by one thread.
bool loadLocked(const std::string& path) {
    // Set before reading, so a missing file is not tried again at every lookup.
    loaded = true;
    fileValues.clear();
    auto lines = files::readAllLines(path);
    if (!lines) return true;
    bool ok = true;
    int n = 0;
    for (const auto& raw : *lines) {
        ++n;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos || trim(line.substr(0, eq)).empty()) {
            Log::warning("Settings: line " + std::to_string(n) + " of " + path + " is not KEY=VALUE; skipped");
            ok = false;
            continue;
        }
        // A repeated key keeps its last value; "A = b=c" stores "b=c" under "A".
        fileValues[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return ok;
}
}  // namespace

std::string Settings::defaultPath() {
    const char* p = std::getenv("QB_SETTINGS_FILE");
    // An empty variable counts as unset here.
    if (p && *p) return p;
    return files::combine(Device::persistentDataPath(), "settings.ini");
}

std::optional<std::string> Settings::find(const std::string& key) {
    std::string envName = "QB_" + key;
    // A variable that is set but empty still wins and gives an empty string.
    if (const char* v = std::getenv(envName.c_str())) return std::string(v);
    std::lock_guard<std::mutex> lock(settingsMutex);
    if (auto it = overrides.find(key); it != overrides.end()) return it->second;
    if (!loaded) loadLocked(defaultPath());
    if (auto it = fileValues.find(key); it != fileValues.end()) return it->second;
    return std::nullopt;
}

std::string Settings::get(const std::string& key, const std::string& fallback) {
    auto v = find(key);
    return v ? *v : fallback;
}

void Settings::set(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(settingsMutex);
    overrides[key] = value;
}

bool Settings::load(const std::string& path) {
    std::lock_guard<std::mutex> lock(settingsMutex);
    return loadLocked(path);
}

void Settings::resetForTests() {
    std::lock_guard<std::mutex> lock(settingsMutex);
    fileValues.clear();
    overrides.clear();
    loaded = true;  // tests never read the user's file unless they load one
}

}  // namespace engine
