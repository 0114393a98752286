// The district walk's plain rules: the grid, depths and tile anchor, the node passes, the
// shortest walk and its tie order (against a direct transcription of the recursion), the
// tap and fight decisions, automatic mode's targets and the drag pick.
#include "map/MapWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <unordered_map>

#include "battle/InGameData.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Map.h"
#include "map/MapWalkReference_test.h"

namespace {

using WalkType = District::DistrictType;
using WalkIcon = UI_DistrictNode::DistrictIconType;

std::shared_ptr<District> walkDistrict(int id, WalkType type, std::vector<int32_t> neighbours) {
    auto d = std::make_shared<District>();
    d->districtId = id;
    d->type = type;
    d->neighbourDistrictId = std::move(neighbours);
    return d;
}

// An n x n lattice, ids row by row from 1, each linked to its grid neighbours in the order
// right, down, left, up; every district vacant.
std::shared_ptr<Map> walkLattice(int n) {
    auto map = std::make_shared<Map>();
    map->map_size = n;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const int id = r * n + c + 1;
            std::vector<int32_t> nb;
            if (c + 1 < n) nb.push_back(id + 1);
            if (r + 1 < n) nb.push_back(id + n);
            if (c > 0) nb.push_back(id - 1);
            if (r > 0) nb.push_back(id - n);
            map->districtDict[std::to_string(id)] = walkDistrict(id, WalkType::vacant, nb);
        }
    return map;
}

std::vector<int32_t> walkAll(int n) {
    std::vector<int32_t> ids;
    for (int i = 1; i <= n; ++i) ids.push_back(i);
    return ids;
}

// The recursion as the walk has always written it.
void walkTranscribed(const Map& map, const std::vector<int32_t>& explored, int startKey, int targetKey,
                     std::vector<int>& path) {
    auto neighbours = [&map](int key) -> const std::vector<int32_t>* {
        auto d = map.GetDistrict(std::to_string(key));
        return d ? &d->neighbourDistrictId : nullptr;
    };
    auto isExplored = [&explored](int key) { return std::find(explored.begin(), explored.end(), key) != explored.end(); };
    auto always = [] { return true; };
    walkreference::transcribed(startKey, targetKey, path, neighbours, isExplored, always);
}

bool walkHas(const std::vector<int>& v, int x) { return walkreference::holds(v, x); }

std::vector<int> walkPath(const Map& map, const std::vector<int32_t>& explored, int from, int to) {
    std::vector<int> path;
    MapWalk::getShortestPathRecursively(map, explored, from, to, path);
    return path;
}

// The walk search as it was before it measured distances once: the search graph rebuilt
// with a lookup per district, then a breadth-first search per neighbour at every step.
// Kept here as a second reference on graphs too large for the transcribed recursion.
void walkBreadthFirstReference(const Map& map, const std::vector<int32_t>& explored, int startKey, int targetKey,
                               std::vector<int>& path) {
    if (startKey == targetKey) {
        path.push_back(startKey);
        return;
    }
    if (walkHas(path, startKey)) return;
    std::unordered_map<int, int> index;
    std::vector<std::vector<int32_t>> neighbours;
    std::vector<char> isExplored;
    for (const auto& [key, district] : map.districtDict) {
        if (!district) continue;
        const int id = std::stoi(key);
        if (index.count(id)) continue;
        index[id] = static_cast<int>(neighbours.size());
        neighbours.push_back(district->neighbourDistrictId);
        isExplored.push_back(std::find(explored.begin(), explored.end(), id) != explored.end() ? 1 : 0);
    }
    auto slotOf = [&](int id) {
        auto it = index.find(id);
        return it == index.end() ? -1 : it->second;
    };
    std::vector<char> onPath(neighbours.size(), 0);
    for (int id : path)
        if (slotOf(id) >= 0) onPath[static_cast<size_t>(slotOf(id))] = 1;
    auto suffixLength = [&](int n) {
        if (n == targetKey) return 1;
        const int s = slotOf(n);
        if (s < 0 || onPath[static_cast<size_t>(s)] || !isExplored[static_cast<size_t>(s)]) return 0;
        std::vector<int> depth(neighbours.size(), 0);
        std::vector<int> queue{s};
        depth[static_cast<size_t>(s)] = 1;
        for (size_t head = 0; head < queue.size(); ++head) {
            const int v = queue[head];
            for (int m : neighbours[static_cast<size_t>(v)]) {
                if (m == targetKey) return depth[static_cast<size_t>(v)] + 1;
                const int w = slotOf(m);
                if (w < 0 || depth[static_cast<size_t>(w)] || onPath[static_cast<size_t>(w)] ||
                    !isExplored[static_cast<size_t>(w)])
                    continue;
                depth[static_cast<size_t>(w)] = depth[static_cast<size_t>(v)] + 1;
                queue.push_back(w);
            }
        }
        return 0;
    };
    std::vector<int> walk;
    int id = startKey;
    for (;;) {
        if (id == targetKey) {
            walk.push_back(id);
            break;
        }
        const int slot = slotOf(id);
        if (slot < 0 || onPath[static_cast<size_t>(slot)] || !isExplored[static_cast<size_t>(slot)]) return;
        onPath[static_cast<size_t>(slot)] = 1;
        std::vector<std::pair<int, int>> candidates;  // length, id
        for (int n : neighbours[static_cast<size_t>(slot)])
            if (const int length = suffixLength(n); length > 0) candidates.emplace_back(length, n);
        if (candidates.empty()) return;
        MapWalk::quickSortByLength(candidates, 0, static_cast<int>(candidates.size()) - 1,
                                   [](const std::pair<int, int>& c) { return c.first; });
        walk.push_back(id);
        id = candidates[0].second;
    }
    path.insert(path.end(), walk.begin(), walk.end());
}

