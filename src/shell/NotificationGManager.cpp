/*
 * Schedules local reminders, keeps them in step with the user's chosen kinds and time range, and
 * reports the push token and those settings to the server. initNotificationGM rebuilds the list of
 * records from the reminders the notification service still holds, joined by id to a stored entry
 * with kind and theme. Scheduling writes all three places: service, entry and record. A settings
 * change stores the new values first, then walks the records, disarming some and rescheduling
 * others. A disarmed record stays in the list with isPending false, which is what lets a later
 * change bring it back.
 */
#include "shell/NotificationGManager.h"

#include <algorithm>
#include <limits>

#include "foundation/DatabaseGManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionUpdateNotificationToken.h"
#include "net/InfoController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/services/LocalNotifications.h"
#include "shell/FrameTickBuffer.h"

namespace {

using FileType = UserDefaultGManager::FileType;

// Forwards a request's success to the manager through a plain pointer. The manager holds the
// callback in callback_ and hands it to requests through setCallbackWeak, so the pointer is meant
// to be reached only while the manager lives.
class RequestCallback : public ActionCallBack {
public:
    explicit RequestCallback(NotificationGManager* owner) : owner_(owner) {}
    void actionSuccess(ActionBase& action) override { owner_->actionSuccess(action); }

private:
    NotificationGManager* owner_;
};

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    // An empty search text matches at every position, so the loop below would never end.
    if (what.empty()) return text;
    // The search resumes after the inserted text, so a replacement containing the search text is
    // not expanded again: "a" to "aa" in "xax" gives "xaax" and continues at index 3.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Kinds are stored and sent as their enum numbers, for example [1,2,5], so renumbering ReceiveType
// would change the meaning of saved settings.
Value listOfKinds(const std::vector<NotificationGManager::ReceiveType>& kinds) {
    Value list = Value::array();
    for (auto k : kinds) list.push_back(static_cast<int32_t>(k));
    return list;
}

}  // namespace

NotificationGManager::LocalNotificationData::LocalNotificationData(int32_t id_, DateTime date, std::string message,
                                                                    const Value* dict)
    : id(id_), date_local(date), msg(std::move(message)) {
    // Without a dictionary the record keeps the default kind and theme; each key is also optional
    // by itself.
    if (!dict || !dict->is_object()) return;
    if (auto t = dict->find("type"); t != dict->end()) receiveType = static_cast<ReceiveType>(ObjectExtensions::ToInt(*t));
    if (auto t = dict->find("themeId"); t != dict->end()) themeId = ObjectExtensions::ToInt(*t);
}

NotificationGManager::NotificationGManager() : callback_(std::make_shared<RequestCallback>(this)) {
    // Starts with kinds 1 to 6 enabled. This list is the baseline that the first
    // updateNotificationSetting call is compared with.
    for (int32_t k = 1; k <= 6; ++k) receiveTypeList.push_back(static_cast<ReceiveType>(k));
}

NotificationGManager::~NotificationGManager() { disposables.dispose(); }

// Kinds without a case here, such as Nil and Constellation, get an empty key.
std::string NotificationGManager::messageKeyOf(ReceiveType kind) {
    switch (kind) {
        case ReceiveType::STA_Full: return "[[notification_1_msg]]";
        case ReceiveType::Special_Mission: return "[[notification_2_msg]]";
        case ReceiveType::Five_Day_Idle: return "[[notification_8_msg]]";
        case ReceiveType::Time_Limit_Mission: return "[[notification_9_msg]]";
        case ReceiveType::Login_Bonus: return "[[notification_10_msg]]";
        default: return "";
    }
}

std::string NotificationGManager::nameOf(ReceiveType kind) {
    switch (kind) {
        case ReceiveType::Nil: return "Nil";
        case ReceiveType::STA_Full: return "STA_Full";
        case ReceiveType::Special_Mission: return "Special_Mission";
        case ReceiveType::Constellation: return "Constellation";
        case ReceiveType::Five_Day_Idle: return "Five_Day_Idle";
        case ReceiveType::Time_Limit_Mission: return "Time_Limit_Mission";
        case ReceiveType::Login_Bonus: return "Login_Bonus";
    }
    // Reached for a number outside the enum, which can come from a stored entry or setting cast
    // without a range check.
    return std::to_string(static_cast<int32_t>(kind));
}

