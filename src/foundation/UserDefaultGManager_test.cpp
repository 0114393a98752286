/*
 * Checks the settings store end to end, from typed saves through the files on disk to typed loads.
 * Most tests save values, call restart() to drop what is in memory, and then load, so that the
 * result has to come from the files. The fixture keeps the storage path and device id the same
 * across such a restart, which the access token check depends on. Other tests read straight from
 * the cache, or spoil a file on disk to see how loading and saving recover.
 */
#include "foundation/UserDefaultGManager.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "net/MsgPackReader.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"

namespace {

using F = UserDefaultGManager::FileType;

enum class DrawerShowEventState { No_Event_To_Show = 0, Ready_To_Show = 1, Completed_Show = 2 };

class UserDefaultTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Remembered after the base setup, so that restart() can point the fresh engine at the
        // same storage.
        persistent = engine::Device::persistentDataPath();
        engine::Device::setDeviceUniqueIdentifier("device-A");
    }
    // A new run of the client on the same device and storage.
    void restart() {
        // The reset comes first, and the path and id are set again before prefs() is next called,
        // because the manager reads the device id when it is constructed.
        engine::Engine::resetForTests();
        engine::Device::setPersistentDataPath(persistent);
        engine::Device::setDeviceUniqueIdentifier("device-A");
    }
    // Looks the instance up on each call, so no test holds a reference from before a restart().
    UserDefaultGManager& prefs() { return *UserDefaultGManager::GetInstance(); }
    SerializationGManager& saves() { return *SerializationGManager::GetInstance(); }
    std::string persistent;
};

// Each type is saved, then read back after a restart, so a passing check covers both the write to
// JSON and the conversion back.
TEST_F(UserDefaultTest, ValuesSurviveARestartThroughTheirJsonForm) {
    // Nothing is stored yet, so the default comes back.
    EXPECT_EQ(prefs().Load<float>("music", F::UserDefault, 1.0f), 1.0f);
    prefs().Save<float>(0.5f, "music", F::UserDefault);
    prefs().Save<int>(123456, "HighestDamage", F::UserDefault);
    prefs().Save<int64_t>(1700000000123LL, "Force_Refresh_TimeStamp", F::UserDefault);
    prefs().Save<bool>(true, "matchDiceHelp", F::UserDefault);
    // Goes through the text overload, so "7.4" stays a text and is not turned into a number.
    prefs().Save("7.4", "tuto_stage_progress", F::UserDefault);
    // On loading, convert reads the enum as a 64-bit integer and casts it, so the numeric values
    // of the enumerators matter to stored files.
    prefs().Save(DrawerShowEventState::Ready_To_Show, "drawerShowEventState", F::UserDefault);
    prefs().Save<float>(1.5f, "InGame_Speed", F::GlobalDefault);
    restart();
    EXPECT_EQ(prefs().Load<float>("music", F::UserDefault, 1.0f), 0.5f);
    EXPECT_EQ(prefs().Load<int>("HighestDamage", F::UserDefault, 0), 123456);
    EXPECT_EQ(prefs().Load<int64_t>("Force_Refresh_TimeStamp", F::UserDefault, 0), 1700000000123LL);
    EXPECT_TRUE(prefs().Load<bool>("matchDiceHelp", F::UserDefault, false));
    EXPECT_EQ(prefs().Load("tuto_stage_progress", F::UserDefault, ""), "7.4");
    EXPECT_EQ(prefs().Load("drawerShowEventState", F::UserDefault, DrawerShowEventState::No_Event_To_Show),
              DrawerShowEventState::Ready_To_Show);
    EXPECT_EQ(prefs().Load<float>("InGame_Speed", F::GlobalDefault, 1.0f), 1.5f);
    EXPECT_EQ(prefs().Load<float>("InGame_Speed", F::UserDefault, 1.0f), 1.0f);  // another file
}

