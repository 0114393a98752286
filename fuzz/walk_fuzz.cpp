// The district walk's search: the game-start reply's "map_data" through the map's parsing,
// then the shortest walk from a district to a tapped one over an explored set, as the
// scene asks it at a tap.
//
// Input: a 36-byte header, then the "map_data" member's JSON text.
//   byte 0   the start: the district at that index of the map's districts (modulo)
//   byte 1   the target: below 0xF8 the district at that index; 0xF8 to 0xFD an id past
//            the largest district id, so no district; 0xFE and 0xFF the ends of the int range
//   byte 2   the explored set (modulo 4): 0 every district, 1 the districts whose mask bit
//            is set, 2 every district but those, 3 as 1 with what a saved list may also hold:
//            every id twice and the neighbour ids that have no district
//   byte 3   0: nothing already on the way; else the district at index (byte 3 - 1), unless
//            it is the target (no caller puts the target on the way)
//   bytes 4-35  the mask: bit i (of 256) for the i-th district, repeating
//
// Properties: a walk is a real path (start first, target last, each step to a neighbour
// the district lists, every district before the last explored, has a district and is off
// the way, none twice) of the fewest steps a breadth-first search finds; there is none
// exactly when that search finds no way; and it is the walk of the search it replaced
// (a shortest suffix per neighbour at each step, sorted by the walk's quicksort), and on
// small explored sets the walk of the plain recursion over every path.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "FuzzSupport.h"
#include "map/District.h"
#include "map/Map.h"
#include "map/MapWalk.h"
#include "map/MapWalkReference_test.h"

namespace {

constexpr size_t kHeader = 36;

// The districts as every other reader of the map finds them: by the text of their id.
struct WalkWorld {
    const Map& map;
    std::unordered_set<int> explored;
    int target = 0;
    const District* district(int id) const {
        auto d = map.GetDistrict(std::to_string(id));
        return d.get();
    }
    bool isExplored(int id) const { return explored.count(id) > 0; }
};

// The fewest districts from n to the target, target included, through explored districts
// with a district and off the way; 0 when there is no such way.
int suffixLength(const WalkWorld& w, const std::unordered_set<int>& onPath, int n) {
    if (n == w.target) return 1;
    auto passable = [&](int id) { return w.district(id) && !onPath.count(id) && w.isExplored(id); };
    if (!passable(n)) return 0;
    std::unordered_map<int, int> depth{{n, 1}};
    std::vector<int> queue{n};
    for (size_t head = 0; head < queue.size(); ++head) {
        const int v = queue[head];
        for (int m : w.district(v)->neighbourDistrictId) {
            if (m == w.target) return depth[v] + 1;
            if (depth.count(m) || !passable(m)) continue;
            depth[m] = depth[v] + 1;
            queue.push_back(m);
        }
    }
    return 0;
}

// The search before it measured distances once: at each step every neighbour's shortest
// suffix, the walk's quicksort over their lengths, a step into the first.
std::vector<int> stepwiseReference(const WalkWorld& w, const std::vector<int>& prefix, int start) {
    if (start == w.target) return {start};
    std::unordered_set<int> onPath(prefix.begin(), prefix.end());
    if (onPath.count(start)) return {};
    std::vector<int> walk;
    int id = start;
    for (;;) {
        if (id == w.target) {
            walk.push_back(id);
            return walk;
        }
        const District* d = w.district(id);
        if (!d || onPath.count(id) || !w.isExplored(id)) return {};
        onPath.insert(id);
        std::vector<std::pair<int, int>> candidates;  // length, id
        for (int n : d->neighbourDistrictId)
            if (const int length = suffixLength(w, onPath, n); length > 0) candidates.emplace_back(length, n);
        if (candidates.empty()) return {};
        MapWalk::quickSortByLength(candidates, 0, static_cast<int>(candidates.size()) - 1,
                                   [](const std::pair<int, int>& c) { return c.first; });
        walk.push_back(id);
        id = candidates[0].second;
    }
}

// The recursion over every simple path, given up past a budget of calls.
bool recursion(const WalkWorld& w, int start, std::vector<int>& path) {
    long calls = 0;
    auto goOn = [&calls] { return ++calls <= 20000; };
    auto neighbours = [&w](int key) -> const std::vector<int32_t>* {
        const District* d = w.district(key);
        return d ? &d->neighbourDistrictId : nullptr;
    };
    auto explored = [&w](int key) { return w.isExplored(key); };
    return walkreference::transcribed(start, w.target, path, neighbours, explored, goOn);
}

// The fewest steps from start to the target over the walk's districts; -1 without a way.
int fewestSteps(const WalkWorld& w, const std::vector<int>& prefix, int start) {
    if (start == w.target) return 0;
    std::unordered_set<int> onPath(prefix.begin(), prefix.end());
    if (onPath.count(start)) return -1;
    const int length = suffixLength(w, onPath, start);
    return length > 0 ? length - 1 : -1;
}

std::string listText(const std::vector<int>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size() && i < 40; ++i) s += (i ? "," : "") + std::to_string(v[i]);
    if (v.size() > 40) s += ",...";
    return s + "]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader) return 0;
    qbfuzz::resetEngine();
    qbfuzz::battleContent();  // the enemy rows the districts name
    auto map = qbfuzz::readMap(data + kHeader, size - kHeader);
    if (!map) return 0;
    std::vector<int> ids;
    int64_t largest = 0;
    for (const auto& [key, district] : map->districtDict)
        if (district) {
            ids.push_back(district->districtId);
            largest = std::max<int64_t>(largest, district->districtId);
        }
    if (ids.empty()) return 0;
    auto at = [&](size_t i) { return ids[i % ids.size()]; };
    auto bit = [&](size_t i) { return (data[4 + (i % 256) / 8] >> (i % 8)) & 1; };

