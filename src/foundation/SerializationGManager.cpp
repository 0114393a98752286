/*
 * Turns the game's persistent objects into encrypted files and back, under a folder and file names
 * hashed from the device id. The battle save takes a path of its own: the calling thread encodes
 * the state to bytes, then a single background writer encrypts them and writes the main file and,
 * if asked, a backup. One mutex-guarded queue joins the two sides, and a newer save replaces one
 * that is still waiting. Loading or setting aside the battle save first waits for that writer to
 * finish. Paths are worked out on first use and dropped by an engine reset, which also waits for
 * the writer.
 */
#include "foundation/SerializationGManager.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "foundation/HashHelper.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Workers.h"

// Follows the queue's writing flag: both are set and cleared together under the queue's mutex, so
// this can be read without taking it.
std::atomic<bool> SerializationGManager::thread_lock{false};

namespace {

// Device-dependent names, held once for the process. The saving paths are bare file names; the
// folder has to be put in front of them.
struct Paths {
    bool _isPathInit = false;
    std::string _deviceId;
    std::string _persistentDataFolderPath;
    std::string _savingPath_inGameData, _savingPath_inGameData_backup, _savingPath_userDefault,
        _savingPath_mapExploration, _savingPath_mapComplettion, _savingPath_themeExploration,
        _savingPath_androidLocalNotification, _savingPath_globalDefault;
};

Paths& paths() {
    static Paths p;
    static bool hooked = false;
    if (!hooked) {
        // Set before the hook is registered, so later calls, including the one inside the hook
        // itself, don't register it again.
        hooked = true;
        engine::Engine::addResetHook([] {
            // The wait comes first: a writer still running could otherwise record a new error or
            // use the write hook after both were cleared.
            SerializationGManager::waitForInGameDataSaves();
            SerializationGManager::setInGameDataWriteHookForTests(nullptr);
            SerializationGManager::takeBesideWriteError();
            // Clearing the init flag along with the names makes the next readyPaths() call derive
            // everything again from the device id of that moment.
            paths() = Paths{};
            SerializationGManager::thread_lock = false;
        });
    }
    return p;
}

std::string nameFor(const std::string& word, const std::string& id) {
    // The device id comes last here and first in the folder's seed.
    return HashHelper::SHA1::getHashByString(word + id);
}

// The entry point for reading paths: fills them in on first use, so static getters work before any
// manager has been constructed.
const Paths& readyPaths() {
    if (!paths()._isPathInit) SerializationGManager::setupStaticParams();
    return paths();
}

// Succeeds only for exactly two digits per byte, in either case; "1f" gives 1 * 16 + 15 = 31. On a
// bad digit, out keeps the bytes read so far, so callers must look at the result before using it.
bool parseHex(const std::string& text, size_t bytes, std::vector<uint8_t>& out) {
    if (text.size() != bytes * 2) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

std::vector<uint8_t> settingBytes(const char* name, const char* fallback, size_t bytes) {
    std::vector<uint8_t> out;
    if (parseHex(engine::Settings::get(name, fallback), bytes, out)) return out;
    DebugHelper::LogError(std::string("The setting ") + name + " is not " + std::to_string(bytes * 2) +
                          " hex digits; the built-in value is used");
    // Overwrites whatever the failed parse left in out, since parseHex clears it first.
    parseHex(fallback, bytes, out);
    return out;
}

// Runs AES-256-CBC over the whole input in one go, in either direction, and throws
// SerializationException on any failure. It needs a 32-byte key and a 16-byte vector, which
// OpenSSL reads through bare pointers without knowing their length.
std::vector<uint8_t> runCipher(bool encrypt, const std::vector<uint8_t>& key, const std::vector<uint8_t>& iv,
                               const std::vector<uint8_t>& in) {
    // The deleter frees the context on every way out, including the throws below.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw SerializationException("the cipher cannot be set up");
    // Padded CBC output is at least one block and a whole number of 16-byte blocks, so any other
    // length means the file was truncated.
    if (!encrypt && (in.empty() || in.size() % 16 != 0))
        throw SerializationException("the cipher text is cut short (" + std::to_string(in.size()) + " bytes)");
    // Padding adds 1 to 16 bytes when encrypting: 20 bytes become 32, and 32 become 48. The extra
    // 32 leave room for that; the resize at the end trims to what was really produced.
    std::vector<uint8_t> out(in.size() + 32);
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, in.data(), static_cast<int>(in.size())) != 1)
        throw SerializationException("the cipher text does not decrypt");
    // The last block is written after the n bytes already out. When decrypting, this is where the
    // padding is checked, so a wrong key or damaged last block usually shows up here.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
        throw SerializationException("the cipher text has bad padding");
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

}  // namespace

