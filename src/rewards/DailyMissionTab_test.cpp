// The daily-mission tab over the loopback game server: the placeholder before the tutorial
// checkpoint, the order and content of both lists, the go routing through the lobby, the
// claim presentation of missions and bonuses, a claim reply that finds no row, and the
// retry popups of the list and both claims.
#include <gtest/gtest.h>

#include <limits>

#include "RewardsFixture_test.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UITestScene.h"
#include "rewards/UI_DailyMissionMsgNode.h"
#include "rewards/UI_PaymentBonusMsgNode.h"
#include "ui/GeneralPopupController.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"

namespace {

using namespace rewardstest;

// Adds row lookups, canned claim replies and popup waiting to the shared rewards fixture. The
// tests set a server reply first and show the tab after, because enabling the tab sends the list
// request at once.
class DailyMissionTabTest : public RewardsTest {
protected:
    // Looks the row up on each call and returns null when the id is not listed. Hiding the tab
    // empties the list, so a pointer kept across a tab switch may no longer be the listed row.
    UI_DailyMissionMsgNode* mission(int id) const {
        for (const auto& r : daily->messageNodeList)
            if (r && r->dailyMissionData && r->dailyMissionData->id == id) return r.get();
        return nullptr;
    }
    UI_PaymentBonusMsgNode* bonus(int id) const {
        for (const auto& r : daily->paymentBonusNodeList)
            if (r && r->paymentBonusData && r->paymentBonusData->paymentBonusID == id) return r.get();
        return nullptr;
    }
    // Builds a successful reply with the user's new coin total and the claimed bundle, which sits
    // two "reward" levels deep. A null bundle leaves the outer key out, which is how the reply
    // without a reward is made.
    static qbtest::CannedReply claimReply(const Value& bundle, int coin = 5000) {
        Value reply{{"i", {{"us", userBlock(100, coin)}}}};
        if (!bundle.is_null()) reply["reward"] = Value{{"reward", bundle}};
        return qbtest::GameServer::ok(qbtest::GameServer::success(reply));
    }
    // The error popup of a request once it is up and answerable.
    GeneralPopupController* errorPopupOf(ActionBase& a) {
        // Waits for the loading overlay to go as well, not just for the popup to appear. A timeout
        // does not end the test here: the cast of a null popup gives null, and the callers assert
        // on that.
        EXPECT_TRUE(pump([&] { return a.ErrorPopup() != nullptr && a.ErrorPopup()->isShown() && !Loading::IsActive(); }));
        settle();
        return dynamic_cast<GeneralPopupController*>(a.ErrorPopup());
    }
    static bool grey(gui::UIWidget* w) { return w->color() == gui::colors::grey; }
    // Counts onClaimRewardCallback calls in the tests that install it. A claim's callback runs
    // when its reply is presented, so waiting for the count to rise is waiting for the reply.
    int claimCallbacks = 0;
};

TEST_F(DailyMissionTabTest, AnEmptyListIsAnEmptyTabOrOnlyThePlaceholderBeforeTheCheckpoint) {
    server->reply("i:up", dailyList({}, {}));
    showDaily();
    EXPECT_TRUE(daily->messageNodeList.empty());
    EXPECT_TRUE(daily->paymentBonusNodeList.empty());
    // The tutorial state is left as the fixture set it, so init made no placeholder and an empty
    // list leaves the grid with no rows.
    EXPECT_FALSE(daily->dailyMissionTutoNode);
    EXPECT_EQ(gridRows(daily), 0u);
    // Compares the whole request body as text, so a change in its keys or their order fails here
    // too.
    EXPECT_EQ(requestsOn("i:up")[0].field("i"), R"({"up":{"type":1},"um":[]})");
}

TEST_F(DailyMissionTabTest, ThePlaceholderShowsItsTextsDoesNothingAndIsGoneAfterSwitchingTabs) {
    // Clears the stage-battle bit and leaves the other tutorial steps finished, which makes the
    // placeholder due. It must be stored before the tab is shown, since init is where the
    // placeholder is decided.
    storeTutorial(Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_STAGE_BATTLE);
    server->reply("i:up", dailyList({}, {dailyMission(4, 0, 0)}));
    showDaily();
    ASSERT_TRUE(daily->dailyMissionTutoNode);
    UI_TaskMsgNode* tuto = daily->dailyMissionTutoNode.get();
    EXPECT_EQ(tuto->icon->spriteName(), "item2");
    EXPECT_TRUE(tuto->icon->gameObject()->activeSelf());
    EXPECT_EQ(tuto->titleLabel->text(), "Daily missions");
    EXPECT_EQ(tuto->msgLabel->text(), "Finish the tutorial battle to unlock them");
    EXPECT_EQ(tuto->rewardLabel->text(), "Coins every day");
    EXPECT_TRUE(tuto->receiveButton->isEnabled());
    EXPECT_EQ(gridRows(daily), 2u) << "the placeholder and the listed mission";
    // The count covers the requests on any route, so a press on the placeholder that sent
    // something unexpected would be noticed too.
    const int sent = static_cast<int>(server->requests().size());
    tuto->onClickReceive();
    tuto->OnMailDetail();  // decision: a tap on its body opens nothing either
    settle();
    EXPECT_EQ(static_cast<int>(server->requests().size()), sent);
    EXPECT_EQ(PopupGManager::FindPopup<MailBoxPopupController>(), nullptr);
    EXPECT_TRUE(tuto->receiveButton->isEnabled());

    // Switching off runs onDisable and reset, which despawns the placeholder. Switching on sends
    // the list request a second time, hence the wait for two requests on the route.
    dailyTab->setActive(false);
    EXPECT_FALSE(daily->dailyMissionTutoNode);
    dailyTab->setActive(true);
    ASSERT_TRUE(waitFor("i:up", 2));
    EXPECT_FALSE(daily->dailyMissionTutoNode) << "made only by init";
    // The mission stays and the placeholder does not, so the grid goes from two rows to one.
    EXPECT_EQ(dailyIds(), std::vector<int>{4});
    EXPECT_EQ(gridRows(daily), 1u);
}

TEST_F(DailyMissionTabTest, BothListsFollowTheTaskOrderWithTheirStatesAndTheBonusesFirst) {
    // The records are sent out of order on purpose. The two flags after the id are claimable and
    // claimed; for missions the step and the progress follow. The expected order is claimable rows
    // by rising id, then open ones, then claimed ones: bonuses 12 and 11 come out as 11, 12,
    // followed by 10 and then 9.
    server->reply("i:up",
                  dailyList({paymentBonus(10, 0, 0), paymentBonus(12, 1, 0), paymentBonus(9, 1, 1), paymentBonus(11, 1, 0)},
                            {dailyMission(20, 0, 0, 5, 7), dailyMission(7, 1, 0), dailyMission(15, 0, 1), dailyMission(3, 1, 0),
                             dailyMission(18, 0, 0, 10, 4)}));
    showDaily();
    EXPECT_EQ(bonusIds(), (std::vector<int>{11, 12, 10, 9}));
    EXPECT_EQ(dailyIds(), (std::vector<int>{3, 7, 20, 18, 15}));
    auto children = daily->bGrid->transform()->children();
    // Four bonuses and five missions make nine children. This has to be an ASSERT because
    // children[4] is read below; index 4 is the first mission, right after bonuses 0 to 3.
    ASSERT_EQ(children.size(), 9u);
    EXPECT_EQ(children[0]->gameObject()->getComponent<UI_PaymentBonusMsgNode>(), bonus(11)) << "bonus rows are parented first";
    EXPECT_EQ(children[4]->gameObject()->getComponent<UI_DailyMissionMsgNode>(), mission(3));

    // Expected look of one row. The caption and sprite are compared only when button is true; a
    // row without a button is checked for its "Claimed" label instead.
    struct Case {
        const char* name;
        UI_TaskMsgNode* row;
        bool button;          // shown and enabled
        const char* caption;  // of the button
        const char* sprite;
        const char* progress;
        bool dimmed, stamp;
    };
    // Mission 20 has progress 7 for a step of 5 and shows "5 / 5", so the shown progress is capped
    // at the step. The last two flags differ between the claimed mission and the claimed bonus:
    // both carry the stamp, but the bonus keeps its normal colours.
    const Case cases[] = {
        {"claimable mission", mission(3), true, "Claim", "BtnBlue001_normal", "1 / 3", false, false},
        {"open mission past its step", mission(20), true, "Go", "BtnGreen001_normal", "5 / 5", false, false},
        {"open mission", mission(18), true, "Go", "BtnGreen001_normal", "4 / 10", false, false},
        {"claimed mission", mission(15), false, "", "", "", true, true},
        {"claimable bonus", bonus(12), true, "Claim", "BtnBlue001_normal", "", false, false},
        {"open bonus", bonus(10), true, "Go", "BtnGreen001_normal", "", false, false},
        {"claimed bonus: not dimmed when listed", bonus(9), false, "", "", "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.row, nullptr);
        EXPECT_EQ(c.row->receiveButton->gameObject()->activeSelf(), c.button);
        if (c.button) {
            EXPECT_TRUE(c.row->receiveButton->isEnabled());
            EXPECT_EQ(c.row->receiveButtonLabel->text(), c.caption);
            EXPECT_EQ(c.row->receiveButton->normalSprite, c.sprite);
        } else {
            EXPECT_EQ(c.row->receivedLabel->text(), "Claimed");
        }
        EXPECT_EQ(c.row->remainderLabel->text(), c.progress);
        EXPECT_EQ(grey(c.row->titleLabel.get()), c.dimmed);
        EXPECT_EQ(grey(c.row->icon.get()), c.dimmed);
        EXPECT_EQ(c.row->receivedStamp->gameObject()->activeSelf(), c.stamp);
        // The rows are held as the common base type, so the cast tells which kind this is and
        // which texts to expect.
        EXPECT_EQ(c.row->titleLabel->text(), dynamic_cast<UI_PaymentBonusMsgNode*>(c.row) ? "First purchase" : "Win three battles");
        EXPECT_EQ(c.row->icon->spriteName(), dynamic_cast<UI_PaymentBonusMsgNode*>(c.row) ? "item1" : "item2");
        EXPECT_EQ(c.row->rewardLabel->text(), dynamic_cast<UI_PaymentBonusMsgNode*>(c.row) ? "x50" : "x40");
    }
}

TEST_F(DailyMissionTabTest, ALongDescriptionIsCutToTwoLinesAndARewardlessTaskShowsTheDefaultIcon) {
    // The empty array stands in for the reward bundle, so this one record covers both the long
    // description and the missing reward.
    Value longOne = dailyMission(1, 0, 0, 3, 1, "", Value::array());
    longOne["description"] = "[[task_long]]";
    server->reply("i:up", dailyList({}, {longOne}));
    showDaily();
    UI_DailyMissionMsgNode* row = mission(1);
    ASSERT_NE(row, nullptr);
    const std::string full = gui::Localization::get("[[task_long]]");
    const std::string shown = row->msgLabel->text();
    // Guards the substr calls below: with fewer than three characters the size subtraction would
    // wrap around.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_LT(shown.size(), full.size());
    EXPECT_EQ(full.substr(0, shown.size() - 3), shown.substr(0, shown.size() - 3)) << "a cut, not a rewrite";
    EXPECT_EQ(row->icon->spriteName(), "MailGift001");
    EXPECT_EQ(row->rewardLabel->text(), "");
    // A bundle whose amount is no number keeps the default icon, logged, and the row lists.
    dailyTab->setActive(false);
    // Mission 2 has a bundle whose amount is text, while mission 3 is an ordinary one. Both must
    // be listed, which shows that a bad reward costs the row its icon and not its place or its
    // claimable state.
    server->reply("i:up", dailyList({}, {dailyMission(2, 1, 0, 3, 3, "", Value{{"coin", "lots"}}), dailyMission(3, 0, 0)}));
    // Cleared before the tab is shown again, so the error found below comes from this second list.
    logs.clear();
    dailyTab->setActive(true);
    ASSERT_TRUE(waitFor("i:up", 2));
    ASSERT_TRUE(pump([&] { return daily->messageNodeList.size() == 2; }));
    EXPECT_EQ(mission(2)->icon->spriteName(), "MailGift001");
    EXPECT_EQ(mission(2)->rewardLabel->text(), "");
    EXPECT_TRUE(mission(2)->readyToClaim);
    EXPECT_TRUE(logs.contains("cannot be shown", engine::LogLevel::Error));
    // The rule itself with a fixed measure of ten characters a line.
    auto tenALine = [](const std::string& t) { return std::max(0, static_cast<int>(t.size()) - 10); };
    // The measure returns how many characters overflow the first line. For 5 characters that is 0,
    // for 15 it is 5, which fits the second line, and both texts stay whole. For 26 it is 16, more
    // than a second line holds, so the text is cut to its first 18 letters plus three dots.
    EXPECT_EQ(UI_TaskMsgNode::twoLineText("short", tenALine), "short");
    EXPECT_EQ(UI_TaskMsgNode::twoLineText("abcdefghijKLMNO", tenALine), "abcdefghijKLMNO");
    EXPECT_EQ(UI_TaskMsgNode::twoLineText("abcdefghijKLMNOPQRSTUVWXYZ", tenALine), "abcdefghijKLMNOPQR...");
}

TEST_F(DailyMissionTabTest, TheGoButtonFollowsTheFirstRoutingKeyThroughTheLobby) {
    // Each mission carries a different redirect: two keys at once, a zero, a higher number, a
    // locked feature, an unknown key, a value that is no number, and none at all. They are left
    // open and unclaimed so that the button means go and not claim.
    server->reply("i:up",
                  dailyList({paymentBonus(6, 0, 0)},
                            {dailyMission(1, 0, 0, 3, 1, R"({"incomplete_redirect":{"theme":3,"hero_summon":1}})"),
                             dailyMission(2, 0, 0, 3, 1, R"({"incomplete_redirect":{"hero_summon":0}})"),
                             dailyMission(3, 0, 0, 3, 1, R"({"incomplete_redirect":{"hero_summon":3}})"),
                             dailyMission(4, 0, 0, 3, 1, R"({"incomplete_redirect":{"hero_evolve":1}})"),
                             dailyMission(5, 0, 0, 3, 1, R"({"incomplete_redirect":{"constellation":1}})"),
                             dailyMission(6, 0, 0, 3, 1, R"({"incomplete_redirect":{"somewhere":1}})"),
                             dailyMission(7, 0, 0, 3, 1, R"({"incomplete_redirect":{"hero_summon":"many"}})"),
                             dailyMission(8, 0, 0, 3, 1, ""), dailyMission(9, 0, 0, 3, 1, R"({"incomplete_redirect":{"lobby":1}})")}));
    showDaily();
    auto* lc = LayerController::GetInstance();
    // The layer may not have selected a tab yet, which it marks with -1; the tab asked for is then
    // read from its open info. The value -99 means there is no such layer and matches no expected
    // tab.
    auto summonTab = [lc] {
        auto* s = lc->GetLayer<HeroSummonLayer>();
        if (!s) return -99;
        return s->tabIdx != -1 ? s->tabIdx : s->lastInfo<HeroSummonLayer::HeroSummonLayerInfo>()->tabIdx;
    };
    auto press = [&](int id) {
        mission(id)->onClickReceive();
        settle();
    };
    press(1);
    EXPECT_NE(dynamic_cast<HeroSummonLayer*>(current()), nullptr) << "the earlier key of the table wins";
    // The redirect's number counts from one and the tabs from zero: 1 opens tab 0 and 3 opens tab
    // 2. A 0, as in mission 2, also opens tab 0 and not tab -1.
    EXPECT_EQ(summonTab(), 0);
    // Going back to the lobby first means the next press has to open the summon screen itself;
    // otherwise the screen left from the previous press would satisfy the check.
    lobby->OnLobbyBtnClick();
    settle();
    press(2);
    EXPECT_NE(dynamic_cast<HeroSummonLayer*>(current()), nullptr);
    EXPECT_EQ(summonTab(), 0);
    lobby->OnLobbyBtnClick();
    settle();
    press(3);
    EXPECT_NE(dynamic_cast<HeroSummonLayer*>(current()), nullptr);
    EXPECT_EQ(summonTab(), 2);
    press(4);
    auto* upgrade = dynamic_cast<HeroUpgradeLayer*>(current());
    ASSERT_NE(upgrade, nullptr);
    ASSERT_EQ(upgrade->tabs.size(), 4u);
    EXPECT_TRUE(upgrade->tabs[1]->value()) << "the evolution tab";

    // Remembered because the next presses must leave the screen unchanged: a locked feature shows
    // a popup in its place, and unusable redirects do nothing.
    Layer* before = current();
    press(5);
    EXPECT_EQ(current(), before) << "the constellation is locked until map 5";
    ASSERT_NE(lobby->featureLockedPopup(), nullptr);
    EXPECT_TRUE(lobby->featureLockedPopup()->isShown());
    // The popup is closed before going on, so the remaining presses start without it.
    lobby->featureLockedPopup()->onCenterBtnClick();
    settle();
    for (int id : {6, 7, 8}) {
        logs.clear();
        press(id);
        EXPECT_EQ(current(), before) << id;
        // The warning about the integer is expected for mission 7 alone; an unknown key and a
        // missing redirect do not log it. The logs are cleared in each round so an earlier warning
        // cannot count.
        EXPECT_EQ(logs.contains("is no integer", engine::LogLevel::Warning), id == 7) << id;
        EXPECT_TRUE(mission(id)->receiveButton->isEnabled()) << "a go press leaves the button as it was";
    }
    press(9);
    EXPECT_NE(dynamic_cast<LobbyLayer*>(current()), nullptr);
    bonus(6)->onClickReceive();
    settle();
    EXPECT_NE(dynamic_cast<Shop2Layer*>(current()), nullptr) << "an open bonus opens the shop";
    // Go presses must not send a claim, so both claim routes are still at zero after the whole
    // series.
    EXPECT_EQ(requests("q/g") + requests("p/g"), 0);
}

TEST_F(DailyMissionTabTest, TheOtherRoutingKeysOpenTheirScreensAndTabs) {
    // The lobby needs a template for the mission screen before the theme_type redirect can open
    // it.
    lobby->mainMissionLayerTemplate = rewardsScreen<MainMissionLayer>("MainMissionLayer");
    struct Case {
        const char* redirect;
        std::function<bool(Layer*)> opened;
    };
    // Returns a check that the upgrade screen is open with its tab k selected. The size is tested
    // before the index is used, so a different screen or tab count gives false instead of an
    // access past the end.
    auto upgradeTab = [](int k) {
        return [k](Layer* l) {
            auto* u = dynamic_cast<HeroUpgradeLayer*>(l);
            return u && u->tabs.size() == 4 && u->tabs[static_cast<size_t>(k)]->value();
        };
    };
    // The second case holds two keys and expects the swallow tab, so the lobby key gives way to it
    // as well.
    const std::vector<Case> cases = {
        {R"({"hero_upgrade":1})", upgradeTab(0)},
        {R"({"hero_swallow":1,"lobby":1})", upgradeTab(2)},
        {R"({"hero_merge":1})", [](Layer* l) { return dynamic_cast<HeroMergeLayer*>(l) != nullptr; }},
        {R"({"theme_type":1})",
         [](Layer* l) {
             auto* m = dynamic_cast<MainMissionLayer*>(l);
             return m && m->layerInfo && m->layerInfo->displayThemeType == MissionThemeType::Normal;
         }},
    };
    std::vector<Value> missions;
    // Ids are handed out from 1 in the order of the cases, so case k belongs to mission k + 1; the
    // loop below relies on this.
    int id = 1;
    for (const auto& c : cases)
        missions.push_back(dailyMission(id++, 0, 0, 3, 1, std::string(R"({"incomplete_redirect":)") + c.redirect + "}"));
    server->reply("i:up", dailyList({}, missions));
    showDaily();
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].redirect);
        // Starts each case from the lobby, so a screen opened by the case before cannot pass for
        // this one's.
        lobby->OnLobbyBtnClick();
        settle();
        mission(static_cast<int>(k) + 1)->onClickReceive();
        settle();
        ASSERT_NE(current(), nullptr);
        EXPECT_TRUE(cases[k].opened(current())) << current()->gameObject()->name();
    }
}

