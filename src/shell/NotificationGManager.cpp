#include "shell/NotificationGManager.h"

#include "foundation/UserDefaultGManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

void NotificationGManager::updateNotificationSetting(bool syncToServer, const std::vector<ReceiveType>& receiveTypes,
                                                     int32_t timeRange) {
    if (!engine::MainThread::isMainThread()) {
        engine::Log::error("NotificationGManager.updateNotificationSetting called off the main thread");
        return;
    }
    Value list = Value::array();
    for (ReceiveType t : receiveTypes) list.push_back(static_cast<int32_t>(t));
    auto* store = UserDefaultGManager::GetInstance();
    store->Save(timeRange, "notificationSetting_timeRange", UserDefaultGManager::FileType::UserDefault);
    store->Save(list.dump(), "notificationSetting_receiveTypeList", UserDefaultGManager::FileType::UserDefault);
    settingCalls_.push_back(SettingCall{syncToServer, receiveTypes, timeRange});
}

void NotificationGManager::scheduleNewNotification(ReceiveType type, int64_t localTime, const std::string& theme,
                                                   bool clearAll) {
    scheduled_.push_back(ScheduledNotification{type, localTime, theme, clearAll});
}
