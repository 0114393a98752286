/*
 * Keeps notifications in a map keyed by id and treats one as due once the engine clock reaches its
 * fire date. The headless service works this out whenever the pending list is read. The recording
 * one stores the flag from a per-frame hook instead, then raises an event for each entry that
 * fired.
 */
#include "platform/services/LocalNotifications.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace services {

using NotificationsSlot = ServiceSlot<LocalNotifications, HeadlessLocalNotifications>;

LocalNotifications& LocalNotifications::get() { return NotificationsSlot::get(); }
void LocalNotifications::install(std::shared_ptr<LocalNotifications> notifications) {
    NotificationsSlot::install(std::move(notifications));
}

int64_t HeadlessLocalNotifications::nowSeconds() {
    int64_t ms = engine::Clock::utcNowMs();
    // Rounds down for negative times too, where plain division rounds towards zero: -1500 ms gives
    // -((1500 + 999) / 1000) = -2, not -1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void HeadlessLocalNotifications::schedule(int32_t id, const std::string& title, const std::string& message,
                                          int32_t delaySeconds, bool) {
    // Scheduling an id again replaces its entry and clears the fired flag.
    entries_[id] = PendingNotification{id, nowSeconds() + delaySeconds, title, message, false};
}

int32_t HeadlessLocalNotifications::nextId() const {
    // Fired entries hold their id until cancelled; with 1, 2 and 4 kept, the answer is 3.
    int32_t id = 1;
    while (entries_.count(id)) ++id;
    return id;
}

std::vector<PendingNotification> HeadlessLocalNotifications::pending() const {
    std::vector<PendingNotification> out;
    int64_t now = nowSeconds();
    for (const auto& [id, e] : entries_) {
        PendingNotification p = e;
        p.fired = p.fired || p.fireDate <= now;
        out.push_back(p);
    }
    return out;
}

RecordingLocalNotifications::RecordingLocalNotifications() {
    hook_ = engine::Engine::addFrameHook(engine::FramePhase::Input, [this] { fireDue(); });
}

// The hook captures this, so it must not outlive the object.
RecordingLocalNotifications::~RecordingLocalNotifications() { engine::Engine::removeFrameHook(hook_); }

void RecordingLocalNotifications::schedule(int32_t id, const std::string& title, const std::string& message,
                                           int32_t delaySeconds, bool showInForeground) {
    calls_.push_back("schedule " + std::to_string(id) + " " + std::to_string(delaySeconds));
    HeadlessLocalNotifications::schedule(id, title, message, delaySeconds, showInForeground);
}

void RecordingLocalNotifications::cancel(int32_t id) {
    calls_.push_back("cancel " + std::to_string(id));
    HeadlessLocalNotifications::cancel(id);
}

std::vector<PendingNotification> RecordingLocalNotifications::pending() const {
    // Only the frame hook fires entries, so a reading between frames shows what fired.
    std::vector<PendingNotification> out;
    for (const auto& [id, e] : entries_) out.push_back(e);
    return out;
}

void RecordingLocalNotifications::checkLaunchNotification() {
    calls_.push_back("checkLaunch");
    if (launchId_ == 0) return;
    int32_t id = launchId_;
    later([this, id] { launchedFromNotification.invoke(id); });
}

void RecordingLocalNotifications::fireDue() {
    int64_t now = nowSeconds();
    std::vector<PendingNotification*> due;
    for (auto& [id, e] : entries_)
        if (!e.fired && e.fireDate <= now) due.push_back(&e);
    // Equal dates keep the map's id order: ids 2 and 3 due at 10 and id 1 due at 12 fire as 2, 3,
    // 1.
    std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->fireDate < b->fireDate; });
    std::vector<int32_t> ids;
    for (auto* e : due) {
        e->fired = true;
        firedIds_.push_back(e->id);
        ids.push_back(e->id);
    }
    // Handlers run last, over copied ids, because one that cancels an entry would leave its
    // pointer in due dangling.
    for (int32_t id : ids) fired.invoke(id);
}

}  // namespace services
