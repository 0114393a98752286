// The star detail panel on the star map: life time, prices, the button matrix after the
// fade-in, the grade stars, the confirm popups and the determination replies.
#include "constellation/UI_ConstellationStarDetail.h"

#include <gtest/gtest.h>

#include "constellation/StarMapFixture_test.h"
#include "constellation/UI_StarDeterminedMarker.h"
#include "net/Reward.h"
#include "platform/engine/Collider.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UIWidget.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"

using namespace starmaptest;

namespace {

// Fixture for the star detail panel. mapWith() prepares the server's answer and opens the map,
// select() targets a star and runs past the fade-in, and on() and look() read the two sides of a
// button separately, its collider and its visible state, so that a test can require both to agree.
class StarDetailTest : public StarMapTest {
protected:
    // The map of constellation 3 with these manual stars (the system list is empty).
    SelectConstellationLayer* mapWith(const std::vector<Value>& stars) {
        // The one system star stored here carries 9 where the tests' own stars carry 3, so it adds
        // nothing to the map opened below and the stars passed in are the only ones on it.
        stampSystemStars(0);
        storeSystemStars({liveStar(1, 9, 1, 0, 0)});
        // The reply has to be in place before open(), because opening the map is what asks for the
        // stars.
        server->reply("i:st", qbtest::GameServer::ok(qbtest::GameServer::success(starsReply(stars))));
        return open(3);
    }
    // Selects the star and lets the fade-in end.
    UI_ConstellationStarDetail* select(SelectConstellationLayer* map, int32_t starId) {
        auto* n = node(map, starId);
        // The ASSERT macros return void and cannot be used in a function that returns a pointer. A
        // missing star is therefore recorded with EXPECT and handed on as null, which the callers
        // stop on with ASSERT_NE.
        EXPECT_NE(n, nullptr);
        if (!n) return nullptr;
        map->SetTarget(n->transform());
        // Twelve frames of 0.05 s make 0.6 s, the same time after which the first test finds the
        // panel at rest and fully opaque.
        step(12, 0.05f);
        return map->StarDetail();
    }
    // The button's own switch (its collider), whether or not its control is shown.
    static bool on(const engine::Ref<gui::UIButton>& b) {
        // A missing button or collider reads as off, so a false result alone does not prove that
        // the button exists.
        auto* c = b ? b->gameObject()->getComponent<engine::Collider>() : nullptr;
        return c && c->enabled();
    }
    // What the player sees: a switched-off button wears its disabled look.
    static gui::UIButton::State look(const engine::Ref<gui::UIButton>& b) {
        // A missing button reads as Normal. An expectation of Disabled therefore fails on it,
        // which covers the case that on() cannot tell apart.
        return b ? b->state() : gui::UIButton::State::Normal;
    }
    // The marker text keeps a missing label distinct from a label that is present but empty.
    static std::string text(const engine::Ref<gui::UILabel>& l) { return l ? l->text() : "<none>"; }
};

// Looks at the panel twice, one frame into the fade-in and again after it, then checks the life
// time text and the two value labels.
TEST_F(StarDetailTest, LifeTimeDropsWholeDaysAndTheButtonsWaitForTheFadeIn) {
    auto* map = mapWith({liveStar(21, 3, 2, 1, 1, -60, 30 * 3600)});
    ASSERT_NE(map, nullptr);
    // The target is set directly because select() would run the whole fade-in and the state in the
    // middle of it could not be seen.
    map->SetTarget(node(map, 21)->transform());
    step(1, 0.05f);
    auto* panel = map->StarDetail();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(on(panel->determineButton)) << "off during the fade-in";
    EXPECT_FALSE(on(panel->extractButton));
    EXPECT_EQ(look(panel->determineButton), gui::UIButton::State::Disabled);
    EXPECT_EQ(look(panel->extractButton), gui::UIButton::State::Disabled);
    // Only the first four characters are compared, since the seconds depend on how much time the
    // frame took. 30 h less one whole day is 6:00:00, and a moment later the text begins with
    // 5:59.
    EXPECT_EQ(text(panel->lifeTimeValueLabel).substr(0, 4), "5:59") << "30 h show as 6:00:00 less the frame";
    // The panel starts below its resting place and has reached y = 0 once the fade-in is over.
    EXPECT_LT(panel->transform()->localPosition().y, 0);
    // With the single frame above this makes twelve, as many as select() runs.
    step(11, 0.05f);
    EXPECT_TRUE(on(panel->determineButton));
    EXPECT_TRUE(on(panel->extractButton));
    EXPECT_EQ(look(panel->determineButton), gui::UIButton::State::Normal);
    EXPECT_EQ(look(panel->extractButton), gui::UIButton::State::Normal);
    EXPECT_FLOAT_EQ(panel->transform()->localPosition().y, 0);
    EXPECT_FLOAT_EQ(panel->mWidget->alpha(), 1);
    // 30 * 3600 is 108000 s; taking off one day of 86400 s leaves 21600 s, which is 6:00:00. A
    // negative life time is shown as zero.
    EXPECT_EQ(UI_ConstellationStarDetail::lifeTimeText(30 * 3600), "6:00:00");
    EXPECT_EQ(UI_ConstellationStarDetail::lifeTimeText(-5), "0:00:00");
    EXPECT_EQ(text(panel->determineCostLabel), "40");
    EXPECT_EQ(text(panel->extractCountLabel), "4");
}

// Star 21 has 8 s to live and star 22 outlasts the test, so exactly one of the two must vanish
// from the map.
TEST_F(StarDetailTest, ARealStarExpiringWhileShownHidesThePanelAndIsReportedOnce) {
    auto* map = mapWith({liveStar(21, 3, 2, 1, 1, -60, 8), liveStar(22, 3, 2, 2, 2)});
    ASSERT_NE(map, nullptr);
    auto* panel = select(map, 21);
    ASSERT_NE(panel, nullptr);
    // The panel must be seen active first, otherwise the inactive state at the end would not show
    // that the expiry caused it.
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    // 160 frames of 0.05 s are 8 s. Together with the 0.6 s spent in select() that is 8.6 s, just
    // past the star's end.
    step(160, 0.05f);
    EXPECT_EQ(node(map, 21), nullptr) << "reported and removed";
    EXPECT_EQ(panel->starData, nullptr);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(shownStarIds(map), (std::vector<int32_t>{22}));
}

// Runs one table of situations against both buttons. Each row opens its own map, so nothing of a
// row may survive into the next one.
TEST_F(StarDetailTest, TheButtonMatrix) {
    // One row: the player's power, the running extraction, the extractions used and the presence
    // of a price table, followed by the expected state of each button.
    struct MatrixCase {
        const char* name;
        int power;
        int extracted;   // 0: no extraction; else the extracted star's id
        int countUsed;   // extractions used of 4
        bool table;
        bool determine, extract;
    };
    // Determining needs a price and is blocked only while this very star is being extracted.
    // Extracting needs at least 3 power, a use left out of 4 and no running extraction at all. For
    // example, power 2 against the cost of 3 turns off extract but leaves determine on. The later
    // rows use power 9 so that power cannot be the reason for the result.
    const MatrixCase cases[] = {
        {"power equal", 3, 0, 0, true, true, true},
        {"one power less", 2, 0, 0, true, true, false},
        {"none left", 3, 0, 4, true, true, false},
        {"extracting another star", 9, 99, 0, true, true, false},
        {"extracting this star", 9, 21, 0, true, false, false},
        {"no price table", 9, 0, 0, false, false, true},
    };
    for (const auto& c : cases) {
        // Adds the row's name to each failure message inside the loop.
        SCOPED_TRACE(c.name);
        server->clear();
        storeUser(c.power, 100);
        setPriceTable(c.table ? R"({"2":{"credit":40}})" : nullptr);
        // Two of the rows store an extraction. Without this reset the row after them would still
        // find it and see its extract button blocked.
        InfoController::GetInstance()->resetInstanceInfo<UserStarExtract>();
        if (c.extracted) storeExtraction(runningExtraction(900, c.extracted, 3, 50, 50));
        Value star = liveStar(21, 3, 2, 1, 1);
        star["extract_count"] = c.countUsed;
        auto* map = mapWith({star});
        ASSERT_NE(map, nullptr);
        auto* panel = select(map, 21);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(on(panel->determineButton), c.determine);
        EXPECT_EQ(on(panel->extractButton), c.extract);
        // The look has to follow the collider in both directions, so the comparison is made for
        // enabled buttons as well.
        EXPECT_EQ(look(panel->determineButton) == gui::UIButton::State::Disabled, !c.determine);
        EXPECT_EQ(look(panel->extractButton) == gui::UIButton::State::Disabled, !c.extract);
        // The extract control appears for a running extraction of any star, also for star 99,
        // which is not the one selected.
        EXPECT_EQ(panel->extractControl->activeSelf(), c.extracted != 0);
        if (!c.table) {
            EXPECT_EQ(text(panel->determineCostLabel), "---");
        }
        // The layer is removed and given 40 frames, 2 s, to go away before the next row opens a
        // map.
        LayerController::GetInstance()->removeLayer();
        step(40, 0.05f);
    }
}

// Item 501 stands for a chip of grade 3 here. The test covers both filling the star row and
// shrinking it.
TEST_F(StarDetailTest, AChipOfGradeThreeShowsThreeStarsAndOneReturnsTwo) {
    Value star = liveStar(21, 3, 2, 1, 1);
    star["reward"] = Value{{"item", {{"501", 1}}}};
    auto* map = mapWith({star});
    ASSERT_NE(map, nullptr);
    auto* panel = select(map, 21);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->starSpriteList.size(), 3u);
    std::vector<float> xs;
    for (auto& s : panel->starSpriteList) {
        xs.push_back(s->transform()->localPosition().x);
        EXPECT_EQ(s->width(), 36);
    }
    // Neighbours stand 18 apart, half of the width of 36, and the row is centred on 0. That gives
    // -18, 0 and 18 for three stars and 0 for a single one.
    EXPECT_EQ(xs, (std::vector<float>{-18, 0, 18}));
    // The sprites are remembered before the call because SetStars() takes the surplus ones off the
    // list. The row shrinks from its end, so the first sprite must be the very same object
    // afterwards.
    auto kept = panel->starSpriteList[0];
    auto gone1 = panel->starSpriteList[1], gone2 = panel->starSpriteList[2];
    panel->SetStars(1);
    ASSERT_EQ(panel->starSpriteList.size(), 1u);
    EXPECT_EQ(panel->starSpriteList[0].get(), kept.get());
    EXPECT_FALSE(gone1->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_FALSE(gone2->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(panel->starSpriteList[0]->transform()->localPosition().x, 0);
}

// With 10 credits against a price of 40, the request to determine must stop at the shop popup and
// never reach the confirm popup.
TEST_F(StarDetailTest, TooLittleCreditShowsTheShopPopupAndSendsNothing) {
    storeUser(5, 10);  // the price is 40
    auto* map = mapWith({liveStar(21, 3, 2, 1, 1)});
    ASSERT_NE(map, nullptr);
    auto* panel = select(map, 21);
    ASSERT_NE(panel, nullptr);
    // Forgets the requests made while opening the map, so that the count at the end covers the
    // click alone.
    server->clear();
    panel->OnDeterminie();
    step(10, 0.05f);
    EXPECT_EQ(panel->determinePopupController.get(), nullptr);
    EXPECT_FALSE(PopupGManager::openPopups().empty()) << "the shop manager's popup";
    EXPECT_EQ(server->requests().size(), 0u);
}

// Follows a determination from the confirm popup through the reply to the merged star record, the
// marker on the map and the grade stars of the panel.
TEST_F(StarDetailTest, DeterminingARealStarMergesTheRewardAndMarksIt) {
    auto* map = mapWith({liveStar(21, 3, 2, 1, 1)});
    ASSERT_NE(map, nullptr);
    auto* panel = select(map, 21);
    ASSERT_NE(panel, nullptr);
    int tourCalls = 0;
    // The handler only counts. It is set so that the later check for zero proves that an ordinary
    // map leaves an existing handler alone.
    map->OnDetermineCallback = [&tourCalls](SelectConstellationLayer*) { ++tourCalls; };
    panel->OnDeterminie();
    step(10, 0.05f);
    auto* confirm = panel->determinePopupController.get();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->popupName, PopupName::POPUP_GENERAL_CONFIRM);
    EXPECT_EQ(text(confirm->textDesc), "Pay 40?");
    // The answer is registered before the click that sends the request.
    server->reply("s/d", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"reward", {{"item", {{"501", 1}}}}}, {"reward_chip_rate", 5}})));
    confirm->onRightBtnClick();
    // The reply arrives some frames after the click, so the test steps until the record changes.
    // The null check comes first because the panel can lose its star.
    ASSERT_TRUE(pump([panel] { return panel->starData && panel->starData->isDetermined(); }));
    EXPECT_EQ(panel->starData->reward_chip_rate, 5);
    EXPECT_EQ(map->determinedMarkerList.size(), 1u);
    EXPECT_EQ(tourCalls, 0) << "only the tutorial's map tells the tour";
    EXPECT_EQ(panel->starSpriteList.size(), 3u);
    // The same confirm popup serves the next determination.
    panel->showDeterminePopup();
    EXPECT_EQ(panel->determinePopupController.get(), confirm);
}