TEST_F(DailyMissionTabTest, AGiftIconFliesTheCellsAndWaitsWhileAnyOtherIconStartsTheEffectAtOnce) {
    daily->onClaimRewardCallback = [this] { ++claimCallbacks; };
    // Mission 1 has two reward parts and so gets the gift icon, while mission 2 has one part and
    // shows that part's own icon. The icon then decides which of the two claim animations runs.
    server->reply("i:up", dailyList({}, {dailyMission(1, 1, 0, 3, 3, "", Value{{"coin", 40}, {"credit", 2}}),
                                         dailyMission(2, 1, 0, 3, 3, "", Value{{"coin", 40}})}));
    showDaily();
    UI_DailyMissionMsgNode* gift = mission(1);
    UI_DailyMissionMsgNode* coin = mission(2);
    ASSERT_EQ(gift->icon->spriteName(), "MailGift001");
    ASSERT_EQ(coin->icon->spriteName(), "item2");
    // Sets a known starting text, so the later change to the new coin total can be told from a bar
    // that was already up to date.
    lobby->updateTopBar();
    ASSERT_EQ(lobby->topBarController->coinsLabel->text(), "100");

    // The times are seconds counted from the moment the claim's callback is seen. They are bounds,
    // not exact moments: nothing may happen before quietUntil, the effect must have begun by
    // effectBy, and the new coins must show by barBy.
    struct Case {
        const char* name;
        UI_DailyMissionMsgNode* row;
        int coins;
        size_t flownCells;
        float quietUntil;  // no claim effect and the old coins before this much time
        float effectBy;    // the effect started by then
        float barBy;       // the top bar shows the new coins by then
    };
    // Both claims get the same two-part bundle in the reply, yet cells fly for the gift row alone.
    // The coin totals differ so that the second round cannot pass on the text left by the first.
    const Case cases[] = {
        {"gift", gift, 5000, 2, 0.35f, 0.75f, 1.5f},
        {"coin", coin, 6000, 0, 0.0f, 0.15f, 0.95f},
    };
    int claims = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundGManager::GetInstance();
        server->reply("q/g", claimReply(Value{{"coin", 40}, {"credit", 2}}, c.coins));
        logs.clear();
        c.row->onClickReceive();
        // Checked before any frame is pumped, so the button has to go off within the press itself
        // and not when the reply arrives.
        EXPECT_FALSE(c.row->receiveButton->isEnabled()) << "disabled at the press";
        bool heard = false;
        // Sources may be empty or have no clip, hence the checks before the name is read.
        for (const auto& src : SoundGManager::GetInstance()->sfxList)
            if (src && src->clip && src->clip->name() == "#sfx_1005") heard = true;
        EXPECT_TRUE(heard);
        ++claims;
        ASSERT_TRUE(pump([&] { return claimCallbacks == claims; }));
        // The id is compared as text because that is how the request field is read.
        EXPECT_EQ(requestsOn("q/g").back().field("v"), std::to_string(c.row->dailyMissionData->id));
        EXPECT_TRUE(c.row->dailyMissionData->claimed) << "Claimed follows the callback";
        EXPECT_TRUE(c.row->receivedStamp->gameObject()->activeSelf());
        EXPECT_FALSE(c.row->receiveButton->gameObject()->activeSelf());
        EXPECT_TRUE(grey(c.row->titleLabel.get()));
        EXPECT_EQ(c.row->startPt->transform()->children().size(), c.flownCells);
        if (c.quietUntil > 0) {
            // Skipped for the coin row, whose quiet time is 0. For the gift row about 0.35 seconds
            // pass in steps of 0.05 and the effect must not have been logged yet.
            step(static_cast<int>(c.quietUntil / 0.05f), 0.05f);
            EXPECT_FALSE(logs.contains("GFXFlyAndBurst")) << "the effect waits for the envelope";
        }
        step(static_cast<int>((c.effectBy - c.quietUntil) / 0.05f), 0.05f);
        EXPECT_TRUE(logs.contains("GFXFlyAndBurst")) << logs.dump();
        // The effect has begun but the top bar must not show the new total yet; it changes later,
        // by barBy.
        EXPECT_NE(lobby->topBarController->coinsLabel->text(), c.coins == 5000 ? "5,000" : "6,000");
        // The cast drops fractions of a step, so two extra steps make sure the bar's time has
        // really passed. For the gift row that is 0.75 seconds plus 0.1.
        step(static_cast<int>((c.barBy - c.effectBy) / 0.05f) + 2, 0.05f);
        EXPECT_EQ(lobby->topBarController->coinsLabel->text(), c.coins == 5000 ? "5,000" : "6,000");
        EXPECT_EQ(c.row->startPt->transform()->children().size(), 0u) << "the flown cells went back";
    }
}