    WalkWorld w{*map, {}, 0};
    const int start = at(data[0]);
    if (data[1] < 0xF8) w.target = at(data[1]);
    else if (data[1] <= 0xFD)
        w.target = static_cast<int>(std::min<int64_t>(largest + 1 + (data[1] - 0xF8), std::numeric_limits<int>::max()));
    else
        w.target = data[1] == 0xFE ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    std::vector<int32_t> explored;
    const int mode = data[2] % 4;
    for (size_t i = 0; i < ids.size(); ++i)
        if (mode == 0 || (mode == 2 ? !bit(i) : bit(i))) explored.push_back(ids[i]);
    if (mode == 3) {
        const size_t chosen = explored.size();
        for (size_t i = 0; i < chosen; ++i) explored.push_back(explored[i]);
        for (int id : ids)
            for (int n : w.district(id) ? w.district(id)->neighbourDistrictId : std::vector<int32_t>{})
                if (!w.district(n)) explored.push_back(n);
    }
    w.explored.insert(explored.begin(), explored.end());
    std::vector<int> prefix;
    if (data[3] != 0 && at(data[3] - 1u) != w.target) prefix.push_back(at(data[3] - 1u));

    std::vector<int> got = prefix;
    MapWalk::getShortestPathRecursively(*map, explored, start, w.target, got);
    const std::string where = " (from " + std::to_string(start) + " to " + std::to_string(w.target) + ", " +
                              std::to_string(explored.size()) + " explored of " + std::to_string(ids.size()) + ")";
    if (got.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), got.begin()))
        qbfuzz::fail("the walk changed the districts already on the way: " + listText(got) + where);
    const std::vector<int> walk(got.begin() + static_cast<std::ptrdiff_t>(prefix.size()), got.end());

    // A real path of the fewest steps, or none exactly when there is no way.
    const int steps = fewestSteps(w, prefix, start);
    if (walk.empty() != (steps < 0))
        qbfuzz::fail("the walk " + listText(walk) + " where the fewest steps are " + std::to_string(steps) + where);
    if (!walk.empty()) {
        if (walk.front() != start || walk.back() != w.target)
            qbfuzz::fail("the walk " + listText(walk) + " does not run from the start to the target" + where);
        if (static_cast<int>(walk.size()) - 1 != steps)
            qbfuzz::fail("the walk " + listText(walk) + " is not of the fewest steps, " + std::to_string(steps) + where);
        std::unordered_set<int> seen(prefix.begin(), prefix.end());
        for (size_t i = 0; i + 1 < walk.size(); ++i) {
            const District* d = w.district(walk[i]);
            if (!d || !w.isExplored(walk[i]) || !seen.insert(walk[i]).second)
                qbfuzz::fail("the walk " + listText(walk) + " passes district " + std::to_string(walk[i]) +
                             ", unexplored, without a district, on the way or twice" + where);
            bool linked = false;
            for (int n : d->neighbourDistrictId) linked = linked || n == walk[i + 1];
            if (!linked)
                qbfuzz::fail("the walk " + listText(walk) + " steps from " + std::to_string(walk[i]) + " to " +
                             std::to_string(walk[i + 1]) + ", which it does not list" + where);
        }
    }

    // The same walk, ties included, as the search it replaced and as the recursion.
    const std::vector<int> stepwise = stepwiseReference(w, prefix, start);
    if (walk != stepwise)
        qbfuzz::fail("the walk " + listText(walk) + " where the former search walks " + listText(stepwise) + where);
    if (w.explored.size() <= 14) {
        std::vector<int> expected = prefix;
        if (recursion(w, start, expected) && expected != got)
            qbfuzz::fail("the walk " + listText(got) + " where the recursion walks " + listText(expected) + where);
    }
    return 0;
}