// Walks through the tutorial star's whole course: a free determination by its own request, an
// extraction made without a server reply being prepared, and an end time that passes without
// effect.
TEST_F(StarDetailTest, TheTutorialStarIsFreeDeterminedThroughTheTutorialRequestAndExtractedLocally) {
    // Clearing one bit from the full set leaves exactly this step of the tutorial unfinished.
    storeTutorial(Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_STAR_EXTRACTION_SINGLE);
    auto* map = open(0);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->starList.size(), 1u);
    // The test does not choose the tutorial star's id, so it reads it from the map's only node.
    auto* panel = select(map, map->starList[0]->StarData()->starId);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(on(panel->determineButton));
    EXPECT_TRUE(on(panel->extractButton));
    int tourCalls = 0;
    map->OnDetermineCallback = [&tourCalls](SelectConstellationLayer* s) {
        // Counting comes before the handler is cleared, because clearing it can destroy the lambda
        // that is still running, along with its captured reference.
        ++tourCalls;
        s->OnDetermineCallback = nullptr;  // the tour clears its handler inside it
    };
    panel->OnDeterminie();
    step(10, 0.05f);
    ASSERT_NE(panel->determinePopupController.get(), nullptr);
    EXPECT_EQ(text(panel->determinePopupController->textDesc), "Pay 0?");
    // The reply carries two rewards, 2 of item 501 under self and 4 under group. The check for 2
    // further down shows that the self part is the one merged.
    server->reply("i:ct", qbtest::GameServer::ok(qbtest::GameServer::success(
                              Value{{"i", {{"ct", {{"self", {{"reward", {{"item", {{"501", 2}}}}}, {"reward_chip_rate", 3}}},
                                                   {"group", {{"reward", {{"item", {{"501", 4}}}}}, {"reward_chip_rate", 3}}}}}}}})));
    panel->determinePopupController->onRightBtnClick();
    ASSERT_TRUE(pump([panel] { return panel->starData && panel->starData->isDetermined(); })) << logs.dump();
    EXPECT_EQ(tourCalls, 1);
    ASSERT_TRUE(panel->starData->reward);
    EXPECT_EQ((*panel->starData->reward)["item"]["501"], 2);
    // The extract confirm plays its sound and makes the local extraction.
    int begun = 0;
    map->OnExtractionBegin = [&begun](SelectConstellationLayer*) { ++begun; };
    // The sound may have been played earlier, so the count is taken now and compared with one more
    // after the click.
    int sounds = plays("#sfx_1001");
    panel->OnExtract();
    step(10, 0.05f);
    ASSERT_NE(panel->extractPopupController.get(), nullptr);
    panel->extractPopupController->onRightBtnClick();
    step(10, 0.05f);
    EXPECT_EQ(plays("#sfx_1001"), sounds + 1);
    EXPECT_EQ(begun, 1);
    ASSERT_NE(map->userStarExtract, nullptr);
    EXPECT_EQ(map->userStarExtract->constellation_id, 0);
    // An expired tutorial star keeps its panel.
    panel->starData->validTo = qbtest::kNow - 10;
    // The end time now lies 10 s in the past. One second of frames gives the panel ample chance to
    // drop the star, as it does with a real one.
    step(20, 0.05f);
    EXPECT_NE(panel->starData, nullptr);
}