TEST_F(UserDefaultTest, ConversionsOfStoredValues) {
    struct Case {
        const char* what;
        Value stored;
        int asInt;
        double asDouble;
        // The expected results, with a failed conversion showing up as the default of that load.
        bool asBool;
    };
    // Defaults used when the value does not convert: -1, -1.0, false.
    std::vector<Case> cases = {
        {"integer", 3, 3, 3.0, true},
        {"zero", 0, 0, 0.0, false},
        {"float rounds half to even", 2.5, 2, 2.5, true},
        {"bool", true, 1, 1.0, true},
        {"numeric text", " 42 ", 42, 42.0, false},
        {"bool text", "True", -1, -1.0, true},
        {"junk text", "abc", -1, -1.0, false},
        {"null", Value(), -1, -1.0, false},
        {"too big for int", int64_t(1) << 40, -1, 1099511627776.0, true},
        {"list", Value::array({1}), -1, -1.0, false},
    };
    // Every case overwrites the same key and is read without a restart, so these conversions work
    // on the cached value.
    for (auto& c : cases) {
        prefs().Save(c.stored, "k", F::UserDefault);
        EXPECT_EQ(prefs().Load<int>("k", F::UserDefault, -1), c.asInt) << c.what;
        EXPECT_EQ(prefs().Load<double>("k", F::UserDefault, -1.0), c.asDouble) << c.what;
        EXPECT_EQ(prefs().Load<bool>("k", F::UserDefault, false), c.asBool) << c.what;
    }
    EXPECT_EQ(prefs().Load<int>("absent", F::UserDefault, 9), 9);
}

// The token is stored beside a foreign device id. Saving makes no check, so the mismatch takes
// effect at the first load that has clearCache on.
TEST_F(UserDefaultTest, AnotherDevicesTokenWipesThePerUserFilesAndTheBattleSave) {
    prefs().Save("token-1", "access_token", F::UserDefault);
    prefs().Save("device-OTHER", "device_id", F::UserDefault);
    prefs().Save(Value::object({{"12", 100}}), "unused", F::MapExploration);
    prefs().SaveMapCompletion(Value::object({{"12", true}}));
    prefs().Save(true, "5", F::ThemeExploration);
    prefs().Save("{}", "77", F::AndroidLocalNotification);
    prefs().Save("en", "language", F::GlobalDefault);
    // A battle save is written too, since the wipe must reach beyond the settings files.
    saves().SerializeInGameData(std::make_shared<InGameData>(), true);

    // The push-registration path reads without the check and wipes nothing.
    EXPECT_EQ(prefs().Load("access_token", F::UserDefault, "", false), "token-1");
    restart();
    // The stored id "device-OTHER" differs from "device-A", so the wipe runs and the caller's
    // default is returned in place of "token-1".
    EXPECT_EQ(prefs().Load("access_token", F::UserDefault, "none"), "none");
    for (F f : {F::UserDefault, F::MapExploration, F::MapCompletion, F::ThemeExploration}) {
        EXPECT_FALSE(saves().CheckIfUserDefaultFileExist(f)) << static_cast<int>(f);
        // The wipe empties the cache and returns before anything is read again, so none of these
        // files is cached.
        EXPECT_FALSE(prefs().isCached(f));
    }
    EXPECT_EQ(saves().DeserializeInGameData(), nullptr);
    EXPECT_TRUE(saves().CheckIfUserDefaultFileExist(F::AndroidLocalNotification));
    EXPECT_TRUE(saves().CheckIfUserDefaultFileExist(F::GlobalDefault));
    EXPECT_EQ(prefs().Load("language", F::GlobalDefault, ""), "en");
    // The battle save no longer loads, yet a file is still present at its backup path.
    std::string backup = SerializationGManager::persistentDataFolderPath() + SerializationGManager::savingPath_inGameData_backup();
    EXPECT_TRUE(engine::files::exists(backup));

    // The same device gets its token back.
    prefs().Save("device-A", "device_id", F::UserDefault);
    prefs().Save("token-2", "access_token", F::UserDefault);
    restart();
    EXPECT_EQ(prefs().Load("access_token", F::UserDefault, ""), "token-2");
}

