// The evolution tab: its plain rules, choosing a hero and a path, the stone check, the
// hand-over from the level-up tab, and the evolution on the loopback server up to the
// combine screen and back.
#include <gtest/gtest.h>

#include <algorithm>

#include "MergeWorld_test.h"
#include "foundation/HeroEvolveData.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_StoneRequireIconNode.h"
#include "heroes/UI_TeamHeroNode.h"
#include "heroes/growth/EvolutionOptionsPopupController.h"
#include "heroes/growth/HeroEvolutionController.h"
#include "heroes/growth/HeroUpgradeController.h"
#include "heroes/growth/UI_EvolutionOptionNode.h"
#include "heroes/growth/UI_HeroEvolveContainer.h"
#include "net/UserItem.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "ui/UI_ItemInfo.h"

namespace {

// ---------------------------------------------------------------- the rules alone

std::shared_ptr<HeroEvolveData> heroEvolutionTestRow(int id, int from, int into, const std::string& requirement) {
    auto r = std::make_shared<HeroEvolveData>();
    r->hero_evolve_id = id;
    r->evolve_from = from;
    r->evolve_into = into;
    r->requirement = requirement;
    // init comes last because it reads the fields assigned above. The tests find cost and
    // requireItems filled, although this helper only hands over the requirement text.
    r->init(true);
    return r;
}

std::shared_ptr<UserItem> heroEvolutionTestItem(int itemId, int qty) {
    auto i = std::make_shared<UserItem>();
    i->itemId = itemId;
    i->qty = qty;
    return i;
}

TEST(HeroEvolutionRules, TheFirstRowOfAKindOrTheRowWithTheIdAndTheDistinctSourcesInTableOrder) {
    // Source 200 stands on both sides of source 100, so a duplicate that is not adjacent has to be
    // dropped, and the expected {200, 100} can only come from table order, not from sorting.
    std::vector<std::shared_ptr<HeroEvolveData>> rows{heroEvolutionTestRow(5, 200, 201, "{}"),
                                                      heroEvolutionTestRow(6, 100, 101, "{}"),
                                                      heroEvolutionTestRow(7, 200, 202, "{}")};
    EXPECT_EQ(HeroEvolutionController::distinctSources(rows), (std::vector<int>{200, 100}));
    struct Case {
        int heroId, evolutionId, expected;
    };
    // Evolution id 0 means no path is chosen yet, so 200/0 gives row 5, the first of its kind,
    // while 200/7 gives row 7. An id that matches no row, as in 200/99, gives null and does not
    // fall back to row 5; -1 stands for that null here.
    for (const Case& c : {Case{200, 0, 5}, Case{200, 7, 7}, Case{100, 0, 6}, Case{300, 0, -1}, Case{200, 99, -1}}) {
        auto r = HeroEvolutionController::rowFor(rows, c.heroId, c.evolutionId);
        EXPECT_EQ(r ? r->hero_evolve_id : -1, c.expected) << c.heroId << "/" << c.evolutionId;
    }
}

TEST(HeroEvolutionRules, EveryShortOrUnownedItemIsMissingAndTheConsumedStonesFollowTheRow) {
    auto row = heroEvolutionTestRow(1, 1, 2, R"({"coin": 10, "item": {"601": 2, "602": 1, "603": 1}})");
    ASSERT_TRUE(row->requireItems);
    EXPECT_EQ(row->cost, 10);
    // 601 has a stack but holds 1 of the 2 needed, 602 is met exactly, and 603 has no stack at
    // all. The first and the last count as missing, the exact one does not.
    std::vector<std::shared_ptr<UserItem>> owned{heroEvolutionTestItem(601, 1), heroEvolutionTestItem(602, 1)};
    EXPECT_EQ(HeroEvolutionController::missingItems(*row, owned), (std::vector<int>{601, 603}));
    // 601 now has exactly 2 and 603 has 4 where 1 is needed, so both an exact amount and a surplus
    // satisfy the row.
    owned[0]->qty = 2;
    owned.push_back(heroEvolutionTestItem(603, 4));
    EXPECT_TRUE(HeroEvolutionController::missingItems(*row, owned).empty());
    // Each stone kind is named once, whatever its quantity: 601 is needed twice but appears a
    // single time.
    EXPECT_EQ(HeroEvolutionController::consumedStones(*row), (std::vector<int>{601, 602, 603}));
    auto coinsOnly = heroEvolutionTestRow(2, 1, 2, R"({"coin": 10})");
    // A requirement without an "item" part leaves requireItems null. Both helpers have to accept
    // that and answer with an empty list.
    EXPECT_FALSE(coinsOnly->requireItems);
    EXPECT_TRUE(HeroEvolutionController::missingItems(*coinsOnly, {}).empty());
    EXPECT_TRUE(HeroEvolutionController::consumedStones(*coinsOnly).empty());
}

// ---------------------------------------------------------------- the tab in the lobby

// Hero 12 (kind 1002, at its top) has two paths: into 1003 with stones 601 ×2 and 602 ×1,
// owned exactly, and into 1004 with stone 603, not owned. Hero 11 (kind 1001) has one path
// needing 601 ×3 (one short) and 602 ×1. Kind 1003 evolves into a kind without a row.
class HeroEvolutionTest : public mergeworld::MergeWorld {
protected:
    // The evolution ids 11 and 12 are not the heroes 11 and 12: both rows belong to kind 1002,
    // which is hero 12, while hero 11 uses row 13. Kind 1002 comes first on purpose for the
    // checks, as the order of the rows decides the order of evolveIDList and of the options.
    std::vector<Value> evolveRows() const override {
        return {Value{{"hero_evolve_id", 11}, {"evolve_from", 1002}, {"evolve_into", 1003},
                      {"requirement", R"({"coin": 100, "item": {"601": 2, "602": 1}})"}},
                Value{{"hero_evolve_id", 12}, {"evolve_from", 1002}, {"evolve_into", 1004},
                      {"requirement", R"({"coin": 100, "item": {"603": 1}})"}},
                Value{{"hero_evolve_id", 13}, {"evolve_from", 1001}, {"evolve_into", 1003},
                      {"requirement", R"({"coin": 100, "item": {"601": 3, "602": 1}})"}},
                Value{{"hero_evolve_id", 14}, {"evolve_from", 1003}, {"evolve_into", 9999},
                      {"requirement", R"({"coin": 100})"}}};
    }

