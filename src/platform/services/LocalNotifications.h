#pragma once
// Local notifications: scheduled by id with a title, a message and a delay in whole
// seconds (not shown while the application is in the foreground), cancelled by id (which
// also drops the service's stored copy), the next free id, the pending list with fire
// dates and fired flags, and the id of the notification the application was launched
// from, raised through launchedFromNotification on a later frame after
// checkLaunchNotification.
//
// Fire dates are Unix seconds (UTC) of the engine's wall clock. The headless default
// shows nothing but keeps the bookkeeping: an entry reads as fired once its date passed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/services/ServiceSlot.h"

namespace services {

struct PendingNotification {
    int32_t id = 0;
    int64_t fireDate = 0;  // Unix seconds, UTC
    std::string title;
    std::string message;
    bool fired = false;
    bool operator==(const PendingNotification&) const = default;
};

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void schedule(int32_t id, const std::string& title, const std::string& message, int32_t delaySeconds,
                          bool showInForeground = false) = 0;
    virtual void cancel(int32_t id) = 0;
    // The lowest positive id no kept entry uses.
    virtual int32_t nextId() const = 0;
    virtual std::vector<PendingNotification> pending() const = 0;
    virtual void checkLaunchNotification() = 0;

    engine::Event<int32_t> launchedFromNotification;

    static LocalNotifications& get();
    // Installs the service in use; none puts the headless default back (so does an engine reset).
    static void install(std::shared_ptr<LocalNotifications> notifications);
};

class HeadlessLocalNotifications : public LocalNotifications {
public:
    void schedule(int32_t id, const std::string& title, const std::string& message, int32_t delaySeconds,
                  bool showInForeground = false) override;
    void cancel(int32_t id) override { entries_.erase(id); }
    int32_t nextId() const override;
    std::vector<PendingNotification> pending() const override;
    void checkLaunchNotification() override {}  // never launched from one

protected:
    static int64_t nowSeconds();
    std::map<int32_t, PendingNotification> entries_;
};

// For tests: records every call in order ("schedule <id> <delay>", "cancel <id>",
// "checkLaunch"), fires due entries by the engine's wall clock in a frame hook (raising
// `fired`), and raises the scripted launch id on a later frame after checkLaunchNotification.
class RecordingLocalNotifications : public HeadlessLocalNotifications, private LaterAnswers {
public:
    RecordingLocalNotifications();
    ~RecordingLocalNotifications() override;

    void schedule(int32_t id, const std::string& title, const std::string& message, int32_t delaySeconds,
                  bool showInForeground = false) override;
    void cancel(int32_t id) override;
    std::vector<PendingNotification> pending() const override;
    void checkLaunchNotification() override;

    void setLaunchId(int32_t id) { launchId_ = id; }
    const std::vector<std::string>& calls() const { return calls_; }
    // The ids fired so far, in firing order.
    const std::vector<int32_t>& firedIds() const { return firedIds_; }
    engine::Event<int32_t> fired;

private:
    void fireDue();
    int hook_ = 0;
    int32_t launchId_ = 0;
    std::vector<std::string> calls_;
    std::vector<int32_t> firedIds_;
};

}  // namespace services
