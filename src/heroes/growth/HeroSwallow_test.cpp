// The swallow rules, the swallow tab's nodes, pre-selection, pickers and request on the
// loopback server, and the hero panel's preview, blinks and description scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GrowthWorld_test.h"
#include "foundation/HeroSwallowData.h"
#include "heroes/HeroMultipleSelectorPopupController.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/growth/HeroSwallowController.h"
#include "heroes/growth/HeroSwallowControllerV2.h"
#include "heroes/growth/UI_HeroSwallowContainer.h"
#include "heroes/growth/SwallowMath.h"
#include "heroes/growth/UI_HeroSwallowContainerV2.h"
#include "heroes/growth/UI_HeroSwallowIconNode.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/UI_HeroIconNode.h"
#include "net/UserHeroTeam.h"
#include "platform/tween/Tweens.h"
#include "shell/TipsPopupController.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "ui/GeneralPopupController.h"

namespace {

// ---------------------------------------------------------------- the rules alone

std::shared_ptr<HeroSwallowData> heroSwallowTestRow(int rarity, int count, const std::string& requirement) {
    // The row sets rarity, count and requirement and leaves the other fields at their defaults.
    // The requirement goes in as raw text, so a test can also hand over broken JSON.
    auto r = std::make_shared<HeroSwallowData>();
    r->rarity = rarity;
    r->swallow_count = count;
    r->requirement = requirement;
    return r;
}

// Makes a bare hero from its own id and its kind. Several heroes can share a kind, so the tests
// below compare userHeroId, not heroId, to tell which copies were taken.
std::shared_ptr<UserHero> heroSwallowTestHero(int32_t id, int heroId, bool locked = false) {
    auto h = std::make_shared<UserHero>();
    h->userHeroId = id;
    h->heroId = heroId;
    h->locked = locked;
    return h;
}

// Fixture for the SwallowMath functions, which run here on hand-made rows and heroes with no lobby
// and no server.
class HeroSwallowRules : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
};

// Key 9 stands before key 4 on purpose: a reader that sorted its keys would return 4 first. The
// order matters because planNodes hands out the slots in that same order.
TEST_F(HeroSwallowRules, TheRequirementKeepsItsJsonOrderAndAHeroEntryThatIsNoObjectCannotBeMet) {
    auto req = SwallowMath::readRequirement(*heroSwallowTestRow(3, 1, R"({"hero": {"9": 2, "4": 1}, "swallow_require_group": 3})"));
    EXPECT_EQ(req.heroes, (std::vector<std::pair<int, int>>{{9, 2}, {4, 1}}));
    EXPECT_EQ(req.groupQty, 3);
    EXPECT_TRUE(req.feedable);
    // Three ways to be unreadable: a list instead of an object, text that is not JSON, and an
    // object whose key is not a number. Each must both clear feedable and log an error.
    for (const char* bad : {R"({"hero": [9, 4]})", "hero: 9", R"({"hero": {"x": 1}})"}) {
        // Without clearing, the error logged for an earlier string would satisfy the check for the
        // next one.
        logs.clear();
        auto r = SwallowMath::readRequirement(*heroSwallowTestRow(3, 1, bad));
        EXPECT_FALSE(r.feedable) << bad;
        EXPECT_TRUE(logs.contains("cannot be met", engine::LogLevel::Error)) << bad;
    }
}

// Two hero entries and one group entry make at most three nodes. Three or five slots give all
// three, two slots leave out the group node, and one slot keeps hero 9 alone and drops hero 4 as
// well.
TEST_F(HeroSwallowRules, NodesTakeTheSlotsInOrderAndTheGroupNodeTheNextOneWhenThereIsOne) {
    SwallowMath::Requirement req{{{9, 2}, {4, 1}}, 3, true};
    // Stands in for the lookup of a hero row: each kind except 77 counts as existing.
    auto exists = [](int id) { return id != 77; };
    struct Case {
        int slots;
        size_t nodes;
        bool group;
    };
    for (const Case& c : {Case{3, 3, true}, Case{2, 2, false}, Case{5, 3, true}, Case{1, 1, false}}) {
        // The 100 is the target's kind, which the plan uses as the face of the group node.
        auto plan = SwallowMath::planNodes(req, c.slots, 100, exists);
        ASSERT_EQ(plan.size(), c.nodes) << c.slots;
        EXPECT_EQ(plan[0].heroId, 9);
        EXPECT_EQ(plan[0].qty, 2);
        EXPECT_EQ(plan.back().group, c.group) << c.slots;
        // With three or more slots the group node takes index 2, right behind the two hero nodes,
        // not the last free slot.
        if (c.group) {
            EXPECT_EQ(plan.back().slot, 2);
            EXPECT_EQ(plan.back().heroId, 100) << "the group node shows the target's kind";
            EXPECT_EQ(plan.back().qty, 3);
        }
    }
    // A required hero without its row keeps its slot empty and the target cannot be fed.
    bool feedable = true;
    // Hero 77 would own slot 0 and hero 4 slot 1. The plan has one node, still at slot 1, so later
    // nodes do not move up into the gap. The flag starts as true, so a false afterwards shows that
    // planNodes wrote it.
    auto plan = SwallowMath::planNodes(SwallowMath::Requirement{{{77, 1}, {4, 1}}, 0, true}, 3, 100, exists, &feedable);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].slot, 1);
    EXPECT_FALSE(feedable);
}

