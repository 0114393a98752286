// The friend-list filters: the player comparers and their tie chain, the element step that
// parks and brings back rows, the info texts of the friend screen, the grid's sorting back
// to none after each pass, and rows whose leader cannot be judged.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/PoolHelper.h"
#include "platform/gui/UILabel.h"
#include "social/FriendDetailLayerFilterController.h"
#include "social/FriendFilterPass.h"
#include "social/FriendFixture_test.h"
#include "social/UI_FriendListNode.h"
#include "social/UI_FriendNode.h"
#include "social/UserFriendFilterController.h"

namespace {

using friendtest::friendEntry;
using friendtest::friendModel;
using friendtest::laidOut;
using UserFriendFilterMode = FilterViewController::SortMode;
using UserFriendFilterElements = FilterViewController::ElementType;

// Element sets are bit masks. In these tests 15 lets all four elements through, 8 only thunder
// (type 4) and 2 only water (type 2).
UserFriendFilterElements userFriendFilterBits(int bits) { return static_cast<UserFriendFilterElements>(bits); }

// One player: account, last activity, player level, leader kind and owned-hero id.
struct UserFriendFilterPlayer {
    int id;
    int64_t lastActive;
    int level;
    // Kinds 1 to 4 give a fire, water, wood and thunder leader. 0 leaves the player without one, 5
    // has a type outside the list, and 998 and 999 have no content row.
    int hero;
    // Matters only when the sort value and the element are both equal; the higher id then goes
    // first.
    int ownedId = 0;
};

class UserFriendFilterTest : public friendtest::FriendTest {
protected:
    // Builds a vertical grid and, beside it, the filter with its holder. The holder lies outside
    // the grid, so a parked row leaves the grid's children and can be counted on its own.
    void SetUp() override {
        FriendTest::SetUp();
        auto* root = engine::GameObject::create("FriendList");
        grid = engine::GameObject::create("Grid", root->transform())->addComponent<UIBetterGrid>();
        grid->arrangement = UIBetterGrid::Arrangement::Vertical;
        grid->cellHeight = 100;
        auto* filterObject = engine::GameObject::create("Filter", root->transform());
        filter = filterObject->addComponent<UserFriendFilterController>();
        holder = engine::GameObject::create("Holder", filterObject->transform());
        filter->filteredObjectsContainer = engine::Ref<engine::GameObject>(holder);
        filter->uiGrid = engine::Ref<UIBetterGrid>(grid);
        filter->OnComplete = [this] { ++completed; };
    }
    // Adds the rows in the order given, which becomes the grid's child order. Tests list their
    // players out of sorted order so that a pass that sorts nothing is noticed.
    void fill(const std::vector<UserFriendFilterPlayer>& players) {
        for (const auto& p : players) {
            auto f = friendModel(friendEntry(p.id, "P" + std::to_string(p.id), 1, p.lastActive, p.level, p.hero));
            // A player of kind 0 has no userHero to carry the owned id.
            if (f->userHero) f->userHero->userHeroId = p.ownedId;
            auto* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rowTemplate);
            t->gameObject()->getComponent<UI_FriendListNode>()->init(f, false, "");
            grid->AddChild(t);
        }
    }
    // The accounts of the grid's rows in their laid-out order.
    std::vector<int> order() const {
        std::vector<int> ids;
        for (auto* t : laidOut(grid)) ids.push_back(t->gameObject()->getComponent<UI_FriendListNode>()->friend_->accountId);
        return ids;
    }
    // Reads the rows in the same laid-out order as order(), so entry n of both lists belongs to
    // the same row.
    std::vector<std::string> infoTexts() const {
        std::vector<std::string> out;
        for (auto* t : laidOut(grid)) out.push_back(t->gameObject()->getComponent<UI_FriendListNode>()->infoLabel->text());
        return out;
    }

    std::shared_ptr<engine::PoolTemplate> rowTemplate = UI_FriendListNode::buildTemplate();
    UIBetterGrid* grid = nullptr;
    UserFriendFilterController* filter = nullptr;
    engine::GameObject* holder = nullptr;
    // Counts the calls of OnComplete; a test expects one for each Filter call.
    int completed = 0;
};

