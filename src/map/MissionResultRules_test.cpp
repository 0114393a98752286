// The mission result screen's rules on their own: taps per stage, where leaving leads, the
// title and its layout, the damage record, the count-ups, level stacks with their fills,
// reward rows and the challenge reveal.
#include "map/MissionResultRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "EngineFixture.h"
#include "platform/engine/Random.h"

namespace {

using ResultRules = MissionResultRules;
using ResultTap = ResultRules::TapAction;

// The body is empty because the test base class supplies everything the cases use, among them the
// captured log that the level and reveal tests read as `logs`.
class MissionResultRulesTest : public qbtest::EngineTest {};

// Each row gives the six arguments of tap and the four fields expected back. A leaving tap also
// moves the stage number on: leaving from the items gives 3, the same number as kChallengeStage,
// so only the action tells a way out from an entered challenge stage.
TEST_F(MissionResultRulesTest, TapsMoveOnOnlyOnceTheStageHasShownAndFollowTheStageTable) {
    struct Case {
        const char* name;
        int stage;
        // The flags stand in the argument order of tap, and the rows are filled by position, so a
        // new flag has to be put in the same place in the struct, in each row and in the call
        // below.
        bool done, cells, challenge, challengeCells, pending;
        ResultTap action;
        int after;
        bool clears, hidesCoins;
    };
    const Case cases[] = {
        {"a tap during any transition only fast-forwards", ResultRules::kGameResultStage, false, true, false, true, false, ResultTap::None, 0, false, false},
        {"game result -> coins", ResultRules::kGameResultStage, true, false, false, true, false, ResultTap::ShowCoinsAndExp, 1, false, false},
        {"coins with cells -> items", ResultRules::kCoinsAndExpStage, true, true, false, true, false, ResultTap::ShowItemsAndHeroes, 2, false, false},
        {"coins without cells leaves silently at stage 4", ResultRules::kCoinsAndExpStage, true, false, false, true, false, ResultTap::Leave, 4, true, true},
        {"items leave silently and clear the challenge", ResultRules::kItemAndHeroStage, true, true, false, true, false, ResultTap::Leave, 3, true, false},
        {"items with a met challenge -> challenge", ResultRules::kItemAndHeroStage, true, true, true, true, false, ResultTap::ShowChallenge, 3, false, false},
        {"coins without cells, met challenge -> challenge", ResultRules::kCoinsAndExpStage, true, false, true, true, false, ResultTap::ShowChallenge, 3, false, true},
        {"items, a met challenge without rewards to pick -> the way out", ResultRules::kItemAndHeroStage, true, true, true, false, false, ResultTap::Leave, 3, true, false},
        {"coins without cells, a met challenge without rewards -> the way out", ResultRules::kCoinsAndExpStage, true, false, true, false, false, ResultTap::Leave, 4, true, true},
        {"the challenge before its reveal refuses to leave", ResultRules::kChallengeStage, true, true, true, true, true, ResultTap::None, 3, false, false},
        {"the challenge after its reveal leaves with the sound", ResultRules::kChallengeStage, true, true, true, true, false, ResultTap::LeaveWithSound, 4, false, false},
        {"later taps leave again, one stage further", 4, true, false, false, false, false, ResultTap::LeaveWithSound, 5, false, false},
    };
    // The rows are independent since tap is static and takes its whole state as arguments. EXPECT
    // goes on after a failure, so the trace is what names the row that failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = ResultRules::tap(c.stage, c.done, c.cells, c.challenge, c.challengeCells, c.pending);
        EXPECT_EQ(t.action, c.action);
        EXPECT_EQ(t.stageAfter, c.after);
        // The challenge success is cleared just in the rows that end in Leave. Entering the
        // challenge stage has to keep it, and LeaveWithSound leaves it alone.
        EXPECT_EQ(t.clearChallengeSuccess, c.clears);
        // True in the three coins rows without cells, where the item stage is skipped. With cells
        // the flag stays false, as ShowItemsAndHeroes itself stands for hiding the coins.
        EXPECT_EQ(t.hideCoinsPart, c.hidesCoins);
    }
}

