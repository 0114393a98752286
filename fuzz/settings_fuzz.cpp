// The key/value settings files as the settings reader sees them: typed loads of every
// stored key, the device check behind "access_token", and a save that must keep every
// other key as it was.
//
// Input: byte 0 bit 0 set: the rest is the JSON text of the settings dictionary, stored
// as a well-formed, encrypted settings file (the reader's conversions are reached); clear:
// the rest is the stored file itself (damaged, truncated or foreign bytes). Bits 0 and 1
// both set: the rest is a MessagePack map from a server reply, which the login handling
// stores whole as map progress; it must read back as it was given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "foundation/SerializationGManager.h"
#include "foundation/SerializationHelper.h"
#include "foundation/UserDefaultGManager.h"
#include "net/MsgPackReader.h"

namespace {

using F = UserDefaultFileType;

enum class Shown { No = 0, Ready = 1, Done = 2 };

void loadEveryType(UserDefaultGManager& prefs, const std::string& key, F file) {
    (void)prefs.Load<int>(key, file, 0, false);
    (void)prefs.Load<int64_t>(key, file, 0, false);
    (void)prefs.Load<float>(key, file, 0.0f, false);
    (void)prefs.Load<double>(key, file, 0.0, false);
    (void)prefs.Load<bool>(key, file, false, false);
    (void)prefs.Load<std::string>(key, file, std::string(), false);
    (void)prefs.Load<Shown>(key, file, Shown::No, false);
    (void)prefs.Load<uint8_t>(key, file, uint8_t{0}, false);
}

bool isUtf8(const std::string& text) {
    try {
        (void)Value(text).dump();
        return true;
    } catch (const Value::type_error&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    qbfuzz::resetEngine();
    auto& saves = *SerializationGManager::GetInstance();
    if ((data[0] & 3) == 3) {
        auto dict = MsgPackReader::decode(data + 1, size - 1);
        if (!dict || !dict->is_object()) return 0;
        auto& prefs = *UserDefaultGManager::GetInstance();
        prefs.SaveMapExploration(*dict);
        prefs.ClearCache();
        for (auto it = dict->begin(); it != dict->end(); ++it) {
            // The file holds JSON text, which has no way to write a key that is not UTF-8.
            if (!isUtf8(it.key())) continue;
            Value back = prefs.Load<Value>(it.key(), F::MapExploration, Value(), false);
            // Compared as JSON text: the file keeps its values as JSON (a NaN as null).
            const auto text = [](const Value& v) { return v.dump(-1, ' ', false, Value::error_handler_t::replace); };
            if (text(back) != text(it.value())) {
                std::fprintf(stderr, "stored map progress did not read back: key of %zu bytes\n", it.key().size());
                std::abort();
            }
        }
        return 0;
    }
    qbfuzz::Bytes file;
    if (data[0] & 1) {
        std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        Value tree = {{"c", "UserDefaultData"}, {"e", Value::array({Value::array({"dictionary+json", "string", text})})}};
        file = saves.encrypt(SerializationHelper::toBytes(tree));
    } else {
        file = saves.encrypt(qbfuzz::Bytes(data + 1, data + size));
        if (data[0] & 2) file.assign(data + 1, data + size);  // not even cipher text
    }
    const std::string folder = SerializationGManager::persistentDataFolderPath();
    for (const char* word : {"userDefault", "QB_globalDefault", "QB_mapExploration"})
        qbfuzz::writeFile(folder + SerializationGManager::fileNameFor(word), file);

    auto& prefs = *UserDefaultGManager::GetInstance();
    std::vector<std::string> keys = {"access_token", "device_id", "music", "InGame_Speed", ""};
    if (auto stored = saves.DeserializeUserDefault(F::GlobalDefault); stored && stored->dictionary &&
                                                                       stored->dictionary->is_object())
        for (auto it = stored->dictionary->begin(); it != stored->dictionary->end() && keys.size() < 64; ++it)
            keys.push_back(it.key());
    for (const auto& key : keys) loadEveryType(prefs, key, F::GlobalDefault);

    // A save of one key keeps every other key of the file.
    std::vector<std::pair<std::string, Value>> before;
    for (const auto& key : keys)
        if (auto v = prefs.Load<Value>(key, F::GlobalDefault, Value(), false); !v.is_null()) before.emplace_back(key, v);
    prefs.Save<int>(7, "fuzz_probe", F::GlobalDefault);
    prefs.ClearCache();
    for (const auto& [key, v] : before) {
        if (key == "fuzz_probe") continue;
        Value after = prefs.Load<Value>(key, F::GlobalDefault, Value(), false);
        if (after != v) {
            std::fprintf(stderr, "saving another key changed \"%s\": %s -> %s\n", key.c_str(), v.dump(-1, ' ', false, Value::error_handler_t::replace).c_str(),
                         after.dump(-1, ' ', false, Value::error_handler_t::replace).c_str());
            std::abort();
        }
    }
    if (prefs.Load<int>("fuzz_probe", F::GlobalDefault, 0, false) != 7) {
        std::fprintf(stderr, "a saved key did not read back\n");
        std::abort();
    }

    // The device check: a token stored for another device clears the per-user files.
    (void)prefs.Load<std::string>("access_token", F::UserDefault, std::string(), true);
    loadEveryType(prefs, "device_id", F::UserDefault);
    prefs.SaveMapExploration(Value::object());
    return 0;
}
