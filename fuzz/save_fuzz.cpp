// The save files: the battle save (with its backup) and a key/value settings file, read
// back through the cipher layer and the field-by-field scheme.
//
// Input: byte 0 bit 0 set: the rest is the plain object tree, encrypted here with the
// configured key so the decoder behind the cipher is reached; clear: the rest is the file
// as stored (cipher text, or whatever a crash left). Bit 1 picks the battle save or the
// settings file. A file that reads must write again and read back without loss.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "battle/InGameData.h"
#include "foundation/SerializationGManager.h"
#include "foundation/SerializationHelper.h"
#include "foundation/UserDefaultData.h"

namespace {

// Writing what was read may normalise it once (a dictionary whose text did not parse is
// saved as null and reads back empty); from then on a save must read back unchanged.
template <typename T>
void roundTrip(const T& object) {
    auto first = SerializationHelper::decode<T>(SerializationHelper::encode(object));
    auto bytes = SerializationHelper::encode(*first);
    auto again = SerializationHelper::decode<T>(bytes);
    if (!again || SerializationHelper::encode(*again) != bytes) {
        std::fprintf(stderr, "a save that was read does not write back to the same bytes\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    qbfuzz::resetEngine();
    const bool cipherLayer = (data[0] & 1) != 0;
    const bool battle = (data[0] & 2) != 0;
    qbfuzz::Bytes payload(data + 1, data + size);

    auto& saves = *SerializationGManager::GetInstance();
    qbfuzz::Bytes file = cipherLayer ? saves.encrypt(payload) : payload;
    const std::string folder = SerializationGManager::persistentDataFolderPath();
    if (battle) {
        qbfuzz::writeFile(folder + SerializationGManager::savingPath_inGameData(), file);
        qbfuzz::writeFile(folder + SerializationGManager::savingPath_inGameData_backup(), file);
        if (auto game = saves.DeserializeInGameData()) roundTrip(*game);
    } else {
        qbfuzz::writeFile(folder + SerializationGManager::fileNameFor("userDefault"), file);
        if (auto prefs = saves.DeserializeUserDefault(UserDefaultFileType::UserDefault)) roundTrip(*prefs);
    }
    return 0;
}