// A random graph with what content can hold: ids without a district, self links, duplicate
// and one-way neighbours in any order; a random explored set, start, target and a path
// already on the way (never holding the target, as no caller's does).
struct WalkRandomCase {
    std::shared_ptr<Map> map;
    std::vector<int32_t> explored;
    int start = 0;
    int target = 0;
    std::vector<int> path;
};

WalkRandomCase walkRandomCase(std::mt19937& rng, int minDistricts, int maxDistricts, int linkPercent) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    WalkRandomCase c;
    c.map = std::make_shared<Map>();
    const int n = pick(minDistricts, maxDistricts);
    std::vector<std::vector<int32_t>> nb(static_cast<size_t>(n) + 1);
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b) {
            if (pick(0, 99) >= linkPercent) continue;
            const int kind = pick(0, 9);  // 0: a -> b only, 1: b -> a only, else both ways
            if (kind != 1) nb[static_cast<size_t>(a)].push_back(b);
            if (kind != 0) nb[static_cast<size_t>(b)].push_back(a);
        }
    for (int id = 1; id <= n; ++id) {
        auto& list = nb[static_cast<size_t>(id)];
        if (pick(0, 9) == 0) list.push_back(id);                   // a self link
        if (pick(0, 9) == 0 && !list.empty()) list.push_back(list[0]);  // a duplicate
        if (pick(0, 14) == 0) list.push_back(n + pick(1, 3));      // an id without a district
        std::shuffle(list.begin(), list.end(), rng);  // the list order decides ties
        if (pick(0, 19) == 0 && id != 1) continue;  // a neighbour id whose district is missing
        c.map->districtDict[std::to_string(id)] = walkDistrict(id, WalkType::vacant, list);
    }
    for (int id = 1; id <= n; ++id)
        if (pick(0, 99) < 80) c.explored.push_back(id);
    c.start = pick(1, n);
    c.target = pick(1, n + 1);
    if (pick(0, 4) == 0) {
        const int on = pick(1, n);
        if (on != c.target) c.path.push_back(on);
    }
    return c;
}

TEST(MapWalkGrid, MapSizeThreeGivesTwentyFivePointsKeysAndDepths) {
    ASSERT_EQ(MapWalk::gridPointCount(3), 25);
    std::vector<glm::vec3> points;
    for (int64_t key = 0; key < 25; ++key) points.push_back(MapWalk::gridPoint(key, 3).value());
    EXPECT_FALSE(MapWalk::gridPoint(25, 3));
    EXPECT_FALSE(MapWalk::gridPoint(-1, 3));
    EXPECT_EQ(MapWalk::districtGridKey(1, 3), 0);
    EXPECT_EQ(MapWalk::districtGridKey(5, 3), 12);
    EXPECT_EQ(MapWalk::districtGridKey(9, 3), 24);
    EXPECT_EQ(MapWalk::linkGridKey(1, 2, 3), 1);
    EXPECT_EQ(MapWalk::linkDepth(1, 2, 3), 9);
    EXPECT_EQ(MapWalk::districtDepth(1, 3), 6);
    EXPECT_EQ(MapWalk::districtDepth(2, 3), 12);
    // The isometric steps: a column to the lower right, a row to the upper right.
    EXPECT_NEAR(points[0].x, 0, 1e-4);
    EXPECT_NEAR(points[0].y, 0, 1e-4);
    EXPECT_NEAR(points[1].x, 176.473f, 0.01f);
    EXPECT_NEAR(points[1].y, -94.113f, 0.01f);
    EXPECT_NEAR(points[5].x, 176.473f, 0.01f);
    EXPECT_NEAR(points[5].y, 94.113f, 0.01f);
    // The link between 1 and 2 is half way between their points.
    const auto d2 = points[static_cast<size_t>(MapWalk::districtGridKey(2, 3))];
    EXPECT_NEAR(points[1].x, d2.x / 2, 0.01f);
    EXPECT_NEAR(points[1].y, d2.y / 2, 0.01f);
}

