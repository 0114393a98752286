// Local reminders: the scheduling table (messages, missing texts, past times), the range
// filter, the re-application of ranges and kinds with the file entries kept in step, the
// start-up rebuild (fired, missing, corrupt entries, a corrupt file) and the launch report.
#include "shell/NotificationGManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <fstream>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "FixedNow.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/HashHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "net/InfoController.h"
#include "net/SpecialMission.h"
#include "platform/engine/GameObject.h"
#include "shell/LobbySceneController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/gui/Localization.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/PushNotifications.h"

namespace {

using RT = NotificationGManager::ReceiveType;
using Range = NotificationGManager::ReceiveTimeRange;
using FileType = UserDefaultGManager::FileType;

using qbtest::kNow;

// Reminder times are given on the device's local clock, so a unix time is converted before it
// reaches the manager. Passing it in UTC would shift each delay by the zone's offset.
DateTime at(int64_t unixSeconds) { return DateTimeHelper::ConvertFromUnixTimestamp(unixSeconds).toLocalTime(); }
// The date has to be the day of kNow. kNow is 08:00 on it, so today(10, 0) lies two hours ahead
// and today(7, 0) one hour back.
DateTime today(int hour, int minute) { return DateTime(2027, 1, 15, hour, minute, 0, 0, DateTimeKind::Local); }

// Runs the real manager against recording services. A test reads what was armed from three places
// that must agree: the records, the service's call list and pending list, and the entries of the
// notification file.
class NotificationTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The clock takes milliseconds while kNow is in seconds. Frozen time makes delays exact: a
        // reminder at kNow + 3600 is recorded with a delay of 3600, not 3599.
        engine::Clock::setFixed(kNow * 1000, 0);
        // The number in a message key is not the kind's value: Five_Day_Idle is 4 but its text
        // comes from key 8, and Login_Bonus is 6 but uses key 10. There is deliberately no text
        // for Time_Limit_Mission, which the scheduling table relies on.
        gui::Localization::set("English", {{"[[notification_default_title]]", "Quest"},
                                           {"[[notification_1_msg]]", "Energy is full"},
                                           {"[[notification_2_msg]]", "{{theme_name}} starts now"},
                                           {"[[notification_8_msg]]", "We miss you"},
                                           {"[[notification_10_msg]]", "Login bonus ready"},
                                           {"[[theme_7]]", "Sky Ruins"}});
        gui::Localization::setLanguage("English");
        service = std::make_shared<services::RecordingLocalNotifications>();
        services::LocalNotifications::install(service);
        push = std::make_shared<services::RecordingPushNotifications>();
        services::PushNotifications::install(push);
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        // This row and the Theme object built below describe the same theme 7. The first
        // scheduling takes the name from the object, while a re-armed record has just its themeId
        // and goes back to the database, so the two must agree for the messages to match.
        content->rows("tbl_theme", {{{"theme_id", 7}, {"type", 3}, {"name", "[[theme_7]]"}}});
        auto* db = DatabaseGManager::GetInstance();
        db->savingPath_db = content->folder();
        db->SetDBFileNames(content->fileNames());
        theme = std::make_shared<Theme>();
        theme->theme_id = 7;
        theme->type = 3;
        // The name is itself a localization key: it becomes "Sky Ruins" first and then replaces
        // {{theme_name}} in the message.
        theme->name = "[[theme_7]]";
    }
    static NotificationGManager* notes() { return NotificationGManager::GetInstance(); }
    // The file is keyed by the id as text. The default "" stands for a missing entry, so comparing
    // with "" checks that nothing is stored for that id.
    static std::string entry(int32_t id) {
        return UserDefaultGManager::GetInstance()->Load(std::to_string(id), FileType::AndroidLocalNotification, "");
    }
    // Returns the manager's live list, not a snapshot. A test that compares before and after has
    // to copy it first.
    static const std::vector<NotificationGManager::Record>& records() { return notes()->pendingNotificationList(); }
    // Copies the calls recorded after a count taken earlier, which keeps the set-up calls of a
    // test out of its expectations. A count equal to the present size gives an empty vector.
    std::vector<std::string> callsSince(size_t from) const {
        return std::vector<std::string>(service->calls().begin() + static_cast<long>(from), service->calls().end());
    }
    // The same kinds in the same order as the manager accepts at creation, so passing this list on
    // a new manager changes the time range alone.
    static std::vector<RT> allKinds() {
        return {RT::STA_Full, RT::Special_Mission, RT::Constellation, RT::Five_Day_Idle, RT::Time_Limit_Mission,
                RT::Login_Bonus};
    }

    std::shared_ptr<services::RecordingLocalNotifications> service;
    std::shared_ptr<services::RecordingPushNotifications> push;
    std::unique_ptr<qbtest::ContentBuilder> content;
    std::shared_ptr<Theme> theme;
};