TEST_F(DailyMissionTabTest, ABonusClaimAnimatesThatClaimsBundle) {
    daily->onClaimRewardCallback = [this] { ++claimCallbacks; };
    // The listed bundle has two parts and the claim's reply below has three. The three cells
    // expected later can therefore come only from the reply.
    server->reply("i:up", dailyList({paymentBonus(6, 1, 0, Value{{"credit", 50}, {"coin", 5}})}, {}));
    showDaily();
    UI_PaymentBonusMsgNode* row = bonus(6);
    ASSERT_EQ(row->icon->spriteName(), "MailGift001");
    server->reply("p/g", claimReply(Value{{"credit", 50}, {"coin", 5}, {"item", {{"700", 1}}}}));
    row->onClickReceive();
    EXPECT_FALSE(row->receiveButton->isEnabled());
    ASSERT_TRUE(pump([&] { return claimCallbacks == 1; }));
    EXPECT_EQ(requestsOn("p/g")[0].field("k"), "6");
    EXPECT_EQ(row->startPt->transform()->children().size(), 3u) << "one cell per part of the claim's bundle";
    EXPECT_TRUE(row->paymentBonusData->claimed);
    // The counterpart of the listed case: a bonus that arrives already claimed is not dimmed, one
    // claimed while on screen is.
    EXPECT_TRUE(grey(row->titleLabel.get())) << "a bonus claimed now is dimmed";
}