// Both ends are inclusive by hour, so 08:00 and 23:59 are inside while 07:59 and 00:00 are
// outside.
bool NotificationGManager::isInsideDayTime(const DateTime& time) { return time.hour() >= 8 && time.hour() <= 23; }

void NotificationGManager::initNotificationGM() {
    _pendingNotificationList.clear();

    // The launch report and the push registration. The headless platform has no push
    // service to start beyond the registration itself.
    auto& notifications = services::LocalNotifications::get();
    // Dropping the earlier subscription keeps a repeated init from handling each launch report
    // twice. The token is used only on the service instance that issued it.
    if (launchSubscribed_ && launchService_ == &notifications) notifications.launchedFromNotification.unsubscribe(launchToken_);
    // Callbacks test this weak handle before touching the manager, because they may run after it
    // is gone.
    std::weak_ptr<char> alive = alive_;
    launchToken_ = notifications.launchedFromNotification.subscribe([this, alive](int32_t id) {
        if (alive.lock()) OnNotificationIdLoaded(id);
    });
    launchSubscribed_ = true;
    launchService_ = &notifications;
    // Must follow the subscription, so that a report raised by this call finds its handler.
    notifications.checkLaunchNotification();
    services::PushNotifications::get().registerDevice(
        engine::Settings::get("PUSH_SENDER_ID", ""), [this, alive](const services::PushRegistrationResult& result) {
            if (alive.lock()) OnRegistrationResult(result);
        });

    // The reminders of earlier runs: a fired one loses its file entry; one without a usable
    // entry is left to the service (it was not scheduled through this manager's records).
    auto* store = UserDefaultGManager::GetInstance();
    for (const auto& p : notifications.pending()) {
        std::string key = std::to_string(p.id);
        if (p.fired) {
            store->RemoveAndroidLocalNotificationKey(key);
            continue;
        }
        std::string entry = store->Load(key, FileType::AndroidLocalNotification, "");
        if (entry.empty()) continue;
        // Parsing with exceptions turned off yields a discarded value for malformed text, which
        // the next check catches together with entries that lack a kind.
        Value dict = Value::parse(entry, nullptr, false);
        if (dict.is_discarded() || !dict.is_object() || !dict.contains("type")) {
            engine::Log::error("NotificationGManager: the local-notification entry " + key +
                               " is not a reminder record; it is dropped: " + entry);
            store->RemoveAndroidLocalNotificationKey(key);
            continue;
        }
        DateTime date = DateTimeHelper::ConvertFromUnixTimestamp(p.fireDate).toLocalTime();
        // An exception while converting the stored kind or theme costs just this entry; the loop
        // goes on with the remaining reminders.
        try {
            _pendingNotificationList.push_back(std::make_shared<LocalNotificationData>(p.id, date, p.message, &dict));
        } catch (const std::exception& e) {
            engine::Log::error("NotificationGManager: the local-notification entry " + key + " is unreadable (" +
                               e.what() + "); it is dropped");
            store->RemoveAndroidLocalNotificationKey(key);
        }
    }
}

void NotificationGManager::OnNotificationIdLoaded(int32_t id) {
    DebugHelper::Log("App was laucnhed with notification id: " + std::to_string(id));
    // The reminder that opened the app has done its work, so its record must not be rescheduled by
    // a later settings change.
    std::erase_if(_pendingNotificationList, [id](const Record& r) { return r->id == id; });
}

