#pragma once
// The one settings file for values the client must not build in (server address,
// signing values, certificate pins, save-file key and IV, web addresses). Keyed by
// their setting names. Lookup order: environment variable QB_<KEY>, then the file,
// then the caller's default. The file is "KEY=VALUE" lines; '#' starts a comment.
// Its path is $QB_SETTINGS_FILE, else <persistent data path>/settings.ini.
#include <optional>
#include <string>

namespace engine {

class Settings {
public:
    static std::string get(const std::string& key, const std::string& fallback);
    static std::optional<std::string> find(const std::string& key);
    static void set(const std::string& key, const std::string& value);  // in memory, wins over the file
    // Loads (or reloads) the file; a missing file is no error. Returns false on a
    // malformed line (which is skipped and logged).
    static bool load(const std::string& path);
    static std::string defaultPath();
    static void resetForTests();
};

}  // namespace engine