// The cases share one manager and their records pile up, so each case compares with the sizes
// taken just before it. The refused cases differ in reason: no message key, a key without a text,
// and a time that is not ahead.
TEST_F(NotificationTest, SchedulingTable) {
    struct Case {
        const char* name;
        RT kind;
        int64_t inSeconds;
        bool themed;
        const char* message;  // none: nothing scheduled
        const char* fileEntry;
    };
    const Case cases[] = {
        {"energy full", RT::STA_Full, 3600, false, "Energy is full", R"({"type":1})"},
        {"themed reminder", RT::Special_Mission, 7200, true, "Sky Ruins starts now", R"({"type":2,"themeId":7})"},
        {"five days", RT::Five_Day_Idle, 432000, false, "We miss you", R"({"type":4})"},
        {"a kind without a text", RT::Constellation, 3600, false, nullptr, nullptr},
        {"a text missing from the table", RT::Time_Limit_Mission, 3600, true, nullptr, nullptr},
        {"a time already past", RT::Login_Bonus, -60, false, nullptr, nullptr},
        {"exactly now", RT::Login_Bonus, 0, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = records().size();
        size_t calls = service->calls().size();
        // Read before the call, because the id is assigned while scheduling. In a refused case it
        // still names the id that would have been used, so the check for a leftover file entry
        // looks in the right place.
        int32_t id = service->nextId();
        notes()->scheduleNewNotification(c.kind, at(kNow + c.inSeconds), c.themed ? theme : nullptr, false);
        // A refusal leaves no trace: no record, no file entry, and no call to the service, not
        // even a cancel.
        if (!c.message) {
            EXPECT_EQ(records().size(), before);
            EXPECT_TRUE(callsSince(calls).empty());
            EXPECT_EQ(entry(id), "");
            continue;
        }
        ASSERT_EQ(records().size(), before + 1);
        const auto& r = records().back();
        EXPECT_EQ(r->id, id);
        EXPECT_EQ(r->receiveType, c.kind);
        EXPECT_EQ(r->msg, c.message);
        EXPECT_EQ(r->themeId, c.themed ? 7 : -1);
        EXPECT_TRUE(r->isPending);
        // The service is given a delay in seconds, not a clock time. The five-day case therefore
        // records 432000, which is 5 * 86400.
        EXPECT_EQ(callsSince(calls), (std::vector<std::string>{"schedule " + std::to_string(id) + " " +
                                                               std::to_string(c.inSeconds)}));
        EXPECT_EQ(entry(id), c.fileEntry);
        auto pending = service->pending();
        ASSERT_FALSE(pending.empty());
        EXPECT_EQ(pending.back().title, "Quest");
    }
    // Comes from the two Login_Bonus cases at -60 and 0 seconds. A reminder due exactly now counts
    // as past.
    EXPECT_TRUE(logs.contains("is not in the future", engine::LogLevel::Warning)) << logs.dump();
}

// Despite the enumerator's name the range runs from 8:00 up to midnight, as the armed case at
// 23:59 shows.
TEST_F(NotificationTest, TheDayTimeRangeArmsOnlyReminderHoursFromEightToMidnight) {
    engine::Clock::setFixed((kNow - 3 * 3600) * 1000, 0);  // 05:00, so every case lies ahead
    notes()->updateNotificationSetting(false, allKinds(), static_cast<int32_t>(Range::DayTime_8_am_12_pm));
    struct Case {
        int hour, minute;
        bool armed;
    };
    // 7:59 against 8:00 fixes the lower edge, with 8:00 itself inside. 6:00 is later than the
    // clock's 5:00, so it is the range that keeps it disarmed and not a past time.
    for (Case c : {Case{7, 59, false}, Case{8, 0, true}, Case{23, 59, true}, Case{6, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        notes()->scheduleNewNotification(RT::STA_Full, today(c.hour, c.minute), nullptr, false);
        const auto& r = records().back();
        EXPECT_EQ(r->isPending, c.armed);
        // A reminder outside the hours still gets a record, and its last service call is a cancel.
        // The rfind with position 0 is a test for the prefix.
        EXPECT_EQ(service->calls().back().rfind(c.armed ? "schedule " : "cancel ", 0), 0u) << service->calls().back();
        EXPECT_EQ(entry(r->id).empty(), !c.armed) << "a disarmed reminder keeps no file entry";
    }
    // Range None disarms what was armed but drops nothing: the records remain so that a later
    // range can arm them again.
    notes()->updateNotificationSetting(false, allKinds(), static_cast<int32_t>(Range::None));
    for (const auto& r : records()) EXPECT_FALSE(r->isPending);
    EXPECT_TRUE(service->pending().empty());
}

// Two reminders share a kind here, because re-arming must replace one record at a time. Clearing
// the whole kind on each step would leave one Special_Mission instead of two.
TEST_F(NotificationTest, EveryRemindersOfAKindSurviveARangeChangeFromNoneToAnyTime) {
    notes()->updateNotificationSetting(false, allKinds(), static_cast<int32_t>(Range::None));
    notes()->scheduleNewNotification(RT::Special_Mission, at(kNow + 3600), theme, false);
    notes()->scheduleNewNotification(RT::Special_Mission, at(kNow + 90000), theme, false);
    notes()->scheduleNewNotification(RT::STA_Full, at(kNow + 600), nullptr, false);
    // Scheduling under None still adds the records, disarmed and without file entries. These are
    // what the later change to AnyTime works on.
    ASSERT_EQ(records().size(), 3u);
    for (const auto& r : records()) {
        EXPECT_FALSE(r->isPending);
        EXPECT_EQ(entry(r->id), "");
    }
    notes()->updateNotificationSetting(false, allKinds(), static_cast<int32_t>(Range::AnyTime));
    ASSERT_EQ(records().size(), 3u);
    int special = 0;
    // Re-arming gives a new id, and a set drops duplicates. Three records with fewer than three
    // ids would mean that one reminder overwrote another in the service.
    std::set<int32_t> ids;
    for (const auto& r : records()) {
        EXPECT_TRUE(r->isPending);
        ids.insert(r->id);
        EXPECT_NE(entry(r->id), "") << r->id;
        if (r->receiveType == RT::Special_Mission) {
            ++special;
            EXPECT_EQ(r->msg, "Sky Ruins starts now") << "the theme comes back from the content database";
            EXPECT_EQ(r->themeId, 7);
        }
    }
    EXPECT_EQ(special, 2);
    EXPECT_EQ(ids.size(), 3u) << "each armed reminder has its own id";
    EXPECT_EQ(service->pending().size(), 3u);
}

TEST_F(NotificationTest, ADisarmedReminderWhoseTimePassedIsDroppedInsteadOfFiringAtOnce) {
    notes()->updateNotificationSetting(false, allKinds(), static_cast<int32_t>(Range::None));
    notes()->scheduleNewNotification(RT::STA_Full, at(kNow + 600), nullptr, false);
    notes()->scheduleNewNotification(RT::STA_Full, at(kNow + 7200), nullptr, false);
    // One hour passes while both are disarmed. The reminder at +600 is now 3000 seconds late, and
    // the one at +7200 has 3600 left.
    engine::Clock::setFixed((kNow + 3600) * 1000, 0);
    size_t calls = service->calls().size();
    notes()->updateNotificationSetting(false, allKinds(), static_cast<int32_t>(Range::AnyTime));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(DateTimeHelper::ConvertToUnixTimestamp(records()[0]->date_local), kNow + 7200);
    auto calls2 = callsSince(calls);
    // One call in total: the late reminder is dropped without reaching the service, and the other
    // is scheduled once.
    ASSERT_EQ(calls2.size(), 1u);
    // The delay is the last word of the recorded call. It is counted from the moment of re-arming,
    // 7200 - 3600 = 3600, and not from the first scheduling.
    EXPECT_EQ(calls2[0].substr(calls2[0].rfind(' ') + 1), "3600");
}

TEST_F(NotificationTest, RemovingAndReAddingAKindDisarmsAndReArmsItsReminders) {
    notes()->scheduleNewNotification(RT::Special_Mission, at(kNow + 3600), theme, false);
    notes()->scheduleNewNotification(RT::Login_Bonus, at(kNow + 1800), nullptr, false);
    std::vector<RT> withoutSpecial = {RT::STA_Full, RT::Constellation, RT::Five_Day_Idle, RT::Time_Limit_Mission,
                                      RT::Login_Bonus};
    notes()->updateNotificationSetting(false, withoutSpecial, static_cast<int32_t>(Range::AnyTime));
    // Disarming leaves the records where they were: index 0 is still the special mission and index
    // 1 the login bonus.
    ASSERT_EQ(records().size(), 2u);
    EXPECT_FALSE(records()[0]->isPending);
    EXPECT_TRUE(records()[1]->isPending) << "another kind stays armed";
    // The accepted kinds are stored as a JSON array of their enum values, here without the 2 of
    // Special_Mission.
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load("notificationSetting_receiveTypeList", FileType::UserDefault, ""),
              "[1,3,4,5,6]");

    notes()->updateNotificationSetting(false, allKinds(), static_cast<int32_t>(Range::AnyTime));
    ASSERT_EQ(records().size(), 2u);
    for (const auto& r : records()) EXPECT_TRUE(r->isPending);
    // The special mission was at index 0 and is now at 1, since a re-armed record is removed and
    // its replacement is added at the end.
    EXPECT_EQ(records()[1]->msg, "Sky Ruins starts now");

    // The same settings again change nothing.
    size_t calls = service->calls().size();
    // A copy of the shared pointers. The comparison below is by pointer, so replacing a record
    // with an equal one would also fail.
    auto before = records();
    notes()->updateNotificationSetting(false, allKinds(), static_cast<int32_t>(Range::AnyTime));
    EXPECT_TRUE(callsSince(calls).empty());
    EXPECT_EQ(records(), before);
}

TEST_F(NotificationTest, RemovingAKindCancelsItsRemindersAndTheirFileEntries) {
    notes()->scheduleNewNotification(RT::Five_Day_Idle, at(kNow + 3600), nullptr, false);
    notes()->scheduleNewNotification(RT::Five_Day_Idle, at(kNow + 7200), nullptr, false);
    notes()->scheduleNewNotification(RT::STA_Full, at(kNow + 60), nullptr, false);
    // The ids are noted first, because the records that carry them are gone after the removal.
    int32_t a = records()[0]->id, b = records()[1]->id, kept = records()[2]->id;
    notes()->removeNotification(RT::Five_Day_Idle);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0]->id, kept);
    EXPECT_EQ(entry(a), "");
    EXPECT_EQ(entry(b), "");
    EXPECT_NE(entry(kept), "");
    EXPECT_EQ(service->pending().size(), 1u);
    // A clear-all schedule replaces the reminders of its kind only.
    notes()->scheduleNewNotification(RT::STA_Full, at(kNow + 90), nullptr, true);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_NE(records()[0]->id, kept);
    EXPECT_EQ(entry(kept), "");
}

