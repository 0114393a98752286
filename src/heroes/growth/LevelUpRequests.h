#pragma once
// The level-up tab's requests without widgets: the running ids, the requests waiting for
// their delayed send, the one request per hero on the wire, and which reply carries the
// player block the server wrote last (the newest request's: replies may come out of order).
//
// The ids count on for the tab's whole life and what is on the wire is kept across a hide
// and a show of the tab: a reply that lands after the player left the tab and came back is
// still known, the newest one still updates the stored player, and leaving the screen still
// waits for it.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ActionHeroUpgrade;

class LevelUpRequests {
public:
    using Request = std::shared_ptr<ActionHeroUpgrade>;

    // The id of the next request made.
    int32_t takeId() { return nextId_++; }
    int32_t nextId() const { return nextId_; }

    // A request made at the end of a hold; it waits for its delayed send.
    void queue(Request request);
    // The hero's waiting requests go (a new hold of the hero makes a new one).
    void unqueue(int32_t userHeroId);
    // Sent: on the wire for its hero; the hero's waiting requests up to its id go.
    void sent(const Request& request);
    // Whether a reply to `request` carries the newest player block: no request was made after it.
    bool isNewest(const ActionHeroUpgrade& request) const;
    // A reply is in: the request leaves the wire, the hero's waiting requests up to its id go.
    void answered(const ActionHeroUpgrade& request);
    // The tab is shown again: the waiting requests, whose delayed sends stopped with the tab,
    // go; the ids and what is on the wire stay.
    void shown() { queued_.clear(); }

    bool onWire(int32_t userHeroId) const { return wire_.count(userHeroId) != 0; }
    const std::vector<Request>& queued() const { return queued_; }
    const std::map<int32_t, Request>& wire() const { return wire_; }
    // Nothing waits and nothing is on the wire.
    bool idle() const { return queued_.empty() && wire_.empty(); }

private:
    void dropQueuedUpTo(int32_t userHeroId, int32_t id);

    int32_t nextId_ = 0;
    std::vector<Request> queued_;
    std::map<int32_t, Request> wire_;
};
