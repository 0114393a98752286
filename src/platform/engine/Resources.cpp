/*
 * Turns a resource path into an asset record and keeps it, so that later loads share it. load()
 * checks the path, looks among the registered assets, then among the files loaded before, and only
 * then goes to the folder through readFromFolder(), which picks a reader by file extension. The
 * state sits behind one mutex that is not recursive, so code holding it must not call a function
 * here that locks it again. Unless setFolder() has fixed the folder, it is looked up anew for each
 * file read.
 */
#include "platform/engine/Resources.h"

#include <limits.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/engine/AssetBundle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

// Registered and loaded assets are kept apart so that setFolder() can drop the files of the old
// folder without losing what code registered, and unregister() can uncover the file under the same
// path.
struct ResourceState {
    std::mutex m;
    std::map<std::string, std::shared_ptr<Asset>> registered;
    std::map<std::string, std::shared_ptr<Asset>> loaded;
    std::string folder;  // set explicitly; empty: found from settings or the executable
};
ResourceState& state() {
    static ResourceState s;
    return s;
}
// The comma expression adds the hook while the program's statics are initialised; the bool is
// there only to make that happen.
[[maybe_unused]] const bool kResourcesResetHooked = (Engine::addResetHook([] { Resources::resetForTests(); }), true);

std::string executableFolder() {
    char buf[PATH_MAX];
    // readlink() writes no terminating zero, so one byte is held back for the one added below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return fs::path(buf).parent_path().string();
}

std::string findFolder() {
    auto setting = Settings::find("RESOURCES_PATH");
    return Resources::locateFolder(setting ? *setting : std::string(), executableFolder(),
                                   Resources::checkoutFolder());
}

// Goes part by part, so it needs no file access: "a//b" fails on its empty middle part and
// "a/../../secret" on its second.
bool safePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::stringstream in(path);
    std::string part;
    while (std::getline(in, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

std::shared_ptr<Asset> readClip(const std::string& file, const std::string& path) {
    auto lines = files::readAllLines(file);
    if (!lines) return nullptr;
    auto clip = std::make_shared<AudioClipAsset>();
    clip->name = files::fileName(path);
    bool haveLength = false;
    for (auto& raw : *lines) {
        // Without a '#', find() gives npos and the whole line is kept. "length = 2.5 # seconds"
        // ends up as key "length" and value "2.5" once both are trimmed.
        std::string line = raw.substr(0, raw.find('#'));
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        auto trim = [](std::string& s) {
            // On an all-blank string the search gives npos and this clears it; the next line then
            // computes npos + 1, which wraps to 0, and erases nothing.
            s.erase(0, s.find_first_not_of(" \t"));
            s.erase(s.find_last_not_of(" \t") + 1);
        };
        trim(key);
        trim(value);
        try {
            if (key == "length") {
                clip->length = std::stof(value);
                // stof() accepts "nan" and "inf", so the parsed number is checked as well. If
                // length is given twice, the last one decides.
                haveLength = std::isfinite(clip->length) && clip->length >= 0;
            } else if (key == "frequency") {
                clip->frequency = std::stoi(value);
            } else if (key == "channels") {
                clip->channels = std::stoi(value);
            }
        } catch (const std::exception&) {
            Log::error("Resources: bad value for '" + key + "' in " + file);
            return nullptr;
        }
    }
    if (!haveLength) {
        Log::error("Resources: clip description without a valid length: " + file);
        return nullptr;
    }
    return clip;
}

std::shared_ptr<Asset> readFromFolder(const std::string& path) {
    std::string base = files::combine(Resources::folder(), path);
    // An earlier extension hides a later one: with both x.csv and x.txt, "x" is the csv. A file
    // that exists but gives no text passes the turn to the next extension.
    for (const char* ext : {".csv", ".txt", ".json", ".bytes"}) {
        if (!files::exists(base + ext)) continue;
        auto text = files::readAllText(base + ext);
        if (!text) continue;
        auto t = std::make_shared<TextAsset>();
        t->name = files::fileName(path);
        t->text = std::move(*text);
        return t;
    }
    // A bad clip description ends the search: a bundle of the same name is not tried.
    if (files::exists(base + ".clip")) return readClip(base + ".clip", path);
    if (files::exists(base + ".bundle")) {
        auto bundle = AssetBundle::loadFromFile(base + ".bundle");
        if (!bundle) return nullptr;
        auto all = bundle->loadAllAssets();
        bundle->unload(false);
        if (!all.empty()) return all.front();
    }
    return nullptr;
}
}  // namespace

std::shared_ptr<Asset> Resources::load(const std::string& path) {
    if (!safePath(path)) {
        Log::error("Resources: refused path '" + path + "'");
        return nullptr;
    }
    auto& s = state();
    {
        std::lock_guard<std::mutex> lock(s.m);
        if (auto it = s.registered.find(path); it != s.registered.end()) return it->second;
        if (auto it = s.loaded.find(path); it != s.loaded.end()) return it->second;
    }
    // Read with the lock released: readFromFolder() calls folder(), which takes the same mutex and
    // would otherwise deadlock.
    auto asset = readFromFolder(path);
    if (!asset) {
        Log::warning("Resources: nothing found at '" + path + "'");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(s.m);
    s.loaded[path] = asset;
    return asset;
}

// The kind is checked after the load, so a file of another kind is still kept for a caller that
// asks for the right one.
std::shared_ptr<Asset> Resources::load(const std::string& path, AssetKind kind) {
    auto a = load(path);
    return a && a->kind() == kind ? a : nullptr;
}

void Resources::registerAsset(const std::string& path, std::shared_ptr<Asset> asset) {
    if (!asset) return;
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    s.registered[path] = std::move(asset);
}

void Resources::registerText(const std::string& path, const std::string& text) {
    auto t = std::make_shared<TextAsset>();
    t->name = files::fileName(path);
    t->text = text;
    registerAsset(path, t);
}

void Resources::registerAudioClip(const std::string& path, float length) {
    auto c = std::make_shared<AudioClipAsset>();
    c->name = files::fileName(path);
    c->length = length;
    registerAsset(path, c);
}

bool Resources::unregister(const std::string& path) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    return s.registered.erase(path) > 0;
}

std::string Resources::folder() {
    auto& s = state();
    {
        std::lock_guard<std::mutex> lock(s.m);
        if (!s.folder.empty()) return s.folder;
    }
    return findFolder();
}

std::string Resources::locateFolder(const std::string& setting, const std::string& executableFolder,
                                    const std::string& checkoutFolder) {
    // Taken as it is, without checking that the folder exists.
    if (!setting.empty()) return setting;
    // With an error code, a failed check counts as "not a directory" instead of throwing, and the
    // lookup moves on.
    std::error_code ec;
    if (!executableFolder.empty()) {
        fs::path beside = fs::path(executableFolder) / "resources";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    if (!checkoutFolder.empty() && fs::is_directory(checkoutFolder, ec)) return checkoutFolder;
    return "resources";
}

std::string Resources::checkoutFolder() {
#ifdef QB_CHECKOUT_RESOURCES
    return QB_CHECKOUT_RESOURCES;
#else
    return {};
#endif
}

void Resources::setFolder(const std::string& folder) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    s.folder = folder;
    // Otherwise a path loaded before would go on giving the old folder's file.
    s.loaded.clear();
}

void Resources::clearCache() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    s.registered.clear();
    s.loaded.clear();
}

void Resources::resetForTests() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    s.registered.clear();
    s.loaded.clear();
    s.folder.clear();
}

}  // namespace engine
