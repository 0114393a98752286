#pragma once
// The encrypted save files: the unfinished battle (and its backup) and the six key/value
// settings files, in a folder and under names derived from the device id.
//
// Each file is one AES-256-CBC cipher text (PKCS#7 padding) of the object tree written
// by SerializationHelper. The key and IV are the settings SAVE_FILE_KEY (64 hex digits)
// and SAVE_FILE_VECTOR (32 hex digits), with fixed defaults. A file is written to a
// temporary file and renamed over the old one, so an interrupted save never destroys the
// last good file.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/InGameData.h"
#include "foundation/DebugHelper.h"
#include "foundation/PlainSingleton.h"
#include "foundation/SerializationHelper.h"
#include "foundation/UserDefaultData.h"
#include "foundation/UserDefaultFileType.h"
#include "platform/engine/Files.h"

class SerializationGManager : public PlainSingleton<SerializationGManager> {
public:
    SerializationGManager();

    // Device id, folder and file names; computed once per run.
    static void setupStaticParams();
    static const std::string& deviceId();
    static const std::string& persistentDataFolderPath();  // ends with "/"
    // The stored file name (without the folder) for a file word such as "inGameData".
    static std::string fileNameFor(const std::string& word);
    static const std::string& savingPath_inGameData();
    static const std::string& savingPath_inGameData_backup();

    // Set while a battle save is being written on a worker.
    static std::atomic<bool> thread_lock;

    // The run state's bytes are written here, on the calling (main) thread; they are
    // encrypted and written to the files on a worker. A save asked for while one is being written is never dropped: it waits as
    // the pending save, a later one replaces it, and it is written when the running write
    // ends (so the newest state always reaches the disk).
    void SerializeInGameData(const std::shared_ptr<InGameData>& inGameData, bool backup);
    // Blocks until every battle save asked for so far is on disk, with the files written
    // beside them.
    static void waitForInGameDataSaves();
    // Writes a file beside the battle save (the text, replacing the file whole): on the save
    // writer, once every battle save asked for before it is on disk, in the order asked. What
    // belongs with a save so never reaches the disk before that save, and a crash finds it
    // no newer than the save. A write that fails is logged and kept for takeBesideWriteError.
    static void WriteBesideInGameData(std::string path, std::string text);
    // The first failure of those writes since the last call ("" for none), cleared.
    static std::string takeBesideWriteError();
    // Tests: runs on the worker before each battle-save write (null: none).
    static void setInGameDataWriteHookForTests(std::function<void()> hook);
    // Tests: runs on the calling thread with each battle save's state and its plain bytes, as
    // soon as they are made (null: none).
    static void setInGameDataEncodeHookForTests(std::function<void(const InGameData&, const std::vector<uint8_t>&)> hook);
    std::shared_ptr<InGameData> DeserializeInGameData();
    void SerializeUserDefault(const std::shared_ptr<UserDefaultData>& userDefaultData, UserDefaultFileType fileType);
    std::shared_ptr<UserDefaultData> DeserializeUserDefault(UserDefaultFileType fileType);
    void ClearInGameDataAndUserDefault();
    // Moves the battle save (once every pending write is on disk) to its set-aside name, so
    // a save the battle cannot start from is no longer offered for resuming but is kept for
    // a look at it; an earlier set-aside save is replaced. False (logged) when it cannot.
    bool SetAsideInGameData(const std::string& reason);
    static std::string savingPath_inGameData_setAside();
    bool CheckIfUserDefaultFileExist(UserDefaultFileType fileType);

    // The largest save file read: far above any save the game writes (a whole run state
    // is tens of kilobytes), so a damaged or planted huge file is refused before it is read
    // rather than held in memory two or three times over.
    static constexpr uint64_t kMaxFileBytes = 16u << 20;

    // Reads a file of the save folder (name without the folder); null when it is missing
    // or unreadable (logged). `existed` tells the two apart.
    template <typename T>
    std::shared_ptr<T> DeserializeData(const std::string& filePath, bool* existed = nullptr) {
        const std::string name = T::members().className();
        std::string full = persistentDataFolderPath() + filePath;
        bool present = engine::files::exists(full);
        if (existed) *existed = present;
        if (!present) return nullptr;
        try {
            std::error_code ec;
            const uint64_t size = std::filesystem::file_size(full, ec);
            if (!ec && size > kMaxFileBytes)
                throw SerializationException("the file holds " + std::to_string(size) + " bytes, more than a save may (" +
                                             std::to_string(kMaxFileBytes) + ")");
            auto bytes = engine::files::readAllBytes(full);
            if (!bytes) throw SerializationException("the file cannot be read");
            auto object = SerializationHelper::decode<T>(decrypt(*bytes));
            DebugHelper::Log("DeserializeData :" + name + "(persistent)");
            return object;
        } catch (const std::exception& e) {
            DebugHelper::LogError("DeserializeInGameData Exception: " + name + " ,ex:" + e.what());
            return nullptr;
        }
    }

    // AES-256-CBC with this manager's key and IV. decrypt throws SerializationException
    // on a cipher text that does not decrypt (wrong length, bad padding).
    std::vector<uint8_t> encrypt(const std::vector<uint8_t>& plain) const;
    std::vector<uint8_t> decrypt(const std::vector<uint8_t>& cipher) const;

    // Bytes to text and back as UTF-8, and fresh random keys; kept for completeness.
    static std::string convertByteAryToStr(const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> convertStrToByteAry(const std::string& text);
    static std::vector<uint8_t> GenerateEncryptionKey();
    static std::vector<uint8_t> GenerateEncryptionVector();

    static const char* defaultKeyHex();
    static const char* defaultVectorHex();

private:
    template <typename T>
    void SerializeData(const std::shared_ptr<T>& data, const std::string& filePath, bool persistentOnly) {
        (void)persistentOnly;
        if (!data) return;
        const std::string name = T::members().className();
        try {
            DebugHelper::Log("SerializeData :" + name + "(persistent)");
            std::string error;
            if (!engine::files::writeAllBytes(persistentDataFolderPath() + filePath,
                                              encrypt(SerializationHelper::encode(*data)), &error))
                throw SerializationException(error.empty() ? "the file cannot be written" : error);
        } catch (const std::exception& e) {
            DebugHelper::LogError("Serialization Exception:" + name + " ,ex:" + e.what());
        }
    }
    void SerializeInGameDataAsync(std::vector<uint8_t> plain, bool backup);
    std::string getFilePath(UserDefaultFileType fileType) const;

    std::vector<uint8_t> key_;
    std::vector<uint8_t> vector_;
};