// Sizes from a hostile reply or save: a grid exists only while all its keys fit an int, a
// point is computed from its key (a point of the largest grid as fast as one of the
// smallest), and no district id, however far outside the grid, wraps into it.
TEST(MapWalkGrid, HostileSizesAndIdsNeverWrapAndOnlySizesWhoseKeysFitHaveAGrid) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int size;
        int64_t points;  // 0: no grid
    };
    const Case cases[] = {
        {kMin, 0}, {-1, 0}, {0, 0}, {1, 1}, {3, 25}, {5000, 9999LL * 9999},
        {23170, 46339LL * 46339}, {23171, 0}, {40000, 0}, {kMax, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(MapWalk::mapSizeFits(c.size), c.points > 0);
        EXPECT_EQ(MapWalk::gridPointCount(c.size), c.points);
        EXPECT_LE(c.points, int64_t{kMax}) << "every key of a grid fits an int";
        if (c.points == 0) {
            EXPECT_FALSE(MapWalk::gridPoint(0, c.size));
            EXPECT_EQ(MapWalk::districtGridKey(1, c.size), -1);
            EXPECT_EQ(MapWalk::linkGridKey(1, 2, c.size), -1);
            EXPECT_EQ(MapWalk::districtDepth(kMax, c.size), 0);
            EXPECT_EQ(MapWalk::linkDepth(kMin, kMax, c.size), 0);
            continue;
        }
        // The last point is the far corner: 2 (size - 1) rows and columns from the first.
        const int64_t n = 2 * int64_t{c.size} - 1;
        ASSERT_TRUE(MapWalk::gridPoint(c.points - 1, c.size));
        EXPECT_FALSE(MapWalk::gridPoint(c.points, c.size));
        EXPECT_EQ(MapWalk::districtGridKey(c.size * c.size, c.size), c.points - 1);
        const glm::vec3 corner = *MapWalk::gridPoint(c.points - 1, c.size);
        EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y));
        if (c.size > 1) {
            const glm::vec3 oneStep = *MapWalk::gridPoint(n + 1, c.size);  // row 1, column 1
            EXPECT_NEAR(glm::length(corner), glm::length(oneStep) * static_cast<float>(n - 1),
                        1e-3f * glm::length(corner));
        }
        // Ids past the district grid, zero and negative ones land outside the point grid.
        for (int id : {c.size * c.size + 1, 0, -1, kMax, kMin}) {
            SCOPED_TRACE(id);
            const int64_t key = MapWalk::districtGridKey(id, c.size);
            EXPECT_TRUE(key < 0 || key >= c.points) << key;
            EXPECT_FALSE(MapWalk::gridPoint(key, c.size));
            EXPECT_EQ(MapWalk::linkGridKey(id, id, c.size), key) << "a link's key is the midpoint of its ends";
        }
        EXPECT_GT(MapWalk::districtDepth(kMin, c.size), 0) << "clamped, not wrapped";
    }
}

TEST(MapWalkGrid, TileAnchorPutsTheCentrePointOnTheGridPoint) {
    const glm::vec2 a = MapWalk::tileAnchor(400, 300, 200, 100);
    EXPECT_FLOAT_EQ(a.x, 0);
    EXPECT_FLOAT_EQ(a.y, 50);
    int p = 0, q = 0;
    EXPECT_TRUE(MapWalk::parseLinkKey("12|13", p, q));
    EXPECT_EQ(p, 12);
    EXPECT_EQ(q, 13);
    EXPECT_FALSE(MapWalk::parseLinkKey("12-13", p, q));
    EXPECT_FALSE(MapWalk::parseLinkKey("x|2", p, q));
}

