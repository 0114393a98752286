/*
 * Checks the encrypted save files through the real file system: their names, encryption, backup,
 * write order, failed writes, keys and deletion. The tests save a battle built by a helper that
 * marks it with a turn number, then load it and read that number to learn which save reached which
 * file. Writes may run on a worker, so most tests wait for the pending saves before they look at a
 * file. Where the order of writes matters, a hook holds the first write while more saves are asked
 * for. The folder, the names, the device id and the settings are state of one run, so a test that
 * plays a second run resets the engine and sets them again.
 */
#include "foundation/SerializationGManager.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <signal.h>
#include <sys/resource.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Workers.h"

#include <atomic>
#include <filesystem>
#include <condition_variable>
#include <mutex>

namespace {

// The digest as 40 lowercase hex digits, high half of each byte first: the byte 0xAF gives "af".
// The tests work out the expected names with it, independently of the manager.
std::string sha1(const std::string& text) {
    unsigned char d[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d);
    static const char* x = "0123456789abcdef";
    std::string out;
    for (auto c : d) {
        out += x[c >> 4];
        out += x[c & 15];
    }
    return out;
}

// Only the turn differs between two battles, so a loaded turn tells which save was read. The rest
// is there to exercise the encoding: a nested object, a dictionary of objects, a statistics
// counter and a loose JSON dictionary.
std::shared_ptr<InGameData> battle(int round) {
    auto d = std::make_shared<InGameData>();
    d->userGameId = 42;
    d->currentTurn = round;
    d->map = std::make_shared<Map>();
    d->map->name = "stage-secret-text";
    d->serializableGridInfoDict = std::make_shared<InGameData::GridSnapshot>();
    (*d->serializableGridInfoDict)["1|2"] = std::make_shared<GridInfoForSerialization>();
    d->statistics->enemyKill(7, 120);
    d->allChestGainedReward = std::make_shared<Reward>(std::make_shared<Value>(Value::parse(R"({"k":1})")));
    return d;
}

class SaveFileTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Some tests look for the "SerializeData" and "DeserializeData" lines, which are debug log
        // output.
        QB_Setting::SHOW_DEBUG_LOG = true;
        // Kept because a test that resets the engine must point it back at the same storage to
        // find the files again.
        persistent = engine::Device::persistentDataPath();
        // Set before a test asks for a name: the folder and file names are computed once per run
        // from this id.
        engine::Device::setDeviceUniqueIdentifier("device-A");
    }
    SerializationGManager& manager() { return *SerializationGManager::GetInstance(); }
    // Saves on the writer thread, whose first write waits until release().
    struct StalledWrite {
        std::mutex m;
        std::condition_variable cv;
        bool released = false;
        // Counts the hook's calls. It is atomic because the worker raises it while the test thread
        // may read it.
        std::atomic<int> writes{0};
        void release() {
            {
                // The flag changes under the mutex and the wait tests it, so a release that comes
                // before the worker starts to wait is not lost.
                std::lock_guard<std::mutex> lock(m);
                released = true;
            }
            cv.notify_all();
        }
    };
    std::shared_ptr<StalledWrite> stallFirstWrite() {
        // The writes must leave the calling thread here: a hook waiting on that thread would block
        // the one that has to call release().
        engine::Workers::setInline(false);
        auto stall = std::make_shared<StalledWrite>();
        // The hook holds its own share of the stall, so the mutex and the condition live as long
        // as the hook does.
        SerializationGManager::setInGameDataWriteHookForTests([stall] {
            // The old count decides: the first call sees 0 and waits, the second sees 1 and goes
            // straight on.
            if (stall->writes++ > 0) return;
            std::unique_lock<std::mutex> lock(stall->m);
            stall->cv.wait(lock, [&] { return stall->released; });
        });
        return stall;
    }
    std::string mainFile() { return SerializationGManager::persistentDataFolderPath() + SerializationGManager::savingPath_inGameData(); }
    std::string backupFile() {
        return SerializationGManager::persistentDataFolderPath() + SerializationGManager::savingPath_inGameData_backup();
    }
    // The file must exist, since the read result is used unchecked. A `keep` above the file's size
    // would lengthen it with zeros.
    void truncate(const std::string& path, size_t keep) {
        auto bytes = *engine::files::readAllBytes(path);
        bytes.resize(keep);
        engine::files::writeAllBytes(path, bytes);
    }
    std::string persistent;
};

