#pragma once
// The game's local reminders (energy full, special mission starting, five days idle, login
// bonus ready) and the push registration. Each scheduled reminder has a record in memory and
// an entry in the local-notification file ("QB_androidLocalNotification", id -> the JSON
// text {"type":n[,"themeId":m]}); reminders are filtered by the kinds and the hours the
// player accepts, which the options screen and each login set through
// updateNotificationSetting.
//
// Every record leaves the file when it is disarmed or dropped, and re-arming a record
// replaces only that record, so the file holds exactly the armed reminders and the other
// reminders of the same kind survive a change of settings. A reminder whose time has passed
// is not scheduled at all.
//
// Main thread only; the services answer on later frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/PlainSingleton.h"
#include "foundation/Value.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"
#include "platform/rx/Subscription.h"
#include "platform/services/PushNotifications.h"

class Theme;
class ActionUpdateNotificationToken;

class NotificationGManager : public PlainSingleton<NotificationGManager> {
public:
    enum class ReceiveType : int32_t {
        Nil = -1,
        STA_Full = 1,
        Special_Mission = 2,
        Constellation = 3,
        Five_Day_Idle = 4,
        Time_Limit_Mission = 5,
        Login_Bonus = 6
    };
    enum class ReceiveTimeRange : int32_t { Nil = -1, AnyTime = 0, None = 1, DayTime_8_am_12_pm = 2 };

    // One scheduled reminder.
    class LocalNotificationData {
    public:
        // dict: the file record ({"type", "themeId"}); none gives kind Nil and no theme.
        LocalNotificationData(int32_t id, DateTime date_local, std::string msg, const Value* dict);

        int32_t id = 0;
        ReceiveType receiveType = ReceiveType::Nil;
        DateTime date_local;  // the fire time on the device's local clock
        std::string msg;
        bool isPending = true;  // armed in the notification service
        int32_t themeId = -1;
    };
    using Record = std::shared_ptr<LocalNotificationData>;

    static constexpr const char* kTitleKey = "[[notification_default_title]]";
    static constexpr double kTokenPollSeconds = 5.0;

    NotificationGManager();
    ~NotificationGManager();

    // Accepted kinds (every kind but Nil at creation, in value order) and hours.
    std::vector<ReceiveType> receiveTypeList;
    ReceiveTimeRange timeRange = ReceiveTimeRange::AnyTime;

    // Start-up: an empty list, the launch-notification and push-registration handlers, then
    // the records of earlier runs rebuilt from the service's pending list and the file.
    void initNotificationGM();
    // Applies new kinds and range; with sync on, also sends them (and the token) to the server.
    void updateNotificationSetting(bool syncToServer, const std::vector<ReceiveType>& newReceiveTypeList,
                                   int32_t newTimeRange);
    // time: the fire time on the device's local clock; theme: for the themed kinds, or none.
    void scheduleNewNotification(ReceiveType kind, const DateTime& time, const std::shared_ptr<Theme>& theme,
                                 bool clearAll);
    // Disarms and forgets every reminder of the kind.
    void removeNotification(ReceiveType kind);
    // Disarms one reminder; the record stays in the list and can be armed again.
    void cancelLocalNotification(LocalNotificationData& record);
    // Called when the application regains the focus: there is no badge to clear.
    void resetApplicationBagesNumber() { ++badgeResets_; }
    void syncTokenToServer();
    void actionSuccess(ActionBase& action);
    // Waits, one second at a time, until the time is reached, then logs the message.
    engine::Routine fakeSchedule(std::string message, DateTime time);

    void OnNotificationIdLoaded(int32_t id);
    void OnRegistrationResult(const services::PushRegistrationResult& result);

    const std::vector<Record>& pendingNotificationList() const { return _pendingNotificationList; }
    const std::string& deviceToken() const { return _deviceToken; }
    bool hasDeviceToken() const { return _hasDeviceToken; }
    // Whether initNotificationGM has run (the launch report is listened to).
    bool isInitialised() const { return launchSubscribed_; }
    int badgeResets() const { return badgeResets_; }

    // The kinds' message keys ("" for the kinds that are never scheduled).
    static std::string messageKeyOf(ReceiveType kind);
    static std::string nameOf(ReceiveType kind);
    // Whether the hour of the time lets a reminder fire under the 8-to-midnight range.
    static bool isInsideDayTime(const DateTime& time);

private:
    void reapplyTimeRange(ReceiveTimeRange range);
    void reapplyReceiveTypes(const std::vector<ReceiveType>& removed, const std::vector<ReceiveType>& added);
    // Drops the disarmed record and schedules its replacement (a new id).
    void rearm(const Record& record);
    void dropRecord(const Record& record);
    void removeFileEntry(int32_t id);
    void stopTokenPoll();

    std::string _deviceToken;
    bool _hasDeviceToken = false;
    std::vector<Record> _pendingNotificationList;
    rx::CompositeDisposable disposables;
    engine::EventToken launchToken_ = 0;
    bool launchSubscribed_ = false;
    const void* launchService_ = nullptr;
    std::shared_ptr<ActionCallBack> callback_;
    std::shared_ptr<ActionUpdateNotificationToken> lastRequest_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    int badgeResets_ = 0;
};