const char* SerializationGManager::defaultKeyHex() {
    return "5c1e8a93d27f40b6e8195ca37d024f61b93e07a45d8c21f6a04b7e39c58d12e7";
}
const char* SerializationGManager::defaultVectorHex() { return "a7f3094e6b12d85c3e90f1a4267bcd58"; }

// Does nothing once the paths are set, so it can be called repeatedly. The device id must be read
// first, because the folder and every file name are hashed from it.
void SerializationGManager::setupStaticParams() {
    Paths& p = paths();
    if (p._isPathInit) return;
    p._deviceId = engine::Device::deviceUniqueIdentifier();
    // Ends in a slash, so callers append a file name directly.
    p._persistentDataFolderPath = engine::Device::persistentDataPath() + "/" +
                                  HashHelper::SHA1::getHashByString(p._deviceId + "pelkarininGameData") + "/";
    p._savingPath_inGameData = nameFor("inGameData", p._deviceId);
    p._savingPath_inGameData_backup = nameFor("inGameData_backup", p._deviceId);
    p._savingPath_userDefault = nameFor("userDefault", p._deviceId);
    p._savingPath_mapExploration = nameFor("QB_mapExploration", p._deviceId);
    p._savingPath_mapComplettion = nameFor("QB_mapCompletion", p._deviceId);
    p._savingPath_themeExploration = nameFor("QB_themeExploration", p._deviceId);
    p._savingPath_androidLocalNotification = nameFor("QB_androidLocalNotification", p._deviceId);
    p._savingPath_globalDefault = nameFor("QB_globalDefault", p._deviceId);
    // Set last, so a throw part way leaves the paths marked as not ready and the next call starts
    // over.
    p._isPathInit = true;
}

// These getters return references into the shared static object; a reset changes the text behind
// them, so copy a value that must outlive one.
const std::string& SerializationGManager::deviceId() { return readyPaths()._deviceId; }
const std::string& SerializationGManager::persistentDataFolderPath() { return readyPaths()._persistentDataFolderPath; }
const std::string& SerializationGManager::savingPath_inGameData() { return readyPaths()._savingPath_inGameData; }
const std::string& SerializationGManager::savingPath_inGameData_backup() {
    return readyPaths()._savingPath_inGameData_backup;
}

std::string SerializationGManager::fileNameFor(const std::string& word) { return nameFor(word, deviceId()); }

// Prepares the paths before the folder is used, and loads a 32-byte key and a 16-byte vector, the
// sizes runCipher needs. A folder that can't be created is only logged; construction still
// succeeds.
SerializationGManager::SerializationGManager() {
    setupStaticParams();
    key_ = settingBytes("SAVE_FILE_KEY", defaultKeyHex(), 32);
    vector_ = settingBytes("SAVE_FILE_VECTOR", defaultVectorHex(), 16);
    const std::string& folder = persistentDataFolderPath();
    if (!engine::files::directoryExists(folder) && !engine::files::createDirectories(folder))
        DebugHelper::LogError("The save folder cannot be created");
}

std::vector<uint8_t> SerializationGManager::encrypt(const std::vector<uint8_t>& plain) const {
    return runCipher(true, key_, vector_, plain);
}

std::vector<uint8_t> SerializationGManager::decrypt(const std::vector<uint8_t>& cipher) const {
    return runCipher(false, key_, vector_, cipher);
}