TEST_F(UserFriendFilterTest, LastPlayPutsTheNewestFirstAndTiesGoByElementKindAndOwnedId) {
    // Player 3 has the highest owned id of the three at 200, 9 against 8 and 3, and still comes
    // last of them: the element is compared before the owned id.
    fill({{1, 100, 10, 1, 5}, {2, 300, 10, 2}, {3, 200, 10, 4, 9}, {4, 200, 10, 1, 3}, {5, 200, 10, 1, 8}});
    filter->Filter(userFriendFilterBits(15), UserFriendFilterMode::User_LastPlay);
    // 300; then the three at 200: fire before thunder, the two fire ones by the higher owned id.
    EXPECT_EQ(order(), (std::vector<int>{2, 5, 4, 3, 1}));
    EXPECT_EQ(completed, 1);
}

TEST_F(UserFriendFilterTest, TwoPlayersOfTheSameLevelGoByTheirHeroesElement) {
    // Level 60 leads and level 12 ends the list. Between the two at level 50 the fire leader of
    // player 2 goes before the water leader of player 1, although player 1 was added first.
    fill({{1, 100, 50, 2}, {2, 100, 50, 1}, {3, 100, 60, 4}, {4, 100, 12, 3}});
    filter->Filter(userFriendFilterBits(15), UserFriendFilterMode::User_Level);
    EXPECT_EQ(order(), (std::vector<int>{3, 2, 1, 4}));
}