// 1 start - 2 battle - 3 vacant - 4 boss, 4 - 5 bosszone, 2 - 6 chest, 3 - 7 vacant.
struct PassMap {
    std::shared_ptr<Map> map = std::make_shared<Map>();
    std::shared_ptr<BossZone> zone = std::make_shared<BossZone>();
    MapWalk::PassNodes nodes;
    PassMap() {
        auto add = [&](int id, WalkType type, std::vector<int32_t> nb) { map->districtDict[std::to_string(id)] = walkDistrict(id, type, nb); };
        add(1, WalkType::start, {2});
        add(2, WalkType::battle_1, {1, 3, 6});
        add(3, WalkType::vacant, {2, 4, 7});
        add(4, WalkType::boss, {3, 5});
        add(5, WalkType::bosszone, {4});
        add(6, WalkType::chest, {2});
        add(7, WalkType::vacant, {3});
        zone->bossZoneDistrictList = {map->GetDistrict("4"), map->GetDistrict("5")};
        zone->bossHpDivideList = {0.5f, 0.5f};
        zone->currentBossDistrictId = 4;
        map->bossZoneList = {zone};
        for (const auto& [key, d] : map->districtDict) nodes[key].district = d;
    }
    const MapWalk::PassNode& node(int id) { return *nodes.get(std::to_string(id)); }
};

TEST(MapWalkPasses, NeighboursOfExploredDistrictsOpenWithTheirIconsAndLinksFollow) {
    PassMap m;
    MapWalk::districtPasses(*m.map, {1}, m.nodes);
    EXPECT_TRUE(m.node(1).enabled);
    EXPECT_EQ(m.node(1).icon, WalkIcon::Start);
    EXPECT_TRUE(m.node(2).enabled);
    EXPECT_EQ(m.node(2).icon, WalkIcon::Enemy);
    EXPECT_FALSE(m.node(3).enabled);
    EXPECT_EQ(m.node(3).icon, WalkIcon::Null);
    EXPECT_EQ(m.node(6).icon, WalkIcon::Chest_Close);
    // A link beside an explored district opens; one between two unexplored stays shut.
    EXPECT_TRUE(MapWalk::linkEnabled("1|2", m.nodes));
    EXPECT_FALSE(MapWalk::linkEnabled("3|7", m.nodes));
    EXPECT_FALSE(MapWalk::linkEnabled("1|99", m.nodes)) << "a link to no node";

    // 2 explored: 3 becomes Normal; 2's own Enemy gives way to Explorated; an Enemy seen
    // again by the second pass is kept (no new change).
    MapWalk::districtPasses(*m.map, {1, 2}, m.nodes);
    EXPECT_EQ(m.node(3).icon, WalkIcon::Normal);
    EXPECT_EQ(m.node(2).icon, WalkIcon::Explorated);
    EXPECT_EQ(m.node(6).iconChanges, (std::vector<WalkIcon>{WalkIcon::Chest_Close})) << "the same icon is no change";
    // 3 explored: the boss district 4 gets no icon from the second pass.
    MapWalk::districtPasses(*m.map, {1, 2, 3}, m.nodes);
    EXPECT_TRUE(m.node(4).enabled);
    EXPECT_EQ(m.node(4).icon, WalkIcon::Null);
    EXPECT_EQ(m.node(7).icon, WalkIcon::Normal);
    // An explored chest adds the open icon after the closed one.
    MapWalk::districtPasses(*m.map, {1, 2, 3, 6}, m.nodes);
    EXPECT_EQ(m.node(6).iconChanges, (std::vector<WalkIcon>{WalkIcon::Chest_Close, WalkIcon::Chest_Open}));
}

TEST(MapWalkPasses, AZoneUnderWayOpensOnlyTheBossNeighboursOfTheLastFightAsBossZone) {
    PassMap m;
    m.zone->guessBossFailCount = 1;  // started, boss alive
    m.zone->previousGuessDistrictId = 4;
    MapWalk::districtPasses(*m.map, {1, 2, 3, 4, 5}, m.nodes);
    EXPECT_TRUE(m.node(4).enabled) << "the district of the last fight";
    EXPECT_TRUE(m.node(5).enabled);
    EXPECT_EQ(m.node(5).icon, WalkIcon::BossZone) << "from the third pass only";
    EXPECT_EQ(m.node(4).icon, WalkIcon::Explorated);

    // The last fight on 5: 4 is the boss neighbour now; 3 is explored, so it stays as it was.
    PassMap n;
    n.zone->guessBossFailCount = 1;
    n.zone->previousGuessDistrictId = 5;
    MapWalk::districtPasses(*n.map, {1, 2, 4, 5}, n.nodes);
    EXPECT_EQ(n.node(4).icon, WalkIcon::BossZone);
    EXPECT_TRUE(n.node(4).enabled);
    EXPECT_TRUE(n.node(5).enabled);
    // 3 is an unexplored neighbour of the zone: locked and blank while the zone is under way.
    EXPECT_FALSE(n.node(3).enabled);
    EXPECT_EQ(n.node(3).icon, WalkIcon::Null);

    // With the boss dead the zone no longer locks anything.
    PassMap dead;
    dead.zone->bossGetKilledCount = 2;
    dead.zone->previousGuessDistrictId = 5;
    MapWalk::districtPasses(*dead.map, {1, 2, 4, 5}, dead.nodes);
    EXPECT_TRUE(dead.node(3).enabled);
    EXPECT_EQ(dead.node(3).icon, WalkIcon::Normal);
}