namespace {

// The battle save's writer: at most one write runs; the newest save asked for meanwhile waits.
struct SaveJob {
    // The run state's bytes, written from the objects on the main thread when the save was
    // asked for (no value form in between, so this is a small part of what building one
    // cost); the cipher text and the files are made by the writer.
    std::vector<uint8_t> plain;
    // Copied into the job, so the writer doesn't depend on the manager object that asked for the
    // save.
    std::vector<uint8_t> key, iv;
    std::string mainPath;
    std::string backupPath;  // empty: no backup copy
};

// A file written beside the save, after the saves asked for before it.
struct BesideFile {
    std::string path;
    std::string text;
};

// The mutex guards every field here. A pending save exists only while writing is true, and writing
// stays true from the moment a writer is posted until it finds nothing left to do.
struct SaveQueue {
    std::mutex mutex;
    std::condition_variable idle;
    bool writing = false;
    std::optional<SaveJob> pending;
    // Files asked for while a write runs: after the running save (none pending then), or
    // after the pending save (which a newer one may replace: they follow that one).
    std::vector<BesideFile> afterRunning, afterPending;
    // Holds the first failure since it was last taken; later ones are only logged.
    std::string besideError;
    std::function<void()> writeHook;
    std::function<void(const InGameData&, const std::vector<uint8_t>&)> encodeHook;
    // Byte buffers of written saves, handed back for the next ones: a run state's bytes in
    // fresh memory cost a page fault every few kilobytes.
    std::vector<std::vector<uint8_t>> spareBuffers;
};

SaveQueue& saveQueue() {
    static SaveQueue q;
    return q;
}

void writeSaveJob(const SaveJob& job) {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(saveQueue().mutex);
        // Copied under the lock but called outside it, so a hook that blocks doesn't stop other
        // threads from queueing saves.
        hook = saveQueue().writeHook;
    }
    if (hook) hook();
    std::vector<uint8_t> cipher;
    try {
        cipher = runCipher(true, job.key, job.iv, job.plain);
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("Serialization Exception:InGameData ,ex:") + e.what());
        // Encryption comes before any file is opened, so a failure here leaves the earlier save
        // and backup as they were.
        return;
    }
    // Both files get the same cipher text, main first. A failed main write is logged and the
    // backup is still attempted.
    for (const std::string* path : {&job.mainPath, &job.backupPath}) {
        if (path->empty()) continue;
        std::string error;
        if (!engine::files::writeAllBytes(*path, cipher, &error))
            DebugHelper::LogError("Serialization Exception:InGameData ,ex:" +
                                  (error.empty() ? std::string("the file cannot be written") : error));
    }
}

void writeBesideFile(const BesideFile& file) {
    std::string error;
    if (engine::files::writeAllText(file.path, file.text, &error)) return;
    if (error.empty()) error = "the file cannot be written";
    DebugHelper::LogError("The file beside the battle save cannot be written (" + file.path + "): " + error);
    // Taken only to record the error; the file itself is written without it, so callers aren't
    // held up by the disk.
    std::lock_guard<std::mutex> lock(saveQueue().mutex);
    if (saveQueue().besideError.empty()) saveQueue().besideError = file.path + ": " + error;
}

// The writer: the save it was started with (none: only files beside), the files asked for
// after it, then each pending save with its own, until nothing is left.
void runSaveWriter(std::optional<SaveJob> job) {
    SaveQueue& q = saveQueue();
    for (;;) {
        if (job) {
            writeSaveJob(*job);
            std::lock_guard<std::mutex> lock(q.mutex);
            // The bytes are no longer needed once written, so their buffer is kept for a later
            // save, up to four of them.
            if (q.spareBuffers.size() < 4) q.spareBuffers.push_back(std::move(job->plain));
        }
        job.reset();
        std::vector<BesideFile> beside;
        {
            std::lock_guard<std::mutex> lock(q.mutex);
            // Takes the whole list in one step, leaving an empty one for requests that arrive
            // during the writes.
            beside.swap(q.afterRunning);
        }
        for (const BesideFile& file : beside) writeBesideFile(file);
        // Held from here through the decision to stop or go on. A request therefore either gets in
        // before the check and is seen, or finds writing false and starts a new writer; none is
        // left stranded.
        std::lock_guard<std::mutex> lock(q.mutex);
        if (!q.afterRunning.empty()) continue;  // asked for while those were written
        if (!q.pending) {
            q.writing = false;
            SerializationGManager::thread_lock = false;
            q.idle.notify_all();
            return;
        }
        job = std::move(*q.pending);
        q.pending.reset();
        // afterRunning is empty at this point, so the swap also empties afterPending: the files
        // that waited on the pending save now follow it as the running one.
        q.afterRunning.swap(q.afterPending);
    }
}

}  // namespace

