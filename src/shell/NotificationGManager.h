#pragma once
// Local notification settings and scheduling. A small stand-in: it saves the settings the
// way the shell does ("notificationSetting_timeRange", "notificationSetting_receiveTypeList"
// in the per-user settings file) and records what it was asked to schedule; the
// application shell replaces the scheduling behind the same names (stand-in).
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/PlainSingleton.h"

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

    struct SettingCall {
        bool syncToServer = false;
        std::vector<ReceiveType> receiveTypes;
        int32_t timeRange = 0;
    };
    struct ScheduledNotification {
        ReceiveType type = ReceiveType::Nil;
        int64_t localTime = 0;
        std::string theme;
        bool clearAll = false;
    };

    // Saves the settings; must run on the main thread.
    void updateNotificationSetting(bool syncToServer, const std::vector<ReceiveType>& receiveTypes, int32_t timeRange);
    // localTime: the fire time on the device's local clock, as Unix-style seconds.
    void scheduleNewNotification(ReceiveType type, int64_t localTime, const std::string& theme, bool clearAll);
    // Called by the start-up scene before anything else; the stand-in only counts the calls.
    void initNotificationGM() { ++inits_; }
    int initCalls() const { return inits_; }
    // Called when the application regains the focus; there is no badge to clear here, so
    // the stand-in only counts the calls.
    void resetApplicationBagesNumber() { ++badgeResets_; }

    const std::vector<SettingCall>& settingCalls() const { return settingCalls_; }
    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
    int badgeResets() const { return badgeResets_; }

private:
    std::vector<SettingCall> settingCalls_;
    std::vector<ScheduledNotification> scheduled_;
    int badgeResets_ = 0;
    int inits_ = 0;
};