TEST_F(SaveFileTest, FolderAndNamesDependOnTheDeviceId) {
    // The folder hashes the device id followed by a fixed text, while the file name hashes the
    // file word followed by the id. Changing either order would leave existing saves unfound.
    EXPECT_EQ(SerializationGManager::persistentDataFolderPath(), persistent + "/" + sha1("device-ApelkarininGameData") + "/");
    EXPECT_EQ(SerializationGManager::savingPath_inGameData(), sha1("inGameDatadevice-A"));
    manager().SerializeInGameData(battle(1), false);
    std::string folderA = SerializationGManager::persistentDataFolderPath();
    std::string nameA = SerializationGManager::savingPath_inGameData();

    engine::Engine::resetForTests();  // another run on another device, same storage
    engine::Device::setPersistentDataPath(persistent);
    engine::Device::setDeviceUniqueIdentifier("device-B");
    EXPECT_NE(SerializationGManager::persistentDataFolderPath(), folderA);
    EXPECT_NE(SerializationGManager::savingPath_inGameData(), nameA);
    // Device B looks in its own folder and finds nothing there, while the next check shows that
    // A's file was left alone.
    EXPECT_EQ(manager().DeserializeInGameData(), nullptr);
    EXPECT_TRUE(engine::files::exists(folderA + nameA));
}

TEST_F(SaveFileTest, EncryptedRoundTripOfANestedSave) {
    auto d = battle(3);
    manager().SerializeInGameData(d, false);
    SerializationGManager::waitForInGameDataSaves();
    EXPECT_TRUE(logs.contains("SerializeData :InGameData(persistent)"));
    auto raw = engine::files::readAllBytes(mainFile());
    ASSERT_TRUE(raw);
    // Padding fills the text to whole 16-byte blocks and adds a full block when it already fits:
    // 100 bytes become 112, and 96 become 112 too.
    EXPECT_EQ(raw->size() % 16, 0u);
    std::string text(raw->begin(), raw->end());
    // The encoding writes texts and member names as readable bytes, so finding either one in the
    // file would mean it was not encrypted.
    EXPECT_EQ(text.find("stage-secret-text"), std::string::npos);
    EXPECT_EQ(text.find("serializableGridInfoDict"), std::string::npos);
    EXPECT_FALSE(engine::files::exists(backupFile()));

    auto back = manager().DeserializeInGameData();
    ASSERT_TRUE(back) << logs.dump();
    EXPECT_EQ(back->currentTurn, 3);
    ASSERT_TRUE(back->map);
    EXPECT_EQ(back->map->name, "stage-secret-text");
    ASSERT_TRUE(back->serializableGridInfoDict);
    EXPECT_TRUE(back->serializableGridInfoDict->count("1|2"));
    EXPECT_EQ(*back->statistics->enemy_kill.get(7), 120);
    ASSERT_TRUE(back->allChestGainedReward);
    EXPECT_EQ((*back->allChestGainedReward->rewardDict)["k"], 1);
    EXPECT_TRUE(logs.contains("DeserializeData :InGameData(persistent)"));
}

TEST_F(SaveFileTest, BackupWritesTheSamePlainText) {
    manager().SerializeInGameData(battle(2), true);
    SerializationGManager::waitForInGameDataSaves();
    auto a = *engine::files::readAllBytes(mainFile());
    auto b = *engine::files::readAllBytes(backupFile());
    EXPECT_EQ(manager().decrypt(a), manager().decrypt(b));
}

TEST_F(SaveFileTest, UnreadableMainFileFallsBackToTheBackup) {
    struct Case {
        const char* what;
        bool cutInsideBlock;
    };
    for (Case c : {Case{"cut inside a block", true}, Case{"last block missing", false}}) {
        logs.clear();
        // Writes round 1 to both files. The next save replaces only the main file, so a loaded
        // turn of 1 can only come from the backup.
        manager().SerializeInGameData(battle(1), true);
        manager().SerializeInGameData(battle(2), false);
        SerializationGManager::waitForInGameDataSaves();
        size_t size = engine::files::readAllBytes(mainFile())->size();
        // With 112 bytes, the first case leaves 107, which is no whole number of blocks. The
        // second leaves 96, a valid length, so the damage shows only in the padding or in the
        // decoding after it.
        truncate(mainFile(), c.cutInsideBlock ? size - 5 : size - 16);
        auto back = manager().DeserializeInGameData();
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(back->currentTurn, 1) << c.what;
        EXPECT_TRUE(logs.contains("DeserializeInGameData Exception: InGameData ,ex:", engine::LogLevel::Error)) << c.what;
    }
    // Both unreadable: nothing to resume.
    truncate(backupFile(), 7);
    // The main file is still cut from the last case, and 7 bytes are less than one cipher block.
    EXPECT_EQ(manager().DeserializeInGameData(), nullptr);
}