// Encodes on the calling thread, so later changes to the object don't reach this save, then leaves
// the slow work to the writer. Null is ignored.
void SerializationGManager::SerializeInGameData(const std::shared_ptr<InGameData>& inGameData, bool backup) {
    if (!inGameData) return;
    std::vector<uint8_t> plain;
    {
        std::lock_guard<std::mutex> lock(saveQueue().mutex);
        if (!saveQueue().spareBuffers.empty()) {
            plain = std::move(saveQueue().spareBuffers.back());
            saveQueue().spareBuffers.pop_back();
        }
    }
    // None handed back yet (the writer is still at the earlier ones): room for a save as large
    // as the last one and a quarter, so the bytes are not moved as the buffer grows.
    static std::atomic<size_t> lastSize{0};
    // With a last size of 4000 bytes and a smaller buffer, this reserves 4000 + 1000 = 5000. The
    // first save has no last size, so nothing is reserved.
    if (plain.capacity() < lastSize) plain.reserve(lastSize + lastSize / 4);
    try {
        DebugHelper::Log("SerializeData :InGameData(persistent)");
        SerializationHelper::encodeInto(*inGameData, plain);  // the state as it is now
        lastSize = plain.size();
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("Serialization Exception:InGameData ,ex:") + e.what());
        // Nothing is queued after a failed encode, so the files on disk keep the previous state.
        return;
    }
    std::function<void(const InGameData&, const std::vector<uint8_t>&)> hook;
    {
        std::lock_guard<std::mutex> lock(saveQueue().mutex);
        hook = saveQueue().encodeHook;
    }
    if (hook) hook(*inGameData, plain);
    SerializeInGameDataAsync(std::move(plain), backup);
}

// Starts a writer if none is running; otherwise the job becomes the pending one. With A being
// written and B waiting, a new C takes B's place and B is never written, so a burst of saves costs
// at most one more write after A.
void SerializationGManager::SerializeInGameDataAsync(std::vector<uint8_t> plain, bool backup) {
    SaveJob job{std::move(plain), key_, vector_, persistentDataFolderPath() + savingPath_inGameData(),
                backup ? persistentDataFolderPath() + savingPath_inGameData_backup() : std::string()};
    SaveQueue& q = saveQueue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (q.writing) {
            // A backup asked for by a replaced save still gets written, with the newer state.
            if (q.pending && !q.pending->backupPath.empty() && job.backupPath.empty())
                job.backupPath = q.pending->backupPath;
            // The replaced save's bytes will not be written, so its buffer can be reused at once.
            if (q.pending && q.spareBuffers.size() < 4) q.spareBuffers.push_back(std::move(q.pending->plain));
            q.pending = std::move(job);
            return;
        }
        // Set before the lock is released and the work posted, so a second caller in between
        // queues its job and doesn't start a second writer.
        q.writing = true;
        thread_lock = true;
    }
    // The lambda is mutable so that the job, with its large buffer, can be moved on and not
    // copied.
    engine::Workers::post([job = std::move(job)]() mutable { runSaveWriter(std::move(job)); });
}

// Queues a text file to be written after the saves already asked for. With A running and B pending
// it waits for B; with only A running it follows A; with no writer active it starts one that has
// no save of its own.
void SerializationGManager::WriteBesideInGameData(std::string path, std::string text) {
    SaveQueue& q = saveQueue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        (q.pending ? q.afterPending : q.afterRunning).push_back(BesideFile{std::move(path), std::move(text)});
        if (q.writing) return;
        q.writing = true;
        thread_lock = true;
    }
    engine::Workers::post([] { runSaveWriter(std::nullopt); });
}

// Hands over the recorded error and clears it; empty means none was recorded. It doesn't wait, so
// call waitForInGameDataSaves() first to cover files still in the queue.
std::string SerializationGManager::takeBesideWriteError() {
    std::lock_guard<std::mutex> lock(saveQueue().mutex);
    std::string out;
    out.swap(saveQueue().besideError);
    return out;
}

// The hook runs on the writer's thread before each save is encrypted; an empty function removes
// it.
void SerializationGManager::setInGameDataWriteHookForTests(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(saveQueue().mutex);
    saveQueue().writeHook = std::move(hook);
}

// This hook runs on the thread that asks for the save, after encoding and before queueing, so it
// sees the object and its bytes together.
void SerializationGManager::setInGameDataEncodeHookForTests(
    std::function<void(const InGameData&, const std::vector<uint8_t>&)> hook) {
    std::lock_guard<std::mutex> lock(saveQueue().mutex);
    saveQueue().encodeHook = std::move(hook);
}

// Blocks until the running save, any pending one and the files beside them are done; returns at
// once when idle. Never call it from the write hook: the writer would be waiting for itself.
void SerializationGManager::waitForInGameDataSaves() {
    SaveQueue& q = saveQueue();
    std::unique_lock<std::mutex> lock(q.mutex);
    q.idle.wait(lock, [&] { return !q.writing; });
}

