/*
 * Serves device facts and storage paths, picking the value again on every read: a value set from
 * code wins, then a non-empty environment variable, then a built-in fallback. One mutex guards the
 * shared slots; get and set lock it themselves, so their callers must not already hold it. Results
 * are copies, which a later set can't change.
 */
#include "platform/engine/Device.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace engine {

namespace {
// An empty optional means nothing was set. A slot holding an empty string counts as set and hides
// the environment.
struct DeviceState {
    std::optional<std::string> persistent, cache, id, model, os, gpu;
};
std::mutex deviceMutex;
DeviceState deviceState;

// A variable that exists but is empty counts as unset.
std::string env(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}
// Reads just the first letter of sub: 'd' picks the data directory, any other letter the cache.
// With HOME=/home/u and no XDG_DATA_HOME, "data" gives /home/u/.local/share/qb-client.
std::string homeData(const char* sub) {
    const char* xdg = std::getenv(sub[0] == 'd' ? "XDG_DATA_HOME" : "XDG_CACHE_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/qb-client";
    const char* home = std::getenv("HOME");
    std::string base = home && *home ? home : "/tmp";
    return base + (sub[0] == 'd' ? "/.local/share/qb-client" : "/.cache/qb-client");
}
// Takes v by reference so that the slot is read under the lock.
std::string get(const std::optional<std::string>& v, const char* envName, const std::string& fallback) {
    std::lock_guard<std::mutex> lock(deviceMutex);
    if (v) return *v;
    return env(envName, fallback);
}
void set(std::optional<std::string>& slot, std::string value) {
    std::lock_guard<std::mutex> lock(deviceMutex);
    slot = std::move(value);
}
}  // namespace

std::string Device::persistentDataPath() { return get(deviceState.persistent, "QB_PERSISTENT_DATA_PATH", homeData("data")); }
std::string Device::temporaryCachePath() { return get(deviceState.cache, "QB_CACHE_PATH", homeData("cache")); }
std::string Device::deviceUniqueIdentifier() { return get(deviceState.id, "QB_DEVICE_ID", "headless-device-0001"); }
std::string Device::deviceModel() { return get(deviceState.model, "QB_DEVICE_MODEL", "Headless"); }
std::string Device::operatingSystem() { return get(deviceState.os, "QB_OS", "Linux"); }
std::string Device::graphicsDeviceName() { return get(deviceState.gpu, "QB_GRAPHICS_DEVICE", "Null Device"); }

void Device::setPersistentDataPath(std::string p) { set(deviceState.persistent, std::move(p)); }
void Device::setTemporaryCachePath(std::string p) { set(deviceState.cache, std::move(p)); }
void Device::setDeviceUniqueIdentifier(std::string id) { set(deviceState.id, std::move(id)); }
void Device::setDeviceModel(std::string m) { set(deviceState.model, std::move(m)); }
void Device::setOperatingSystem(std::string os) { set(deviceState.os, std::move(os)); }
void Device::setGraphicsDeviceName(std::string n) { set(deviceState.gpu, std::move(n)); }

void Device::resetForTests() {
    std::lock_guard<std::mutex> lock(deviceMutex);
    deviceState = DeviceState{};
}

}  // namespace engine