TEST_F(SaveFileTest, AMainFileLargerThanASaveMayBeIsRefusedUnreadAndTheBackupResumes) {
    manager().SerializeInGameData(battle(1), true);
    manager().SerializeInGameData(battle(2), false);
    SerializationGManager::waitForInGameDataSaves();
    // The good save with zeros after it, whole cipher blocks, one block past the bound.
    std::filesystem::resize_file(mainFile(), SerializationGManager::kMaxFileBytes + 16);
    logs.clear();
    auto back = manager().DeserializeInGameData();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentTurn, 1);
    // The bound is 16 << 20 = 16777216, so the message must name 16777232 bytes. The text is
    // checked because a failed decryption would fall back to the backup as well, and the turn
    // alone would not show that the size was the reason.
    EXPECT_TRUE(logs.contains("holds " + std::to_string(SerializationGManager::kMaxFileBytes + 16) +
                                  " bytes, more than a save may",
                              engine::LogLevel::Error))
        << logs.dump();
    // The refused file is kept as it is.
    EXPECT_EQ(std::filesystem::file_size(mainFile()), SerializationGManager::kMaxFileBytes + 16);
}

// A missing main file means there is no battle, while a damaged one means the backup is wanted.
// Clearing deletes the main file and leaves the backup, so falling back here would bring a cleared
// battle back.
TEST_F(SaveFileTest, MissingMainFileOffersNoBattleEvenWithABackup) {
    manager().SerializeInGameData(battle(1), true);
    SerializationGManager::waitForInGameDataSaves();
    engine::files::remove(mainFile());
    logs.clear();
    EXPECT_EQ(manager().DeserializeInGameData(), nullptr);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0);
}

TEST_F(SaveFileTest, ASaveAskedForDuringAWriteIsWrittenNextAndALaterOneReplacesIt) {
    auto stall = stallFirstWrite();
    manager().SerializeInGameData(battle(1), false);
    auto second = battle(2);
    manager().SerializeInGameData(second, false);  // waits behind the first
    second->currentTurn = 99;                       // later changes are not in that snapshot
    manager().SerializeInGameData(battle(3), true); // replaces the waiting one, keeps a backup
    EXPECT_TRUE(SerializationGManager::thread_lock);
    stall->release();
    SerializationGManager::waitForInGameDataSaves();
    // The hook counts saves, not files: the last save writes the main file and the backup but adds
    // one.
    EXPECT_EQ(stall->writes.load(), 2);  // the first, then the newest; the replaced one is never written
    EXPECT_FALSE(SerializationGManager::thread_lock);
    EXPECT_EQ(manager().DeserializeInGameData()->currentTurn, 3);
    ASSERT_TRUE(engine::files::exists(backupFile()));
    engine::files::remove(mainFile());
    manager().SerializeInGameData(battle(4), false);
    // No wait stands between this save and the load, so the load itself must see the write
    // finished. With the main file removed before, no older battle could be returned instead.
    EXPECT_EQ(manager().DeserializeInGameData()->currentTurn, 4);
}

TEST_F(SaveFileTest, AWaitingSaveHoldsTheStateAsItWasWhenAskedForByteForByte) {
    // The writer encodes later, on its own thread: what it writes must still be the state
    // at the call, in exactly the bytes an immediate encoding gives.
    auto stall = stallFirstWrite();
    manager().SerializeInGameData(battle(1), false);
    auto waiting = battle(7);
    waiting->battleRoute = {3, 1, 4};
    // Cipher texts can be compared directly because the key and IV are the manager's own: equal
    // plain bytes give equal files.
    const std::vector<uint8_t> expected = manager().encrypt(SerializationHelper::encode(*waiting));
    manager().SerializeInGameData(waiting, true);  // waits behind the stalled write
    waiting->currentTurn = 99;                      // changed after the call
    waiting->battleRoute.clear();
    // The map is held by pointer, so a snapshot that copied only the outer object would still let
    // this change through.
    waiting->map->name = "changed";
    stall->release();
    SerializationGManager::waitForInGameDataSaves();
    EXPECT_EQ(stall->writes.load(), 2);
    EXPECT_EQ(*engine::files::readAllBytes(mainFile()), expected);
    EXPECT_EQ(*engine::files::readAllBytes(backupFile()), expected);
    auto back = manager().DeserializeInGameData();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentTurn, 7);
    EXPECT_EQ(back->battleRoute, (std::vector<int32_t>{3, 1, 4}));
    EXPECT_EQ(back->map->name, "stage-secret-text");
    SerializationGManager::setInGameDataWriteHookForTests(nullptr);
}

