#pragma once
// The plain rules of the choice of a friend's hero: which players of a friend-list reply get
// a cell, when each cell's slide-in starts, and the visited-map list the lobby's new-map badge
// reads ("VistedMap": decimal map ids joined by "|").
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

class UserFriend;

namespace FriendDetailRules {

inline constexpr float kSlideFirstDelay = 0.1f;
inline constexpr float kSlideStep = 0.16f;
inline constexpr float kSlideDuration = 0.5f;
inline constexpr float kSettleDelay = 0.5f;  // from the reply to the end of the show
inline constexpr float kSlideOffset = 100.0f;

// The players of the reply's raw list, in reply order; an entry that does not read as a
// player, or a player without a leader hero, is left out (the former logged).
std::vector<std::shared_ptr<UserFriend>> playersWithLeader(const Value& rawList);

// When the slide-in of the cell at index i starts, and when the redraw pass of n cells runs.
float slideStart(size_t index);
float redrawAt(size_t cellCount);

// The stored visited-map ids; empty pieces and pieces that are not numbers are skipped
// (logged), duplicates kept once.
std::vector<int> visitedMaps(const std::string& stored);
std::string joinVisitedMaps(const std::vector<int>& ids);
// The text to store after choosing a friend for mapId, or none when the map is listed
// already (nothing to write, no badge to recount).
std::optional<std::string> visitMap(const std::string& stored, int mapId);

}  // namespace FriendDetailRules