TEST_F(DailyMissionTabTest, AClaimReplyWithoutItsRowOrBundleChangesNoRowButRefreshesAndCallsBack) {
    daily->onClaimRewardCallback = [this] { ++claimCallbacks; };
    server->reply("i:up", dailyList({}, {dailyMission(1, 1, 0), dailyMission(2, 1, 0)}));
    showDaily();
    // No bundle in the reply: the row stays as pressed.
    server->reply("q/g", claimReply(nullptr, 7000));
    // The reply does carry the new coin total, so the top bar moves to 7,000 and the callback
    // runs, although the row is neither marked as claimed nor given its button back.
    mission(1)->onClickReceive();
    ASSERT_TRUE(pump([&] { return claimCallbacks == 1; }));
    EXPECT_FALSE(mission(1)->dailyMissionData->claimed);
    EXPECT_FALSE(mission(1)->receivedStamp->gameObject()->activeSelf());
    EXPECT_FALSE(mission(1)->receiveButton->isEnabled());
    EXPECT_EQ(lobby->topBarController->coinsLabel->text(), "7,000");
    // The tab is left while the claim is on its way: the reply finds no row.
    server->reply("q/g", claimReply(Value{{"coin", 40}}, 8000));
    mission(2)->onClickReceive();
    // Hiding the tab empties the row list at once, while the claim stays on its way. Its reply
    // then has no row to mark but must still update the coins and run the callback.
    dailyTab->setActive(false);
    EXPECT_TRUE(daily->messageNodeList.empty());
    ASSERT_TRUE(pump([&] { return claimCallbacks == 2; }));
    EXPECT_EQ(lobby->topBarController->coinsLabel->text(), "8,000");
    EXPECT_TRUE(logs.contains("no longer listed", engine::LogLevel::Warning));
    // Lets what the reply started run on for a while with the row already gone, before the fixture
    // is torn down.
    settle(1.5f);
}