// Each wanted entry is kind, quantity and race. Of the seven heroes of kind 9, hero 1 is the
// target, 2 is locked and 3 is in the team, which leaves 4 to 7 for two nodes of two each.
TEST_F(HeroSwallowRules, PreselectionSkipsLockedTargetTeamAndTakenHeroesAndOtherRaces) {
    std::vector<std::shared_ptr<UserHero>> owned{heroSwallowTestHero(1, 9), heroSwallowTestHero(2, 9, true),
                                                 heroSwallowTestHero(3, 9), heroSwallowTestHero(4, 9),
                                                 heroSwallowTestHero(5, 9), heroSwallowTestHero(6, 9),
                                                 heroSwallowTestHero(7, 9), heroSwallowTestHero(8, 4)};
    // Node 0 and node 1 want the same kind: no hero twice. Node 2 is of race 5: empty.
    auto chosen = SwallowMath::preselect({{9, 2, 17}, {9, 2, 19}, {4, 1, 5}}, owned, 1, {3});
    auto ids = [](const std::vector<std::shared_ptr<UserHero>>& list) {
        std::vector<int32_t> out;
        for (auto& h : list) out.push_back(h->userHeroId);
        return out;
    };
    // Heroes are taken in list order: node 0 gets 4 and 5, and node 1 goes on with 6 and 7.
    EXPECT_EQ(ids(chosen[0]), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(ids(chosen[1]), (std::vector<int32_t>{6, 7}));
    // Hero 8 is of the wanted kind 4 and is free, so the race alone keeps this node empty.
    EXPECT_TRUE(chosen[2].empty());
}

// Each entry pairs the wanted quantity with the chosen ids. The ids are joined node by node in the
// order they were chosen and are not sorted, which is why 36 may stand behind 52.
TEST_F(HeroSwallowRules, TheRequestListsNodesInOrderAndNothingWhileOneIsShort) {
    EXPECT_EQ(SwallowMath::requestIds({{2, {34, 35}}, {1, {41}}, {3, {51, 52, 36}}}),
              (std::vector<int32_t>{34, 35, 41, 51, 52, 36}));
    // The second node holds two of three, so there is no value at all, not a partial list.
    EXPECT_FALSE(SwallowMath::requestIds({{2, {34, 35}}, {3, {51, 52}}}));
    // A lone node that wants none and holds none gives no request either.
    EXPECT_FALSE(SwallowMath::requestIds({{0, {}}}));
}

// The gain is a twentieth of the level experience. 50 gives 2.5 and becomes 2, 30 gives 1.5 and
// becomes 2, 10 gives 0.5 and becomes 0, and 70 gives 3.5 and becomes 4. Rounding halves up would
// turn the first into 3 and the third into 1. 29 gives 1.45, no half, and becomes 1.
TEST_F(HeroSwallowRules, TheSkillGainOfASwallowRoundsHalvesToEven) {
    struct Case {
        int maxLevelExp, gain;
    };
    for (const Case& c : {Case{50, 2}, Case{30, 2}, Case{10, 0}, Case{1000, 50}, Case{70, 4}, Case{0, 0}, Case{29, 1}})
        EXPECT_EQ(SwallowMath::gainPerSwallow(c.maxLevelExp), c.gain) << c.maxLevelExp;
}

// ---------------------------------------------------------------- the tab in the lobby

// Kind 5001 (rarity 3, race 17, groups 1 and 2 accepted) is fed through a row asking for
// 5003 twice and 5002 once (in that JSON order) and three group materials; its next row asks
// for 5002 once. Kind 5005 (rarity 4) accepts no group and needs 5004 (race 5). Kind 5006
// (rarity 5) has no row. Kind 5007 (rarity 6) has a row whose "hero" entry is a list. Kinds
// 5005-5007 belong to group 3, which 5001 does not accept; so does 5008, of race 5. Every kind
// costs 100 coins and supplements 10 hp, 5 attack, 1 critical and 3 skill experience.
class SwallowWorld : public growthworld::GrowthWorld {
protected:
    void SetUp() override {
        GrowthWorld::SetUp();
        // Builds a hero row in which only the arguments and the strings made from the id differ.
        // The accepted groups are passed as JSON text, and an empty string means that the kind
        // accepts none.
        auto hero = [](int id, int rarity, int race, int group, const char* accepts, int skill) {
            return Value{{"hero_id", id}, {"name", "[[hero_" + std::to_string(id) + "]]"},
                         {"asset_key", "h" + std::to_string(id)}, {"element", 1}, {"rarity", rarity}, {"race", race},
                         {"swallow_group", group}, {"swallow_require_group", accepts}, {"max_level", 50},
                         {"exp_type", 1}, {"attribute_curve_type", 1}, {"base_attack", 100}, {"max_attack", 1000},
                         {"base_hp", 200}, {"max_hp", 2000}, {"base_critical", 10}, {"max_critical", 100},
                         {"base_critical_chance", 0.05}, {"max_critical_chance", 0.25}, {"active_skill_id", skill},
                         {"swallow_cost", 100}, {"supplement_hp", 10}, {"supplement_attack", 5},
                         {"supplement_critical", 1}, {"supplement_active_skill_exp", 3}, {"max_absorb_hp", 1000},
                         {"max_absorb_attack", 1000}, {"max_absorb_critical", 1000}};
        };
        // Only kind 5001 has an active skill, 801. The others carry 0, so none of them shares a
        // skill with it.
        content->rows("tbl_hero", {hero(5001, 3, 17, 1, "[1, 2]", 801), hero(5002, 1, 17, 1, "", 0),
                                   hero(5003, 1, 18, 2, "", 0), hero(5004, 1, 5, 2, "", 0),
                                   hero(5005, 4, 17, 3, "", 0), hero(5006, 5, 17, 3, "[1]", 0),
                                   hero(5007, 6, 17, 3, "[1]", 0), hero(5008, 1, 5, 3, "", 0)});
        // swallow_count is the count a swallow leads to, so a hero at 0 reads row 1 and a hero at
        // 1 reads row 2. Rows 4 and 21 serve the critical chance preview, which starts from counts
        // 3 and 20.
        content->rows("tbl_hero_swallow",
                      {Value{{"rarity", 3}, {"swallow_count", 1},
                             {"requirement", R"({"hero": {"5003": 2, "5002": 1}, "swallow_require_group": 3})"},
                             {"ex_attack_rate", 0.1}, {"ex_hp_rate", 0.15}, {"ex_critical_rate", 0.05}},
                       Value{{"rarity", 3}, {"swallow_count", 2}, {"requirement", R"({"hero": {"5002": 1}})"},
                             {"ex_attack_rate", 0.2}, {"ex_hp_rate", 0.3}, {"ex_critical_rate", 0.1}},
                       Value{{"rarity", 3}, {"swallow_count", 4}, {"requirement", R"({"hero": {"5002": 1}})"},
                             {"ex_attack_rate", 0.4}, {"ex_hp_rate", 0.4}, {"ex_critical_rate", 0.2}},
                       Value{{"rarity", 3}, {"swallow_count", 21}, {"requirement", R"({"hero": {"5002": 1}})"},
                             {"ex_attack_rate", 0.5}, {"ex_hp_rate", 0.5}, {"ex_critical_rate", 0.25}},
                       Value{{"rarity", 4}, {"swallow_count", 1}, {"requirement", R"({"hero": {"5004": 1}})"},
                             {"ex_attack_rate", 0}, {"ex_hp_rate", 0}, {"ex_critical_rate", 0}},
                       Value{{"rarity", 6}, {"swallow_count", 1}, {"requirement", R"({"hero": [5002]})"},
                             {"ex_attack_rate", 0}, {"ex_hp_rate", 0}, {"ex_critical_rate", 0}}});
        content->rows("tbl_hero_skill", {Value{{"hero_skill_id", 801}, {"type", 2}, {"name", "[[skill_801]]"},
                                               {"description", "Burns"}, {"max_level", 5}, {"max_level_exp", 50}}});
        // Each of the five levels asks for 2 experience, exactly what one swallow gives with a
        // max_level_exp of 50. One swallow from zero therefore lifts the skill by one level.
        std::vector<Value> skillLevels;
        for (int l = 1; l <= 5; ++l)
            skillLevels.push_back(Value{{"hero_skill_level_id", l}, {"level", l}, {"max_level", 5}, {"max_level_exp", 50}, {"exp", 2}});
        content->rows("tbl_hero_skill_level", skillLevels);
        buildSettings();
        // The numbers are picked to hit the rules. 34 to 38 are free copies of 5003, while 51 and
        // 52 are the only copies of 5001 besides target 31, so a group node that wants three is
        // pre-filled with two and stays one short.
        storeHeroes({ownHero(31, 5001, 10, 0), locked(ownHero(32, 5003, 1, 0)), ownHero(33, 5003, 1, 0),
                     ownHero(34, 5003, 1, 0), ownHero(35, 5003, 1, 0), ownHero(36, 5003, 1, 0),
                     ownHero(37, 5003, 1, 0), ownHero(38, 5003, 1, 0), ownHero(41, 5002, 1, 0), ownHero(42, 5002, 1, 0),
                     ownHero(51, 5001, 1, 0), ownHero(52, 5001, 1, 0), ownHero(61, 5004, 1, 0),
                     ownHero(71, 5005, 1, 0), ownHero(81, 5006, 1, 0), ownHero(91, 5007, 1, 0),
                     ownHero(99, 5008, 1, 0)});
        // Hero 33 leads a team.
        auto team = std::make_shared<UserHeroTeam>();
        team->team_id = 1;
        // The team takes the very object held in the stored hero list, so the heroes have to be
        // stored before this loop runs.
        for (auto& h : *InfoController::GetInstance()->getInstanceInfo<UserHeroList>())
            if (h->userHeroId == 33) team->teamHeroDict[UserHeroTeam::JobRoll::Leader] = h;
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroTeamList>(UserHeroTeamList{team}));
    }
    // Takes the hero by value, so the lock is set on a copy and the caller's value stays as it
    // was.
    static Value locked(Value h) {
        h["lock"] = 1;
        return h;
    }

    HeroSwallowControllerV2* tab() const { return growth() ? growth()->heroSwallowControllerV2.get() : nullptr; }
    // Opens the growth screen and switches to the tab at index 2, the swallow tab. Returns null
    // when the growth screen did not open, so each test checks the result before using it.
    HeroSwallowControllerV2* openSwallow(size_t slots = 5) {
        openLobby();
        openGrowth(0);
        if (!growth()) return nullptr;
        HeroSwallowControllerV2* c = tab();
        // The slots are cut before the tab is switched on, so the nodes are later planned for the
        // smaller number. The minimum makes this a cut only: growing the vector would append empty
        // entries.
        c->materialNodes.resize(std::min(slots, c->materialNodes.size()));
        growth()->tabs[2]->setValue(true);
        pump([c] { return c->isUiSetup(); });
        step(5, 0.02f);
        return c;
    }
    // Advances a fixed 0.8 seconds of frames for popups to open or close. It checks no condition,
    // so whatever a test expects afterwards has to happen within that time.
    void settle() { step(40, 0.02f); }
    // The target chosen through the target picker.
    void chooseTarget(HeroSwallowControllerV2* c, int32_t userHeroId) {
        // Goes through the real picker, so its callbacks run as they do for a player. A failed
        // assertion in here leaves this helper only; the calling test goes on.
        c->heroSwallowContainer->OnSelectHero();
        settle();
        HeroSingleSelectorPopupController* p = c->heroSingleSelector();
        ASSERT_NE(p, nullptr);
        for (auto& icon : p->heroIconNodes)
            if (icon && icon->userHero() && icon->userHero()->userHeroId == userHeroId) {
                // Returning right after the click keeps the loop from walking on over icons of a
                // picker that had time to close during settle.
                icon->onClick();
                settle();
                return;
            }
        ADD_FAILURE() << "no icon of hero " << userHeroId;
    }
    static std::vector<int32_t> chosen(UI_HeroSwallowIconNode* n) { return n->getSelection(); }
    static bool buttonOn(HeroSwallowControllerV2* c) { return c->swallowButton->isEnabled(); }
    // Keeps the swallow route's requests, in the order the server received them, and reduces each
    // to its action fields. A request sent twice shows up twice.
    std::vector<nettest::Fields> swallowRequests() const {
        std::vector<nettest::Fields> out;
        for (const auto& r : server->requests())
            if (r.route == "h/w") out.push_back(nettest::actionFields(r.fields));
        return out;
    }
    // A missing key gives a marker text, so it can be told apart from a key sent with an empty
    // value.
    static std::string field(const nettest::Fields& f, const std::string& key) {
        for (const auto& [k, v] : f)
            if (k == key) return v;
        return "<none>";
    }
};