TEST_F(UserFriendFilterTest, TypeWritesTheTypeTitlesAndOrderClearsThem) {
    fill({{1, 100, 10, 3}, {2, 100, 10, 1}, {3, 100, 10, 4}, {4, 100, 10, 2}});
    filter->Filter(userFriendFilterBits(15), UserFriendFilterMode::Type);
    EXPECT_EQ(order(), (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(infoTexts(), (std::vector<std::string>{"Fire", "Water", "Wood", "Thunder"}));
    // Order has no info text of its own, so the second pass has to overwrite the four titles with
    // empty strings rather than leave them standing.
    filter->Filter(userFriendFilterBits(15), UserFriendFilterMode::Order);
    EXPECT_EQ(infoTexts(), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(UserFriendFilterTest, InfoTextsOfEachMode) {
    // The player's level is 10 and the hero's is 24, so "Lv24" shows that the text takes the level
    // of the hero and not of the player.
    auto f = friendModel(friendEntry(1, "P", 1, 100, 10, 3, 24));
    struct Case {
        UserFriendFilterMode mode;
        const char* text;
    };
    for (const Case& c : {Case{UserFriendFilterMode::Level, "Lv24"}, Case{UserFriendFilterMode::Rarity, "3"},
                          Case{UserFriendFilterMode::CriticalRate, "25%"}, Case{UserFriendFilterMode::HP, "200"},
                          Case{UserFriendFilterMode::Attack, "100"}, Case{UserFriendFilterMode::CriticalPower, "30"},
                          Case{UserFriendFilterMode::ID, "3"}, Case{UserFriendFilterMode::Type, "Wood"},
                          Case{UserFriendFilterMode::User_Level, ""}, Case{UserFriendFilterMode::None, ""}}) {
        // The cases share one expectation; the trace adds the mode's number to a failure.
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(UserFriendFilterController::infoTextOf(f->userHero.get(), c.mode), c.text);
    }
}

TEST_F(UserFriendFilterTest, ThunderOnlyParksTheOthersAndAllElementsBringsThemBackInTheNewOrder) {
    fill({{1, 100, 20, 1}, {2, 400, 30, 4}, {3, 300, 40, 2}, {4, 200, 50, 4}});
    // Mask 8 keeps the thunder leaders, players 2 and 4, with 400 before 200. Players 1 and 3 move
    // to the holder and are deactivated.
    filter->Filter(userFriendFilterBits(8), UserFriendFilterMode::User_LastPlay);
    EXPECT_EQ(order(), (std::vector<int>{2, 4}));
    EXPECT_EQ(holder->transform()->childCount(), 2);
    for (auto* t : holder->transform()->children()) EXPECT_FALSE(t->gameObject()->activeSelf());
    // The wider mask must fetch the parked rows before sorting: all four then follow their levels
    // 50, 40, 30 and 20, and the holder is empty.
    filter->Filter(userFriendFilterBits(15), UserFriendFilterMode::User_Level);
    EXPECT_EQ(order(), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(holder->transform()->childCount(), 0);
    for (auto* t : grid->transform()->children()) EXPECT_TRUE(t->gameObject()->activeSelf());
}

TEST_F(UserFriendFilterTest, AfterEachPassTheGridSortsNoMoreButKeepsItsComparer) {
    fill({{1, 100, 20, 1}, {2, 400, 30, 4}});
    filter->Filter(userFriendFilterBits(15), UserFriendFilterMode::User_LastPlay);
    // With sorting back at None, a plain Reposition uses the child order 1, 2 although the last
    // pass showed 2, 1. The pass therefore changes where rows are placed, not their order as
    // children.
    EXPECT_EQ(grid->sorting, UIBetterGrid::Sorting::None);
    EXPECT_TRUE(static_cast<bool>(grid->onCustomSort));
    // A later layout places the rows in their child order again.
    grid->Reposition();
    EXPECT_EQ(order(), (std::vector<int>{1, 2}));
    // None installs nothing: the pass sorts with the comparer of the previous one.
    filter->Filter(userFriendFilterBits(15), UserFriendFilterMode::None);
    EXPECT_EQ(order(), (std::vector<int>{2, 1}));
}

// No rows are added, so neither pass has anything to judge or sort, yet whoever waits for
// OnComplete must still hear of both.
TEST_F(UserFriendFilterTest, AnEmptyListStillCallsOnComplete) {
    filter->Filter(userFriendFilterBits(15), UserFriendFilterMode::Level);
    filter->Filter(userFriendFilterBits(1), UserFriendFilterMode::User_Level);
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(grid->transform()->children().empty());
}

// A leader of a type outside 1-4 sorts after the listed types with an empty info text; a
// player without a leader is neither parked nor moved, and goes first.
TEST_F(UserFriendFilterTest, AnUnlistedTypeSortsLastAndAPlayerWithoutALeaderStaysInTheList) {
    fill({{1, 100, 10, 5}, {2, 100, 10, 2}, {3, 100, 10, 0}, {4, 100, 10, 1}});
    filter->Filter(userFriendFilterBits(15), UserFriendFilterMode::Type);
    EXPECT_EQ(order(), (std::vector<int>{3, 4, 2, 1}));
    EXPECT_EQ(infoTexts(), (std::vector<std::string>{"", "Fire", "Water", ""}));
    // Mask 15 let the unlisted type of player 1 through, but mask 2 parks it together with the
    // fire leader of player 4. Player 3 has no leader to judge and stays.
    filter->Filter(userFriendFilterBits(2), UserFriendFilterMode::Type);
    EXPECT_EQ(order(), (std::vector<int>{3, 2})) << "the leaderless row is never parked";
}

// The friend lists run the hero lists' pass: a leader whose kind has no content row is
// logged once a pass and left where it is, and only the rows shown get their info text.
TEST_F(UserFriendFilterTest, ALeaderWithoutItsContentRowIsLoggedOnceAndStaysInTheList) {
    // Two leaders, 999 and 998, lack a content row, so a single warning proves that the log is
    // kept to one a pass and not one a row.
    fill({{1, 100, 10, 1}, {2, 100, 10, 999}, {3, 100, 10, 4}, {4, 100, 10, 998}});
    // A marker text in each label shows afterwards which rows the pass wrote to.
    for (auto* t : grid->transform()->children()) t->gameObject()->getComponent<UI_FriendListNode>()->infoLabel->setText("old");
    filter->Filter(userFriendFilterBits(8), UserFriendFilterMode::Rarity);
    EXPECT_EQ(logs.count("has no content row", engine::LogLevel::Warning), 1) << logs.dump();
    EXPECT_EQ(holder->transform()->childCount(), 1) << "the fire leader is parked";
    // The thunder row is left together with the two that could not be judged.
    EXPECT_EQ(grid->transform()->childCount(), 3);
    std::vector<std::string> texts;
    for (auto* t : grid->transform()->children())
        texts.push_back(t->gameObject()->getComponent<UI_FriendListNode>()->infoLabel->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"old", "4", "old"})) << "the rows neither judged nor shown keep theirs";
    filter->Filter(userFriendFilterBits(15), UserFriendFilterMode::Rarity);
    // The log count adds up over the test, so 2 means that the second pass logged one more. That
    // pass also brings the fire row back, which makes four children again.
    EXPECT_EQ(logs.count("has no content row", engine::LogLevel::Warning), 2) << "once more for the second pass";
    EXPECT_EQ(grid->transform()->childCount(), 4);
}

// The missing-first rule is one rule: the hero comparers, the hero table's and the friend
// lists' answer as it does.
TEST_F(UserFriendFilterTest, EveryComparerPutsWhatIsMissingFirstByOneRule) {
    // a and b tell whether each side is present. An answer of -1 puts a first and 1 puts b first;
    // decided is false only when both are present and a comparer has to go on to its own values.
    struct Case {
        bool a, b;
        int answer;
        bool decided;
    };
    for (const Case& c : {Case{true, true, 0, false}, Case{true, false, 1, true}, Case{false, true, -1, true},
                          Case{false, false, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.a) + std::to_string(c.b));
        // Starts as the opposite of the expected value, so the check fails if missingFirst leaves
        // the flag unwritten.
        bool decided = !c.decided;
        EXPECT_EQ(FilterBaseController::missingFirst(c.a, c.b, &decided), c.answer);
        EXPECT_EQ(decided, c.decided);
        auto f = friendModel(friendEntry(1, "P", 1, 100, 10, 1));
        const UserHero* hero = f->userHero.get();
        // With both sides present the rule leaves the answer open, so the comparers are held to it
        // only where it decides.
        if (c.decided) {
            EXPECT_EQ(FilterBaseController::SortByOrder(c.a ? hero : nullptr, c.b ? hero : nullptr), c.answer);
            // Both keys carry the same hero; only the missing player can make a difference.
            FriendFilterPass::RowKey ka{c.a ? f.get() : nullptr, hero}, kb{c.b ? f.get() : nullptr, hero};
            EXPECT_EQ(FriendFilterPass::SortByUserLevel(ka, kb), c.answer);
        }
    }
}

TEST_F(UserFriendFilterTest, PlayerComparersPutARowWithoutAPlayerFirst) {
    auto f = friendModel(friendEntry(1, "P", 1, 100, 10, 1));
    FriendFilterPass::RowKey none;
    FriendFilterPass::RowKey some{f.get(), f->userHero.get()};
    // Both player comparers must agree on missing players; a key compared with itself gives 0, as
    // equal rows should.
    for (auto cmp : {&FriendFilterPass::SortByUserLevel, &FriendFilterPass::SortByUserLastPlay}) {
        EXPECT_EQ(cmp(none, some), -1);
        EXPECT_EQ(cmp(some, none), 1);
        EXPECT_EQ(cmp(none, none), 0);
        EXPECT_EQ(cmp(some, some), 0);
    }
    // Checks the row wrapper as well: two null rows become two empty keys and compare as equal.
    EXPECT_EQ(UserFriendFilterController::SortByUserLevel(nullptr, nullptr), 0);
}

// The choice of a friend's hero filters its cells the same way, without info texts.
TEST_F(UserFriendFilterTest, TheFriendHeroChoiceParksAndSortsItsCells) {
    auto cellTemplate = UI_FriendNode::buildTemplate();
    // The second filter sits on the same object and borrows the fixture's grid and holder. The
    // fixture's own filter is not run in this test.
    auto* detail = filter->gameObject()->addComponent<FriendDetailLayerFilterController>();
    detail->filteredObjectsContainer = engine::Ref<engine::GameObject>(holder);
    detail->uiGrid = engine::Ref<UIBetterGrid>(grid);
    for (const UserFriendFilterPlayer& p :
         {UserFriendFilterPlayer{1, 100, 20, 4}, UserFriendFilterPlayer{2, 100, 50, 1}, UserFriendFilterPlayer{3, 900, 30, 4}}) {
        auto* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, cellTemplate);
        t->gameObject()->getComponent<UI_FriendNode>()->init(friendModel(friendEntry(p.id, "P", 1, p.lastActive, p.level, p.hero)));
        grid->AddChild(t);
    }
    // The cells carry UI_FriendNode instead of UI_FriendListNode, so order() cannot read them.
    auto ids = [&] {
        std::vector<int> out;
        for (auto* t : laidOut(grid)) out.push_back(t->gameObject()->getComponent<UI_FriendNode>()->userFriend->accountId);
        return out;
    };
    // Players 3 and 1 have thunder leaders and sort by level, 30 before 20. Player 2 has the
    // highest level, 50, but its fire leader is parked.
    detail->Filter(userFriendFilterBits(8), UserFriendFilterMode::User_Level);
    EXPECT_EQ(ids(), (std::vector<int>{3, 1}));
    // Player 3 leads with 900. Players 2 and 1 are both at 100, so the element decides between
    // them.
    detail->Filter(userFriendFilterBits(15), UserFriendFilterMode::User_LastPlay);
    EXPECT_EQ(ids(), (std::vector<int>{3, 2, 1})) << "at the same time the fire leader goes first";
}

}  // namespace