TEST_F(DailyMissionTabTest, TheRetryPopupsResendTheListAndEachClaimWithItsId) {
    // One list serves both cases, and mission 2 is the one pressed, so mission 1 can show at the
    // end that a claim does not touch its neighbour.
    server->reply("i:up", dailyList({paymentBonus(6, 1, 0)}, {dailyMission(1, 1, 0), dailyMission(2, 1, 0)}));
    showDaily();
    auto busy = qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "busy"));
    // Each claim is a request of its own, so the claim's request is read once it is sent.
    struct Case {
        const char* name;
        std::function<void()> press;
        std::string route, field, value;
        std::function<ActionBase*()> action;
        UI_TaskMsgNode* row;
    };
    // The action is fetched through a function because the controller's pointer is null until the
    // press has sent a claim, and a later press replaces it. The row pointers can be stored
    // directly, since the tab is not hidden while these cases run.
    const Case cases[] = {
        {"mission claim", [&] { mission(2)->onClickReceive(); }, "q/g", "v", "2",
         [&]() -> ActionBase* { return daily->actionClaimDailyMissionReward.get(); }, mission(2)},
        {"bonus claim (decision)", [&] { bonus(6)->onClickReceive(); }, "p/g", "k", "6",
         [&]() -> ActionBase* { return daily->actionClaimPaymentBonus.get(); }, bonus(6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->reply(c.route, busy);
        c.press();
        ASSERT_NE(c.action(), nullptr);
        GeneralPopupController* popup = errorPopupOf(*c.action());
        ASSERT_NE(popup, nullptr);
        // Counted once the popup is up, so whatever was sent before it is already included and any
        // rise comes from the answer.
        const int sent = requests(c.route);
        // Another answer re-sends nothing and the pressed button stays disabled.
        popup->onLeftBtnClick();
        settle();
        EXPECT_EQ(requests(c.route), sent);
        EXPECT_FALSE(c.row->receiveButton->isEnabled());
        // Failing again, then answered RIGHT: the same claim once more.
        c.press();
        // The press calls the row directly and so works although its button is disabled. It
        // creates a new claim, which needs the guard released by the LEFT answer; the popup is
        // then that new claim's.
        popup = errorPopupOf(*c.action());
        ASSERT_NE(popup, nullptr);
        const int again = requests(c.route);
        // The reply is changed before RIGHT is pressed, because the re-send goes out at once and
        // would otherwise fail as busy again.
        server->reply(c.route, claimReply(Value{{"coin", 1}}));
        popup->onRightBtnClick();
        ASSERT_TRUE(waitFor(c.route, again + 1));
        // Looks at the last request on the route, which is the re-send, and compares its id with
        // the one first pressed.
        EXPECT_EQ(requestsOn(c.route).back().field(c.field), c.value);
        ASSERT_TRUE(pump([&] { return c.row->receivedStamp->gameObject()->activeSelf(); }));
        EXPECT_EQ(static_cast<int>(c.action()->actionName()), c.route == "q/g" ? 40 : 65);
    }
    EXPECT_FALSE(mission(1)->receivedStamp->gameObject()->activeSelf()) << "the other mission is untouched";

    // The list: a failure, then RIGHT asks again and the rows are built.
    dailyTab->setActive(false);
    server->reply("i:up", busy);
    dailyTab->setActive(true);
    // The list request is made once by init and reused, so the same object is asked for its popup
    // on every show.
    GeneralPopupController* popup = errorPopupOf(*daily->actionGetDailyMissionList);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(daily->messageNodeList.empty());
    const int sent = requests("i:up");
    // The new list holds mission 5, which was not listed before, so the ids below prove the rows
    // come from the repeated request.
    server->reply("i:up", dailyList({}, {dailyMission(5, 0, 0)}));
    popup->onRightBtnClick();
    ASSERT_TRUE(waitFor("i:up", sent + 1));
    ASSERT_TRUE(pump([&] { return daily->messageNodeList.size() == 1; }));
    EXPECT_EQ(dailyIds(), std::vector<int>{5});
    EXPECT_EQ(static_cast<int>(daily->actionGetDailyMissionList->actionName()), 39);
}

TEST_F(DailyMissionTabTest, APressedButtonLeftByTheRetryPopupComesBackOnlyWithTheRebuiltList) {
    server->reply("i:up", dailyList({}, {dailyMission(2, 1, 0)}));
    showDaily();
    server->reply("q/g", qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "busy")));
    mission(2)->onClickReceive();
    GeneralPopupController* popup = errorPopupOf(*daily->actionClaimDailyMissionReward);
    ASSERT_NE(popup, nullptr);
    popup->onLeftBtnClick();
    // Giving the claim up releases the guard, but the pressed row's own button stays off; the
    // other rows are the ones that get theirs back.
    settle();
    EXPECT_FALSE(mission(2)->receiveButton->isEnabled());
    // Switching the tab off and on drops the row and asks for the list again. The wait for
    // mission(2) to be non-null matters, as the request reaches the server before its reply has
    // been turned into rows.
    dailyTab->setActive(false);
    dailyTab->setActive(true);
    ASSERT_TRUE(waitFor("i:up", 2));
    ASSERT_TRUE(pump([&] { return mission(2) != nullptr; }));
    EXPECT_TRUE(mission(2)->receiveButton->isEnabled()) << "the rebuilt row";
}