void NotificationGManager::OnRegistrationResult(const services::PushRegistrationResult& result) {
    DebugHelper::Log("OnRegistrationResult: success " + std::string(result.success ? "True" : "False") +
                     ", registration id " + result.registrationId);
    if (!result.success) {
        engine::Log::warning("NotificationGManager: push registration failed: " + result.error);
        return;
    }
    _deviceToken = result.registrationId;
    _hasDeviceToken = true;
    // A repeated registration replaces the running poll, so at most one poll sends the new token.
    stopTokenPoll();
    std::weak_ptr<char> alive = alive_;
    // The subscription sits in a shared holder so that the handler can dispose of it from inside,
    // once an access token has been found.
    auto poll = std::make_shared<rx::Subscription>();
    *poll = FrameTickBuffer::everyUpdateBuffered(kTokenPollSeconds)
                .subscribe(
                    [this, alive, poll](const std::vector<int64_t>&) {
                        if (!alive.lock()) return;
                        std::string token =
                            UserDefaultGManager::GetInstance()->Load("access_token", FileType::UserDefault, "", false);
                        // The token is sent only after an access token is stored; until then the
                        // poll keeps looking.
                        if (token.empty()) return;
                        poll->dispose();
                        syncTokenToServer();
                    },
                    [](std::exception_ptr e) {
                        engine::Log::exception("NotificationGManager: token poll: " + rx::describe(e));
                    });
    disposables.add(*poll);
}

// Uses clear, not the destructor's dispose, because OnRegistrationResult adds the next poll to the
// same container right afterwards.
void NotificationGManager::stopTokenPoll() { disposables.clear(); }

void NotificationGManager::syncTokenToServer() {
    DebugHelper::Log("syncTokenToServer");
    auto request = std::make_shared<ActionUpdateNotificationToken>();
    // Carries the device token alone: no kinds and a Nil range.
    request->setParams(_hasDeviceToken ? std::optional<std::string>(_deviceToken) : std::nullopt, std::nullopt,
                       ActionUpdateNotificationToken::ReceiveTimeRange::Nil);
    request->setCallbackWeak(callback_);
    lastRequest_ = request;
    request->send();
}

void NotificationGManager::actionSuccess(ActionBase&) { DebugHelper::Log("actionSuccess"); }

void NotificationGManager::scheduleNewNotification(ReceiveType kind, const DateTime& time,
                                                   const std::shared_ptr<Theme>& theme, bool clearAll) {
    std::string message = LocalizationHelper::GetLocalizedString(messageKeyOf(kind));
    if ((kind == ReceiveType::Special_Mission || kind == ReceiveType::Time_Limit_Mission) && theme)
        message = replaceAll(message, "{{theme_name}}", LocalizationHelper::GetLocalizedString(theme->name));
    // A remaining "[[" means a localization key is still in the text, which must not be shown to
    // the user. Returning here, before clearAll is handled, leaves the existing reminders of this
    // kind in place.
    if (message.empty() || message.find("[[") != std::string::npos) {
        DebugHelper::Log("Schedule Notification skipped: no message for " + nameOf(kind));
        return;
    }

    Value dict = Value::object();
    dict["type"] = static_cast<int32_t>(kind);
    if (theme) dict["themeId"] = theme->theme_id;

    if (clearAll) removeNotification(kind);

    int64_t delay = DateTimeHelper::ConvertToUnixTimestamp(time) - DateTimeHelper::getCurrentTimeStamp(true, false);
    if (delay <= 0) {
        // A reminder for a moment already past would fire at once, announcing something
        // that has already begun.
        engine::Log::warning("NotificationGManager: the " + nameOf(kind) + " reminder for " +
                             time.toString("yyyy-MM-dd HH:mm:ss") + " is not in the future; not scheduled");
        return;
    }
    // The service takes a 32-bit delay, so a larger one is capped before the cast: 3000000000
    // becomes 2147483647 instead of wrapping.
    delay = std::min<int64_t>(delay, std::numeric_limits<int32_t>::max());

    auto& notifications = services::LocalNotifications::get();
    int32_t id = notifications.nextId();
    notifications.schedule(id, LocalizationHelper::GetLocalizedString(kTitleKey), message, static_cast<int32_t>(delay),
                           false);

    // The id is the key under which initNotificationGM finds the kind and theme again in a later
    // run.
    UserDefaultGManager::GetInstance()->Save(dict.dump(), std::to_string(id), FileType::AndroidLocalNotification);
    auto record = std::make_shared<LocalNotificationData>(id, time, message, &dict);
    _pendingNotificationList.push_back(record);
    DebugHelper::Log("Schedule Notification: " + std::to_string(id) + ", " + message);
    DebugHelper::Log("Schedule Notification Date: " + time.toString("yyyy-MM-dd HH:mm:ss"));

    // A reminder the current range forbids, say 07:30 under the daytime range, is disarmed rather
    // than never created. Its record stays in the list, so a wider range can rearm it.
    if (timeRange == ReceiveTimeRange::None ||
        (timeRange == ReceiveTimeRange::DayTime_8_am_12_pm && !isInsideDayTime(time)))
        cancelLocalNotification(*record);
}