TEST_F(MissionResultRulesTest, LeavingGoesToTheGoddessTheAddFriendScreenOrTheDownloadScene) {
    using LeaveTo = ResultRules::LeaveTo;
    // Builds an input by position: tutorial record, finished battle, phase, lender, friend status,
    // stage-battle checkpoint. Keep this order in mind when adding a row, as five of the six are
    // plain bools or ints that convert without a warning.
    auto in = [](bool tuto, bool battle, const char* phase, bool lender, int status, bool stage) {
        ResultRules::LeaveInput i;
        i.hasTutorial = tuto;
        i.finishedBattle = battle;
        i.currentPhase = phase;
        i.hasLender = lender;
        i.lenderFriendStatus = status;
        i.finishStageBattleTuto = stage;
        return i;
    };
    struct Case {
        const char* name;
        ResultRules::LeaveInput input;
        LeaveTo to;
    };
    // The first five rows each change one input of the "stranger" row and fall back to the
    // download scene, which shows that each of those inputs is needed for AddFriend. The first
    // 5.15 row would also qualify for AddFriend, so it fixes that the goddess dialog is decided
    // first.
    const Case cases[] = {
        {"a lender who is a friend", in(true, true, "7", true, 1, true), LeaveTo::DownloadScene},
        {"a lender already invited", in(true, true, "7", true, 2, true), LeaveTo::DownloadScene},
        {"a lender inviting", in(true, true, "7", true, 3, true), LeaveTo::DownloadScene},
        {"no borrowed hero", in(true, true, "7", false, 0, true), LeaveTo::DownloadScene},
        {"the stage-battle checkpoint unfinished", in(true, true, "7", true, 0, false), LeaveTo::DownloadScene},
        {"a stranger after the checkpoint", in(true, true, "7", true, 0, true), LeaveTo::AddFriend},
        {"phase 5.15 after the first battle", in(true, true, "5.15", true, 0, true), LeaveTo::GoddessDialog},
        {"phase 5.15 before the first battle", in(true, false, "5.15", false, 0, false), LeaveTo::DownloadScene},
        {"phase 5.15 without a tutorial record", in(false, true, "5.15", false, 0, false), LeaveTo::DownloadScene},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResultRules::leaveTo(c.input), c.to);
    }
}

TEST_F(MissionResultRulesTest, TitleLayoutRecordAndDigits) {
    EXPECT_EQ(ResultRules::title(std::nullopt, "Forest"), "Forest");
    EXPECT_EQ(ResultRules::title(std::string("Weekly"), "Forest"), "Weekly-Forest");
    // Without completed achievements the two remaining parts sit evenly around the centre at -200
    // and 200. With some, three parts share the width, so the other two move right. The positions
    // are whole numbers, which a float holds exactly, so plain equality is enough.
    const auto none = ResultRules::titleLayout(0);
    EXPECT_FALSE(none.achievementShown);
    EXPECT_EQ(none.requirementX, -200);
    EXPECT_EQ(none.explorationX, 200);
    const auto some = ResultRules::titleLayout(2);
    EXPECT_TRUE(some.achievementShown);
    EXPECT_EQ(some.achievementX, -355);
    EXPECT_EQ(some.requirementX, 0);
    EXPECT_EQ(some.explorationX, 280);
    // An equal value is not a new record, so a repeated best hit is not written again, and a
    // battle without damage sets no record over a stored 0.
    EXPECT_FALSE(ResultRules::isNewDamageRecord(500, 500));
    EXPECT_TRUE(ResultRules::isNewDamageRecord(500, 501));
    EXPECT_TRUE(ResultRules::isNewDamageRecord(0, 1));
    EXPECT_FALSE(ResultRules::isNewDamageRecord(0, 0));
    // The sizes lie on both sides of each step. 8 / 8.1 is just under 1 and stays at 0, while 9 /
    // 8.1 = 1.11 rounds down to 1 and gives -50. Dividing by 8 instead would already move a full
    // row of 8 down.
    const std::pair<int, float> digitY[] = {{2, 0}, {8, 0}, {9, -50}, {16, -50}, {17, -100}, {24, -100}, {25, -150}};
    for (auto [size, y] : digitY) EXPECT_EQ(ResultRules::blockDigitY(size), y) << size;
    EXPECT_EQ(ResultRules::decimalDigits(0), 1);
    EXPECT_EQ(ResultRules::decimalDigits(9), 1);
    EXPECT_EQ(ResultRules::decimalDigits(10), 2);
    EXPECT_EQ(ResultRules::decimalDigits(123456), 6);
}