TEST_F(SwallowWorld, TheRowBecomesNodesInSlotOrderPreFilledFromOwnedHeroesAndAShortGroupNodeBlocks) {
    HeroSwallowControllerV2* c = openSwallow();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->blockPanel->activeSelf());
    chooseTarget(c, 31);
    // Row 1 names two kinds and a group, and the default of five slots has room for all three
    // nodes.
    ASSERT_EQ(c->_swallowIconList.size(), 3u);
    UI_HeroSwallowIconNode* a = c->_swallowIconList[0].get();
    UI_HeroSwallowIconNode* b = c->_swallowIconList[1].get();
    UI_HeroSwallowIconNode* g = c->_swallowIconList[2].get();
    EXPECT_EQ(a->transform()->parent(), c->materialNodes[0]->transform());
    EXPECT_EQ(g->transform()->parent(), c->materialNodes[2]->transform());
    EXPECT_EQ(a->heroId(), 5003);
    EXPECT_EQ(a->totalCount(), 2);
    EXPECT_EQ(b->heroId(), 5002);
    EXPECT_TRUE(g->useSwallowGroup());
    EXPECT_EQ(g->heroId(), 5001) << "the group node shows the target's kind";
    EXPECT_EQ(g->totalCount(), 3);
    EXPECT_EQ(chosen(a), (std::vector<int32_t>{34, 35})) << "not locked 32, not team 33";
    EXPECT_EQ(chosen(b), (std::vector<int32_t>{41}));
    EXPECT_EQ(chosen(g), (std::vector<int32_t>{51, 52})) << "never the target";
    EXPECT_TRUE(a->isFulfilled());
    EXPECT_FALSE(g->isFulfilled());
    // The label counts the chosen heroes, two here, not the three that are wanted. A node that is
    // short also flashes and has its icon darkened to about half brightness.
    EXPECT_EQ(g->countLabel->text(), "2");
    EXPECT_TRUE(g->isFlashing());
    EXPECT_FALSE(a->isFlashing());
    EXPECT_NEAR(g->iconSprite->color().r, 128.0f / 255, 1e-3);
    EXPECT_FALSE(buttonOn(c));
    // Calling the handler directly goes past the disabled button, so the handler itself must
    // refuse to send. The frames that follow give a wrong request time to reach the server.
    c->onClickSwallow();
    step(20, 0.02f);
    EXPECT_TRUE(swallowRequests().empty());
}