void NotificationGManager::cancelLocalNotification(LocalNotificationData& record) {
    // A disarmed record's id may have passed to a newer reminder, so a second cancel must not
    // reach the service.
    if (!record.isPending) return;
    record.isPending = false;
    services::LocalNotifications::get().cancel(record.id);
    // The service forgets a cancelled reminder, so its entry could never be matched again.
    removeFileEntry(record.id);
}

void NotificationGManager::removeNotification(ReceiveType kind) {
    DebugHelper::Log("removeNotification with Type : " + nameOf(kind));
    // Iterates over a copy because dropRecord erases from the list. The copied shared pointers
    // also keep each record alive until the loop ends.
    std::vector<Record> snapshot = _pendingNotificationList;
    for (const auto& r : snapshot) {
        if (r->receiveType != kind) continue;
        DebugHelper::Log("removeNotification : " + std::to_string(r->id) + ", " + r->msg);
        cancelLocalNotification(*r);
        dropRecord(r);
    }
}

// Pass a pointer held outside _pendingNotificationList, as callers do with their snapshots: the
// erase shifts elements, and the record is read again afterwards.
void NotificationGManager::dropRecord(const Record& record) {
    std::erase(_pendingNotificationList, record);
    // Only an armed reminder has an entry: a disarmed one lost it, and its id may already
    // belong to a newer reminder.
    if (record->isPending) removeFileEntry(record->id);
}

void NotificationGManager::removeFileEntry(int32_t id) {
    UserDefaultGManager::GetInstance()->RemoveAndroidLocalNotificationKey(std::to_string(id));
}

// Replaces a disarmed record with a newly scheduled one under a new id. If the time has passed
// meanwhile, scheduling declines and the reminder is gone for good.
void NotificationGManager::rearm(const Record& record) {
    std::shared_ptr<Theme> theme;
    if (record->themeId != -1) {
        theme = InfoController::GetInstance()->getDBInfo<Theme>(DatabaseGManager::QueryEnum::GetThemeByThemeId,
                                                                 {DBParam(record->themeId)});
        if (!theme)
            engine::Log::warning("NotificationGManager: no theme " + std::to_string(record->themeId) +
                                 " for the reminder " + std::to_string(record->id));
    }
    dropRecord(record);
    // clearAll is false so that other reminders of the same kind survive.
    scheduleNewNotification(record->receiveType, record->date_local, theme, false);
}