// For H = 1000 the first frame is a quarter of the way: 1000 × 2^-7.5 = 5.52, rounded up to 6.
// Halfway it is 1000 × 2^-5 = 31.25, shown as 32, so most of the climb falls in the last frames.
TEST_F(MissionResultRulesTest, CountUpsShowTheirValuesInOrderAndEndOnTheTotal) {
    // 0.125 s frames over 0.5 s: four ticks of ceil(H × 2^(10(t/d − 1))), then the end again.
    EXPECT_EQ(ResultRules::damageCountUp(1000, 0.125), (std::vector<int>{6, 32, 177, 1000, 1000}));
    // A highest damage of 0 gives one single value, not a run of equal zeros, whatever the frame
    // length.
    EXPECT_EQ(ResultRules::damageCountUp(0, 1.0 / 60), (std::vector<int>{0}));
    const auto slow = ResultRules::damageCountUp(1000, 1.0 / 60);
    EXPECT_EQ(slow.size(), 31u);  // 30 frames to reach the end, then the end again
    // Equal neighbours count as sorted, and they do occur: the first two frames give 1.23 and
    // 1.55, both rounded up to 2, and the end value stands there twice.
    EXPECT_TRUE(std::is_sorted(slow.begin(), slow.end()));
    // The larger count sets the number of ticks. The smaller counter stops at its own total, so
    // the 1 is repeated while the other goes on to 3.
    EXPECT_EQ(ResultRules::diceCountUp(3, 1), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_TRUE(ResultRules::diceCountUp(0, 0).empty());
    // Each row shows the lower of the tick number and its own count. At tick 2 the counts 2, 1 and
    // 3 give 2, 1 and 2. Counting starts at tick 1, so no row of zeros comes first.
    EXPECT_EQ(ResultRules::blockCountUp({2, 1, 3}), (std::vector<std::vector<int>>{{1, 1, 1}, {2, 1, 2}, {2, 1, 3}}));
    EXPECT_TRUE(ResultRules::blockCountUp({}).empty());
}

TEST_F(MissionResultRulesTest, APlayerGainAcrossTwoLevelsFillsThreeRowsWithTwoLevelUps) {
    const std::map<int, int> rows = {{1, 100}, {2, 200}, {3, 300}, {4, 400}};
    // Captures the table by reference, which holds because the table and the lookup both live to
    // the end of the test. A missing level gives no value, which is how the walk learns of a gap.
    auto rowExp = [&rows](int level) -> std::optional<int> {
        auto it = rows.find(level);
        return it == rows.end() ? std::nullopt : std::optional<int>(it->second);
    };
    // Now level 4 with 50; gained 50 + 300 + 150 from level 2 at 50 of 200.
    const auto stack = ResultRules::levelStack(4, 50, 500, rowExp, "player");
    EXPECT_EQ(stack.startLevel, 2);
    EXPECT_EQ(stack.startExp, 50);
    EXPECT_EQ(stack.rowLevels, (std::vector<int>{2, 3, 4}));
    EXPECT_FALSE(stack.stopped);
    const auto fill = ResultRules::playerFill(stack, 500);
    ASSERT_EQ(fill.size(), 3u);
    EXPECT_EQ(fill[0].from, 50);
    EXPECT_EQ(fill[0].to, 200);
    EXPECT_TRUE(fill[0].levelUp);
    // The time comes from the target, not from the distance covered: the bar moves only 150 from
    // 50 to 200, yet takes 0.8 × 200 / 200 seconds.
    EXPECT_DOUBLE_EQ(fill[0].seconds, 0.8);
    EXPECT_EQ(fill[1].from, 0);
    EXPECT_EQ(fill[1].to, 300);
    EXPECT_TRUE(fill[1].levelUp);
    EXPECT_EQ(fill[2].from, 0);
    EXPECT_EQ(fill[2].to, 50);
    EXPECT_FALSE(fill[2].levelUp);
    EXPECT_DOUBLE_EQ(fill[2].seconds, 0.8 * 50 / 400);
    EXPECT_DOUBLE_EQ(ResultRules::totalSeconds(fill), 0.8 + 0.8 + 0.1);
    // Within one level: one row from (exp − G) to exp.
    const auto one = ResultRules::playerFill(ResultRules::levelStack(3, 250, 100, rowExp, "player"), 100);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].from, 150);
    EXPECT_EQ(one[0].to, 250);
    EXPECT_FALSE(one[0].levelUp);
}