TEST_F(DailyMissionTabTest, AListWithARecordThatFailsToParseEndsInTheRetryPopupWithNoRows) {
    // A good list comes first, so the empty lists checked at the end show that the old rows are
    // gone as well.
    server->reply("i:up", dailyList({}, {dailyMission(1, 0, 0)}));
    showDaily();
    ASSERT_EQ(dailyIds(), std::vector<int>{1});
    Value broken = dailyMission(3, 0, 0);
    // Removes one required field, which makes this record unreadable while its neighbours stay
    // valid.
    broken.erase("step");
    dailyTab->setActive(false);
    // The bonus and mission 2 are fine and stand before the broken record. They must not be shown
    // either, so rows are built only after the whole reply has been read.
    server->reply("i:up", dailyList({paymentBonus(6, 1, 0)}, {dailyMission(2, 0, 0), broken}));
    logs.clear();
    dailyTab->setActive(true);
    GeneralPopupController* popup = errorPopupOf(*daily->actionGetDailyMissionList);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isShown());
    EXPECT_TRUE(logs.contains("'step'")) << logs.dump();
    EXPECT_TRUE(daily->messageNodeList.empty());
    EXPECT_TRUE(daily->paymentBonusNodeList.empty()) << "no row from a half-read list";
    EXPECT_EQ(gridRows(daily), 0u);
}