void NotificationGManager::updateNotificationSetting(bool syncToServer,
                                                     const std::vector<ReceiveType>& newReceiveTypeList,
                                                     int32_t newTimeRange) {
    // removed: each current kind the new list lacks; added: the new list less one
    // occurrence of each current kind it holds.
    std::vector<ReceiveType> removed;
    std::vector<ReceiveType> added = newReceiveTypeList;
    // With current kinds 1,2,3 and new kinds 2,3,5, removed becomes 1 and added becomes 5. Order
    // does not matter: 3,2,1 counts as unchanged.
    for (auto k : receiveTypeList) {
        if (std::find(newReceiveTypeList.begin(), newReceiveTypeList.end(), k) == newReceiveTypeList.end()) {
            removed.push_back(k);
        } else if (auto it = std::find(added.begin(), added.end(), k); it != added.end()) {
            added.erase(it);
        }
    }
    bool kindsChanged = !removed.empty() || !added.empty();
    auto range = static_cast<ReceiveTimeRange>(newTimeRange);
    bool rangeChanged = range != timeRange;
    if (!kindsChanged && !rangeChanged) return;

    // Must be set before the records are reapplied: rearm ends in scheduleNewNotification, which
    // reads timeRange and would disarm the new reminder again under the old range.
    timeRange = range;
    receiveTypeList = newReceiveTypeList;
    auto* store = UserDefaultGManager::GetInstance();
    if (rangeChanged) {
        reapplyTimeRange(range);
        store->Save(newTimeRange, "notificationSetting_timeRange", FileType::UserDefault);
    }
    // The same text goes to the settings store and to the server, so it is built once.
    std::string kindsText = listOfKinds(newReceiveTypeList).dump();
    if (kindsChanged) {
        reapplyReceiveTypes(removed, added);
        store->Save(kindsText, "notificationSetting_receiveTypeList", FileType::UserDefault);
    }
    if (!syncToServer) return;
    // With no range, no kind change and no device token, the request would carry nothing.
    if (range == ReceiveTimeRange::Nil && !kindsChanged && !_hasDeviceToken) return;
    auto request = std::make_shared<ActionUpdateNotificationToken>();
    request->setParams(_hasDeviceToken ? std::optional<std::string>(_deviceToken) : std::nullopt,
                       kindsChanged ? std::optional<std::string>(kindsText) : std::nullopt,
                       static_cast<ActionUpdateNotificationToken::ReceiveTimeRange>(newTimeRange));
    request->setCallbackWeak(callback_);
    lastRequest_ = request;
    request->send();
}

// Ranges other than the three handled here leave the reminders as they are. Pending records that
// still fit are not touched, which avoids scheduling them twice.
void NotificationGManager::reapplyTimeRange(ReceiveTimeRange range) {
    // A copy, since rearm removes the old record and appends a new one during the walk.
    std::vector<Record> snapshot = _pendingNotificationList;
    for (const auto& r : snapshot) {
        bool inside = isInsideDayTime(r->date_local);
        switch (range) {
            case ReceiveTimeRange::None: cancelLocalNotification(*r); break;
            case ReceiveTimeRange::DayTime_8_am_12_pm:
                if (!inside)
                    cancelLocalNotification(*r);
                else if (!r->isPending)
                    rearm(r);
                break;
            case ReceiveTimeRange::AnyTime:
                if (!r->isPending) rearm(r);
                break;
            default: break;
        }
    }
}

void NotificationGManager::reapplyReceiveTypes(const std::vector<ReceiveType>& removed,
                                               const std::vector<ReceiveType>& added) {
    // Taken after reapplyTimeRange has run, so it holds the records that replaced rearmed ones.
    std::vector<Record> snapshot = _pendingNotificationList;
    for (const auto& r : snapshot) {
        if (std::find(removed.begin(), removed.end(), r->receiveType) != removed.end()) {
            cancelLocalNotification(*r);
        } else if (std::find(added.begin(), added.end(), r->receiveType) != added.end() && !r->isPending) {
            // The time range still applies: scheduling disarms the new reminder at once if its
            // hour is not allowed.
            rearm(r);
        }
    }
}

// Parameters are taken by value because the coroutine outlives the call that starts it; references
// could dangle across the waits. The clock is checked about once a second, so the log line can
// come up to roughly a second late, and a past time logs without waiting.
engine::Routine NotificationGManager::fakeSchedule(std::string message, DateTime time) {
    while (DateTimeHelper::ConvertToUnixTimestamp(time) > DateTimeHelper::getCurrentTimeStamp(true, true))
        co_await engine::WaitForSeconds(1.0f);
    DebugHelper::Log("Fake Schedule done: " + message);
}