TEST_F(MissionResultRulesTest, LevelStacksStopAtLevelOneOrAMissingRowAndLogIt) {
    // The inner lambda outlives this call, so it takes its own copy of the set. Every level in the
    // set needs 100.
    auto only = [](std::set<int> levels) {
        return [levels](int level) -> std::optional<int> {
            if (!levels.count(level)) return std::nullopt;
            return 100;
        };
    };
    // Of the gain of 500, 10 lie in level 2 and 100 in level 1, which leaves 390 with no level to
    // go to. The start would be at -390 and is kept at 0, with both rows still in the stack.
    auto belowOne = ResultRules::levelStack(2, 10, 500, only({1, 2}), "player");
    EXPECT_TRUE(belowOne.stopped);
    EXPECT_EQ(belowOne.startLevel, 1);
    EXPECT_EQ(belowOne.startExp, 0);
    EXPECT_EQ(belowOne.rowLevels, (std::vector<int>{1, 2}));
    EXPECT_TRUE(logs.contains("below level 1", engine::LogLevel::Error));
    // Emptied so that the next log check can only be met by a line from the gap case.
    logs.clear();
    // 10 of the 150 lie in level 5 and the other 140 would need level 4, which has no row. The
    // start level therefore stays 5.
    auto gap = ResultRules::levelStack(5, 10, 150, only({5}), "player");
    EXPECT_TRUE(gap.stopped);
    EXPECT_EQ(gap.startLevel, 5);
    EXPECT_EQ(gap.startExp, 0);
    EXPECT_TRUE(logs.contains("no level row for level 4", engine::LogLevel::Error));
    // Without a row for the present level there is nothing to fill, even for a gain of 5 that fits
    // inside it. A caller has to check for an empty fill before it takes the last step.
    auto none = ResultRules::levelStack(7, 10, 5, only({}), "player");
    EXPECT_TRUE(none.rowExps.empty());
    EXPECT_TRUE(ResultRules::playerFill(none, 5).empty());
}

