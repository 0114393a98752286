/*
 * Holds the screen's decisions as free functions without shared state. Players are read from the
 * raw reply one entry at a time, and the slide times are computed from a cell's index or the cell
 * count. The visited-map text is parsed, extended and joined again by visitMap, which returns the
 * new text and leaves storing it to the caller.
 */
#include "social/FriendDetailRules.h"

#include <algorithm>
#include <exception>

#include "foundation/ObjectExtensions.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "platform/engine/Log.h"

namespace FriendDetailRules {

std::vector<std::shared_ptr<UserFriend>> playersWithLeader(const Value& rawList) {
    std::vector<std::shared_ptr<UserFriend>> out;
    if (!rawList.is_array()) return out;
    for (const Value& entry : rawList) {
        if (!entry.is_object()) {
            engine::Log::warning("FriendDetailLayer: a player entry is no object; it gets no cell");
            continue;
        }
        auto player = std::make_shared<UserFriend>();
        // The player gets its own copy of the entry, so it does not depend on rawList staying
        // alive.
        player->userFriendDataDict = std::make_shared<Value>(entry);
        // Caught per entry, so an unreadable one costs just its own cell and the rest of the list
        // is still read.
        try {
            player->init(true);
        } catch (const std::exception& e) {
            engine::Log::warning(std::string("FriendDetailLayer: a player entry cannot be read: ") + e.what());
            continue;
        }
        if (!player->userHero) continue;  // no leader hero to lend
        out.push_back(std::move(player));
    }
    return out;
}

float slideStart(size_t index) { return kSlideFirstDelay + kSlideStep * static_cast<float>(index); }

// Falls two steps after the last cell's start: with three cells that start is 0.42 s and the
// redraw 0.74 s.
float redrawAt(size_t cellCount) { return kSlideFirstDelay + kSlideStep * static_cast<float>(cellCount + 1); }

std::vector<int> visitedMaps(const std::string& stored) {
    std::vector<int> ids;
    size_t start = 0;
    // The bound is inclusive so that a text ending in "|" yields a last empty piece, which is
    // skipped. After the final piece start becomes size + 1 and ends the loop.
    while (start <= stored.size()) {
        size_t bar = stored.find('|', start);
        if (bar == std::string::npos) bar = stored.size();
        const std::string piece = stored.substr(start, bar - start);
        start = bar + 1;
        if (piece.empty()) continue;
        int32_t id = 0;
        if (!ObjectExtensions::tryParseInt32(piece, id)) {
            engine::Log::warning("FriendDetailLayer: the visited map \"" + piece + "\" is no number; skipped");
            continue;
        }
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

std::string joinVisitedMaps(const std::vector<int>& ids) {
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) out += '|';
        out += std::to_string(ids[i]);
    }
    return out;
}

// Adding a map rewrites the whole list, which also drops bad pieces: "5|x||7" with 9 gives
// "5|7|9". If the map is listed already, the stored text stays as it is.
std::optional<std::string> visitMap(const std::string& stored, int mapId) {
    std::vector<int> ids = visitedMaps(stored);
    if (std::find(ids.begin(), ids.end(), mapId) != ids.end()) return std::nullopt;
    ids.push_back(mapId);
    return joinVisitedMaps(ids);
}

}  // namespace FriendDetailRules