// Service and file are filled directly, behind the manager's back, as an earlier run would have
// left them. A reminder gets a record when it is both still pending and readable in the file,
// which holds for 1 and 3 of the five.
TEST_F(NotificationTest, StartUpRebuildsTheRecordsOfEarlierRuns) {
    auto* prefs = UserDefaultGManager::GetInstance();
    service->schedule(1, "Quest", "Energy is full", 600);
    service->schedule(2, "Quest", "old", 30);
    service->schedule(3, "Quest", "Sky Ruins starts now", 7200);
    service->schedule(4, "Quest", "no entry", 7200);
    service->schedule(5, "Quest", "bad entry", 7200);
    prefs->Save(R"({"type":1})", "1", FileType::AndroidLocalNotification);
    prefs->Save(R"({"type":6})", "2", FileType::AndroidLocalNotification);
    prefs->Save(R"({"type":2,"themeId":7})", "3", FileType::AndroidLocalNotification);
    prefs->Save("{not json", "5", FileType::AndroidLocalNotification);
    // 60 seconds exceed the 30 of reminder 2, so it leaves the pending list while its file entry
    // stays behind for the rebuild to find.
    engine::Clock::setFixed((kNow + 60) * 1000, 0);
    step();  // reminder 2 fires
    notes()->initNotificationGM();
    auto rs = records();
    ASSERT_EQ(rs.size(), 2u) << logs.dump();
    EXPECT_EQ(rs[0]->id, 1);
    EXPECT_EQ(rs[0]->receiveType, RT::STA_Full);
    // The fire time comes from the service's pending list and stays at kNow + 600, although the
    // rebuild runs a minute later.
    EXPECT_EQ(DateTimeHelper::ConvertToUnixTimestamp(rs[0]->date_local), kNow + 600);
    EXPECT_EQ(rs[1]->id, 3);
    EXPECT_EQ(rs[1]->themeId, 7);
    EXPECT_EQ(entry(2), "") << "a fired reminder loses its entry";
    EXPECT_EQ(entry(5), "") << "an unreadable entry is dropped";
    EXPECT_TRUE(logs.contains("not a reminder record", engine::LogLevel::Error)) << logs.dump();
    // The launch check comes last, after the rebuild, so that the launched reminder's record is
    // already in the list when the answer arrives.
    EXPECT_EQ(service->calls().back(), "checkLaunch");
    EXPECT_EQ(push->calls().size(), 1u);
}

