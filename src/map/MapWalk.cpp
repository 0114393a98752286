#include "map/MapWalk.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "battle/InGameData.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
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

// The search's graph as arrays over the district ids of the map.
struct MapWalkGraph {
    std::unordered_map<int, int> index;          // district id -> slot
    std::vector<int> ids;                        // slot -> district id
    std::vector<std::vector<int>> neighbours;    // slot -> neighbour ids, in list order
    std::vector<char> explored;                  // slot -> explored
};

MapWalkGraph mapWalkGraphOf(const Map& map, const std::vector<int32_t>& explored) {
    MapWalkGraph g;
    for (const auto& [key, district] : map.districtDict) {
        if (!district) continue;
        int id = 0;
        if (!ObjectExtensions::tryParseInt32(key, id)) continue;
        if (g.index.count(id)) continue;
        g.index[id] = static_cast<int>(g.ids.size());
        g.ids.push_back(id);
        g.neighbours.push_back(district->neighbourDistrictId);
        g.explored.push_back(mapWalkContains(explored, id) ? 1 : 0);
    }
    return g;
}

// One search: the visited flags are the path so far (its ids cannot be re-entered), so one
// buffer serves every branch; only found walks are copied.
class MapWalkSearch {
public:
    MapWalkSearch(const MapWalkGraph& g, int target) : g_(g), target_(target), onPath_(g.ids.size(), 0) {}

    // The best walk from id to the target as the recursion would append it after the
    // current path, or none.
    bool search(int id, std::vector<int>& out) {
        if (id == target_) {
            out.assign(1, id);
            return true;
        }
        auto it = g_.index.find(id);
        if (it == g_.index.end()) {  // a neighbour id without a district ends its branch
            if (missing_ < 0) missing_ = id;
            return false;
        }
        const int slot = it->second;
        if (onPath_[slot]) return false;
        if (!g_.explored[slot]) return false;  // nothing is tried from an unexplored district
        onPath_[slot] = 1;
        std::vector<std::vector<int>> candidates;
        for (int n : g_.neighbours[slot]) {
            std::vector<int> found;
            if (search(n, found)) candidates.push_back(std::move(found));
        }
        onPath_[slot] = 0;
        if (candidates.empty()) return false;
        quickSortByLength(candidates, 0, static_cast<int>(candidates.size()) - 1,
                          [](const std::vector<int>& c) { return c.size(); });
        out.clear();
        out.reserve(candidates[0].size() + 1);
        out.push_back(id);
        out.insert(out.end(), candidates[0].begin(), candidates[0].end());
        return true;
    }

    // Marks the ids already on the caller's path.
    void markPath(const std::vector<int>& path) {
        for (int id : path)
            if (auto it = g_.index.find(id); it != g_.index.end()) onPath_[it->second] = 1;
    }

    // The first id met without a district, or -1.
    int missing() const { return missing_; }

private:
    int missing_ = -1;
    const MapWalkGraph& g_;
    int target_;
    std::vector<char> onPath_;
};

}  // namespace

std::vector<glm::vec3> gridPoints(int mapSize) {
    std::vector<glm::vec3> points;
    if (mapSize <= 0) return points;
    const float a = std::atan(kSlope);
    const float t = glm::radians(90.0f) - 2 * a;
    const float shear = std::tan(t);
    const float turn = -(glm::radians(90.0f) - a);
    const float cosTurn = std::cos(turn);
    const float sinTurn = std::sin(turn);
    const int n = 2 * mapSize - 1;
    points.reserve(static_cast<size_t>(n) * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const float x = c * kGridStep * std::cos(t);
            const float y = r * kGridStep + shear * x;
            points.emplace_back(cosTurn * x - sinTurn * y, sinTurn * x + cosTurn * y, 0.0f);
        }
    return points;
}

int districtGridKey(int districtId, int mapSize) {
    return (2 * mapSize - 1) * 2 * districtRow(districtId, mapSize) + 2 * districtColumn(districtId, mapSize);
}

int districtDepth(int districtId, int mapSize) {
    const int a = districtRow(districtId, mapSize);
    const int c = districtColumn(districtId, mapSize);
    return (2 * c + mapSize - 2 * a - 1) * mapSize;
}

bool parseLinkKey(const std::string& key, int& p, int& q) {
    const auto bar = key.find('|');
    if (bar == std::string::npos) return false;
    return ObjectExtensions::tryParseInt32(key.substr(0, bar), p) &&
           ObjectExtensions::tryParseInt32(key.substr(bar + 1), q);
}

int linkGridKey(int p, int q, int mapSize) {
    const int g = districtRow(p, mapSize) + districtRow(q, mapSize);
    const int l = districtColumn(p, mapSize) + districtColumn(q, mapSize);
    return l + g * (2 * mapSize - 1);
}

int linkDepth(int p, int q, int mapSize) {
    const int g = districtRow(p, mapSize) + districtRow(q, mapSize);
    const int l = districtColumn(p, mapSize) + districtColumn(q, mapSize);
    return (l - g - 1 + mapSize) * mapSize;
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
    auto isExplored = [&](int id) { return mapWalkContains(explored, id); };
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
    const bool found = search.search(startKey, walk);
    if (search.missing() >= 0)
        DebugHelper::LogWarning("The walk search met district " + std::to_string(search.missing()) +
                                ", which the map lacks; that way is skipped.");
    if (!found) return;
    path.insert(path.end(), walk.begin(), walk.end());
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