// Ticks the public toggle before extracting and checks that the choice reaches the request fields.
TEST_F(StarDetailTest, TheExtractConfirmPassesThePublicToggle) {
    auto* map = mapWith({liveStar(21, 3, 2, 1, 1)});
    ASSERT_NE(map, nullptr);
    auto* panel = select(map, 21);
    ASSERT_NE(panel, nullptr);
    panel->checkBox->setValue(true);
    panel->OnExtract();
    step(10, 0.05f);
    auto* confirm = panel->extractPopupController.get();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(text(confirm->textDesc), "Spend 3 power?");
    // After this the extraction is the first request in the list, which is what the checks on
    // requests()[0] count on.
    server->clear();
    server->reply("s/e", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"i", {{"us", userBlock()}, {"se", runningExtraction(900, 21, 3, 1, 1)}}}})));
    int sounds = plays("#sfx_1001");
    confirm->onRightBtnClick();
    ASSERT_TRUE(pump([this] { return requestsOn("s/e") == 1; }));
    EXPECT_EQ(server->requests()[0].field("p"), "1");
    EXPECT_EQ(server->requests()[0].field("s"), "21");
    // The sound is checked after some more frames rather than at the moment the request is seen.
    step(10, 0.05f);
    EXPECT_EQ(plays("#sfx_1001"), sounds + 1);
}

}  // namespace