std::shared_ptr<InGameData> SerializationGManager::DeserializeInGameData() {
    waitForInGameDataSaves();  // a save still being written is read once it is on disk
    bool existed = false;
    auto data = DeserializeData<InGameData>(savingPath_inGameData(), &existed);
    // The backup is tried only when the main file exists but gives no data. A missing main file
    // means there is no battle to resume, even if a backup is still on disk.
    if (data || !existed) return data;
    DebugHelper::LogError("The battle save cannot be read; trying its backup");
    return DeserializeData<InGameData>(savingPath_inGameData_backup());
}

// Gives the file name without the folder. Types not listed share the global default file.
std::string SerializationGManager::getFilePath(UserDefaultFileType fileType) const {
    const Paths& p = readyPaths();
    switch (fileType) {
        case UserDefaultFileType::UserDefault: return p._savingPath_userDefault;
        case UserDefaultFileType::MapExploration: return p._savingPath_mapExploration;
        case UserDefaultFileType::MapCompletion: return p._savingPath_mapComplettion;
        case UserDefaultFileType::ThemeExploration: return p._savingPath_themeExploration;
        case UserDefaultFileType::AndroidLocalNotification: return p._savingPath_androidLocalNotification;
        default: return p._savingPath_globalDefault;
    }
}

void SerializationGManager::SerializeUserDefault(const std::shared_ptr<UserDefaultData>& userDefaultData,
                                                 UserDefaultFileType fileType) {
    SerializeData(userDefaultData, getFilePath(fileType), true);
}

std::shared_ptr<UserDefaultData> SerializationGManager::DeserializeUserDefault(UserDefaultFileType fileType) {
    return DeserializeData<UserDefaultData>(getFilePath(fileType));
}

// A full path, folder included, unlike the other savingPath functions.
std::string SerializationGManager::savingPath_inGameData_setAside() {
    return persistentDataFolderPath() + savingPath_inGameData() + ".unusable";
}

// Moves the main battle save out of the way under another name, so the next load finds none.
// Returns true only if the file was moved; the reason goes into the log.
bool SerializationGManager::SetAsideInGameData(const std::string& reason) {
    // A save still in the queue would otherwise recreate the main file after the rename.
    waitForInGameDataSaves();
    const std::string from = persistentDataFolderPath() + savingPath_inGameData();
    const std::string to = savingPath_inGameData_setAside();
    if (!engine::files::exists(from)) {
        DebugHelper::LogError("The battle save cannot be set aside (" + reason + "): there is none");
        return false;
    }
    // Only the latest set-aside save is kept; removing the older one leaves the target name free
    // for the rename.
    if (engine::files::exists(to)) engine::files::remove(to);
    if (!engine::files::rename(from, to)) {
        DebugHelper::LogError("The battle save cannot be set aside (" + reason + "): the rename failed");
        return false;
    }
    DebugHelper::LogError("The battle save is set aside as " + to + ": " + reason);
    return true;
}

void SerializationGManager::ClearInGameDataAndUserDefault() {
    const Paths& p = readyPaths();
    // The battle save's backup is not in this list and stays on disk; DeserializeInGameData()
    // doesn't turn to it while the main file is missing.
    for (const std::string* name : {&p._savingPath_inGameData, &p._savingPath_themeExploration,
                                    &p._savingPath_mapExploration, &p._savingPath_mapComplettion,
                                    &p._savingPath_userDefault}) {
        std::string full = p._persistentDataFolderPath + *name;
        if (engine::files::exists(full)) engine::files::remove(full);
    }
}

bool SerializationGManager::CheckIfUserDefaultFileExist(UserDefaultFileType fileType) {
    return engine::files::exists(persistentDataFolderPath() + getFilePath(fileType));
}

// Copies byte for byte, with no change of text encoding; zero bytes are kept, so
// convertStrToByteAry() gives back the same bytes.
std::string SerializationGManager::convertByteAryToStr(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> SerializationGManager::convertStrToByteAry(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

static std::vector<uint8_t> randomBytes(size_t n) {
    std::vector<uint8_t> out(n);
    // Throws if the generator fails, so a caller never receives the zero-filled buffer as if it
    // were random.
    if (RAND_bytes(out.data(), static_cast<int>(n)) != 1) throw SerializationException("no random bytes");
    return out;
}

// Both return raw bytes in the sizes the constructor expects and leave the manager's own key and
// vector alone. To be used as settings they must be written as 64 and 32 hex digits.
std::vector<uint8_t> SerializationGManager::GenerateEncryptionKey() { return randomBytes(32); }
std::vector<uint8_t> SerializationGManager::GenerateEncryptionVector() { return randomBytes(16); }