// Both slots go to the hero nodes, so the three group materials are not asked for. Pre-selection
// fills 5003 twice and 5002 once, which turns the button on without a visit to the material
// picker.
TEST_F(SwallowWorld, WithTwoSlotsThereIsNoGroupNodeAndTheFullHeroNodesEnableTheButton) {
    HeroSwallowControllerV2* c = openSwallow(2);
    ASSERT_NE(c, nullptr);
    chooseTarget(c, 31);
    ASSERT_EQ(c->_swallowIconList.size(), 2u);
    EXPECT_FALSE(c->_swallowIconList[1]->useSwallowGroup());
    EXPECT_TRUE(buttonOn(c));
}

TEST_F(SwallowWorld, TheMaterialPickerFillsTheGroupNodeAndTheRequestListsNodesInChoiceOrder) {
    HeroSwallowControllerV2* c = openSwallow();
    ASSERT_NE(c, nullptr);
    chooseTarget(c, 31);
    UI_HeroSwallowIconNode* g = c->_swallowIconList[2].get();
    g->onIconSelected();
    settle();
    HeroMultipleSelectorPopupController* p = c->heroMultipleSelector();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->maxSelection, 3);
    EXPECT_TRUE(p->enableLock);
    // In use are the target 31, team leader 33 and the picks of the other two nodes. The node's
    // own 51 and 52 are missing from the list, so they can still be swapped out here.
    EXPECT_EQ(p->heroesInUse, (std::vector<int32_t>{31, 33, 34, 35, 41}));
    std::vector<int32_t> offered;
    for (auto& h : *p->userHeroList) offered.push_back(h->userHeroId);
    // Hero 61 is of race 5 and belongs to group 2. The race that keeps a hero out of the
    // pre-selection does not keep it out of this picker.
    EXPECT_EQ(offered, (std::vector<int32_t>{31, 32, 33, 34, 35, 36, 37, 38, 41, 42, 51, 52, 61}))
        << "groups 1 and 2, locked and in-use heroes included, group 3 not";
    for (auto& icon : p->heroIconNodes)
        if (icon->userHero()->userHeroId == 36) icon->onClick();
    p->onConfirm();
    settle();
    // The picker opened with 51 and 52 already chosen, so one click on 36 adds to them and
    // completes the three.
    EXPECT_EQ(chosen(g), (std::vector<int32_t>{51, 52, 36}));
    ASSERT_TRUE(buttonOn(c));

    // The answer returns the target with a swallow count of 1, which makes row 2 the next
    // requirement. It is queued before the click so that it is ready when the request arrives.
    Value target = ownHero(31, 5001, 10, 0);
    target["swallow_count"] = 1;
    Value extra{{"i", {{"us", nettest::profileBlock(4242, 900)}, {"uh", Value::array({target})}}}};
    server->reply("h/w", qbtest::GameServer::ok(qbtest::GameServer::success(extra)));
    // Runs the handlers attached to the button, so the wiring is tested along with the method. The
    // block panel must be up at once, before any answer has come in.
    gui::EventDelegate::execute(c->swallowButton->onClick);
    EXPECT_TRUE(c->blockPanel->activeSelf());
    pump([c] { return c->animating(); });
    auto sent = swallowRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "a"), "w");
    EXPECT_EQ(field(sent[0], "h"), "31");
    // Node by node: 34 and 35 from the first, 41 from the second, then 51, 52 and 36 from the
    // group node in the order they were chosen.
    EXPECT_EQ(field(sent[0], "s"), "[34,35,41,51,52,36]");
    // The icons fly one after another and the next requirement is built.
    stepUntil([c] { return !c->animating(); }, 200, 0.02f);
    EXPECT_FALSE(c->blockPanel->activeSelf());
    EXPECT_EQ(c->heroSwallowContainer->swallowCountLabel->text(), "+1");
    // Row 2 asks for 5002 once and for no group, so a single node remains.
    ASSERT_EQ(c->_swallowIconList.size(), 1u);
    EXPECT_EQ(c->_swallowIconList[0]->heroId(), 5002);
    EXPECT_EQ(chosen(c->_swallowIconList[0].get()), (std::vector<int32_t>{42})) << "hero 41 was eaten";
    EXPECT_TRUE(c->_swallowIconList[0]->isFulfilled());
    EXPECT_FALSE(buttonOn(c)) << "a full pre-fill waits for a popup answer";
    // Opening the target picker and leaving it by the left button chooses nothing, yet it is an
    // answer, and that is enough to have the button worked out again.
    c->heroSwallowContainer->OnSelectHero();
    settle();
    c->heroSingleSelector()->onLeftBtnClick();
    settle();
    EXPECT_TRUE(buttonOn(c));
    // The hero list in the answer holds the target alone, yet an eaten material must be gone from
    // the stored list.
    for (auto& h : *InfoController::GetInstance()->getInstanceInfo<UserHeroList>()) EXPECT_NE(h->userHeroId, 36);
}