TEST(MapWalkShortest, NoWalkOverAnUnexploredMiddleOneStepIntoANeighbourExploredOnlyPaths) {
    auto map = walkLattice(3);  // 1 2 3 / 4 5 6 / 7 8 9
    EXPECT_TRUE(walkPath(*map, {1}, 1, 3).empty()) << "2 is unexplored";
    EXPECT_EQ(walkPath(*map, {1}, 1, 2), (std::vector<int>{1, 2}));
    // Through explored districts only: 1 4 7 8 9 explored, 2 5 unexplored.
    EXPECT_EQ(walkPath(*map, {1, 4, 7, 8, 9}, 1, 9), (std::vector<int>{1, 4, 7, 8, 9}));
    EXPECT_EQ(walkPath(*map, {1, 4, 7, 8}, 1, 6), std::vector<int>{}) << "5 and 9 are unexplored";
    EXPECT_EQ(walkPath(*map, {1, 4, 7, 8}, 1, 9), (std::vector<int>{1, 4, 7, 8, 9})) << "the last step may enter";
    // The path already on the way is kept in front.
    std::vector<int> path{42};
    MapWalk::getShortestPathRecursively(*map, {1}, 1, 2, path);
    EXPECT_EQ(path, (std::vector<int>{42, 1, 2}));
}

TEST(MapWalkShortest, TiesGoToTheSecondOfTwoAndTheThirdOfThree) {
    auto square = walkLattice(2);  // 1 2 / 3 4; 1's neighbours: 2, 3
    EXPECT_EQ(walkPath(*square, walkAll(4), 1, 4), (std::vector<int>{1, 3, 4}));
    auto fan = std::make_shared<Map>();
    fan->districtDict["1"] = walkDistrict(1, WalkType::start, {2, 3, 4});
    for (int i = 2; i <= 4; ++i) fan->districtDict[std::to_string(i)] = walkDistrict(i, WalkType::vacant, {1, 5});
    fan->districtDict["5"] = walkDistrict(5, WalkType::end, {2, 3, 4});
    EXPECT_EQ(walkPath(*fan, walkAll(5), 1, 5), (std::vector<int>{1, 4, 5}));
    // The sort itself: equal keys are swapped.
    std::vector<std::vector<int>> two{{1}, {2}};
    MapWalk::quickSortByLength(two, 0, 1, [](const std::vector<int>& v) { return v.size(); });
    EXPECT_EQ(two[0], std::vector<int>{2});
}

TEST(MapWalkShortest, MatchesTheTranscribedRecursionOnRandomExploredSubgraphs) {
    auto map = walkLattice(5);
    std::mt19937 rng(20260);
    int compared = 0, found = 0;
    for (int round = 0; round < 60; ++round) {
        std::vector<int32_t> explored;
        for (int id = 1; id <= 25; ++id)
            if (std::uniform_int_distribution<int>(0, 99)(rng) < 70) explored.push_back(id);
        if (explored.empty()) continue;
        const int start = explored[std::uniform_int_distribution<size_t>(0, explored.size() - 1)(rng)];
        const int target = std::uniform_int_distribution<int>(1, 25)(rng);
        std::vector<int> expected;
        walkTranscribed(*map, explored, start, target, expected);
        EXPECT_EQ(walkPath(*map, explored, start, target), expected) << "round " << round;
        ++compared;
        if (!expected.empty()) ++found;
    }
    EXPECT_GT(compared, 50);
    EXPECT_GT(found, 20) << "the rounds must include real walks";
}

