/*
 * Serves settings values from one cached UserDefaultData per file type, with SerializationGManager
 * doing the file work. Loads fill the cache on first use; saves change the cached data and then
 * write it out. The lock is taken by the callers of getData, not by getData itself. Reading the
 * access token may first wipe stored data.
 */
#include "foundation/UserDefaultGManager.h"

#include "foundation/SerializationGManager.h"
#include "platform/engine/Device.h"

// The device id is read once, here, so a later change to it is not noticed by this instance.
UserDefaultGManager::UserDefaultGManager() : _deviceId(engine::Device::deviceUniqueIdentifier()) {}

// The caller must hold mutex_. A file that cannot be read yields an empty object that is cached,
// so the caller's next write replaces that file.
std::shared_ptr<UserDefaultData> UserDefaultGManager::getData(FileType fileType) {
    auto it = _cachedDataDict.find(fileType);
    if (it != _cachedDataDict.end()) return it->second;
    auto data = SerializationGManager::GetInstance()->DeserializeUserDefault(fileType);
    if (!data) data = std::make_shared<UserDefaultData>();
    _cachedDataDict[fileType] = data;
    return data;
}

void UserDefaultGManager::saveValue(Value value, const std::string& tag, FileType fileType) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto data = getData(fileType);
    data->Set(tag, std::move(value));
    SerializationGManager::GetInstance()->SerializeUserDefault(data, fileType);
}

std::optional<Value> UserDefaultGManager::loadValue(const std::string& tag, FileType fileType, bool clearCache) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (fileType == FileType::UserDefault && tag == "access_token") {
        // This nested call takes mutex_ again, which is why it is recursive. Its tag is
        // "device_id", so it does not enter this branch a second time.
        std::optional<Value> id = loadValue("device_id", FileType::UserDefault, clearCache);
        // A missing or non-text id counts as another device.
        bool sameDevice = id && id->is_string() && id->get<std::string>() == _deviceId;
        if (clearCache && !sameDevice) {
            // The cache goes first, or later loads would still return values whose files were
            // deleted.
            ClearCache();
            SerializationGManager::GetInstance()->ClearInGameDataAndUserDefault();
            return std::nullopt;
        }
    }
    std::shared_ptr<UserDefaultData> data;
    auto it = _cachedDataDict.find(fileType);
    if (it != _cachedDataDict.end()) {
        data = it->second;
    } else {
        data = SerializationGManager::GetInstance()->DeserializeUserDefault(fileType);
        if (!data) return std::nullopt;  // nothing cached: a later save starts an empty file
        _cachedDataDict[fileType] = data;
    }
    if (!data->dictionary || !data->dictionary->is_object()) return std::nullopt;
    auto found = data->dictionary->find(tag);
    if (found == data->dictionary->end()) return std::nullopt;
    // Returns a copy, made while the lock is held, so the caller does not touch the shared
    // dictionary.
    return *found;
}

void UserDefaultGManager::replaceAll(FileType fileType, const Value& dict) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto data = getData(fileType);
    // Anything but an object is stored as an empty one.
    data->dictionary = std::make_shared<Value>(dict.is_object() ? dict : Value::object());
    SerializationGManager::GetInstance()->SerializeUserDefault(data, fileType);
}

void UserDefaultGManager::SaveMapExploration(const Value& allMapExplorationDict) {
    replaceAll(FileType::MapExploration, allMapExplorationDict);
}

void UserDefaultGManager::SaveMapCompletion(const Value& allMapCompletionDict) {
    replaceAll(FileType::MapCompletion, allMapCompletionDict);
}

void UserDefaultGManager::RemoveAndroidLocalNotificationKey(const std::string& keyToRemove) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto data = getData(FileType::AndroidLocalNotification);
    // The file is written even when the key was absent, so this call can create it.
    data->Remove(keyToRemove);
    SerializationGManager::GetInstance()->SerializeUserDefault(data, FileType::AndroidLocalNotification);
}

void UserDefaultGManager::ClearCache() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    _cachedDataDict.clear();
}

bool UserDefaultGManager::isCached(FileType fileType) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return _cachedDataDict.count(fileType) > 0;
}