TEST_F(SwallowWorld, ReChoosingTheTargetKeepsTheChoicesAndAnotherTargetClearsThem) {
    HeroSwallowControllerV2* c = openSwallow();
    ASSERT_NE(c, nullptr);
    chooseTarget(c, 31);
    UI_HeroSwallowIconNode* first = c->_swallowIconList[0].get();
    chooseTarget(c, 31);
    ASSERT_EQ(c->_swallowIconList.size(), 3u);
    // The same node object is still there, so choosing the same target again does not rebuild the
    // nodes, and the choices survive with them.
    EXPECT_EQ(c->_swallowIconList[0].get(), first);
    EXPECT_EQ(chosen(c->_swallowIconList[2].get()), (std::vector<int32_t>{51, 52}));
    // Kind 5005 needs 5004, of race 5: the node starts empty, and it accepts no group.
    chooseTarget(c, 71);
    ASSERT_EQ(c->_swallowIconList.size(), 1u);
    EXPECT_EQ(c->_swallowIconList[0]->heroId(), 5004);
    // Hero 61 is a free copy of 5004, so the node could be filled by kind. Its race keeps
    // pre-selection away from it.
    EXPECT_TRUE(chosen(c->_swallowIconList[0].get()).empty());
    c->_swallowIconList[0]->onIconSelected();
    settle();
    EXPECT_EQ(c->heroMultipleSelector(), nullptr) << "no material picker without a required-group list";
    EXPECT_FALSE(buttonOn(c));
}

// Hero 81 has no row for its rarity and hero 91 has one that cannot be read. Both end with no
// nodes, and an empty node list must not count as "every node is full". The unreadable row also
// clears requirementFeedable and logs an error.
TEST_F(SwallowWorld, ATargetAtItsLastCountOrWithAMalformedRowCannotBeFed) {
    HeroSwallowControllerV2* c = openSwallow();
    ASSERT_NE(c, nullptr);
    chooseTarget(c, 81);
    EXPECT_TRUE(c->_swallowIconList.empty());
    EXPECT_FALSE(buttonOn(c));
    chooseTarget(c, 91);
    EXPECT_TRUE(c->_swallowIconList.empty());
    EXPECT_FALSE(c->requirementFeedable);
    EXPECT_TRUE(logs.contains("\"hero\" requirement is no object", engine::LogLevel::Error));
    EXPECT_FALSE(buttonOn(c));
}

// Uses two slots because pre-selection then fills every node and the button is on without further
// picks.
TEST_F(SwallowWorld, ARefusedSwallowShowsTheErrorAndKeepsTheTabUnlocked) {
    HeroSwallowControllerV2* c = openSwallow(2);
    ASSERT_NE(c, nullptr);
    chooseTarget(c, 31);
    ASSERT_TRUE(buttonOn(c));
    server->reply("h/w", qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "[[popup_busy]]")));
    c->onClickSwallow();
    EXPECT_TRUE(c->blockPanel->activeSelf());
    // The panel is up from the click until the refusal has been handled, so its going down marks
    // the end of the whole exchange, the repeated request included.
    ASSERT_TRUE(pump([c] { return !c->blockPanel->activeSelf(); }));
    EXPECT_EQ(server->requestCount("h/w"), 2) << "sent once more before giving up";
    EXPECT_NE(PopupGManager::FindPopup<GeneralPopupController>(), nullptr);
    // A refusal changes nothing: the nodes, their choices and all 17 stored heroes are as before.
    ASSERT_EQ(c->_swallowIconList.size(), 2u);
    EXPECT_EQ(chosen(c->_swallowIconList[0].get()), (std::vector<int32_t>{34, 35}));
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<UserHeroList>()->size(), 17u);
}

// ---------------------------------------------------------------- the former tab