TEST(MapWalkShortest, MatchesTheTranscribedRecursionOnRandomGraphsWithManyTies) {
    std::mt19937 rng(7717);
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        const int n = std::uniform_int_distribution<int>(3, 11)(rng);
        auto map = std::make_shared<Map>();
        std::vector<std::vector<int32_t>> nb(static_cast<size_t>(n) + 1);
        for (int a = 1; a <= n; ++a)
            for (int b = a + 1; b <= n; ++b)
                if (std::uniform_int_distribution<int>(0, 99)(rng) < 35) {
                    nb[static_cast<size_t>(a)].push_back(b);
                    nb[static_cast<size_t>(b)].push_back(a);
                }
        for (int id = 1; id <= n; ++id) {
            auto& list = nb[static_cast<size_t>(id)];
            std::shuffle(list.begin(), list.end(), rng);  // the list order decides ties
            map->districtDict[std::to_string(id)] = walkDistrict(id, WalkType::vacant, list);
        }
        std::vector<int32_t> explored;
        for (int id = 1; id <= n; ++id)
            if (std::uniform_int_distribution<int>(0, 99)(rng) < 80) explored.push_back(id);
        const int start = std::uniform_int_distribution<int>(1, n)(rng);
        const int target = std::uniform_int_distribution<int>(1, n)(rng);
        std::vector<int> expected;
        walkTranscribed(*map, explored, start, target, expected);
        ASSERT_EQ(walkPath(*map, explored, start, target), expected) << "round " << round;
        if (expected.size() > 2) ++found;
    }
    EXPECT_GT(found, 50);
    // The whole 5 x 5 lattice explored, corner to corner and across.
    auto lattice = walkLattice(5);
    for (auto [from, to] : {std::pair{1, 25}, std::pair{5, 21}, std::pair{13, 1}}) {
        std::vector<int> expected;
        walkTranscribed(*lattice, walkAll(25), from, to, expected);
        EXPECT_EQ(walkPath(*lattice, walkAll(25), from, to), expected);
    }
}

// The search measures distances once and searches further only on ties; its answer is the
// recursion's on every graph content can hold.
TEST(MapWalkShortest, MatchesTheTranscribedRecursionOnThreeThousandRandomGraphs) {
    std::mt19937 rng(20261231);
    int found = 0, long_ = 0;
    for (int round = 0; round < 3000; ++round) {
        const WalkRandomCase c = walkRandomCase(rng, 4, 12, 35);
        std::vector<int> expected = c.path;
        walkTranscribed(*c.map, c.explored, c.start, c.target, expected);
        std::vector<int> got = c.path;
        MapWalk::getShortestPathRecursively(*c.map, c.explored, c.start, c.target, got);
        ASSERT_EQ(got, expected) << "round " << round;
        if (expected.size() > c.path.size()) ++found;
        if (expected.size() > c.path.size() + 3) ++long_;
    }
    EXPECT_GT(found, 1000) << "the rounds must include real walks";
    EXPECT_GT(long_, 150) << "and walks of several steps, where ties are met";
}

TEST(MapWalkShortest, MatchesTheFormerSearchOnLargerGraphsAndPartlyExploredLattices) {
    std::mt19937 rng(4242);
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        const WalkRandomCase c = walkRandomCase(rng, 20, 90, 7);
        std::vector<int> expected = c.path;
        walkBreadthFirstReference(*c.map, c.explored, c.start, c.target, expected);
        std::vector<int> got = c.path;
        MapWalk::getShortestPathRecursively(*c.map, c.explored, c.start, c.target, got);
        ASSERT_EQ(got, expected) << "round " << round;
        if (expected.size() > c.path.size() + 3) ++found;
    }
    EXPECT_GT(found, 60);
    // Lattices with holes: detours around unexplored districts, ties at every open step.
    auto lattice = walkLattice(14);
    found = 0;
    for (int round = 0; round < 60; ++round) {
        std::vector<int32_t> explored;
        for (int id = 1; id <= 196; ++id)
            if (std::uniform_int_distribution<int>(0, 99)(rng) < 75) explored.push_back(id);
        const int start = explored[std::uniform_int_distribution<size_t>(0, explored.size() - 1)(rng)];
        const int target = std::uniform_int_distribution<int>(1, 196)(rng);
        std::vector<int> expected;
        walkBreadthFirstReference(*lattice, explored, start, target, expected);
        ASSERT_EQ(walkPath(*lattice, explored, start, target), expected) << "round " << round;
        if (expected.size() > 8) ++found;
    }
    EXPECT_GT(found, 10);
    EXPECT_EQ(walkPath(*lattice, walkAll(196), 1, 196).size(), 27u);
}

TEST(MapWalkShortest, ANeighbourWithoutADistrictEndsOnlyItsBranch) {
    auto map = walkLattice(2);
    map->GetDistrict("1")->neighbourDistrictId = {77, 2};
    EXPECT_EQ(walkPath(*map, walkAll(4), 1, 2), (std::vector<int>{1, 2}));
    EXPECT_TRUE(walkPath(*map, walkAll(4), 1, 77).size() == 2u) << "a tap target is reached in one step";
    EXPECT_TRUE(walkPath(*map, walkAll(4), 77, 1).empty());
}

