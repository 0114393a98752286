// The team rules: the whole-team selector's positions (the lowest empty one, a second tap
// takes a hero out, a full team refuses, hidden heroes lose theirs, a leader to confirm) and
// the team save's bookkeeping (edits per page, the team edited last, one save at a time, a
// reply that must name as many teams as were sent).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "heroes/HeroTeamRules.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"

namespace {

using Tap = HeroTeamRules::Positions::Tap;
using Roll = UserHeroTeam::JobRoll;

std::shared_ptr<UserHero> teamRulesHero(int32_t userHeroId) {
    auto h = std::make_shared<UserHero>();
    h->userHeroId = userHeroId;
    return h;
}

std::vector<int32_t> teamRulesIds(const HeroTeamRules::Positions& p) {
    std::vector<int32_t> out;
    for (int i = 0; i < HeroTeamRules::kPositions; ++i) out.push_back(p.at(i));
    return out;
}

TEST(HeroTeamRulesTest, ATapTakesTheLowestEmptyPositionOrTakesTheHeroOut) {
    struct Step {
        int32_t hero;
        Tap tap;
        int position;
        std::vector<int32_t> after;
    };
    const std::vector<Step> steps = {
        {11, Tap::Added, 0, {11, 0, 0, 0}},   {12, Tap::Added, 1, {11, 12, 0, 0}},
        {11, Tap::Removed, 0, {0, 12, 0, 0}}, {13, Tap::Added, 0, {13, 12, 0, 0}},
        {14, Tap::Added, 2, {13, 12, 14, 0}}, {15, Tap::Added, 3, {13, 12, 14, 15}},
        {16, Tap::Full, -1, {13, 12, 14, 15}}, {14, Tap::Removed, 2, {13, 12, 0, 15}},
        {16, Tap::Added, 2, {13, 12, 16, 15}},
    };
    HeroTeamRules::Positions p;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        int at = 99;
        EXPECT_EQ(p.tap(steps[i].hero, &at), steps[i].tap);
        EXPECT_EQ(at, steps[i].position);
        EXPECT_EQ(teamRulesIds(p), steps[i].after);
    }
    EXPECT_EQ(p.filled(), 4);
    EXPECT_EQ(p.positionOf(16), 2);
    EXPECT_EQ(p.positionOf(0), -1) << "an empty position is no hero's";
}

TEST(HeroTeamRulesTest, TheTeamsHeroesStandAtTheirRollsAndHiddenOnesLoseTheirPositions) {
    UserHeroTeam team;
    team.teamHeroDict[Roll::Leader] = teamRulesHero(5);
    team.teamHeroDict[Roll::Member_1] = teamRulesHero(5);  // listed twice: the first roll keeps it
    team.teamHeroDict[Roll::Member_2] = teamRulesHero(7);
    team.teamHeroDict[Roll::Member_3] = nullptr;
    team.teamHeroDict[Roll::Friend] = teamRulesHero(9);  // not a position of the team
    EXPECT_EQ(HeroTeamRules::positionOf(team, 7), 2);
    EXPECT_EQ(HeroTeamRules::positionOf(team, 5), 0);
    EXPECT_EQ(HeroTeamRules::positionOf(team, 9), -1);
    EXPECT_EQ(HeroTeamRules::jobRollOf(3), Roll::Member_3);

    HeroTeamRules::Positions p;
    p.takeTeam(team);
    EXPECT_EQ(teamRulesIds(p), (std::vector<int32_t>{5, 0, 7, 0}));
    EXPECT_TRUE(p.canConfirm());
    p.dropHidden([](int32_t id) { return id != 5; });
    EXPECT_EQ(teamRulesIds(p), (std::vector<int32_t>{0, 0, 7, 0}));
    EXPECT_FALSE(p.canConfirm()) << "no leader";
    EXPECT_EQ(p.filled(), 1);
    EXPECT_EQ(p.tap(8), Tap::Added);
    EXPECT_TRUE(p.canConfirm()) << "the next chosen hero leads";
    p.clear();
    EXPECT_EQ(p.filled(), 0);
}

TEST(HeroTeamRulesTest, TheSaveKeepsOneEditPerPageRunsOneAtATimeAndChecksItsReply) {
    auto team = [](int32_t id) {
        auto t = std::make_shared<UserHeroTeam>();
        t->team_id = id;
        return t;
    };
    HeroTeamRules::SaveBook book;
    EXPECT_FALSE(book.pending());
    book.edited(0, team(3));
    book.edited(2, team(8));
    book.edited(0, team(3));
    book.edited(1, nullptr);  // nothing to keep
    EXPECT_EQ(book.editedTeams.size(), 2u);
    EXPECT_EQ(book.lastUpdatedTeamId, 3) << "the team edited last";
    ASSERT_TRUE(book.pending());

    ASSERT_TRUE(book.begin());
    EXPECT_FALSE(book.begin()) << "a second save waits for the first";
    EXPECT_FALSE(book.answers({3})) << "a reply naming fewer teams than were sent";
    EXPECT_TRUE(book.answers({3, 8}));
    // A refusal ends the save and keeps the edits for the next one.
    book.end();
    EXPECT_TRUE(book.pending());
    ASSERT_TRUE(book.begin());
    book.saved();
    book.end();
    EXPECT_FALSE(book.pending());
    EXPECT_FALSE(book.saving);
    EXPECT_EQ(book.lastUpdatedTeamId, 3) << "still the default team to send next time";
}

}  // namespace
