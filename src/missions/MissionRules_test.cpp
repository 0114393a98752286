// The mission selection rules on real theme and map rows: listing per kind and the version
// window, the next theme after a finished last map, routes, tap checks, gift boxes, the
// strip's drag and button targets and the clip panel's offsets.
#include <gtest/gtest.h>

#include "MissionsFixture_test.h"
#include "missions/MissionRules.h"
#include "net/MissionAchievement.h"
#include "shell/AppVersionWindow.h"

namespace {

using namespace missionstest;
using MTT = MissionThemeType;

// Runs each test with a fixed app version, because the version window compares theme bounds with
// the global QB_Setting::APP_VERSION. The bounds in the theme rows below are chosen around 2.5.0.
class MissionRulesTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        // The version is a global shared with other tests, so it is kept here and put back in
        // TearDown.
        savedVersion_ = QB_Setting::APP_VERSION;
        QB_Setting::APP_VERSION = "2.5.0";
    }
    void TearDown() override {
        QB_Setting::APP_VERSION = savedVersion_;
        MissionsTest::TearDown();
    }
    // Reduces a list to its ids so that content and order are compared in one step. Entries are
    // dereferenced unchecked, which holds because the rules drop null rows.
    static std::vector<int> ids(const MissionRules::ThemeList& list) {
        std::vector<int> out;
        for (const auto& t : list) out.push_back(t->theme_id);
        return out;
    }
    // A map row with a path column ("" = no path list).
    static Value pathMap(int id, int themeId, const std::string& path, int difficulty = 1) {
        // The row is built without a path first; the column is then written as text, so "[104]" is
        // a list in string form.
        Value row = mapRow(id, themeId, difficulty, "");
        row["path"] = path;
        return row;
    }
    std::string savedVersion_;
};

TEST_F(MissionRulesTest, NormalListKeepsTheVersionWindowAndSortsStablyByOrder) {
    writeThemes({
        themeRow(1, 1, {{"order", 2}}),
        themeRow(2, 1, {{"order", 1}, {"min_app_ver", "2.5.0"}}),       // equal lower bound: listed
        themeRow(3, 1, {{"order", 3}, {"fadeout_app_ver", "2.5.0"}}),   // equal fade-out: not listed
        themeRow(4, 1, {{"order", 2}, {"min_app_ver", "2.5.1"}}),       // above the app: not listed
        themeRow(5, 1, {{"order", 2}, {"fadeout_app_ver", "2.5.0.1"}}), // fades out later: listed
        themeRow(6, 1, {{"order", 0}, {"min_app_ver", "x.y"}}),         // unreadable: no bound
        themeRow(7, 2, {{"order", 0}}),
        themeRow(8, 1, {{"order", 2}, {"min_app_ver", "2.5"}}),         // "2.5" ranks below "2.5.0"
    });
    auto list = MissionRules::themeListForKind(MTT::Normal, *localSettings->themeList, nullptr, {});
    ASSERT_TRUE(list);
    // Order 0 gives 6 and order 1 gives 2. Themes 1, 5 and 8 share order 2 and keep their table
    // order, while 4, which has that order too, falls to its lower bound.
    EXPECT_EQ(ids(*list), (std::vector<int>{6, 2, 1, 5, 8}));
    // The next-theme rule reads the same list again: the bound is reported once.
    std::shared_ptr<Theme> next;
    // Theme 6 has order 0 and leads nowhere; the call matters because it builds the Normal list,
    // and with it reads the "x.y" bound, once more.
    MissionRules::TryGetNextTheme(*localSettings->themeList, *localSettings->mapList, 6, 1, next);
    MissionRules::themeListForKind(MTT::Normal, *localSettings->themeList, nullptr, {});
    // The list has been built three times by now, so a count of 1 shows that repeated reads do not
    // repeat the message.
    EXPECT_EQ(logs.count("unreadable app version bound \"x.y\""), 1);
}