class FormerSwallowTest : public SwallowWorld {
protected:
    // Stays null until openFormer, or the first test's own set-up, has added the component.
    HeroSwallowController* former = nullptr;
    // The former tab beside the growth screen, over its own panel with the given slots.
    HeroSwallowController* openFormer(int slots = 10) {
        // Marks tip 3 as seen before the tab is set up, so its popup does not open over the
        // pickers these tests use. The object stays inactive until the panel is built and init has
        // run, and set-up is awaited only after it is switched on.
        openLobby();
        openGrowth(0);
        UserDefaultGManager::GetInstance()->Save(1, "tips_3", UserDefaultFileType::UserDefault);
        engine::GameObject* go = engine::GameObject::create("FormerSwallow", growth()->transform());
        go->setActive(false);
        former = go->addComponent<HeroSwallowController>();
        HeroSwallowController::buildPanel(go, former, slots);
        former->init(growth(), lobby);
        go->setActive(true);
        pump([this] { return former->isUiSetup(); });
        return former;
    }
    // Unlike chooseTarget, this does not check that the picker opened or that the hero was found.
    // An id that is not offered clicks nothing and shows up only in the test's later expectations.
    void target(int32_t id) {
        former->heroSwallowContainer->OnSelectHero();
        settle();
        for (auto& icon : former->heroSingleSelector()->heroIconNodes)
            if (icon->userHero()->userHeroId == id) icon->onClick();
        settle();
    }
    // Opens the material picker and picks the heroes in order, then confirms.
    HeroMultipleSelectorPopupController* pickMaterials(const std::vector<int32_t>& ids, bool confirm = true) {
        // The outer loop runs over the ids, so the clicks follow the caller's order, not the order
        // of the icons. A click toggles: a hero chosen earlier is taken out again. With confirm
        // false the picker is left open for the test to look at.
        former->OnSelectMaterial();
        settle();
        HeroMultipleSelectorPopupController* p = former->heroMultipleSelector();
        if (!p) return nullptr;
        for (int32_t id : ids)
            for (auto& icon : p->heroIconNodes)
                if (icon->userHero()->userHeroId == id) icon->onClick();
        if (confirm) {
            p->onConfirm();
            settle();
        }
        return p;
    }
    // Reads the tab's own list and returns the shared object, not a copy, so a value changed
    // through it is what the tab calculates with.
    std::shared_ptr<UserHero> copyOf(int32_t id) const {
        for (auto& h : *former->userHeroList)
            if (h->userHeroId == id) return h;
        return nullptr;
    }
};

// Repeats the steps of openFormer by hand, because that helper saves tips_3 beforehand and would
// keep the popup from opening.
TEST_F(FormerSwallowTest, TheFirstSetUpOpensTheSwallowTipOnceAndKeepsItInThePerUserFile) {
    openLobby();
    openGrowth(0);
    engine::GameObject* go = engine::GameObject::create("FormerSwallow", growth()->transform());
    go->setActive(false);
    former = go->addComponent<HeroSwallowController>();
    HeroSwallowController::buildPanel(go, former);
    former->init(growth(), lobby);
    go->setActive(true);
    pump([this] { return former->isUiSetup(); });
    // The default of 0 differs from the expected 1, so the check passes only if set-up really
    // saved the value.
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load<int>("tips_3", UserDefaultFileType::UserDefault, 0), 1);
    auto* tips = PopupGManager::FindPopup<TipsPopupController>();
    ASSERT_NE(tips, nullptr);
    ASSERT_TRUE(tips->showSpecifiedTipsIdList);
    EXPECT_EQ(*tips->showSpecifiedTipsIdList, (std::vector<int>{3}));
}

// For target 31 a hero is offered if its group is 1 or 2 or its race is 17. So 71, 81 and 91 come
// in by race, 61 by group, and 99 has neither.
TEST_F(FormerSwallowTest, RaceSeventeenIsOfferedWhateverItsGroupAndAnEleventhMaterialIsRefused) {
    openFormer();
    target(31);
    // No ids and no confirm: the picker is opened just to read what it offers.
    HeroMultipleSelectorPopupController* p = pickMaterials({}, false);
    ASSERT_NE(p, nullptr);
    std::vector<int32_t> offered;
    for (auto& h : *p->userHeroList) offered.push_back(h->userHeroId);
    EXPECT_EQ(offered, (std::vector<int32_t>{31, 32, 33, 34, 35, 36, 37, 38, 41, 42, 51, 52, 61, 71, 81, 91}))
        << "group 3 of race 17 offered, 5008 of race 5 not";
    EXPECT_EQ(p->maxSelection, 10);
    p->onLeftBtnClick();
    settle();
    // Eleven ids for ten places. Hero 71 is the tenth and the last one accepted, and the click on
    // 81 has no effect.
    pickMaterials({34, 35, 36, 37, 38, 41, 51, 52, 61, 71, 81});
    EXPECT_EQ(former->swallowHeroesDict.size(), 10u);
    EXPECT_EQ(former->chosenMaterials().back()->userHeroId, 71) << "the eleventh was refused";
}

// The limit is the smaller of ten and the number of slots, here three, so the click on 37 is
// refused. Each key of swallowHeroesDict is an index into materialNodes, so a fourth entry would
// have no slot to sit in.
TEST_F(FormerSwallowTest, WithFewerSlotsThePickerTakesNoMoreThanTheSlotsCanShow) {
    openFormer(3);
    target(31);
    pickMaterials({34, 35, 36, 37});
    EXPECT_EQ(former->heroMultipleSelector()->maxSelection, 3);
    EXPECT_EQ(former->swallowHeroesDict.size(), 3u);
    for (auto& [slot, icon] : former->swallowHeroesDict)
        EXPECT_EQ(icon->transform()->parent(), former->materialNodes[static_cast<size_t>(slot)]->transform());
}