    // Null while no growth screen is open. The tests ask again after a change of screen and do not
    // keep an old pointer.
    HeroEvolutionController* tab() const { return growth() ? growth()->heroEvolutionController.get() : nullptr; }
    // The growth screen on the evolution tab, loaded.
    HeroEvolutionController* openEvolution() {
        // The lobby has to be open before the growth screen, and index 1 is the evolution tab.
        // Nothing in the tab may be read before isUiSetup turns true. A null result leaves it to
        // the calling test to stop at its own ASSERT_NE.
        openLobby();
        openGrowth(1);
        HeroEvolutionController* c = tab();
        if (!c) return nullptr;
        pump([c] { return c->isUiSetup(); });
        settlePopups();
        return c;
    }
    // Taps the "from" panel and picks the hero in the picker.
    void pick(HeroEvolutionController* c, int userHeroId) {
        // Running the trigger's delegates, not a method of the controller, also covers the wiring
        // of the panel. The picker is asked for only after the popups have settled.
        gui::EventDelegate::execute(c->fromHeroContainer->tapTrigger->onClick);
        settlePopups();
        HeroSingleSelectorPopupController* p = c->heroPicker();
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
        // function returning void.
        ASSERT_NE(p, nullptr);
        for (auto& icon : p->heroIconNodes)
            if (icon && icon->userHero() && icon->userHero()->userHeroId == userHeroId) {
                icon->onClick();
                settlePopups();
                // The loop has to end here, since the click and the settling may close the picker
                // and change the list being walked.
                return;
            }
        ADD_FAILURE() << "no icon of hero " << userHeroId;
    }
    // A missing button counts as off.
    static bool buttonOn(HeroEvolutionController* c) { return c->evolveButton && c->evolveButton->isEnabled(); }
    // A popup can exist while it is hidden, so the pointer alone proves nothing. Null is accepted
    // and counts as not shown.
    static bool shown(PopupBaseControllerV2* p) { return p && p->gameObject()->activeInHierarchy(); }
    static int previewKind(HeroEvolutionController* c) {
        auto h = c->toHeroContainer->UserHero();
        return h ? h->heroId : -1;
    }
    // A cell without an item gives -1 and is not skipped, so the positions in the result match the
    // cells on screen.
    static std::vector<int> stoneIds(HeroEvolutionController* c) {
        std::vector<int> out;
        for (auto& s : c->requireStones) out.push_back(s && s->item() ? s->item()->item_id : -1);
        return out;
    }
    // The evolved hero keeps its owned-hero id and changes only its kind. Coins and stones are
    // sent as new totals, not as differences: a coin value of 900 is what the store holds
    // afterwards, and both stones go down to 0.
    static qbtest::CannedReply evolutionReply(int userHeroId, int heroId, int coin) {
        Value extra{{"user_hero", ownHero(userHeroId, heroId, 5, 0)},
                    {"i", {{"us", nettest::profileBlock(4242, coin)},
                           {"ui", Value::array({ownItem(1, 601, 0), ownItem(2, 602, 0)})}}}};
        return qbtest::GameServer::ok(qbtest::GameServer::success(extra));
    }
    // Only requests on the route "h/e" are kept, in the order they arrived, so other traffic of
    // the lobby cannot disturb the counts.
    std::vector<nettest::Fields> evolutionRequests() const {
        std::vector<nettest::Fields> out;
        for (const auto& r : server->requests())
            if (r.route == "h/e") out.push_back(nettest::actionFields(r.fields));
        return out;
    }
    static std::string field(const nettest::Fields& f, const std::string& key) {
        for (const auto& [k, v] : f)
            if (k == key) return v;
        return "<none>";
    }
};

TEST_F(HeroEvolutionTest, TheTabOffersTheHeroesOfKindsThatEvolveAndLeavesOutAPathIntoAKindWithoutItsRow) {
    HeroEvolutionController* c = openEvolution();
    ASSERT_NE(c, nullptr);
    // The kinds stand in the order of their rows. 1003 is absent because its only row leads to
    // 9999, and a kind with no usable path is not offered.
    EXPECT_EQ(c->evolveIDList, (std::vector<int>{1002, 1001}));
    ASSERT_TRUE(c->evolveHeroList);
    std::vector<int32_t> offered;
    for (auto& h : *c->evolveHeroList) offered.push_back(h->userHeroId);
    // The heroes do not follow the order of evolveIDList: kind 1002 comes first there, but its
    // hero 12 comes second here.
    EXPECT_EQ(offered, (std::vector<int32_t>{11, 12}));
    EXPECT_TRUE(logs.contains("leads to hero 9999, which has no row; it is left out", engine::LogLevel::Warning))
        << logs.dump();
    // With no hero picked the button is off, the name shows the general text, and only the "from"
    // panel invites a tap. The target panel has nothing to choose before there is a source.
    EXPECT_FALSE(buttonOn(c));
    EXPECT_EQ(c->heroNameLabel->text(), "[[common_evolve_hero]]");
    EXPECT_TRUE(c->fromHeroContainer->selectCaption->activeSelf());
    EXPECT_FALSE(c->toHeroContainer->selectCaption->activeSelf());
}

TEST_F(HeroEvolutionTest, TwoPathsOpenTheOptionsNumberedOneAndTwoAndTheSecondShowsItsTargetAndStone) {
    HeroEvolutionController* c = openEvolution();
    ASSERT_NE(c, nullptr);
    pick(c, 12);
    EXPECT_EQ(c->fromHeroContainer->UserHero()->userHeroId, 12);
    EXPECT_EQ(previewKind(c), 1003) << "the first path until one is chosen";
    EvolutionOptionsPopupController* o = c->optionsPopup();
    ASSERT_TRUE(shown(o));
    ASSERT_EQ(o->optionNodes.size(), 2u);
    EXPECT_EQ(o->optionNodes[0]->indexSprite->spriteName(), "TitleTeamType_1");
    EXPECT_EQ(o->optionNodes[1]->indexSprite->spriteName(), "TitleTeamType_2");
    EXPECT_EQ(o->optionNodes[0]->nameLabel->text(), "[[hero_1003]]");
    EXPECT_EQ(o->optionNodes[1]->nameLabel->text(), "[[hero_1004]]");
    EXPECT_EQ(o->optionNodes[1]->iconTextureName, "#hero_1004-icon");
    ASSERT_EQ(o->optionNodes[0]->stoneCells.size(), 2u);
    EXPECT_FALSE(o->optionNodes[0]->stoneCells[0]->stoneCountValueLabel->gameObject()->activeSelf())
        << "an option's cells show no owned count";
    // Choosing an option closes the popup, stores the row's id in evolution_id and rebuilds both
    // the preview and the stone cells from that row.
    o->optionNodes[1]->OnClick();
    settlePopups();
    EXPECT_FALSE(shown(o));
    EXPECT_EQ(c->evolution_id, 12);
    EXPECT_EQ(previewKind(c), 1004);
    // The target is a made-up hero that the player does not own, and the flag marks it as such.
    EXPECT_TRUE(c->toHeroContainer->UserHero()->isDummyUserHero);
    EXPECT_EQ(stoneIds(c), (std::vector<int>{603}));
    EXPECT_EQ(c->requireStones[0]->stoneCountValueLabel->text(), "0");
    EXPECT_TRUE(c->isStoneFlashing(0)) << "a stone not owned at all flashes";
    EXPECT_FALSE(buttonOn(c));
    EXPECT_TRUE(c->toHeroContainer->dimmed());
    // A tap on the preview opens the choice again; the first path gives back both stones.
    gui::EventDelegate::execute(c->toHeroContainer->tapTrigger->onClick);
    settlePopups();
    // The check goes through the pointer taken before the first choice, so it relies on the choice
    // opening the same popup object again.
    ASSERT_TRUE(shown(o));
    o->optionNodes[0]->OnClick();
    settlePopups();
    EXPECT_EQ(previewKind(c), 1003);
    // The stones are owned exactly, 2 of 601 and 1 of 602, so the flash, the button and the
    // dimming all have to change together when the path does.
    EXPECT_EQ(stoneIds(c), (std::vector<int>{601, 602}));
    EXPECT_FALSE(c->isStoneFlashing(0));
    EXPECT_FALSE(c->isStoneFlashing(1));
    EXPECT_TRUE(buttonOn(c));
    EXPECT_FALSE(c->toHeroContainer->dimmed());
}

TEST_F(HeroEvolutionTest, OnePathOpensNoPopupAndOnlyTheStoneShortByOneFlashes) {
    HeroEvolutionController* c = openEvolution();
    ASSERT_NE(c, nullptr);
    pick(c, 11);
    EXPECT_FALSE(shown(c->optionsPopup()));
    // Row 13 is the only one whose source is 1001, so it is taken at once and no choice is needed.
    EXPECT_EQ(c->heroEvolveData->hero_evolve_id, 13);
    EXPECT_EQ(previewKind(c), 1003);
    auto preview = c->toHeroContainer->UserHero();
    EXPECT_EQ(preview->level, 3) << "the target at the source's level";
    EXPECT_EQ(stoneIds(c), (std::vector<int>{601, 602}));
    EXPECT_EQ(c->requireStones[0]->stoneCountValueLabel->text(), "2");
    EXPECT_EQ(c->requireStones[0]->stoneRequireLabel->text(), "3");
    EXPECT_TRUE(c->isStoneFlashing(0));
    EXPECT_FALSE(c->isStoneFlashing(1));
    EXPECT_FALSE(buttonOn(c));
    EXPECT_TRUE(c->toHeroContainer->dimmed());
    skeleton::SkeletonAnimation* anim = c->toHeroContainer->TeamHeroNode()->GetSkeletonAnimation();
    ASSERT_NE(anim, nullptr);
    // Dimming tints the skeleton to 128 of 255, about half brightness, and not just the panel
    // around it.
    EXPECT_NEAR(anim->skeleton().color.r, 128.0f / 255, 1e-6);
    // Over one cycle of the flash (1.4 s) the short count turns red and back; the other never.
    bool shortRed = false, shortBack = false, otherRed = false;
    // 75 steps of 0.02 s make 1.5 s, a little more than one cycle, so a full turn is seen wherever
    // the flash starts. The colours are read after every step because red may last only a few
    // frames.
    for (int f = 0; f < 75; ++f) {
        step(1, 0.02f);
        const auto shortColor = TweenHelper::Color32::of(c->requireStones[0]->stoneCountValueLabel->color());
        const auto otherColor = TweenHelper::Color32::of(c->requireStones[1]->stoneCountValueLabel->color());
        shortRed = shortRed || (shortColor.r == 255 && shortColor.g == 0 && shortColor.b == 0);
        // The way back counts only once red has been seen; otherwise the colour before the flash
        // would already satisfy it.
        shortBack = shortBack || (shortRed && shortColor.g != 0);
        // Looking at green alone is stricter than asking for pure red: a single frame with no
        // green in the second label fails the test.
        otherRed = otherRed || otherColor.g == 0;
    }
    EXPECT_TRUE(shortRed);
    EXPECT_TRUE(shortBack);
    EXPECT_FALSE(otherRed);
    // A tap on the preview does nothing with one path.
    EXPECT_TRUE(c->toHeroContainer->tapTrigger->onClick.empty());
    // The button's own check fails again and sends nothing.
    c->OnClickEvolution();
    // 20 steps give a request sent by mistake time to reach the server before the list is read.
    step(20, 0.02f);
    EXPECT_TRUE(evolutionRequests().empty());
}

TEST_F(HeroEvolutionTest, ShortCoinsAloneTurnTheButtonOffWithoutAFlash) {
    // The path costs 100, so 99 is one coin short, while its stones are all owned. Coins are then
    // the only reason for the button to be off, and they have to be set before the tab is opened.
    setCoins(99);
    HeroEvolutionController* c = openEvolution();
    ASSERT_NE(c, nullptr);
    pick(c, 12);
    c->optionsPopup()->optionNodes[0]->OnClick();
    settlePopups();
    EXPECT_FALSE(buttonOn(c));
    EXPECT_FALSE(c->isStoneFlashing(0));
    EXPECT_FALSE(c->isStoneFlashing(1));
    EXPECT_TRUE(c->toHeroContainer->dimmed());
}

TEST_F(HeroEvolutionTest, TheLevelUpTabsEvolveButtonPreselectsItsHeroOnce) {
    openLobby();
    openGrowth(0);
    HeroUpgradeController* up = levelUpTab();
    ASSERT_NE(up, nullptr);
    pump([up] { return up->isUiSetup(); });
    UI_HeroIconNode* hero12 = nullptr;
    for (const auto& i : up->HeroIconNodes())
        if (i && i->userHero() && i->userHero()->userHeroId == 12) hero12 = i.get();
    ASSERT_NE(hero12, nullptr);
    // The selection has to come before the button, because the button hands over the hero selected
    // at that moment.
    up->OnHeroSelected(hero12);
    gui::EventDelegate::execute(up->evolveButton->onClick);
    HeroEvolutionController* c = tab();
    ASSERT_TRUE(growth()->tabs[1]->value());
    pump([c] { return c->isUiSetup(); });
    settlePopups();
    ASSERT_TRUE(c->fromHeroContainer->UserHero());
    EXPECT_EQ(c->fromHeroContainer->UserHero()->userHeroId, 12);
    // The id handed over is set back to 0 once used. If 12 stayed here, showing the tab again
    // further down would bring hero 12 back over the picked hero 11.
    EXPECT_EQ(c->evolveUserHeroId, 0);
    EXPECT_TRUE(shown(c->optionsPopup())) << "its two paths are offered";
    // The left button leaves the options without choosing a path, which clears the way for picking
    // another hero.
    c->optionsPopup()->onLeftBtnClick();
    settlePopups();
    pick(c, 11);
    // Leaving and entering again through the tabs carries no hero over, unlike the evolve button,
    // so the tab has to keep its own state.
    growth()->tabs[0]->setValue(true);
    step(5, 0.02f);
    growth()->tabs[1]->setValue(true);
    step(5, 0.02f);
    settlePopups();
    EXPECT_EQ(c->fromHeroContainer->UserHero()->userHeroId, 11) << "showing the tab again keeps the picked hero";
    EXPECT_FALSE(shown(c->optionsPopup()));
}

TEST_F(HeroEvolutionTest, AnEvolutionSendsTheHeroAndPathAndThePlayedResultLeadsBackToTheEvolutionTab) {
    HeroEvolutionController* c = openEvolution();
    ASSERT_NE(c, nullptr);
    pick(c, 12);
    c->optionsPopup()->optionNodes[0]->OnClick();
    settlePopups();
    ASSERT_TRUE(buttonOn(c));
    // The reply is put in place before the click, as the request goes out as soon as the button
    // runs.
    server->reply("h/e", evolutionReply(12, 1003, 900));
    gui::EventDelegate::execute(c->evolveButton->onClick);
    pump([] { return combine() != nullptr; });
    HeroCombineLayer* cl = combine();
    ASSERT_NE(cl, nullptr);
    auto sent = evolutionRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "c"), "h");
    EXPECT_EQ(field(sent[0], "a"), "e");
    // "v" carries the evolution id 11 and "h" the owned-hero id 12. The kind of the hero is not
    // what is sent.
    EXPECT_EQ(field(sent[0], "v"), "11");
    EXPECT_EQ(field(sent[0], "h"), "12");
    EXPECT_EQ(field(sent[0], "i"), R"({"us":[],"ui":[]})");
    EXPECT_TRUE(logs.contains("Hero 12 is going to evolve with evolveId 11"));
    ASSERT_TRUE(cl->layerInfo);
    EXPECT_EQ(cl->combineType, HeroCombineLayer::CombineType::Evolve);
    // The reply gives hero 12 the kind 1003, so the screen needs the old kind 1002 passed along
    // separately to show what the hero evolved from.
    EXPECT_EQ(cl->layerInfo->fromHeroID, 1002);
    EXPECT_EQ(cl->displayHero->userHeroId, 12);
    EXPECT_EQ(cl->displayHero->heroId, 1003);
    EXPECT_EQ(cl->layerInfo->combineList, (std::vector<int>{601, 602}));
    EXPECT_EQ(storedCoin(), 900);
    // Fade-in, the cue, the effect and the white fade, the first appearance, the detail.
    stepUntil([cl] { return cl->getLayerState() == Layer::LayerState::STATIC; }, 100, 0.02f);
    // There is one cell for each stone kind, not for each stone: 601 is used twice but fills a
    // single cell.
    ASSERT_EQ(cl->itemCells.size(), 2u);
    stepUntil([cl] { return cl->mStartCombine; }, 100, 0.02f);
    EXPECT_FALSE(cl->itemCells[0]->gameObject()->activeSelf());
    // The limit is generous, 400 steps of 0.02 s or 8 s, because several animations run one after
    // the other before the popup appears. stepUntil stops as soon as the condition holds.
    stepUntil([cl] { return cl->firstTimeAppearPopup() != nullptr; }, 400, 0.02f);
    ASSERT_NE(cl->firstTimeAppearPopup(), nullptr);
    EXPECT_EQ(cl->firstTimeAppearPopup()->heroDataList[0]->hero_id, 1003);
    settlePopups();
    // Confirming the first appearance is what opens the detail popup, and closing that one leads
    // back to the growth screen.
    cl->firstTimeAppearPopup()->onCenterBtnClick();
    settlePopups();
    auto* detail = dynamic_cast<mergeworld::TestHeroDetailPopup*>(cl->heroDetailPopup());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->hero->userHeroId, 12);
    detail->onBackBtnClick();
    stepUntil([this] { return growth() && growth()->getLayerState() == Layer::LayerState::STATIC; }, 200, 0.02f);
    ASSERT_NE(growth(), nullptr);
    EXPECT_TRUE(growth()->tabs[1]->value()) << "back on the evolution tab";
    // The tab is looked up again, since c was taken before the combine screen came between.
    HeroEvolutionController* again = tab();
    pump([again] { return again->isUiSetup(); });
    EXPECT_FALSE(again->fromHeroContainer->UserHero()) << "the tab was reset behind the result";
    EXPECT_FALSE(buttonOn(again));
    std::vector<int32_t> offered;
    for (auto& h : *again->evolveHeroList) offered.push_back(h->userHeroId);
    // Hero 12 is now of kind 1003, whose only path is left out, so hero 11 alone remains.
    EXPECT_EQ(offered, (std::vector<int32_t>{11}));
}

