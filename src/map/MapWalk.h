#pragma once
// The district walk's rules as plain functions, apart from the scene's objects: the
// isometric grid and the depth of nodes and links, the tile anchor, which nodes and links
// can be tapped and which icon each shows, the shortest walk with its hand-written
// quicksort, a first visit's coin share and exploration percentage, the tap decision, the fight check before a walk, automatic mode's targets
// and the node picked after a drag.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/OrderedMap.h"
#include "map/District.h"
#include "map/UI_DistrictNode.h"

class BossZone;
class InGameData;
class Map;

namespace MapWalk {

using IconType = UI_DistrictNode::DistrictIconType;

inline constexpr float kSlope = 0.5333f;
inline constexpr float kGridStep = 200.0f;

// ---- geometry ----

// The grid has (2 m - 1) x (2 m - 1) points, row by row: point (r, c) has key r (2 m - 1) + c.
// A point is computed from its key when it is needed, so a map's grid costs nothing
// however large its size; a size is usable when every key of its grid fits an int.
inline constexpr int kMaxMapSize = 23170;
bool mapSizeFits(int mapSize);
// The number of grid points; 0 for a size that does not fit.
int64_t gridPointCount(int mapSize);
// The grid point of a key; none for a key outside the grid or a size that does not fit.
std::optional<glm::vec3> gridPoint(int64_t key, int mapSize);
// Row and column of a district id on the m x m district grid.
inline int64_t districtRow(int districtId, int mapSize) {
    return mapSize > 0 ? (static_cast<int64_t>(districtId) - 1) / mapSize : 0;
}
inline int64_t districtColumn(int districtId, int mapSize) {
    return mapSize > 0 ? (static_cast<int64_t>(districtId) - 1) % mapSize : 0;
}
// The grid key of a district: grid point (2a, 2c). Ids outside the district grid give keys
// outside the point grid (64 bits, so no id wraps into it); -1 for a size that does not fit.
int64_t districtGridKey(int districtId, int mapSize);
// A node lower on the screen is drawn above one higher up (clamped to the int range).
int districtDepth(int districtId, int mapSize);
// A link key "p|q"; false when it is not two ids joined by "|".
bool parseLinkKey(const std::string& key, int& p, int& q);
// The grid key of a link between districts p and q: the midpoint of their points.
int64_t linkGridKey(int p, int q, int mapSize);
int linkDepth(int p, int q, int mapSize);
// The local position of a w x h tile (centre pivot) that puts its point (cx, cy), measured
// from its lower-left corner, on the node's grid point.
glm::vec2 tileAnchor(float w, float h, float cx, float cy);

// ---- boss zones ----

// The first zone of the map whose districts contain the id; none when no zone does.
std::shared_ptr<BossZone> zoneOf(const Map& map, int districtId);
bool isBossType(District::DistrictType type);

// ---- which nodes can be tapped ----

// A node as the passes see it: its district, button state and icon. setIcon records each
// change (the same icon again is no change), so the scene replays exactly the changes
// the node would have seen.
struct PassNode {
    std::shared_ptr<District> district;
    bool enabled = false;
    IconType icon = IconType::Null;
    std::vector<IconType> iconChanges;
    void setIcon(IconType type) {
        if (type == icon) return;
        icon = type;
        iconChanges.push_back(type);
    }
};
using PassNodes = OrderedMap<std::string, PassNode>;

// The four node passes over the nodes in their order (nodes without a district are left
// alone). Neighbour ids without a node are skipped.
void districtPasses(const Map& map, const std::vector<int32_t>& explored, PassNodes& nodes);
// A link can be tapped when both its end nodes can; false for a key that names no node.
bool linkEnabled(const std::string& linkKey, const PassNodes& nodes);

// ---- the shortest walk ----

// Sorts a[low0..high0] by length with the hand-written quicksort the walk has always used:
// equal lengths are swapped, so ties do not keep their order.
template <typename T, typename Length>
void quickSortByLength(std::vector<T>& a, int low0, int high0, const Length& length) {
    int low = low0;
    int high = high0;
    if (high0 <= low0) return;
    const auto pivot = length(a[low0 + (high0 - low0) / 2]);
    while (low <= high) {
        while (low < high0 && length(a[low]) < pivot) ++low;
        while (high > low0 && pivot < length(a[high])) --high;
        if (low <= high) {
            std::swap(a[low], a[high]);
            ++low;
            --high;
        } else {
            break;
        }
    }
    if (low0 < high) quickSortByLength(a, low0, high, length);
    if (low < high0) quickSortByLength(a, low, high0, length);
}

// The walk from startKey to targetKey: every simple path whose districts before the last
// are explored, the shortest by the quicksort above. path holds the districts already on
// the way and gets the walk appended (startKey first); it is left unchanged when there is
// no walk. Ids without a district end their branch.
void getShortestPathRecursively(const Map& map, const std::vector<int32_t>& explored, int startKey, int targetKey,
                                std::vector<int>& path);

// ---- first visits ----

// What a first visit to a countable district pays: the map's coin pool shared over the
// countable districts, in single precision, halves to the even integer (clamped to the int
// range); 0 when none count.
int coinShare(int mapCoin, size_t countable);
// The floating text of a paid share: "Coin: " and the share with its sign.
std::string coinShareText(int share);
// Whether a district counts for exploration: every type but start, end and next.
bool countsForExploration(District::DistrictType type);
// The exploration percentage: the explored districts that count, less those of every zone
// whose boss is alive, over the countable districts, times 100, in single precision,
// halves to the even integer; 0 when none count.
float explorationPercent(const Map& map, const std::vector<int32_t>& explored, size_t countable);

// ---- taps and fights ----

enum class TapAction {
    Ignore,     // a walk is under way
    ReachEnd,   // the current district, an end district: the end handling
    Stay,       // the current district: nothing
    Walk,       // look for a walk
};
TapAction decideTap(bool moving, int currentDistrictId, const District& target);

// Whether arriving on the target starts a fight (the battle scene is preloaded then).
bool arrivalStartsFight(const Map& map, const std::vector<int32_t>& explored, const District& target);

// ---- automatic mode ----

struct AutoMovePlan {
    // Exploration above 99: tap the first end district and nothing else.
    std::optional<int> endDistrict;
    // A zone under way: the first zone neighbour of the heroes' district where the boss may be.
    std::optional<int> zoneGuess;
    // The first unexplored neighbour with a node.
    std::optional<int> neighbour;
    // Unexplored districts with a node, not of type end, in list order: tapped one by one
    // until a tap starts a walk.
    std::vector<int> rest;
};
AutoMovePlan planAutoMove(const InGameData& data, const std::vector<std::shared_ptr<District>>& allDistrictList,
                          const PassNodes& nodes);

// ---- drags ----

// The node nearest to the point; the current node's distance counts double and a node
// replaces the best so far only when strictly closer. -1 without positions.
int pickDragNode(const std::vector<glm::vec3>& positions, int currentIndex, const glm::vec3& point);

}  // namespace MapWalk