TEST_F(NotificationTest, ACorruptNotificationFileIsLoggedAndStartedAfresh) {
    notes()->scheduleNewNotification(RT::STA_Full, at(kNow + 600), nullptr, false);
    int32_t id = records()[0]->id;
    // Damage the file on disk, then start again on the same storage.
    std::string damaged = SerializationGManager::persistentDataFolderPath() +
                          HashHelper::SHA1::getHashByString("QB_androidLocalNotification" +
                                                            engine::Device::deviceUniqueIdentifier());
    // Guards the test itself: the file name is a SHA-1 hash of the file key and the device id, and
    // with a wrong name the damage would go to a file nobody reads.
    ASSERT_TRUE(std::filesystem::exists(damaged));
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << "garbage that is no cipher text";
    // Without this the entries would be served from memory and the damage would go unseen.
    UserDefaultGManager::GetInstance()->ClearCache();
    notes()->initNotificationGM();
    // The reminder is still pending in the service, but with its entry lost the kind is unknown,
    // so no record is made.
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(logs.contains("DeserializeInGameData Exception: UserDefaultData")) << logs.dump();
    // A new reminder writes a fresh, readable file.
    notes()->scheduleNewNotification(RT::Login_Bonus, at(kNow + 900), nullptr, false);
    int32_t fresh = records().back()->id;
    // Emptied again, so that the next read proves what is on disk.
    UserDefaultGManager::GetInstance()->ClearCache();
    EXPECT_EQ(entry(fresh), R"({"type":6})");
    EXPECT_EQ(entry(id), "") << "the damaged file's entries are gone";
}