TEST_F(SaveFileTest, TwoQuickSavesLeaveTheLaterOnDisk) {
    engine::Workers::setInline(false);
    // How many of the 20 saves are written depends on timing, since a waiting one is replaced by
    // the next. Only the last is certain to reach the disk.
    for (int round = 1; round <= 20; ++round) manager().SerializeInGameData(battle(round), round == 1);
    SerializationGManager::waitForInGameDataSaves();
    EXPECT_EQ(manager().DeserializeInGameData()->currentTurn, 20);
}

TEST_F(SaveFileTest, AnInterruptedWriteKeepsTheLastGoodFile) {
    manager().SerializeInGameData(battle(1), false);
    SerializationGManager::waitForInGameDataSaves();
    auto big = battle(2);
    // Each number takes at least one byte in the saved form, so this battle is far above the
    // 64-byte limit set below.
    for (int i = 0; i < 2000; ++i) big->battleRoute.push_back(i);
    // The disk "fills up" after 64 bytes of any file written from now on.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it leaves
    // the write to fail with an error the manager can handle.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, because a process without privileges could not raise the
    // hard limit again.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    manager().SerializeInGameData(big, false);
    // The wait comes before the limit is restored, otherwise a write on the worker could run under
    // the old limit and succeed.
    SerializationGManager::waitForInGameDataSaves();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(logs.contains("Serialization Exception:InGameData ,ex:", engine::LogLevel::Error)) << logs.dump();
    EXPECT_FALSE(SerializationGManager::thread_lock);
    auto back = manager().DeserializeInGameData();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentTurn, 1);
    // One file means that no backup was made and that the temporary file of the failed write was
    // removed.
    EXPECT_EQ(engine::files::listFiles(SerializationGManager::persistentDataFolderPath()).size(), 1u);  // no leftovers
}

TEST_F(SaveFileTest, KeyAndVectorComeFromTheSettings) {
    manager().SerializeInGameData(battle(4), false);
    engine::Engine::resetForTests();
    engine::Device::setPersistentDataPath(persistent);
    engine::Device::setDeviceUniqueIdentifier("device-A");
    QB_Setting::SHOW_DEBUG_LOG = true;
    // Well-formed hex, so this key is accepted and used. It is set after the reset and before the
    // manager is asked for again.
    engine::Settings::set("SAVE_FILE_KEY", std::string(64, 'b'));
    // The battle was saved without a backup, so no second file is tried that could hide the
    // failure.
    EXPECT_EQ(manager().DeserializeInGameData(), nullptr);  // another key cannot read it
    EXPECT_TRUE(logs.contains("DeserializeInGameData Exception", engine::LogLevel::Error));

    engine::Engine::resetForTests();
    engine::Device::setPersistentDataPath(persistent);
    engine::Device::setDeviceUniqueIdentifier("device-A");
    QB_Setting::SHOW_DEBUG_LOG = true;
    logs.clear();
    engine::Settings::set("SAVE_FILE_KEY", "short");
    // The file was written with no key set by this test, so it opens only if the fallback gives
    // that same key again.
    ASSERT_TRUE(manager().DeserializeInGameData());  // a malformed setting falls back to the built-in key
    EXPECT_TRUE(logs.contains("SAVE_FILE_KEY is not 64 hex digits", engine::LogLevel::Error));
}

TEST_F(SaveFileTest, ClearDeletesPerUserFilesAndTheBattleOnly) {
    manager().ClearInGameDataAndUserDefault();  // nothing there: nothing happens
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0);
    manager().SerializeInGameData(battle(1), true);
    SerializationGManager::waitForInGameDataSaves();
    // The values 0 to 5 are the six settings files, so the checks below can tell a deleted file
    // from one never written.
    for (int t = 0; t <= 5; ++t)
        manager().SerializeUserDefault(std::make_shared<UserDefaultData>(), static_cast<UserDefaultFileType>(t));
    manager().ClearInGameDataAndUserDefault();
    using F = UserDefaultFileType;
    for (F f : {F::UserDefault, F::MapExploration, F::MapCompletion, F::ThemeExploration})
        EXPECT_FALSE(manager().CheckIfUserDefaultFileExist(f)) << static_cast<int>(f);
    // These two files do not belong to the user whose data is cleared, so they must outlast the
    // clearing.
    EXPECT_TRUE(manager().CheckIfUserDefaultFileExist(F::AndroidLocalNotification));
    EXPECT_TRUE(manager().CheckIfUserDefaultFileExist(F::GlobalDefault));
    EXPECT_FALSE(engine::files::exists(mainFile()));
    EXPECT_TRUE(engine::files::exists(backupFile()));
    // Values outside the known kinds use the global file.
    EXPECT_TRUE(manager().CheckIfUserDefaultFileExist(static_cast<F>(17)));
}

}  // namespace