TEST_F(MissionResultRulesTest, TheFillNeverLevelsUpOutOfThePresentLevel) {
    auto table = [](std::map<int, int> rows) {
        return [rows](int level) -> std::optional<int> {
            auto it = rows.find(level);
            return it == rows.end() ? std::nullopt : std::optional<int>(it->second);
        };
    };
    std::map<int, int> capped;
    for (int level = 1; level < 99; ++level) capped[level] = 100 * level;
    capped[99] = 0;  // the level cap needs nothing more
    struct Case {
        const char* name;
        std::map<int, int> rows;
        int level, exp, gained;
        int levelUps;     // the level shown at the end is the start level plus these
        int startLevel;
        int endExp;       // where the last row ends
    };
    // In the cap row the end is 0 and not the 40 held, since the row needs 0. In the real climb 50
    // of the 250 lie in level 3 and the other 200 are exactly level 2's row, so it starts at 0 of
    // level 2. In the last case the walk goes back into level 98, from 9760 to 9800, and levels up
    // once.
    const Case cases[] = {
        {"a cap row that needs 0", {{1, 100}, {2, 200}, {3, 0}}, 3, 40, 40, 0, 3, 0},
        {"a gain beyond the whole table below", {{1, 100}, {2, 200}, {3, 300}}, 3, 50, 100000, 2, 1, 50},
        {"the present experience equals its row", {{1, 100}, {2, 200}, {3, 300}}, 2, 200, 200, 0, 2, 200},
        {"a real climb ends at the present experience", {{1, 100}, {2, 200}, {3, 300}}, 3, 50, 250, 1, 2, 50},
        {"at the level cap of the served table", capped, 99, 0, 40, 1, 98, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stack = ResultRules::levelStack(c.level, c.exp, c.gained, table(c.rows), "player");
        EXPECT_EQ(stack.startLevel, c.startLevel);
        const auto fill = ResultRules::playerFill(stack, c.gained);
        // ASSERT and not EXPECT, because back() on an empty vector is undefined and the checks
        // below call it.
        ASSERT_FALSE(fill.empty());
        int ups = 0;
        for (const auto& f : fill) ups += f.levelUp ? 1 : 0;
        EXPECT_EQ(ups, c.levelUps);
        EXPECT_EQ(stack.startLevel + ups, c.level) << "the level shown at the end is the player's";
        EXPECT_FALSE(fill.back().levelUp);
        EXPECT_EQ(fill.back().level, c.level);
        EXPECT_EQ(fill.back().to, c.endExp);
        const auto skill = ResultRules::skillFill(stack, c.gained, 0.5);
        EXPECT_FALSE(skill.back().levelUp) << "a skill bar keeps its level as well";
    }
}

TEST_F(MissionResultRulesTest, ASkillGainFillsEachLevelOverTheSameTime) {
    // Level 3 with 40 after +150, level 2 needing 200: from 90 / 200, up to 200, then 0 to 40.
    auto rowExp = [](int level) -> std::optional<int> { return level == 2 ? 200 : 300; };
    const auto stack = ResultRules::levelStack(3, 40, 150, rowExp, "skill");
    EXPECT_EQ(stack.startLevel, 2);
    EXPECT_EQ(stack.startExp, 90);
    const auto fill = ResultRules::skillFill(stack, 150, 0.5);
    ASSERT_EQ(fill.size(), 2u);
    EXPECT_EQ(fill[0].from, 90);
    EXPECT_EQ(fill[0].to, 200);
    EXPECT_TRUE(fill[0].levelUp);
    EXPECT_EQ(fill[1].from, 0);
    EXPECT_EQ(fill[1].to, 40);
    EXPECT_FALSE(fill[1].levelUp);
    // Two steps of 0.5 s each, although one covers 110 and the other 40. The step time of a skill
    // bar does not depend on the amount.
    EXPECT_DOUBLE_EQ(ResultRules::totalSeconds(fill), 1.0);
}

TEST_F(MissionResultRulesTest, RowsOfCellsAreFilledUpWithHiddenCells) {
    struct Case {
        int cells, perRow, rows, fillers;
    };
    // The fillers are rows × perRow less the cells: 6 cells at 5 per row need 2 rows with 10
    // places, so 4 are hidden. No cells give no row and so no fillers, and an exactly full row
    // gets none.
    const Case cases[] = {{0, 5, 0, 0}, {1, 4, 1, 3}, {4, 4, 1, 0}, {5, 5, 1, 0}, {6, 5, 2, 4}, {11, 5, 3, 4}};
    for (const auto& c : cases) {
        const auto r = ResultRules::packRows(c.cells, c.perRow);
        EXPECT_EQ(r.rows, c.rows) << c.cells << " per " << c.perRow;
        EXPECT_EQ(r.fillers, c.fillers) << c.cells << " per " << c.perRow;
    }
}

TEST_F(MissionResultRulesTest, TheRevealGivesThePickedCellTheDrawnRewardAndEveryOtherIndexOnce) {
    for (uint32_t seed : {1u, 7u, 99u, 12345u}) {
        // Seeds the random streams anew, so a failure can be repeated from the seed in its
        // message.
        engine::Random::resetForTests(seed);
        for (int picked = 0; picked < 5; ++picked) {
            const auto idx = ResultRules::revealIndexes(5, picked, 3, 5, engine::Random::presentation());
            ASSERT_TRUE(idx);
            EXPECT_EQ((*idx)[static_cast<size_t>(picked)], 3);
            std::vector<int> sorted = *idx;
            std::sort(sorted.begin(), sorted.end());
            // Sorted, the indexes must be 0 to 4 with none missing or doubled, whatever the random
            // order was.
            EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4})) << "seed " << seed << " picked " << picked;
        }
    }
    // The picked cell takes no draw: a single reward draws nothing.
    const auto draws = engine::Random::presentation().draws();
    const auto single = ResultRules::revealIndexes(1, 0, 0, 1, engine::Random::presentation());
    ASSERT_TRUE(single);
    EXPECT_EQ(*single, std::vector<int>{0});
    EXPECT_EQ(engine::Random::presentation().draws(), draws);
    // A scripted draw picks the position in the indexes left.
    engine::Random::presentation().script({1, 0});
    // The picked cell 1 takes index 0, which leaves 1 and 2. Cell 0 draws position 1 and gets 2,
    // then cell 2 draws position 0 of what is left and gets 1.
    const auto scripted = ResultRules::revealIndexes(3, 1, 0, 3, engine::Random::presentation());
    ASSERT_TRUE(scripted);
    EXPECT_EQ(*scripted, (std::vector<int>{2, 0, 1}));
}

TEST_F(MissionResultRulesTest, ADrawnIndexOutsideTheListIsLoggedAndRevealsNothing) {
    // With 3 rewards the valid indexes are 0 to 2, so 3 is the first one past the end and -1 the
    // first one before it.
    EXPECT_FALSE(ResultRules::revealIndexes(3, 0, 3, 3, engine::Random::presentation()));
    EXPECT_FALSE(ResultRules::revealIndexes(3, 0, -1, 3, engine::Random::presentation()));
    EXPECT_TRUE(logs.contains("is not one of the 3 rewards", engine::LogLevel::Error));
    // Here the drawn index is valid and the picked position is not, which is refused in the same
    // way.
    EXPECT_FALSE(ResultRules::revealIndexes(3, -1, 0, 3, engine::Random::presentation()));
}

}  // namespace