// The map's readers find a district by the text of its id, so a district whose key in the
// map data is written another way ("02", "+2") is one none of them finds: the walk passes
// it no more than the recursion does, and a second district of the same id under its own
// text is the one walked.
TEST(MapWalkShortest, ADistrictKeyedOtherThanByTheTextOfItsIdIsNoDistrictOfTheWalk) {
    struct Case {
        const char* key;
        bool alsoPlain;  // district 2 under "2" too, after the other key
        std::vector<int> walk;
    };
    const Case cases[] = {
        {"02", false, {}}, {"+2", false, {}}, {" 2", false, {}}, {"2 ", false, {}}, {"002", false, {}},
        {"02", true, {1, 2, 3}}, {"+2", true, {1, 2, 3}}, {"2", false, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key \"") + c.key + "\"" + (c.alsoPlain ? " and \"2\"" : ""));
        // A chain 1 - 2 - 3 read from map data; the other key's district 2 leads back only.
        auto district = [](Value neighbours, int type) {
            return Value{{"neighbour", std::move(neighbours)},
                         {"type", type},
                         {"ground", {{"asset_key", "ground_1"}, {"centerX", 0}, {"centerY", 0}}}};
        };
        Value districts = Value::object();
        districts["1"] = district(Value::array({2}), 1);
        districts[c.key] = district(c.alsoPlain ? Value::array({1}) : Value::array({1, 3}), 0);
        if (c.alsoPlain) districts["2"] = district(Value::array({1, 3}), 0);
        districts["3"] = district(Value::array({2}), 2);
        Map map;
        map.parsingMapData(Value{{"size", 3}, {"start", 1}, {"end", Value::array({3})}, {"district", districts}, {"link", Value::object()}},
                           Value::object());
        const std::vector<int32_t> explored = {1, 2, 3};
        std::vector<int> expected;
        walkTranscribed(map, explored, 1, 3, expected);
        EXPECT_EQ(expected, c.walk) << "the recursion";
        EXPECT_EQ(walkPath(map, explored, 1, 3), c.walk);
    }
}

// A first visit's bookkeeping, one rule for the walk and the tutorial's map: the share in
// single precision with halves to even, clamped; the percentage without start, end, next
// and the districts of a zone whose boss lives.
TEST(MapWalkFirstVisit, TheCoinShareAndTheExplorationPercentage) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Share {
        int pool;
        size_t districts;
        int coins;
    };
    for (const Share& k : {Share{100, 8, 12}, Share{3, 8, 0}, Share{4, 8, 0}, Share{12, 8, 2}, Share{20, 8, 2},
                           Share{28, 8, 4}, Share{5, 0, 0}, Share{-12, 8, -2},
                           Share{33554434, 2, 16777216},  // 2^25 + 2 is 2^25 in float
                           Share{kMax, 1, kMax}, Share{kMin, 1, kMin}, Share{kMax, 3, 715827904}}) {
        EXPECT_EQ(MapWalk::coinShare(k.pool, k.districts), k.coins) << k.pool << "/" << k.districts;
    }
    EXPECT_EQ(MapWalk::coinShareText(15), "Coin: +15");
    EXPECT_EQ(MapWalk::coinShareText(0), "Coin: 0");
    EXPECT_EQ(MapWalk::coinShareText(-3), "Coin: -3");

    // 1 start, 2..7 vacant, 8 end; 6 and 7 a zone.
    auto map = std::make_shared<Map>();
    for (int id = 1; id <= 8; ++id)
        map->districtDict[std::to_string(id)] =
            walkDistrict(id, id == 1 ? WalkType::start : id == 8 ? WalkType::end : WalkType::vacant, {});
    auto zone = std::make_shared<BossZone>();
    zone->bossZoneDistrictList = {map->GetDistrict("6"), map->GetDistrict("7")};
    zone->bossHpDivideList = {1.0f};
    map->bossZoneList.push_back(zone);
    ASSERT_FALSE(zone->isBossDead());
    struct Pct {
        std::vector<int32_t> explored;
        size_t countable;
        float pct;
    };
    for (const Pct& k : {Pct{{1, 2}, 6, 17}, Pct{{1, 2, 3}, 6, 33}, Pct{{1, 2, 3, 8}, 6, 33}, Pct{{2, 3, 6, 7}, 6, 33},
                         Pct{{2}, 8, 12}, Pct{{2, 3, 4}, 8, 38}, Pct{{2, 99}, 6, 17}, Pct{{2}, 0, 0}}) {
        EXPECT_FLOAT_EQ(MapWalk::explorationPercent(*map, k.explored, k.countable), k.pct) << k.explored.size();
    }
    zone->bossGetKilledCount = 1;
    ASSERT_TRUE(zone->isBossDead());
    EXPECT_FLOAT_EQ(MapWalk::explorationPercent(*map, {2, 3, 6, 7}, 6), 67);
}