// A claim stays the only one out until its reply: a second press of another row, of a
// bonus or of the pressed row's detail popup sends nothing, the tab's buttons are off
// meanwhile, and the reply lands on the pressed row alone.
TEST_F(DailyMissionTabTest, WhileAClaimIsOutNoOtherPressSendsAClaimAndTheReplyFindsItsOwnRow) {
    daily->onClaimRewardCallback = [this] { ++claimCallbacks; };
    server->reply("i:up", dailyList({paymentBonus(6, 1, 0)}, {dailyMission(3, 1, 0), dailyMission(7, 1, 0)}));
    showDaily();
    struct Case {
        const char* name;
        std::function<void()> secondPress;
    };
    // The first two go through the UI click on a button that is off; the third calls the row
    // directly and passes the button by, so the claim guard itself has to stop it. The fourth
    // tries the detail popup of the row whose claim is out.
    const Case cases[] = {
        {"another mission's button", [&] { gui::UICamera::click(mission(7)->receiveButton->gameObject()); }},
        {"a bonus's button", [&] { gui::UICamera::click(bonus(6)->receiveButton->gameObject()); }},
        {"another mission pressed in code", [&] { mission(7)->onClickReceive(); }},
        {"the pressed row's detail popup", [&] {
             mission(3)->OnMailDetail();
             settle();
             auto* detail = PopupGManager::FindPopup<MailBoxPopupController>();
             ASSERT_NE(detail, nullptr);
             detail->onCenterBtnClick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds fresh, unclaimed rows for each case, since the round before has left mission 3
        // claimed.
        dailyTab->setActive(false);
        server->reply("i:up", dailyList({paymentBonus(6, 1, 0)}, {dailyMission(3, 1, 0), dailyMission(7, 1, 0)}));
        dailyTab->setActive(true);
        ASSERT_TRUE(pump([&] { return mission(3) && mission(7) && bonus(6); }));
        settle();
        // The totals grow over the rounds, so each case compares with the counts taken at its own
        // start.
        const int claims = requests("q/g") + requests("p/g");
        const int callbacks = claimCallbacks;
        auto slow = claimReply(Value{{"coin", 30}});
        // The delay keeps the claim out long enough for the second press to fall between the
        // request and its reply.
        slow.delayMs = 600;
        server->reply("q/g", slow);
        gui::UICamera::click(mission(3)->receiveButton->gameObject());
        EXPECT_FALSE(mission(7)->receiveButton->isEnabled()) << "the other buttons are off while the claim is out";
        EXPECT_FALSE(bonus(6)->receiveButton->isEnabled());
        c.secondPress();
        ASSERT_TRUE(pump([&] { return claimCallbacks == callbacks + 1; }));
        // Gives a wrongly sent second claim time to reach the server before the requests are
        // counted.
        settle(1.5f);
        // Both claim routes are added together, so a second claim would be noticed whichever kind
        // it was.
        EXPECT_EQ(requests("q/g") + requests("p/g"), claims + 1) << "one claim for one press";
        EXPECT_EQ(requestsOn("q/g").back().field("v"), "3");
        EXPECT_TRUE(mission(3)->dailyMissionData->claimed);
        EXPECT_TRUE(mission(3)->receivedStamp->gameObject()->activeSelf());
        EXPECT_FALSE(mission(7)->dailyMissionData->claimed) << "the reply lands on the pressed row only";
        EXPECT_FALSE(mission(7)->receivedStamp->gameObject()->activeSelf());
        EXPECT_TRUE(mission(7)->receiveButton->isEnabled()) << "back once the reply is in";
        EXPECT_TRUE(bonus(6)->receiveButton->isEnabled());
        // The detail popup of the fourth case may still be open; closing it keeps one round from
        // reaching into the next.
        PopupGManager::CloseAllPopups(false);
        settle();
    }
    // Then the other row claims as usual, with its own id.
    server->reply("q/g", claimReply(Value{{"coin", 30}}));
    // Counted before the press: the request can reach the server before the next line runs.
    const int before = requests("q/g");
    gui::UICamera::click(mission(7)->receiveButton->gameObject());
    ASSERT_TRUE(waitFor("q/g", before + 1));
    EXPECT_EQ(requestsOn("q/g").back().field("v"), "7");
    ASSERT_TRUE(pump([&] { return mission(7)->dailyMissionData->claimed; }));
}

// A claim that fails is re-sent, by the request base and by the retry popup's RIGHT, with
// its own id, whatever was pressed meanwhile.
TEST_F(DailyMissionTabTest, AFailedClaimIsRetriedWithItsOwnIdWhateverWasPressedMeanwhile) {
    server->reply("i:up", dailyList({}, {dailyMission(3, 1, 0), dailyMission(7, 1, 0)}));
    showDaily();
    auto busy = qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "busy"));
    // Delays the failure so that the press on mission 7 comes while the claim for mission 3 is
    // still out.
    busy.delayMs = 300;
    server->reply("q/g", busy);
    mission(3)->onClickReceive();
    mission(7)->onClickReceive();  // pressed while the first claim is out
    // This pointer still belongs to mission 3's claim: the refused one for mission 7 was dropped
    // before it could be stored.
    GeneralPopupController* popup = errorPopupOf(*daily->actionClaimDailyMissionReward);
    ASSERT_NE(popup, nullptr);
    server->reply("q/g", claimReply(Value{{"coin", 30}}));
    popup->onRightBtnClick();
    ASSERT_TRUE(pump([&] { return mission(3)->dailyMissionData->claimed; }));
    settle();
    std::vector<std::string> ids;
    // Collects the ids in the order of sending. Three entries are expected for one press: the
    // first attempt, the repeat made by the request itself, and the one made by RIGHT. A 7 among
    // them would mean the refused press had leaked into a retry.
    for (const auto& r : requestsOn("q/g")) ids.push_back(r.field("v"));
    EXPECT_EQ(ids, (std::vector<std::string>{"3", "3", "3"})) << "the failed claim, its re-send and the retry";
    EXPECT_FALSE(mission(7)->dailyMissionData->claimed);
}