TEST_F(FormerSwallowTest, TheChanceGainIsCappedByTheRoomAndATinyRoomShowsOnePercent) {
    openFormer();
    target(31);
    // The maximum is 0.25, so the target has room for 0.005. The two materials offer far more, the
    // gain is cut to half a percent, and the label still shows a whole percent. This has to follow
    // target(31), which sets userHero, and come before the pick, which works out the gains.
    former->userHero->criticalChance = 0.245f;
    copyOf(34)->criticalChance = 0.05f;
    copyOf(35)->criticalChance = 0.05f;
    pickMaterials({34, 35});
    EXPECT_EQ(former->heroSwallowContainer->criticalChanceExLabel->text(), "+1%");
    // Two materials at 10 hp each. Their 3 skill experience each is not counted, because kind 5003
    // has no skill in common with the target.
    EXPECT_EQ(former->heroSwallowContainer->exHpLabel->text(), "+20");
    EXPECT_EQ(former->heroSwallowContainer->skillExLabel->text(), "+0\nEXP") << "no material shares the skill group";
}

TEST_F(FormerSwallowTest, ACostAboveTheCoinsTurnsTheButtonOffAndFlashesTheCost) {
    openFormer();
    // 150 coins pay for one material at 100 but not for two.
    former->user->coin = 150;
    target(31);
    pickMaterials({34, 35});
    EXPECT_EQ(former->swallowCost, 200);
    EXPECT_EQ(former->coinValueLabel->text(), "200");
    EXPECT_TRUE(tween::Tweens::isTweening(former->coinValueLabel.get()));
    EXPECT_FALSE(former->swallowButton->isEnabled());
    // A second click on a chosen hero removes it. The cost falls to 100, which must stop the
    // flashing as well as turn the button back on.
    pickMaterials({35});  // takes 35 out again
    EXPECT_EQ(former->swallowCost, 100);
    EXPECT_FALSE(tween::Tweens::isTweening(former->coinValueLabel.get()));
    EXPECT_TRUE(former->swallowButton->isEnabled());
}

// The same refusal as for the newer tab: the panel goes up with the click, comes down with the
// error, and the chosen material stays in its slot for another try.
TEST_F(FormerSwallowTest, ARefusedSwallowHidesTheBlockPanelAndKeepsTheMaterials) {
    openFormer();
    target(31);
    pickMaterials({34});
    ASSERT_TRUE(former->swallowButton->isEnabled());
    server->reply("h/w", qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "[[popup_busy]]")));
    former->OnClickSwallow();
    EXPECT_TRUE(former->blockPanel->activeSelf());
    ASSERT_TRUE(pump([this] { return !former->blockPanel->activeSelf(); })) << "the refusal unlocks the tab";
    EXPECT_NE(PopupGManager::FindPopup<GeneralPopupController>(), nullptr);
    EXPECT_EQ(former->swallowHeroesDict.size(), 1u);
}

// ---------------------------------------------------------------- the hero panel

class SwallowPanelTest : public SwallowWorld {
protected:
    UI_HeroSwallowContainerV2* panel = nullptr;
    // The panel stands on its own here, without a lobby or an owning controller, so init gets
    // null. The tests feed it through setHero and updateHero.
    void SetUp() override {
        SwallowWorld::SetUp();
        engine::GameObject* go = engine::GameObject::create("SwallowPanel");
        UI_HeroSwallowContainerV2::buildTemplate(go);
        panel = go->getComponent<UI_HeroSwallowContainerV2>();
        panel->init(nullptr);
    }
    // Returns the stored object itself. A test that needs a variant and wants the original left
    // alone copies it first.
    static std::shared_ptr<UserHero> owned(int32_t id) {
        for (auto& h : *InfoController::GetInstance()->getInstanceInfo<UserHeroList>())
            if (h->userHeroId == id) return h;
        return nullptr;
    }
    static std::shared_ptr<SkillData> skill() {
        return InfoController::GetInstance()->getDBInfo<SkillData>(DatabaseGManager::QueryEnum::GetSkillBySkillId, {801});
    }
};

// Hero 81 is of rarity 5, which has no swallow row, so there is no next state to preview. The null
// skill hides the whole skill widget.
TEST_F(SwallowPanelTest, WithoutANextRowTheNextValuesAreTheCurrentOnesAndNothingBlinks) {
    panel->setHero(owned(81), nullptr);
    EXPECT_EQ(panel->nextHpLabel->text(), panel->hpLabel->text());
    EXPECT_EQ(panel->nextAttackLabel->text(), panel->attackLabel->text());
    EXPECT_EQ(panel->nextExHpLabel->text(), panel->exHpLabel->text());
    EXPECT_FALSE(panel->criticalChanceBarHightlight->gameObject()->activeSelf());
    EXPECT_FALSE(panel->skillBarHightlight->gameObject()->activeSelf());
    EXPECT_FALSE(panel->criticalChanceBarBlinking());
    EXPECT_EQ(panel->criticalChanceLabel->text().find("[00FF00]"), std::string::npos);
    EXPECT_FALSE(panel->activeSkillWidget->activeSelf()) << "no skill row";
}

TEST_F(SwallowPanelTest, TheNextValuesAreTheStatsWholeNumbersPastSinglePrecision) {
    auto hero = owned(81);
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold; it would come out as
    // 16777216. 2147483647 is the int32 maximum, and a float would round it up to 2147483648. The
    // attack is two lower so that swapped labels would be noticed.
    for (int32_t hp : {16777217, 2147483647}) {
        SCOPED_TRACE(hp);
        hero->hp = hp;
        hero->attack = hp - 2;
        // Both rounds alter the same hero object in place, so it is flagged as changed before the
        // panel reads it again.
        hero->markAsChanged();
        panel->setHero(hero, nullptr);
        EXPECT_EQ(panel->nextHpLabel->text(), std::to_string(hp));
        EXPECT_EQ(panel->nextAttackLabel->text(), std::to_string(hp - 2));
        EXPECT_EQ(panel->nextHpLabel->text(), panel->hpLabel->text());
    }
}