TEST_F(MissionRulesTest, VersionWindowIsOneRuleForEveryScreen) {
    // The lower bound is inclusive and the fade-out exclusive, and an empty or unreadable bound
    // does not restrict. Parts compare as numbers, so 1.10 lies above 1.2.0, and a shorter version
    // ranks below the same one with a trailing zero: app 1.2 misses a minimum of 1.2.0, and app
    // 1.3.0 is already past a fade-out of 1.3.
    struct Case {
        const char* app;
        const char* min;
        const char* fadeout;
        bool inside;
    } cases[] = {
        {"1.2.0", "", "", true},         {"1.2.0", "1.2", "", true},      {"1.2", "1.2.0", "", false},
        {"1.2.0", "", "1.2.0", false},   {"1.2.0", "", "1.10", true},     {"1.2.0", "bad", "1.3", true},
        {"1.2.0", "1.0", "bad", true},   {"1.3.0", "1.0", "1.3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppVersionWindow::contains(c.app, c.min, c.fadeout), c.inside) << c.app << " " << c.min << " " << c.fadeout;
}

TEST_F(MissionRulesTest, SpecialKindsListWeeklyAndTimeLimitInTableOrderWithTheSpecialThemeFirst) {
    // Theme 12 faded out at 1.0, far below the app's 2.5.0, and is still expected, which shows
    // that the window does not apply to these kinds. It also stands before 11, so sorting by id
    // would fail the test.
    writeThemes({themeRow(1, 1), themeRow(12, 4, {{"fadeout_app_ver", "1.0"}}), themeRow(11, 2), themeRow(13, 3),
                 themeRow(14, 5)});
    // This theme is not in the table, so its place in the result can come from the argument alone.
    auto special = std::make_shared<Theme>();
    special->theme_id = 99;
    for (MTT kind : {MTT::Weekly, MTT::Special, MTT::TimeLimit}) {
        auto list = MissionRules::themeListForKind(kind, *localSettings->themeList, special, {});
        ASSERT_TRUE(list);
        EXPECT_EQ(ids(*list), (std::vector<int>{99, 12, 11}));
    }
    auto plain = MissionRules::themeListForKind(MTT::Special, *localSettings->themeList, nullptr, {});
    EXPECT_EQ(ids(*plain), (std::vector<int>{12, 11}));
    // None keeps the previous list; a kind without a list gives none.
    auto previous = MissionRules::themeListForKind(MTT::None, *localSettings->themeList, nullptr, *plain);
    EXPECT_EQ(ids(*previous), (std::vector<int>{12, 11}));
    // Special_Locked is a named kind and 42 is not, yet both must end in nullopt rather than in an
    // empty list.
    EXPECT_FALSE(MissionRules::themeListForKind(MTT::Special_Locked, *localSettings->themeList, nullptr, {}));
    EXPECT_FALSE(MissionRules::themeListForKind(static_cast<MTT>(42), *localSettings->themeList, nullptr, {}));
}

TEST_F(MissionRulesTest, LastStageIsTheHighestIdMapOfTheDifficulty) {
    // The rows are out of id order, so taking the last row of the table instead of the highest id
    // would pick 102. Map 150 has the highest id of the theme but belongs to difficulty 2.
    writeMaps({mapRow(103, 1, 1, ""), mapRow(101, 1, 1, ""), mapRow(102, 1, 1, ""), mapRow(150, 1, 2, "")});
    const auto& maps = *localSettings->mapList;
    EXPECT_TRUE(MissionRules::checkIfLastStage(maps, 1, 103, 1));
    EXPECT_FALSE(MissionRules::checkIfLastStage(maps, 1, 102, 1));
    EXPECT_FALSE(MissionRules::checkIfLastStage(maps, 1, 150, 1));
    EXPECT_TRUE(MissionRules::checkIfLastStage(maps, 1, 150, 2));
    // A theme without maps of that difficulty has no last stage.
    EXPECT_FALSE(MissionRules::checkIfLastStage(maps, 1, 103, 3));
    // Theme 2 has no maps at all, and map id 0 must not pass as a match for the missing last map.
    EXPECT_FALSE(MissionRules::checkIfLastStage(maps, 2, 0, 1));
}

TEST_F(MissionRulesTest, NextThemeNeedsTheWindowAvailabilityAndAMapOfTheDifficulty) {
    writeThemes({
        themeRow(1, 1, {{"order", 1}}),
        themeRow(2, 1, {{"order", 2}}),                               // next of 1, available
        themeRow(3, 1, {{"order", 3}}),                               // next of 2, locked behind map 999
        themeRow(4, 1, {{"order", 4}, {"min_app_ver", "9.0"}}),       // next of 3, outside the window
        themeRow(5, 1, {{"order", 0}}),                               // order 0 never leads on
        themeRow(6, 1, {{"order", 5}}),                               // no map of difficulty 1
        themeRow(7, 1, {{"order", 6}}),
    });
    // Map 301 requires map 999, which is what locks theme 3 until the test completes it further
    // down.
    writeMaps({mapRow(101, 1, 1, ""), mapRow(201, 2, 1, ""), mapRow(301, 3, 1, R"({"map": [999]})"),
               mapRow(401, 4, 1, ""), mapRow(501, 5, 1, ""), mapRow(601, 6, 2, ""), mapRow(602, 6, 1, R"({"map": [777]})"),
               mapRow(701, 7, 1, "")});
    const auto& themes = *localSettings->themeList;
    const auto& maps = *localSettings->mapList;
    // The answer and the theme given back are checked separately, because a false answer may still
    // come with a theme. From 2 the follower 3 is found but locked. From 3 the wanted order 4
    // belongs to a theme outside the window, so nothing comes back. From 1 at difficulty 2 the
    // follower 2 is given back, but it has no map of that difficulty.
    struct Case {
        int themeId;
        int difficulty;
        bool found;
        int nextId;  // 0: none given back
    } cases[] = {
        {1, 1, true, 2}, {2, 1, false, 3}, {3, 1, false, 0}, {5, 1, false, 0}, {6, 1, true, 7}, {7, 1, false, 0},
        {1, 2, false, 2}, {42, 1, false, 0},
    };
    for (const auto& c : cases) {
        // A fresh pointer for each case, so that nextId 0 really means nothing was given back.
        std::shared_ptr<Theme> next;
        EXPECT_EQ(MissionRules::TryGetNextTheme(themes, maps, c.themeId, c.difficulty, next), c.found) << c.themeId;
        EXPECT_EQ(next ? next->theme_id : 0, c.nextId) << c.themeId;
    }
    // Meets the condition of map 301, so the same question about theme 2 that was refused above
    // now succeeds.
    complete(999);
    std::shared_ptr<Theme> next;
    EXPECT_TRUE(MissionRules::TryGetNextTheme(themes, maps, 2, 1, next));
    // A next theme with only a difficulty-2 map is not available, whatever the difficulty asked.
    writeMaps({mapRow(601, 6, 1, ""), mapRow(701, 7, 2, "")});
    // Map 701 does have difficulty 2, so the map check would pass and the refusal comes from
    // availability. The list is read through localSettings again because `maps` was bound before
    // the rows were rewritten.
    EXPECT_FALSE(MissionRules::TryGetNextTheme(themes, *localSettings->mapList, 6, 2, next));
    EXPECT_EQ(next ? next->theme_id : 0, 7);
}

TEST_F(MissionRulesTest, IslandToOpenFollowsTheNextThemeOnlyAfterTheDisplayedOne) {
    writeThemes({themeRow(1, 1, {{"order", 1}}), themeRow(2, 1, {{"order", 2}})});
    writeMaps({mapRow(101, 1, 1, ""), mapRow(102, 1, 1, ""), mapRow(201, 2, 1, "")});
    const auto& themes = *localSettings->themeList;
    const auto& maps = *localSettings->mapList;
    // Map 102 is the last of theme 1, whose follower has order 2 and a difficulty 1 map. Map 101
    // is not the last, so the next line expects 0.
    EXPECT_EQ(MissionRules::nextThemeIdAfter(themes, maps, 1, 102), 2);
    EXPECT_EQ(MissionRules::nextThemeIdAfter(themes, maps, 1, 101), 0);
    // Ids of -1 match no row, so the rule ends at the last-stage check.
    EXPECT_EQ(MissionRules::nextThemeIdAfter(themes, maps, -1, -1), 0);

    // The islands are offered from left to right, so the position of the next theme relative to
    // the displayed one decides the outcome.
    struct Case {
        std::vector<int> placed;
        int display, next, opened;  // index into placed, -1 none
    } cases[] = {
        {{1, 2}, 1, 2, 1},   // the following island opens
        {{2, 1}, 1, 2, 1},   // the next island stands before: the displayed one opens
        {{1, 3}, 1, 2, 0},   // no island for the next theme
        {{1, 2}, 1, 0, 0},   // not the last map
        {{1, 2}, -1, 0, -1}, // nothing to open
        {{3, 2}, 1, 2, -1},  // the displayed theme has no island: the next does not lead either
    };
    for (const auto& c : cases) {
        // Each case needs its own chooser, since the index and the active flag last as long as the
        // object.
        MissionRules::IslandToOpen pick(c.display, c.next);
        // The result of offer is not needed here; the last accepted index is what counts.
        for (size_t i = 0; i < c.placed.size(); ++i) pick.offer(c.placed[i], static_cast<int>(i));
        EXPECT_EQ(pick.index(), c.opened) << c.display << " -> " << c.next;
    }
}

TEST_F(MissionRulesTest, IslandMapsUseTheSelectedDifficultyOnlyForNormalThemes) {
    writeThemes({themeRow(1, 1), themeRow(2, 2)});
    writeMaps({mapRow(101, 1, 1, ""), mapRow(102, 1, 2, ""), mapRow(201, 2, 1, ""), mapRow(202, 2, 2, "")});
    // Both calls ask for difficulty 2. The Normal theme answers with its difficulty 2 map, while
    // the theme of type 2 falls back to its difficulty 1 map 201.
    auto normalHard = MissionRules::islandMaps(*localSettings->mapList, *theme(1), 2);
    ASSERT_EQ(normalHard.size(), 1u);
    EXPECT_EQ(normalHard[0]->map_id, 102);
    auto weekly = MissionRules::islandMaps(*localSettings->mapList, *theme(2), 2);
    ASSERT_EQ(weekly.size(), 1u);
    EXPECT_EQ(weekly[0]->map_id, 201);
}

TEST_F(MissionRulesTest, RoutesLeadToTheNextNodeOrToEachPathEntryThatHasANode) {
    // Covers the two kinds of missing path: an empty string leaves the map without a path list,
    // while "[]" gives it a list with no entries.
    writeMaps({pathMap(101, 1, ""), pathMap(102, 1, "[104, 555, 103]"), pathMap(103, 1, "[]"), pathMap(104, 1, "[104]"),
               pathMap(105, 1, "")});
    const auto& nodes = *localSettings->mapList;
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(MissionRules::routeTargets(nodes, 0), (std::vector<int>{1}));
    // Entry 104 is the node at index 3, 555 has no node, and 103 is the node at index 2. The order
    // of the path is kept, not that of the nodes.
    EXPECT_EQ(MissionRules::routeTargets(nodes, 1), (std::vector<int>{3, -1, 2}));
    EXPECT_TRUE(MissionRules::routeTargets(nodes, 2).empty());  // a path with an empty list: no route
    EXPECT_EQ(MissionRules::routeTargets(nodes, 3), (std::vector<int>{-1}));  // to itself
    EXPECT_EQ(MissionRules::routeTargets(nodes, 4), (std::vector<int>{-1}));  // the last node
    // An index past the five nodes gives no routes at all, unlike the last node, which gives one
    // route without a target.
    EXPECT_TRUE(MissionRules::routeTargets(nodes, 9).empty());
    // Three nodes appear at 0, 0.05 and 0.10 s, their routes 0.05 s later.
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(MissionRules::nodeAppearTime(k), 0.05f * k);
        EXPECT_FLOAT_EQ(MissionRules::routeAppearTime(k), 0.05f * (k + 1));
    }
}

TEST_F(MissionRulesTest, MapTapChecksRunInOrder) {
    using T = MissionRules::MapTap;
    // Several cases satisfy more than one check, so they fix the order as well. The open dialog
    // wins although the energy would suffice, and energy 3 of maximum 10 against cost 12 asks for
    // the popup, not for a purchase. Energy 5 at cost 5 and a cost of 0 both open.
    struct Case {
        bool dialog;
        int maxEnergy, energy, cost;
        T result;
    } cases[] = {
        {true, 10, 10, 5, T::Ignored},      {false, 10, 10, 12, T::NoEnergyPopup}, {false, 10, 3, 12, T::NoEnergyPopup},
        {false, 10, 4, 5, T::BuyEnergy},    {false, 10, 5, 5, T::Open},            {false, 10, 10, 0, T::Open},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissionRules::mapTapDecision(c.dialog, c.maxEnergy, c.energy, c.cost), c.result) << c.cost;
}

TEST_F(MissionRulesTest, GiftBoxTurnsAllClaimedOnlyWhenEveryEntryIsUnlockedAndClaimed) {
    // Sets the two flags independently, so an entry can be locked, waiting or claimed.
    auto achi = [](bool unlocked, bool claimed) {
        auto a = std::make_shared<MissionAchievement>();
        a->unlocked = unlocked;
        a->claimed = claimed;
        return a;
    };
    // The third case separates the two flags: one entry is claimed and the other still locked, so
    // nothing waits but not everything is claimed. An empty list has nothing waiting and nothing
    // unclaimed, so both are true.
    struct Case {
        MissionRules::AchievementList list;
        bool clearShake, allClaimed;
    } cases[] = {
        {{achi(true, true), achi(true, true)}, true, true},
        {{achi(true, true), achi(true, false)}, false, false},
        {{achi(true, true), achi(false, false)}, true, false},
        {{}, true, true},
    };
    for (const auto& c : cases) {
        auto s = MissionRules::giftBoxAfterClaim(c.list);
        EXPECT_EQ(s.clearShake, c.clearShake);
        EXPECT_EQ(s.allClaimed, c.allClaimed);
    }
}

TEST_F(MissionRulesTest, DragsAndButtonsStayInsideTheStrip) {
    // The screen is 1000 wide and the strip has five islands, so a drag needs at least 330.
    // Dragging right leads to the lower index, dragging left to the higher one, and at index 0 or
    // 4 an outward drag stays put.
    struct Case {
        float dragX;
        int selected, target;
    } cases[] = {
        {300, 2, 2},   {-300, 2, 2},  {330, 2, 1},  {-330, 2, 3},
        {500, 0, 0},   {-500, 4, 4},  {-500, 0, 1}, {500, 4, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissionRules::dragTarget(c.dragX, 1000, c.selected, 5), c.target) << c.dragX << " " << c.selected;
    // Steps beyond either end stop at the end, and an empty strip gives -1 because no index would
    // be valid.
    EXPECT_EQ(MissionRules::scrollTarget(0, -1, 5), 0);
    EXPECT_EQ(MissionRules::scrollTarget(4, 1, 5), 4);
    EXPECT_EQ(MissionRules::scrollTarget(2, 1, 5), 3);
    EXPECT_EQ(MissionRules::scrollTarget(0, 1, 0), -1);
}

TEST_F(MissionRulesTest, ClipOffsetsAroundTheLayoutWidth) {
    // The widths surround the layout width of 1090, where the formula changes from the whole
    // difference to half of it. At 1091 the half of 1 truncates to 0, and 1089 and 1092 give the
    // same offsets by different branches.
    struct Case {
        int screenW;
        int width, left, right;
    } cases[] = {
        {1089, 1089, 1, -1}, {1090, 1090, 0, 0}, {1091, 1091, 0, 0}, {1092, 1092, 1, -1},
        {1095, 1095, 2, -2}, {800, 800, 290, -290},
    };
    for (const auto& c : cases) {
        // Equal UI and screen heights make the scale 1, so the screen width reaches the offset
        // rule unchanged.
        auto o = MissionRules::clipOffsets(640, c.screenW, 640);
        EXPECT_EQ(o.width, c.width);
        EXPECT_EQ(o.height, 640);
        EXPECT_EQ(o.left, c.left) << c.screenW;
        EXPECT_EQ(o.right, c.right) << c.screenW;
    }
    // The UI's height scales the screen: 1280 x 720 pixels at 640 UI units is 1138 wide.
    auto scaled = MissionRules::clipOffsets(640, 1280, 720);
    EXPECT_EQ(scaled.width, 1138);  // 1137.8 rounded up
    // Half of 1138 - 1090 = 48.
    EXPECT_EQ(scaled.left, 24);
    EXPECT_EQ(scaled.right, -24);
}

TEST_F(MissionRulesTest, StoredExplorationReadsFloatsAndZeroForAnythingElse) {
    explore(101, 99.5f);
    // Stores text under the key that the rule derives from map id 102, so the value is found but
    // cannot be converted.
    UserDefaultGManager::GetInstance()->Save(std::string("lots"), "102", UserDefaultFileType::MapExploration);
    EXPECT_FLOAT_EQ(MissionRules::storedMapExploration(101), 99.5f);
    EXPECT_FLOAT_EQ(MissionRules::storedMapExploration(102), 0.0f);
    // Nothing was stored for map 103. It reads 0 like the malformed 102, and the log checks below
    // tell the two apart: an error for 102 and silence for 103.
    EXPECT_FLOAT_EQ(MissionRules::storedMapExploration(103), 0.0f);
    EXPECT_TRUE(logs.contains("exploration of map 102 is no number", engine::LogLevel::Error));
    EXPECT_FALSE(logs.contains("exploration of map 103"));
}

}  // namespace