// The loading overlay up while a claim is out takes the touches meant for the rows under
// it: a tap through the engine's input on another row's body opens no detail popup until
// the reply is in and the overlay gone.
TEST_F(DailyMissionTabTest, ATapOnARowUnderTheLoadingOverlayReachesNothingUntilTheReplyIsIn) {
    // The tab under the UI root, seen by a UI camera at the screen's pixel scale.
    gui::UIRoot* root = gui::UIRoot::first();
    ASSERT_NE(root, nullptr);
    // The screen has to be in place under the UI root with a camera before the tab is shown,
    // because this test sends touches by screen position instead of calling the rows.
    gui::testing::UITestScene::pixelScreen(root);
    auto* camera = gui::testing::UITestScene::addCamera(root->transform());
    WidgetHelper::AddChild(root->gameObject(), screen);
    server->reply("i:up", dailyList({}, {dailyMission(3, 1, 0), dailyMission(7, 1, 0)}));
    showDaily();
    settle();
    // A point on mission 3's body, clear of its button.
    const engine::Vector3 onBody = mission(3)->transform()->position() + root->transform()->localScale() * 200.0f * engine::Vector3(1, 0, 0);
    // Taken once and used for both taps, so the two differ only in whether the overlay is up.
    const engine::Vector2 at(camera->worldToScreenPoint(onBody));
    auto tap = [&] {
        // Steps a frame whenever the helper asks for one, so the touch is processed by the normal
        // input path.
        gui::testing::UITestScene::tapAt(at, [this] { step(1, 0.02f); });
    };
    auto detailShown = [] {
        auto* p = PopupGManager::FindPopup<MailBoxPopupController>();
        return p && p->isShown();
    };
    auto slow = claimReply(Value{{"coin", 30}});
    // Long enough for the overlay to appear and for the first tap to happen before the reply
    // arrives.
    slow.delayMs = 1500;
    server->reply("q/g", slow);
    mission(7)->onClickReceive();
    ASSERT_TRUE(pump([] { return Loading::IsActive(); }));
    // Twenty steps of 0.02 make 0.4 seconds with the overlay up before the tap.
    step(20, 0.02f);
    tap();
    settle();
    EXPECT_FALSE(detailShown()) << "the overlay took the tap";
    // Both conditions are needed: a claimed row alone does not mean the overlay has stopped taking
    // touches.
    ASSERT_TRUE(pump([&] { return mission(7)->dailyMissionData->claimed && !Loading::IsActive(); }));
    settle();
    tap();
    settle();
    // Shows that the point really lies on the row; without this the first tap could have opened
    // nothing simply by missing it.
    EXPECT_TRUE(detailShown()) << "with the overlay gone the same tap opens the row's detail";
}

// A progress from the server that is no number or far below zero is a content fault: the
// row shows 0 of its step and the log says so, the other rows list as usual.
TEST_F(DailyMissionTabTest, AProgressThatIsNoNumberOrFarBelowZeroShowsZeroOfItsStepAndIsLogged) {
    Value text = dailyMission(3, 0, 0, 10);
    // Puts text where a number belongs, next to a record with a true not-a-number value and one
    // with a huge negative number. The three take different ways to the same "0 / 10".
    text["progress"] = "NaN";
    server->reply("i:up", dailyList({}, {dailyMission(1, 0, 0, 10, std::numeric_limits<double>::quiet_NaN()),
                                         dailyMission(2, 0, 0, 10, -1e30), text, dailyMission(4, 0, 0, 10, 4)}));
    logs.clear();
    showDaily();
    ASSERT_TRUE(pump([&] { return daily->messageNodeList.size() == 4; }));
    for (int id : {1, 2, 3}) EXPECT_EQ(mission(id)->remainderLabel->text(), "0 / 10") << id;
    // The neighbour with progress 4 keeps its real value, so one faulty record does not affect the
    // rows around it.
    EXPECT_EQ(mission(4)->remainderLabel->text(), "4 / 10");
    EXPECT_TRUE(logs.contains("is out of range; 0 is shown", engine::LogLevel::Error)) << logs.dump();
}

}  // namespace
