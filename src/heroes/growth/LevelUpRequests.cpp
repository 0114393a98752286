/*
 * Keeps level-up requests in two places, a queue of waiting ones and a map with one sent request
 * per hero; sending or answering a request also clears that hero's queue up to its id.
 */
#include "heroes/growth/LevelUpRequests.h"

#include <algorithm>

#include "net/ActionHeroUpgrade.h"

void LevelUpRequests::queue(Request request) {
    if (request) queued_.push_back(std::move(request));
}

void LevelUpRequests::unqueue(int32_t userHeroId) {
    std::erase_if(queued_, [userHeroId](const Request& r) { return r->userHeroId == userHeroId; });
}

void LevelUpRequests::sent(const Request& request) {
    if (!request) return;
    wire_[request->userHeroId] = request;
    dropQueuedUpTo(request->userHeroId, request->heroUpgradeId);
}

bool LevelUpRequests::isNewest(const ActionHeroUpgrade& request) const { return request.heroUpgradeId + 1 == nextId_; }

void LevelUpRequests::answered(const ActionHeroUpgrade& request) {
    auto at = wire_.find(request.userHeroId);
    // Compared by identity: a newer request may have taken the hero's place, and a late reply to
    // the older one must not remove it.
    if (at != wire_.end() && at->second.get() == &request) wire_.erase(at);
    dropQueuedUpTo(request.userHeroId, request.heroUpgradeId);
}

void LevelUpRequests::dropQueuedUpTo(int32_t userHeroId, int32_t id) {
    std::erase_if(queued_, [userHeroId, id](const Request& r) { return r->userHeroId == userHeroId && r->heroUpgradeId <= id; });
}