TEST(MapWalkTaps, TheTapDecisionAndTheFightBeforeAWalk) {
    PassMap m;
    auto d = [&](int id) { return *m.map->GetDistrict(std::to_string(id)); };
    auto end = walkDistrict(9, WalkType::end, {});
    EXPECT_EQ(MapWalk::decideTap(true, 1, d(2)), MapWalk::TapAction::Ignore);
    EXPECT_EQ(MapWalk::decideTap(false, 9, *end), MapWalk::TapAction::ReachEnd);
    EXPECT_EQ(MapWalk::decideTap(false, 2, d(2)), MapWalk::TapAction::Stay);
    EXPECT_EQ(MapWalk::decideTap(false, 1, d(2)), MapWalk::TapAction::Walk);

    EXPECT_TRUE(MapWalk::arrivalStartsFight(*m.map, {1}, d(2)));
    EXPECT_FALSE(MapWalk::arrivalStartsFight(*m.map, {1, 2}, d(2))) << "explored";
    EXPECT_TRUE(MapWalk::arrivalStartsFight(*m.map, {1}, d(6)));
    EXPECT_FALSE(MapWalk::arrivalStartsFight(*m.map, {1}, d(3)));
    EXPECT_TRUE(MapWalk::arrivalStartsFight(*m.map, {1}, d(4))) << "an unexplored zone not started";
    m.zone->guessBossFailCount = 1;
    m.zone->previousGuessDistrictId = 4;
    EXPECT_FALSE(MapWalk::arrivalStartsFight(*m.map, {1}, d(5))) << "unexplored in a started zone";
    EXPECT_TRUE(MapWalk::arrivalStartsFight(*m.map, {4, 5}, d(5))) << "a new guess";
    EXPECT_FALSE(MapWalk::arrivalStartsFight(*m.map, {4, 5}, d(4))) << "the last guess";
    m.zone->bossGetKilledCount = 2;
    EXPECT_FALSE(MapWalk::arrivalStartsFight(*m.map, {4, 5}, d(5))) << "the boss is dead";
}

TEST(MapWalkAuto, FullExplorationGoesToTheFirstEndOtherwiseGuessNeighbourAndTheRest) {
    PassMap m;
    m.map->end_district_id_List = {7, 3};
    InGameData run;
    run.map = m.map;
    run.currentDistrictId = 2;
    run.exploratedDistrictIdList = {1, 2};
    std::vector<std::shared_ptr<District>> all;
    for (int id : {2, 3, 4, 5, 6, 7}) all.push_back(m.map->GetDistrict(std::to_string(id)));
    m.map->exploration = 100;
    auto plan = MapWalk::planAutoMove(run, all, m.nodes);
    ASSERT_TRUE(plan.endDistrict);
    EXPECT_EQ(*plan.endDistrict, 7);
    EXPECT_FALSE(plan.neighbour);
    EXPECT_TRUE(plan.rest.empty());

    m.map->exploration = 40;
    plan = MapWalk::planAutoMove(run, all, m.nodes);
    EXPECT_FALSE(plan.endDistrict);
    EXPECT_FALSE(plan.zoneGuess);
    ASSERT_TRUE(plan.neighbour);
    EXPECT_EQ(*plan.neighbour, 3);
    EXPECT_EQ(plan.rest, (std::vector<int>{3, 4, 5, 6, 7}));

    // In a zone under way, standing on 4 after a fight there: the guess is 5.
    m.zone->guessBossFailCount = 1;
    m.zone->previousGuessDistrictId = 4;
    run.currentBossZone = m.zone;
    run.currentDistrictId = 4;
    run.exploratedDistrictIdList = {1, 2, 3, 4, 5};
    plan = MapWalk::planAutoMove(run, all, m.nodes);
    ASSERT_TRUE(plan.zoneGuess);
    EXPECT_EQ(*plan.zoneGuess, 5);
}

TEST(MapWalkDrag, TheCurrentNodeCountsDoubleAndTiesKeepTheFirst) {
    const std::vector<glm::vec3> at{{0, 0, 0}, {10, 0, 0}, {30, 0, 0}};
    EXPECT_EQ(MapWalk::pickDragNode(at, -1, {4, 0, 0}), 0);
    EXPECT_EQ(MapWalk::pickDragNode(at, 0, {4, 0, 0}), 1) << "8 against 6";
    EXPECT_EQ(MapWalk::pickDragNode(at, -1, {5, 0, 0}), 0) << "equal distance: the first stays";
    EXPECT_EQ(MapWalk::pickDragNode(at, 1, {12, 0, 0}), 1) << "4 against 12";
    EXPECT_EQ(MapWalk::pickDragNode({}, -1, {0, 0, 0}), -1);
}

}  // namespace
