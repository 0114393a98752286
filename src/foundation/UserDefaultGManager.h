#pragma once
// Typed settings by key over the six key/value files. Each file is one UserDefaultData,
// read once into a cache and rewritten whole on every change. The cache is guarded by a
// lock, since the login-reply parser saves map progress from its worker thread.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/MemberTable.h"
#include "foundation/PlainSingleton.h"
#include "foundation/UserDefaultData.h"
#include "foundation/UserDefaultFileType.h"

class UserDefaultGManager : public PlainSingleton<UserDefaultGManager> {
public:
    using FileType = UserDefaultFileType;

    UserDefaultGManager();

    // Sets the key and rewrites the file.
    template <typename T>
    void Save(const T& param, const std::string& tag, FileType fileType) {
        saveValue(MemberCodec<T>::toValue(param), tag, fileType);
    }
    // A value's text (what dump() gives) is saved as a text.
    void Save(const Value::string_t& param, const std::string& tag, FileType fileType) {
        saveValue(Value(param), tag, fileType);
    }
    void Save(const char* param, const std::string& tag, FileType fileType) {
        saveValue(Value(std::string(param)), tag, fileType);
    }

    // The stored value converted to T, or defaultValue. Reading "access_token" of the
    // UserDefault file with clearCache first checks that the stored "device_id" is this
    // device's; when it is not, every per-user file and the battle save are deleted and
    // defaultValue is returned.
    template <typename T>
    T Load(const std::string& tag, FileType fileType, T defaultValue, bool clearCache = true) {
        std::optional<Value> v = loadValue(tag, fileType, clearCache);
        if (!v) return defaultValue;
        T out{};
        return UserDefaultData::convert(*v, out) ? out : defaultValue;
    }
    std::string Load(const std::string& tag, FileType fileType, const char* defaultValue, bool clearCache = true) {
        return Load<std::string>(tag, fileType, std::string(defaultValue ? defaultValue : ""), clearCache);
    }

    void SaveMapExploration(const Value& allMapExplorationDict);
    void SaveMapCompletion(const Value& allMapCompletionDict);
    void RemoveAndroidLocalNotificationKey(const std::string& keyToRemove);
    void ClearCache();

    // Whether the file's data is in the cache (for diagnostics and tests).
    bool isCached(FileType fileType) const;

private:
    void saveValue(Value value, const std::string& tag, FileType fileType);
    std::optional<Value> loadValue(const std::string& tag, FileType fileType, bool clearCache);
    std::shared_ptr<UserDefaultData> getData(FileType fileType);  // cached, read, or new and cached
    void replaceAll(FileType fileType, const Value& dict);

    std::string _deviceId;
    std::map<FileType, std::shared_ptr<UserDefaultData>> _cachedDataDict;
    mutable std::recursive_mutex mutex_;
};