TEST_F(SwallowPanelTest, TheSkillGainsTwoPerSwallowAndItsBarBlinksFirstAtSevenTenthsOfASecond) {
    auto hero = owned(31);
    panel->setHero(hero, skill());
    // The hero is at count 0, so the preview comes from row 1 with its hp rate of 0.15.
    EXPECT_EQ(panel->nextExHpLabel->text(), "+15%");
    EXPECT_EQ(panel->skillLevelLabel->text(), "Lv [00FF00]2[-] / 5") << "exp 0 + 2 covers level 1's 2";
    EXPECT_TRUE(panel->skillBarBlinking());
    // The bar shows level over maximum level: 1 of 5 is 0.2 now, and 2 of 5 is 0.4 after the
    // swallow. The blink switches between these two values.
    EXPECT_NEAR(panel->skillBar->value(), 0.2f, 1e-6);
    // The samples lie 0.02 s on either side of the swap at 0.7 s, so a shift of a few frames would
    // fail the test.
    step(34, 0.02f);  // 0.68 s
    EXPECT_NEAR(panel->skillBar->value(), 0.2f, 1e-6);
    EXPECT_FALSE(panel->skillBarHightlight->gameObject()->activeSelf());
    step(2, 0.02f);  // 0.72 s
    EXPECT_NEAR(panel->skillBar->value(), 0.4f, 1e-6);
    EXPECT_TRUE(panel->skillBarHightlight->gameObject()->activeSelf());
    step(55, 0.02f);  // 1.82 s: back to the old value
    EXPECT_NEAR(panel->skillBar->value(), 0.2f, 1e-6);
    EXPECT_FALSE(panel->skillBarHightlight->gameObject()->activeSelf());
    step(55, 0.02f);  // 2.92 s: the next cycle's swap, 2.2 s after the first
    EXPECT_NEAR(panel->skillBar->value(), 0.4f, 1e-6);
}

TEST_F(SwallowPanelTest, ASmallSkillGainOrAMaximumLevelShowsNoGreen) {
    // A copy, because the last part of this test needs hero 31 still at skill level 1.
    auto hero = std::make_shared<UserHero>(*owned(31));
    hero->activeSkillLevel = 5;
    panel->setHero(hero, skill());
    EXPECT_EQ(panel->skillLevelLabel->text(), "Lv 5 / 5");
    EXPECT_FALSE(panel->skillBarBlinking());
    auto small = std::make_shared<SkillData>(*skill());
    // A twentieth of 10 is 0.5, which rounds to 0. With no gain there is no next level to show in
    // green.
    small->max_level_exp = 10;
    panel->setHero(owned(31), small);
    EXPECT_EQ(panel->skillLevelLabel->text(), "Lv 1 / 5");
    EXPECT_FALSE(panel->skillBarBlinking());
}

TEST_F(SwallowPanelTest, TheCriticalChancePreviewIsGreenUntilItsTermReachesTheMaximum) {
    struct Case {
        int count;
        float chance;
        std::string label;
        bool blinks;
    };
    // 0.2 - 3/20 x 0.25 + 4/20 x 0.25 = 0.2125; from count 20 both terms are the maximum.
    for (const Case& c : {Case{3, 0.2f, "[00FF00]21%[-]", true}, Case{20, 0.25f, "25%", false}}) {
        auto hero = std::make_shared<UserHero>(*owned(31));
        hero->swallowCount = c.count;
        hero->criticalChance = c.chance;
        panel->setHero(hero, nullptr);
        EXPECT_EQ(panel->criticalChanceLabel->text(), c.label) << c.count;
        EXPECT_EQ(panel->criticalChanceBarBlinking(), c.blinks) << c.count;
    }
}

// A null hero must not wipe the panel: the former hero and the name label stay, and the failure
// appears in the log.
TEST_F(SwallowPanelTest, ARefreshWithoutTheHeroIsLoggedAndKeepsThePanel) {
    panel->setHero(owned(31), skill());
    panel->updateHero(nullptr);
    EXPECT_TRUE(logs.contains("Swallow Hero Error : cannot update _userHero after swallow", engine::LogLevel::Error));
    ASSERT_TRUE(panel->userHero());
    EXPECT_EQ(panel->userHero()->userHeroId, 31);
    EXPECT_EQ(panel->nameLabel->text(), "[[hero_5001]]");
}

TEST_F(SwallowPanelTest, ADescriptionWiderThanTheWindowScrollsAfterASecondAtAHundredUnitsASecond) {
    // The window is 860 units wide. At 860 the text just fits and must stay still; at 861 it is
    // one unit too wide and must scroll.
    for (int width : {860, 861}) {
        auto s = std::make_shared<SkillData>(*skill());
        gui::UILabel* desc = panel->activeSkillDescLabel.get();
        desc->setFontSize(20);  // 10 units a character
        s->description = std::string(86, 'a');
        panel->setHero(owned(31), s);
        if (width == 861) {
            // Text at 10 units a character cannot come out at 861, so the width is forced. The
            // animation is then started again, because setHero had run with the old width of 860.
            desc->setOverflowMethod(gui::UILabel::Overflow::ClampContent);
            desc->setWidth(861);
            panel->animateSkillDesc();
        }
        ASSERT_EQ(desc->width(), width);
        // Half the excess width, 0.5 for 861, shifts the centred label so that its left edge meets
        // the window's left edge and the text begins at its first character.
        const float start = (static_cast<float>(width) - 860) / 2;
        EXPECT_NEAR(desc->transform()->localPosition().x, start, 1e-4);
        step(45, 0.02f);
        EXPECT_NEAR(desc->transform()->localPosition().x, start, 1e-4) << width << ": still during the first second";
        // Together 2.0 s have passed: one second of waiting and one of scrolling at 100 units a
        // second. The tolerance of 2.5 covers about one frame, which moves the label by 2 units.
        step(55, 0.02f);
        if (width == 860)
            EXPECT_NEAR(desc->transform()->localPosition().x, start, 1e-4);
        else
            EXPECT_NEAR(desc->transform()->localPosition().x, start - 100.0f, 2.5f);
        // Both rounds share the label, so the forced width is lifted again and the label sizes
        // itself to its text.
        desc->setOverflowMethod(gui::UILabel::Overflow::ResizeFreely);
    }
}

}  // namespace