TEST_F(HeroEvolutionTest, AReplyWithoutTheEvolvedHeroGivesNoCombineScreenButUpdatesTheStore) {
    HeroEvolutionController* c = openEvolution();
    ASSERT_NE(c, nullptr);
    pick(c, 12);
    c->optionsPopup()->optionNodes[0]->OnClick();
    settlePopups();
    // This reply reports success with coins and a stone but has no "user_hero", so the store can
    // be updated while there is no hero to show.
    Value extra{{"i", {{"us", nettest::profileBlock(4242, 900)}, {"ui", Value::array({ownItem(1, 601, 0)})}}}};
    server->reply("h/e", qbtest::GameServer::ok(qbtest::GameServer::success(extra)));
    c->OnClickEvolution();
    // No screen will appear to wait for, so the stored coins show that the reply was handled. The
    // further 20 steps give a combine screen opened by mistake time to show itself.
    pump([] { return storedCoin() == 900; });
    step(20, 0.02f);
    EXPECT_EQ(combine(), nullptr);
    EXPECT_TRUE(logs.contains("the evolution reply names no stored evolved hero", engine::LogLevel::Error));
    // The selection is cleared on this way too, so the same evolution cannot be sent again from
    // the old state.
    EXPECT_FALSE(buttonOn(c));
    EXPECT_FALSE(c->userHero);
    auto items = InfoController::GetInstance()->getInstanceInfo<UserItemList>();
    ASSERT_TRUE(items);
    // The store may keep the stack with quantity 0 or drop it altogether; the loop accepts both.
    for (auto& i : *items) {
        if (i->itemId == 601) {
            EXPECT_EQ(i->qty, 0);
        }
    }
}

}  // namespace
