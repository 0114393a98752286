#include "map/MapWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "battle/InGameData.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/StringFormat.h"
#include "map/BossZone.h"
#include "map/Map.h"

namespace MapWalk {

namespace {

bool mapWalkContains(const std::vector<int32_t>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

const PassNode* mapWalkNode(const PassNodes& nodes, int id) { return nodes.get(std::to_string(id)); }
PassNode* mapWalkNode(PassNodes& nodes, int id) {
    auto it = nodes.find(std::to_string(id));
    return it == nodes.end() ? nullptr : &it->second;
}

// The search's graph over the map's districts. Only explored districts are ever passed, so
// only their neighbour lists are resolved to slots; building it is linear in the map.
struct MapWalkGraph {
    std::unordered_map<int, int> index;                 // district id -> slot
    std::vector<int> ids;                               // slot -> district id
    std::vector<const std::vector<int32_t>*> neighbours;  // slot -> neighbour ids, in list order
    std::vector<std::vector<int>> neighbourSlots;       // explored slots: the same, as slots (-1: no district)
    std::vector<char> explored;                         // slot -> explored
};

MapWalkGraph mapWalkGraphOf(const Map& map, const std::vector<int32_t>& explored) {
    MapWalkGraph g;
    const std::unordered_set<int32_t> exploredIds(explored.begin(), explored.end());
    g.index.reserve(map.districtDict.size());
    for (const auto& [key, district] : map.districtDict) {
        if (!district) continue;
        int id = 0;
        if (!ObjectExtensions::tryParseInt32(key, id)) continue;
        // The map's readers find a district by the text of its id: a key written another way
        // ("02", "+2") names a district none of them finds, so the walk does not pass it.
        if (key != std::to_string(id)) continue;
        if (!g.index.emplace(id, static_cast<int>(g.ids.size())).second) continue;
        g.ids.push_back(id);
        g.neighbours.push_back(&district->neighbourDistrictId);
        g.explored.push_back(exploredIds.count(id) ? 1 : 0);
    }
    g.neighbourSlots.resize(g.ids.size());
    for (size_t s = 0; s < g.ids.size(); ++s) {
        if (!g.explored[s]) continue;
        auto& slots = g.neighbourSlots[s];
        slots.reserve(g.neighbours[s]->size());
        for (int n : *g.neighbours[s]) {
            auto it = g.index.find(n);
            slots.push_back(it == g.index.end() ? -1 : it->second);
        }
    }
    return g;
}

// The recursion's answer without enumerating every path. At each district the recursion
// collects, per neighbour in list order, the shortest walk from that neighbour to the
// target through explored districts off the path so far, and steps into the first after the
// quicksort by length; the walk then decides again there. So only those lengths matter.
//
// One backward breadth-first search from the target gives each district's distance D
// avoiding the districts already on the caller's path. The walk only ever steps into a
// neighbour one closer (the shortest), so the districts it has passed are all at least as
// far as the current one, v. A neighbour at D(v) - 1 therefore has a shortest way that
// passes none of them: its length is D + 1 at once. When exactly one neighbour is that
// close it is the strict minimum and wins the sort whatever the others' lengths. Only on a
// tie do the farther neighbours need their exact length off the path: an A* search guided
// by D, which stops at the first district closer than v (its own shortest way is clear of
// the path). On the lattices and maps the walk meets each of those searches is a few steps,
// so a walk costs about one pass over the explored districts.
class MapWalkSearch {
public:
    MapWalkSearch(const MapWalkGraph& g, int target)
        : g_(g),
          target_(target),
          onPath_(g.ids.size(), 0),
          distance_(g.ids.size(), kFar),
          seen_(g.ids.size(), 0),
          best_(g.ids.size(), 0) {}

    // Marks the ids already on the caller's path, then measures every distance off it.
    void markPath(const std::vector<int>& path) {
        for (int id : path)
            if (auto it = g_.index.find(id); it != g_.index.end()) onPath_[it->second] = 1;
        measure();
    }

    // The walk from id as the recursion would append it after the current path, or false.
    bool walk(int id, std::vector<int>& out) {
        out.clear();
        struct Candidate {
            int length;
            int id;
        };
        std::vector<Candidate> candidates;
        for (;;) {
            if (id == target_) {
                out.push_back(id);
                return true;
            }
            const int slot = slotOf(id);
            if (slot < 0 || onPath_[slot] || !g_.explored[slot]) return false;
            onPath_[slot] = 1;
            const std::vector<int32_t>& list = *g_.neighbours[slot];
            const std::vector<int>& slots = g_.neighbourSlots[slot];
            const int here = distance_[slot];
            if (here == kFar) return false;  // no neighbour reaches the target off the path
            // The neighbours one closer; the walk always has at least one.
            int closest = 0;
            for (size_t k = 0; k < list.size(); ++k)
                if (isCloser(list[k], slots[k], here)) ++closest;
            candidates.clear();
            for (size_t k = 0; k < list.size(); ++k) {
                int length = 0;
                if (isCloser(list[k], slots[k], here))
                    length = list[k] == target_ ? 1 : distance_[slots[k]] + 1;
                else if (closest > 1)
                    length = exactLength(list[k], slots[k], here);
                if (length > 0) candidates.push_back({length, list[k]});
            }
            if (candidates.empty()) return false;
            quickSortByLength(candidates, 0, static_cast<int>(candidates.size()) - 1,
                              [](const Candidate& c) { return c.length; });
            out.push_back(id);
            id = candidates[0].id;
        }
    }

    // The first id met without a district, or -1.
    int missing() const { return missing_; }

private:
    static constexpr int kFar = std::numeric_limits<int>::max();

    int slotOf(int id) {
        auto it = g_.index.find(id);
        if (it != g_.index.end()) return it->second;
        if (missing_ < 0) missing_ = id;
        return -1;
    }

    // A district the walk may pass: explored, off the path, with a way to the target.
    bool passable(int s) const { return s >= 0 && !onPath_[s] && g_.explored[s] && distance_[s] != kFar; }

    // Whether neighbour n (slot s) is one closer to the target than a district at distance here.
    bool isCloser(int n, int s, int here) const {
        if (n == target_) return here == 1;
        return passable(s) && distance_[s] == here - 1;
    }

    // The backward breadth-first search: D(v) = the fewest steps from v to the target
    // through explored districts off the path (the target itself may be anything).
    void measure() {
        std::vector<std::vector<int>> before(g_.ids.size());
        std::vector<int> queue;
        for (size_t v = 0; v < g_.ids.size(); ++v) {
            if (!g_.explored[v] || onPath_[v] || g_.ids[v] == target_) continue;
            const std::vector<int32_t>& list = *g_.neighbours[v];
            for (size_t k = 0; k < list.size(); ++k) {
                if (list[k] == target_) {
                    if (distance_[v] == kFar) {
                        distance_[v] = 1;
                        queue.push_back(static_cast<int>(v));
                    }
                    continue;
                }
                const int w = g_.neighbourSlots[v][k];
                if (w < 0) {
                    if (missing_ < 0) missing_ = list[k];
                    continue;
                }
                before[static_cast<size_t>(w)].push_back(static_cast<int>(v));
            }
        }
        for (size_t head = 0; head < queue.size(); ++head) {
            const int w = queue[head];
            if (!g_.explored[w] || onPath_[w] || g_.ids[w] == target_) continue;
            for (int v : before[static_cast<size_t>(w)]) {
                if (distance_[v] != kFar) continue;
                distance_[v] = distance_[w] + 1;
                queue.push_back(v);
            }
        }
    }

    // The number of districts of the shortest walk from n (slot s) to the target, target
    // included, through explored districts off the path; 0 when there is none. D never
    // overestimates (removing districts only lengthens ways) and changes by at most one a
    // step, so the first goal taken from the queue is a shortest way: a district closer than
    // here, whose own shortest way is clear of the path, or the target.
    int exactLength(int n, int s, int here) {
        if (n == target_) return 1;
        if (!passable(s)) return 0;
        ++stamp_;
        struct Entry {
            int f;
            int g;
            int slot;  // -1: the target
            bool operator>(const Entry& o) const { return f > o.f; }
        };
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        seen_[s] = stamp_;
        best_[s] = 0;
        open.push({distance_[s], 0, s});
        while (!open.empty()) {
            const Entry e = open.top();
            open.pop();
            if (e.slot < 0) return e.g + 1;
            if (e.g != best_[e.slot]) continue;  // a stale entry
            if (distance_[e.slot] < here) return e.f + 1;
            const std::vector<int32_t>& list = *g_.neighbours[e.slot];
            for (size_t k = 0; k < list.size(); ++k) {
                if (list[k] == target_) {
                    open.push({e.g + 1, e.g + 1, -1});
                    continue;
                }
                const int w = g_.neighbourSlots[e.slot][k];
                if (!passable(w)) continue;
                const int g = e.g + 1;
                if (seen_[w] == stamp_ && best_[w] <= g) continue;
                seen_[w] = stamp_;
                best_[w] = g;
                open.push({g + distance_[w], g, w});
            }
        }
        return 0;
    }

    const MapWalkGraph& g_;
    int target_;
    int missing_ = -1;
    unsigned stamp_ = 0;
    std::vector<char> onPath_;
    std::vector<int> distance_;
    std::vector<unsigned> seen_;
    std::vector<int> best_;
};

}  // namespace

bool mapSizeFits(int mapSize) { return mapSize >= 1 && mapSize <= kMaxMapSize; }

int64_t gridPointCount(int mapSize) {
    if (!mapSizeFits(mapSize)) return 0;
    const int64_t n = 2 * static_cast<int64_t>(mapSize) - 1;
    return n * n;
}

std::optional<glm::vec3> gridPoint(int64_t key, int mapSize) {
    if (key < 0 || key >= gridPointCount(mapSize)) return std::nullopt;
    const int64_t n = 2 * static_cast<int64_t>(mapSize) - 1;
    const int r = static_cast<int>(key / n);
    const int c = static_cast<int>(key % n);
    const float a = std::atan(kSlope);
    const float t = glm::radians(90.0f) - 2 * a;
    const float shear = std::tan(t);
    const float turn = -(glm::radians(90.0f) - a);
    const float x = c * kGridStep * std::cos(t);
    const float y = r * kGridStep + shear * x;
    return glm::vec3(std::cos(turn) * x - std::sin(turn) * y, std::sin(turn) * x + std::cos(turn) * y, 0.0f);
}

namespace {

int mapWalkClampInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int64_t districtGridKey(int districtId, int mapSize) {
    if (!mapSizeFits(mapSize)) return -1;
    return (2 * static_cast<int64_t>(mapSize) - 1) * 2 * districtRow(districtId, mapSize) +
           2 * districtColumn(districtId, mapSize);
}

int districtDepth(int districtId, int mapSize) {
    if (!mapSizeFits(mapSize)) return 0;
    const int64_t a = districtRow(districtId, mapSize);
    const int64_t c = districtColumn(districtId, mapSize);
    return mapWalkClampInt((2 * c + mapSize - 2 * a - 1) * mapSize);
}

bool parseLinkKey(const std::string& key, int& p, int& q) {
    const auto bar = key.find('|');
    if (bar == std::string::npos) return false;
    return ObjectExtensions::tryParseInt32(key.substr(0, bar), p) &&
           ObjectExtensions::tryParseInt32(key.substr(bar + 1), q);
}

int64_t linkGridKey(int p, int q, int mapSize) {
    if (!mapSizeFits(mapSize)) return -1;
    const int64_t g = districtRow(p, mapSize) + districtRow(q, mapSize);
    const int64_t l = districtColumn(p, mapSize) + districtColumn(q, mapSize);
    return l + g * (2 * static_cast<int64_t>(mapSize) - 1);
}

int linkDepth(int p, int q, int mapSize) {
    if (!mapSizeFits(mapSize)) return 0;
    const int64_t g = districtRow(p, mapSize) + districtRow(q, mapSize);
    const int64_t l = districtColumn(p, mapSize) + districtColumn(q, mapSize);
    return mapWalkClampInt((l - g - 1 + mapSize) * static_cast<int64_t>(mapSize));
}

glm::vec2 tileAnchor(float w, float h, float cx, float cy) { return {w / 2 - cx, h / 2 - cy}; }

bool isBossType(District::DistrictType type) {
    return type == District::DistrictType::boss || type == District::DistrictType::bosszone;
}

std::shared_ptr<BossZone> zoneOf(const Map& map, int districtId) {
    for (const auto& zone : map.bossZoneList)
        if (zone && zone->containsDistrict(districtId)) return zone;
    return nullptr;
}

void districtPasses(const Map& map, const std::vector<int32_t>& explored, PassNodes& nodes) {
    using T = District::DistrictType;
    const std::unordered_set<int32_t> exploredIds(explored.begin(), explored.end());
    auto isExplored = [&](int id) { return exploredIds.count(id) > 0; };
    // 1: everything off; the fixed icons.
    for (auto& [key, node] : nodes) {
        if (!node.district) continue;
        node.enabled = false;
        const District& d = *node.district;
        switch (d.type) {
            case T::start: node.setIcon(IconType::Start); break;
            case T::end: node.setIcon(IconType::End); break;
            case T::chest: node.setIcon(isExplored(d.districtId) ? IconType::Chest_Open : IconType::Chest_Close); break;
            default:
                if (isExplored(d.districtId)) node.setIcon(IconType::Explorated);
                break;
        }
    }
    // 2: explored districts and their neighbours can be tapped.
    for (auto& [key, node] : nodes) {
        if (!node.district || !isExplored(node.district->districtId)) continue;
        node.enabled = true;
        for (int n : node.district->neighbourDistrictId) {
            PassNode* other = mapWalkNode(nodes, n);
            if (!other || !other->district) continue;
            other->enabled = true;
            const T type = other->district->type;
            if (!isExplored(n) && type != T::boss && other->icon == IconType::Null)
                other->setIcon(type == T::battle_1 || type == T::battle_2 ? IconType::Enemy : IconType::Normal);
        }
    }
    // 3: a zone under way: only the zone neighbours of the last fight's district.
    for (const auto& zone : map.bossZoneList) {
        if (!zone || !zone->isStartedThisBossZone() || zone->isBossDead()) continue;
        for (const auto& d : zone->bossZoneDistrictList)
            if (d)
                if (PassNode* node = mapWalkNode(nodes, d->districtId)) node->enabled = false;
        for (const auto& d : zone->bossZoneDistrictList) {
            if (!d) continue;
            for (int n : d->neighbourDistrictId) {
                if (isExplored(n)) continue;
                PassNode* other = mapWalkNode(nodes, n);
                if (!other || !other->district) continue;
                if (zone->containsDistrict(other->district->districtId)) continue;
                other->enabled = false;
                other->setIcon(IconType::Null);
            }
            if (d->districtId != zone->previousGuessDistrictId) continue;
            if (PassNode* node = mapWalkNode(nodes, d->districtId)) node->enabled = true;
            for (int n : d->neighbourDistrictId) {
                PassNode* other = mapWalkNode(nodes, n);
                if (!other || !other->district || !isBossType(other->district->type)) continue;
                other->enabled = true;
                other->setIcon(IconType::BossZone);
            }
        }
    }
}

bool linkEnabled(const std::string& linkKey, const PassNodes& nodes) {
    int p = 0, q = 0;
    if (!parseLinkKey(linkKey, p, q)) return false;
    const PassNode* a = mapWalkNode(nodes, p);
    const PassNode* b = mapWalkNode(nodes, q);
    return a && b && a->enabled && b->enabled;
}

void getShortestPathRecursively(const Map& map, const std::vector<int32_t>& explored, int startKey, int targetKey,
                                std::vector<int>& path) {
    if (startKey == targetKey) {
        path.push_back(startKey);
        return;
    }
    if (std::find(path.begin(), path.end(), startKey) != path.end()) return;
    const MapWalkGraph graph = mapWalkGraphOf(map, explored);
    MapWalkSearch search(graph, targetKey);
    search.markPath(path);
    std::vector<int> walk;
    const bool found = search.walk(startKey, walk);
    if (search.missing() >= 0)
        DebugHelper::LogWarning("The walk search met district " + std::to_string(search.missing()) +
                                ", which the map lacks; that way is skipped.");
    if (!found) return;
    path.insert(path.end(), walk.begin(), walk.end());
}

int coinShare(int mapCoin, size_t countable) {
    if (countable == 0) return 0;
    const float share = std::nearbyint(static_cast<float>(mapCoin) / static_cast<float>(countable));
    // 2^31 is the first float past the int range.
    if (share >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (share < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(share);
}

std::string coinShareText(int share) { return "Coin: " + StringFormat::toString(share, "+#;-#;0"); }

bool countsForExploration(District::DistrictType type) {
    using T = District::DistrictType;
    return type != T::start && type != T::end && type != T::next;
}

float explorationPercent(const Map& map, const std::vector<int32_t>& explored, size_t countable) {
    if (countable == 0) return 0;
    int count = 0;
    for (int id : explored) {
        auto d = map.GetDistrict(std::to_string(id));
        if (!d || !countsForExploration(d->type)) continue;
        bool inLiveZone = false;
        for (const auto& zone : map.bossZoneList)
            if (zone && !zone->isBossDead() && zone->containsDistrict(id)) inLiveZone = true;
        if (!inLiveZone) ++count;
    }
    return std::nearbyint(static_cast<float>(count) * 100.0f / static_cast<float>(countable));
}

TapAction decideTap(bool moving, int currentDistrictId, const District& target) {
    if (moving) return TapAction::Ignore;
    if (target.districtId == currentDistrictId)
        return target.type == District::DistrictType::end ? TapAction::ReachEnd : TapAction::Stay;
    return TapAction::Walk;
}

bool arrivalStartsFight(const Map& map, const std::vector<int32_t>& explored, const District& target) {
    using T = District::DistrictType;
    const bool isExplored = mapWalkContains(explored, target.districtId);
    if (!isExplored && (target.type == T::battle_1 || target.type == T::battle_2 || target.type == T::chest))
        return true;
    if (!isBossType(target.type)) return false;
    auto zone = zoneOf(map, target.districtId);
    if (!zone) return false;
    if (!isExplored) return !zone->isStartedThisBossZone();
    return zone->isStartedThisBossZone() && !zone->isBossDead() && target.districtId != zone->previousGuessDistrictId;
}

AutoMovePlan planAutoMove(const InGameData& data, const std::vector<std::shared_ptr<District>>& allDistrictList,
                          const PassNodes& nodes) {
    AutoMovePlan plan;
    if (!data.map) return plan;
    const Map& map = *data.map;
    if (map.exploration > 99) {
        if (!map.end_district_id_List.empty()) plan.endDistrict = map.end_district_id_List.front();
        return plan;
    }
    std::shared_ptr<District> current = data.getCurrentDistrict();
    const auto& zone = data.currentBossZone;
    if (current && zone && zone->isStartedThisBossZone() && !zone->isBossDead()) {
        for (const auto& d : zone->bossZoneDistrictList) {
            if (!d || d->districtId != current->districtId) continue;
            for (int n : d->neighbourDistrictId) {
                const PassNode* node = mapWalkNode(nodes, n);
                if (node && node->district && isBossType(node->district->type) && n != zone->previousGuessDistrictId) {
                    plan.zoneGuess = n;
                    break;
                }
            }
            break;
        }
    }
    if (current)
        for (int n : current->neighbourDistrictId)
            if (mapWalkNode(nodes, n) && !mapWalkContains(data.exploratedDistrictIdList, n)) {
                plan.neighbour = n;
                break;
            }
    for (const auto& d : allDistrictList) {
        if (!d || mapWalkContains(data.exploratedDistrictIdList, d->districtId)) continue;
        if (!mapWalkNode(nodes, d->districtId) || d->type == District::DistrictType::end) continue;
        plan.rest.push_back(d->districtId);
    }
    return plan;
}

int pickDragNode(const std::vector<glm::vec3>& positions, int currentIndex, const glm::vec3& point) {
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < static_cast<int>(positions.size()); ++i) {
        float d = glm::length(positions[i] - point);
        if (i == currentIndex) d *= 2;
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace MapWalk