TEST_F(NotificationTest, TheLaunchReportForgetsThatReminderAndPushRegistrationKeepsTheToken) {
    notes()->scheduleNewNotification(RT::STA_Full, at(kNow + 600), nullptr, false);
    notes()->scheduleNewNotification(RT::Login_Bonus, at(kNow + 900), nullptr, false);
    int32_t launched = records()[0]->id;
    service->setLaunchId(launched);
    engine::Settings::set("PUSH_SENDER_ID", "123456789012");
    notes()->initNotificationGM();  // rebuilds both from the service
    ASSERT_EQ(records().size(), 2u);
    EXPECT_FALSE(notes()->hasDeviceToken());
    // The launch report and the push registration answer on later frames, which is why both
    // reminders and a missing token are seen before this step and not after it.
    step(3);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_NE(records()[0]->id, launched);
    EXPECT_TRUE(notes()->hasDeviceToken());
    EXPECT_EQ(notes()->deviceToken(), "push-reg-1");
}

TEST_F(NotificationTest, TheLobbyRemindsOfEachComingPeriodOfTheStoredSpecialMission) {
    notes()->updateNotificationSetting(false, allKinds(), static_cast<int32_t>(Range::AnyTime));
    // The schedule as the "ts" block stores it: one period has started, two are to come.
    auto mission = std::make_shared<SpecialMission>();
    // At 08:00 the 07:00 period is already running and the other two lie ahead. The last one
    // leaves out the seconds, so both time formats are covered.
    mission->missionDict = std::make_shared<Value>(Value::parse(
        R"({"theme_id_list": [7], "period_list": [{"start": "07:00:00", "end": "09:00:00"},
                                                  {"start": "10:00:00", "end": "11:00:00"},
                                                  {"start": "20:30", "end": "21:00"}]})"));
    InfoController::GetInstance()->setInstanceInfo(mission);
    auto* lobby = engine::GameObject::create("Lobby")->addComponent<LobbySceneController>();
    lobby->setEnabled(false);
    lobby->updateNotification();
    std::vector<DateTime> times;
    for (const auto& r : records()) {
        if (r->receiveType != RT::Special_Mission) continue;
        times.push_back(r->date_local);
        EXPECT_EQ(r->msg, "Sky Ruins starts now");
        EXPECT_EQ(r->themeId, 7);
    }
    // The start of each coming period gives one reminder, in the order of the period list. The
    // period that began at 07:00 gives none.
    EXPECT_EQ(times, (std::vector<DateTime>{today(10, 0), today(20, 30)}));
    // Without a schedule the reminders of the kind are gone.
    InfoController::GetInstance()->resetInstanceInfo<SpecialMission>();
    lobby->updateNotification();
    // Looks at the kind alone, because the lobby may have left reminders of other kinds in the
    // list.
    for (const auto& r : records()) EXPECT_NE(r->receiveType, RT::Special_Mission);
}

}  // namespace