// Found by fuzzing: a reply map holding a text that is no UTF-8 ({"a": "\xff"}) made the
// whole map-progress save fail, so the progress was lost at the next start.
TEST_F(UserDefaultTest, ReplyTextThatIsNoUtf8IsStillSaved) {
    const std::vector<uint8_t> reply = {0x82, 0xa1, 'a', 0xa1, 0xff, 0xa1, 'b', 0x91, 0xa2, 'x', 0xfe};
    auto dict = MsgPackReader::decode(reply);
    ASSERT_TRUE(dict && dict->is_object());
    prefs().SaveMapExploration(*dict);
    EXPECT_FALSE(logs.contains("Serialization Exception"));
    restart();
    EXPECT_EQ(prefs().Load("a", F::MapExploration, "missing"), "\xEF\xBF\xBD");  // U+FFFD
    // A non-text value read as text is its JSON form, with the same replacement.
    prefs().Save<Value>((*dict)["b"], "list", F::UserDefault);
    EXPECT_EQ(prefs().Load("list", F::UserDefault, "missing"), "[\"x\xEF\xBF\xBD\"]");
}

// The map savers swap in a new dictionary instead of merging, so keys saved earlier disappear.
TEST_F(UserDefaultTest, MapSaversReplaceWholeFilesAndRemovalRewrites) {
    prefs().Save(true, "3", F::MapCompletion);
    // An empty map drops key "3" but still leaves a file behind, as the two checks after the
    // restart show.
    prefs().SaveMapCompletion(Value::object());
    restart();
    EXPECT_TRUE(saves().CheckIfUserDefaultFileExist(F::MapCompletion));
    EXPECT_FALSE(prefs().Load<bool>("3", F::MapCompletion, false));
    prefs().SaveMapExploration(Value::object({{"4", 100}}));
    EXPECT_EQ(prefs().Load<int>("4", F::MapExploration, 0), 100);

    EXPECT_FALSE(saves().CheckIfUserDefaultFileExist(F::AndroidLocalNotification));
    // Removing a key that was never stored still writes the file, so it exists afterwards.
    prefs().RemoveAndroidLocalNotificationKey("nothing");
    EXPECT_TRUE(saves().CheckIfUserDefaultFileExist(F::AndroidLocalNotification));
}

// A damaged file costs its old values but does not block the settings: loads give defaults, and
// the next save writes a good file.
TEST_F(UserDefaultTest, AnUnreadableFileReadsAsEmptyAndASaveReplacesIt) {
    QB_Setting::SHOW_DEBUG_LOG = true;
    prefs().Save("en", "language", F::GlobalDefault);
    restart();
    // Set again after the restart, ahead of the load that is expected to log an error.
    QB_Setting::SHOW_DEBUG_LOG = true;
    std::string path = SerializationGManager::persistentDataFolderPath() + SerializationGManager::fileNameFor("QB_globalDefault");
    ASSERT_TRUE(engine::files::exists(path));
    // The file is overwritten while nothing is cached, so the load below has to read the damaged
    // text.
    engine::files::writeAllText(path, "not a cipher text");
    EXPECT_EQ(prefs().Load("language", F::GlobalDefault, "none"), "none");
    EXPECT_TRUE(logs.contains("DeserializeInGameData Exception: UserDefaultData", engine::LogLevel::Error));
    // A failed read is not cached by a load, so a later call goes to the file again.
    EXPECT_FALSE(prefs().isCached(F::GlobalDefault));
    // The save starts from an empty dictionary because the old one cannot be read, which is why
    // "language" is still missing after the restart while "qualityLevel" is there.
    prefs().Save<int>(1, "qualityLevel", F::GlobalDefault);
    restart();
    EXPECT_EQ(prefs().Load<int>("qualityLevel", F::GlobalDefault, -1), 1);
    EXPECT_EQ(prefs().Load("language", F::GlobalDefault, "none"), "none");
}

}  // namespace
