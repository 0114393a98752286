// The level-up tab and the growth screen in a started lobby, against the loopback server.
#include <gtest/gtest.h>

#include "GrowthWorld_test.h"
#include "heroes/FilterHelper.h"
#include "heroes/TabBlocker.h"
#include "heroes/growth/HeroEvolutionController.h"
#include "heroes/growth/HeroSwallowControllerV2.h"
#include "heroes/growth/LevelUpRequests.h"
#include "heroes/growth/StoneInventoryController.h"
#include "net/ActionHeroUpgrade.h"
#include "platform/engine/BoxCollider.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIToggle.h"
#include "shell/TopBarController.h"
#include "tutorial/Tuto_Data.h"
#include "ui/GeneralPopupController.h"
#include "platform/gui/UICamera.h"
#include "heroes/UI_HeroIconNode.h"
#include "ui/Loading.h"
#include "ui/PopupState.h"

namespace {

using growthworld::GrowthWorld;

// Shared helpers for driving a feed and reading its result from both ends: the labels and counters
// on the screen, and the fields the loopback server received. The timing in the tests follows from
// step(n, dt) covering n times dt seconds, so step(110, 0.02f) is 2.2 s, just past the 2 s a
// finished hold waits before its request goes out.
class HeroUpgradeTest : public GrowthWorld {
protected:
    // The tab with hero 11 (level 3, 5 of 1000 exp) selected and the top bar's coins shown.
    HeroUpgradeController* selectHero(int userHeroId = 11) {
        // Null when the tab did not open, which is why the callers assert on the result before
        // they touch the controller.
        HeroUpgradeController* c = openLevelUp();
        if (!c) return nullptr;
        if (TopBarController* top = lobby->GetTopBarController(); top && !top->coinsLabel)
            top->coinsLabel = engine::Ref<gui::UILabel>(
                engine::GameObject::create("Coins", top->transform())->addComponent<gui::UILabel>());
        c->OnHeroSelected(icon(c, userHeroId));
        return c;
    }
    // Gives back the displayed string, thousands separator included, so a test expects "1,000" and
    // not "1000".
    std::string topBarCoins() const {
        TopBarController* top = lobby->GetTopBarController();
        return top && top->coinsLabel ? top->coinsLabel->text() : "<none>";
    }
    static std::string text(const engine::Ref<gui::UILabel>& l) { return l ? l->text() : "<none>"; }
    // Picks the level-up posts out of everything the server has received, in the order it recorded
    // them. The result is a snapshot, so a test calls this again after more requests may have
    // arrived.
    std::vector<nettest::Fields> upgradeRequests() const {
        std::vector<nettest::Fields> out;
        for (const auto& r : server->requests())
            if (r.route == "h/u") out.push_back(nettest::actionFields(r.fields));
        return out;
    }
    static std::string field(const nettest::Fields& f, const std::string& key) {
        for (const auto& [k, v] : f)
            if (k == key) return v;
        return "<none>";
    }
};

// Goes through UICamera::click rather than OnHeroSelected, so the wiring from the icon's tap to
// the controller is covered too. The other tests call the controller directly and would not notice
// if that wiring broke.
TEST_F(HeroUpgradeTest, ATapOnAHeroIconThroughTheEventSystemSelectsThatHero) {
    HeroUpgradeController* c = openLevelUp();
    ASSERT_NE(c, nullptr);
    UI_HeroIconNode* node = icon(c, 12);
    ASSERT_NE(node, nullptr);
    gui::UICamera::click(node->gameObject());
    ASSERT_NE(c->userHero, nullptr) << "the icon's tap selects its hero";
    EXPECT_EQ(c->userHero->userHeroId, 12);
    EXPECT_EQ(c->selectedIconNode.get(), node);
}

// One unit is 10 coins and 100 exp. The hero lacks 995 exp, so the price rounds up from 99.5 to
// 100 coins; the 10 units bring 1000 exp, and 5 + 1000 - 1000 leaves 5 at level 4.
TEST_F(HeroUpgradeTest, ATapWithEnoughCoinsFillsExactlyToTheNextLevelAndKeepsTheRemainder) {
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->HeroIconNodes().size(), 3u);
    EXPECT_EQ(c->currentLevel, 3);
    EXPECT_EQ(text(c->coinLabel), "100");  // 995 exp at 10 a coin
    tap(c);
    // The release may start a give-back of units that reached no level, so the counters are read
    // once that has run out. Here the tap ended exactly on a level and nothing is returned.
    settleRefund(c);
    EXPECT_EQ(c->currentLevel, 4);
    EXPECT_EQ(c->currentExp, 5);  // 10 units = 1000 exp, 5 carried over
    EXPECT_EQ(c->totalCoinUsed, 100);
    EXPECT_EQ(c->upgradeCount, 10);
    EXPECT_EQ(topBarCoins(), "900");
    EXPECT_EQ(text(c->coinLabel), "100");
    // 5 of the 1000 exp level 4 needs, so the bar has started over instead of staying full.
    EXPECT_NEAR(c->expBar->value(), 0.005f, 1e-6);
    ASSERT_TRUE(c->currentRecord);
    EXPECT_TRUE(c->currentRecord->levelup);
    // The purchase is committed but still waits out its send delay, so it is found in the queue
    // and not on the wire.
    EXPECT_EQ(c->requests.queued().size(), 1u);
    // The expected hp is worked out with the new level 4, which shows that the stat labels follow
    // the local level-up without waiting for the server.
    EXPECT_EQ(text(c->hpLabel), std::to_string(UserHeroHelper().CalculateAttribute(
                                     200, 2000, 4, 50, c->userHero->heroData->attriibuteCurveValue, 1)));
}

// 50 coins pay for 5 units, or 500 exp, which takes the hero from 5 to 505 and short of the 1000
// needed. Units that reach no level are not kept, so coins, experience and labels must all return
// to where they were.
TEST_F(HeroUpgradeTest, ATapWithTooFewCoinsBuysWhatTheyAllowAndGivesItAllBack) {
    storeUser(50);
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    // Pressed and released by hand instead of through tap(), so the state between the release and
    // the end of the give-back can be checked.
    c->uiUpgradeHero->onPressButtonClick();
    c->uiUpgradeHero->onPressRelease();
    EXPECT_EQ(c->currentExp, 505);  // 5 units bought
    EXPECT_EQ(c->totalCoinUsed, 0);  // the give-back started at once
    settleRefund(c);
    EXPECT_EQ(c->currentLevel, 3);
    EXPECT_EQ(c->currentExp, 5);
    EXPECT_EQ(c->upgradeCount, 0);
    EXPECT_EQ(topBarCoins(), "50");
    EXPECT_EQ(text(c->coinLabel), "100");
    // Nothing was bought in the end, so no request may be left that would charge the player. The
    // block panel must also be gone, or the tab would stay closed to input.
    EXPECT_TRUE(c->requests.queued().empty());
    EXPECT_FALSE(c->blockPanel->activeSelf());
}

// The hold lasts long enough to feed but buys at most 3 units, 300 exp, so no level is reached and
// the whole amount is given back. isAPICallDone() must then be true, since a cancelled feed may
// not hold up a tab change or the hiding of the screen.
TEST_F(HeroUpgradeTest, AHoldReleasedBeforeALevelRestoresBarCoinLabelAndTopBar) {
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    float barBefore = c->expBar->value();
    hold(c, 0.7f);  // two or three held ticks of 1 unit each
    EXPECT_GT(c->currentExp, 5);
    settleRefund(c);
    EXPECT_EQ(c->currentExp, 5);
    EXPECT_FLOAT_EQ(c->expBar->value(), barBefore);
    EXPECT_EQ(text(c->coinLabel), "100");
    EXPECT_EQ(topBarCoins(), "1,000");
    EXPECT_EQ(c->totalCoinUsed, 0);
    EXPECT_TRUE(c->requests.queued().empty());
    EXPECT_TRUE(c->isAPICallDone());
}

// Two guards on a running feed: the selected hero cannot change under it, and a set tuto_callback
// fires at the first level, stops the feed and is dropped.
TEST_F(HeroUpgradeTest, AnotherHeroIsRefusedDuringAFeedAndTheTutorialCallbackRunsOnce) {
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    int calls = 0;
    c->tuto_callback = [&calls] { ++calls; };
    UI_UpgradeHero* b = c->uiUpgradeHero.get();
    b->onPressButtonClick();
    // 40 frames at 60 a second are about 0.67 s.
    step(40, 1.0f / 60);  // past the long press: feeding
    ASSERT_TRUE(c->upgraded);
    UI_HeroIconNode* other = icon(c, 13);
    c->OnHeroSelected(other);
    EXPECT_FALSE(other->IsSelected);
    EXPECT_EQ(c->userHero->userHeroId, 11);
    // Hold on until the first level: the callback runs and feeding stops.
    stepUntil([&] { return calls > 0; }, 600, 1.0f / 60);
    int level = c->currentLevel;
    // The button is still held for another second here. An unchanged level proves that the
    // callback ended the feed, not the release.
    step(60, 1.0f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(c->currentLevel, level);
    b->onPressRelease();
    settleRefund(c);
    EXPECT_EQ(calls, 1);
    // The callback is cleared after its run, so a later level cannot call it again.
    EXPECT_FALSE(c->tuto_callback);
}

TEST_F(HeroUpgradeTest, AtTheTopNothingFeedsAndAnEvolvingHeroShowsItsEvolveButtonAfterASecond) {
    HeroUpgradeController* c = selectHero(12);  // kind 1002, level 5 of 5, evolves
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->evolveButton->gameObject()->activeSelf());
    EXPECT_FALSE(c->upgradeButton->gameObject()->activeSelf());
    // The upgrade button is hidden at the top level, so the handler is called directly to show
    // that it refuses by itself and does not rely on the hidden button.
    c->OnUpgradeHero(0, 0);
    EXPECT_EQ(c->totalCoinUsed, 0);
    EXPECT_FALSE(c->upgraded);

    // Hero 12 at level 4 reaches its top with a tap; the evolve button comes a second later.
    storeHeroes({ownHero(11, 1001, 3, 5), ownHero(12, 1002, 4, 0), ownHero(13, 1003, 10, 0)});
    // The stored heroes were replaced while the tab was showing the old ones. It is told of the
    // change, hidden and shown again, and waited for, so that the icon fetched below belongs to
    // the new list.
    growth()->onDataUpdated(nullptr);
    c->gameObject()->setActive(false);
    c->gameObject()->setActive(true);
    pump([c] { return c->isUiSetup(); });
    c->OnHeroSelected(icon(c, 12));
    tap(c);
    settleRefund(c);
    EXPECT_EQ(c->currentLevel, 5);
    EXPECT_FALSE(c->evolveButton->gameObject()->activeSelf());
    // The two blocks of 0.6 s stand on either side of the one second delay: at 0.6 s the button
    // must still be hidden, at 1.2 s it must be there.
    step(30, 0.02f);
    EXPECT_FALSE(c->evolveButton->gameObject()->activeSelf());
    step(30, 0.02f);
    EXPECT_TRUE(c->evolveButton->gameObject()->activeSelf());
    EXPECT_FALSE(c->upgradeButton->gameObject()->activeSelf());
}

// A second hold of the same hero replaces the waiting request with one that covers both, and the
// delay starts again. Two taps of 10 units each give m = 20, while l = 3 and x = 5 are still the
// level and experience from before the first tap, as the server has confirmed nothing since.
TEST_F(HeroUpgradeTest, TwoHoldsUnderTwoSecondsApartMakeOneRequestCoveringBoth) {
    server->reply("h/u", upgradeReply(11, 1001, 5, 5, 800));
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    tap(c);
    settleRefund(c);
    step(25, 0.02f);  // 0.5 s: the send is still pending
    EXPECT_TRUE(upgradeRequests().empty());
    tap(c);
    settleRefund(c);
    EXPECT_EQ(c->currentLevel, 5);
    ASSERT_EQ(c->requests.queued().size(), 1u);
    step(110, 0.02f);  // past 2 s after the second hold
    ASSERT_TRUE(pump([&] { return c->isAPICallDone(); }));
    auto sent = upgradeRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "h"), "11");
    EXPECT_EQ(field(sent[0], "m"), "20");
    EXPECT_EQ(field(sent[0], "l"), "3");
    EXPECT_EQ(field(sent[0], "x"), "5");
    EXPECT_EQ(field(sent[0], "s"), "15");
    // 1000 coins less 20 units at 10 coins, as the reply states it.
    EXPECT_EQ(storedCoin(), 800);
    EXPECT_EQ(c->currentRecord->currentlevel, 5);
}

// At most one request per hero is on the wire. The second would otherwise carry a level the server
// has not confirmed yet, so it stays queued until the first reply has updated the record.
TEST_F(HeroUpgradeTest, ACommitDuringAnUnansweredRequestWaitsAndCarriesItsReply) {
    // The last argument delays the reply in milliseconds. 3000 keeps the first one out while the
    // second tap's send falls due 2.2 s of steps later.
    server->replySequence("h/u", {upgradeReply(11, 1001, 4, 5, 900, 3000), upgradeReply(11, 1001, 5, 5, 800)});
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    tap(c);
    settleRefund(c);
    step(110, 0.02f);  // the first request is sent and answered only after 1.5 s
    ASSERT_TRUE(server->waitForRequests(1));
    EXPECT_EQ(c->requests.wire().size(), 1u);
    tap(c);
    settleRefund(c);
    step(110, 0.02f);  // its send is due, but the first reply is not in
    EXPECT_EQ(upgradeRequests().size(), 1u);
    EXPECT_TRUE(logs.contains("Skip posting hero upgrade action : 1 with same userHeroId 11")) << logs.dump();
    ASSERT_TRUE(pump([&] { return c->isAPICallDone(); }));
    auto sent = upgradeRequests();
    ASSERT_EQ(sent.size(), 2u);
    // 10 units and not 20: the first 10 are already on the wire, and counting them again would
    // charge the player twice.
    EXPECT_EQ(field(sent[1], "m"), "10");
    EXPECT_EQ(field(sent[1], "l"), "4");  // from the first reply
    EXPECT_EQ(field(sent[1], "x"), "5");
    EXPECT_EQ(storedCoin(), 800);
}

// Requests of different heroes may be out together, so replies can overtake each other. The coins
// come from the reply to the newest request, or hero 11's late 900 would overwrite 700; the hero
// data has no such conflict and is taken from both replies.
TEST_F(HeroUpgradeTest, OutOfOrderRepliesOnlyTheNewestSetsCoinsEachSetsItsHero) {
    // Hero 11's reply comes late; hero 13's (the newer request) first.
    server->replySequence("h/u", {upgradeReply(11, 1001, 4, 5, 900, 2500), upgradeReply(13, 1003, 11, 0, 700)});
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    tap(c);
    settleRefund(c);
    step(110, 0.02f);
    // The server hands out the prepared replies in order of arrival. Without this wait hero 13's
    // request could come in first and get the reply meant for hero 11.
    ASSERT_TRUE(server->waitForRequests(1));  // hero 11's request reaches the server first
    c->OnHeroSelected(icon(c, 13));
    tap(c);
    settleRefund(c);
    step(110, 0.02f);
    ASSERT_TRUE(pump([&] { return c->isAPICallDone(); }));
    EXPECT_EQ(upgradeRequests().size(), 2u);
    EXPECT_EQ(storedCoin(), 700);  // the older reply arrived last and left the coins alone
    EXPECT_EQ(c->upgradeRecords.at(11)->currentlevel, 4);
    EXPECT_EQ(c->upgradeRecords.at(13)->currentlevel, 11);
}

// Hiding and showing the tab starts a new showing, yet the request sent in the earlier one must
// remain known. If it were forgotten, its reply would no longer count as the newest and the coins
// would stay at 1000.
TEST_F(HeroUpgradeTest, AReplyThatLandsAfterTheTabWasLeftAndShownAgainStillSetsTheCoins) {
    server->reply("h/u", upgradeReply(11, 1001, 4, 5, 900, 1500));  // answered 1.5 s after it arrives
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(storedCoin(), 1000);
    tap(c);
    settleRefund(c);
    step(110, 0.02f);  // the delayed send goes out
    ASSERT_TRUE(server->waitForRequests(1));
    // tabBlockers leaves out the level-up tab itself, so index 2 here belongs to tab 3, the
    // stones.
    c->OnTabBlockerClicked(c->tabBlockers[2]);  // nothing waits: the stone tab at once
    step(3, 0.02f);
    ASSERT_FALSE(c->gameObject()->activeSelf());
    growth()->tabs[0]->setValue(true);  // back before the reply
    step(3, 0.02f);
    ASSERT_TRUE(c->gameObject()->activeSelf());
    EXPECT_FALSE(c->isAPICallDone()) << "the request still on the wire is still known";
    // Reads the level from the stored hero list, not from the controller, whose own level already
    // rose with the tap and would prove nothing about the reply. -1 means the hero is not stored.
    auto storedLevel = [] {
        for (const auto& h : *InfoController::GetInstance()->getInstanceInfo<UserHeroList>())
            if (h && h->userHeroId == 11) return h->level;
        return -1;
    };
    ASSERT_TRUE(pump([&] { return storedLevel() == 4; })) << "the reply has landed\n" << logs.dump();
    EXPECT_TRUE(c->isAPICallDone());
    EXPECT_EQ(storedCoin(), 900) << "the newest reply's player block is applied";
}

// The bookkeeping alone, without a lobby or server. A request is queued, then on the wire, then
// answered; idle() is true when both places are empty, and ids keep counting across showings.
TEST(LevelUpRequestsTest, IdsAndTheWireOutlastAShowingAndOnlyTheNewestReplySetsThePlayer) {
    auto request = [](LevelUpRequests& r, int32_t hero) {
        auto a = std::make_shared<ActionHeroUpgrade>();
        a->heroUpgradeId = r.takeId();
        a->userHeroId = hero;
        return a;
    };
    LevelUpRequests r;
    auto first = request(r, 11);
    r.queue(first);
    EXPECT_FALSE(r.idle());
    r.sent(first);
    EXPECT_TRUE(r.queued().empty()) << "sent, it waits no more";
    EXPECT_TRUE(r.onWire(11));
    // A new showing must leave the wire and the newest id alone, since the reply is still to come.
    r.shown();  // the tab hidden and shown again while the reply is out
    EXPECT_TRUE(r.onWire(11));
    EXPECT_TRUE(r.isNewest(*first));
    auto second = request(r, 13);
    auto third = request(r, 13);
    r.queue(second);
    r.queue(third);
    r.unqueue(13);  // a new hold of hero 13 replaces what waited
    EXPECT_TRUE(r.queued().empty());
    r.queue(third);
    r.sent(third);
    EXPECT_FALSE(r.isNewest(*first)) << "a later request was made";
    EXPECT_TRUE(r.isNewest(*third));
    r.answered(*first);
    EXPECT_FALSE(r.onWire(11));
    EXPECT_FALSE(r.idle());
    // Both requests are for hero 13, so the hero id alone cannot tell them apart. The answer has
    // to match the very request that was sent, or the third would drop off the wire while its
    // reply is still out.
    r.answered(*second);  // a reply to a request that never went out takes nothing off the wire
    EXPECT_TRUE(r.onWire(13));
    r.answered(*third);
    EXPECT_TRUE(r.idle());
    // Three ids were taken, 0 to 2. The unsent second request used one up as well, so an id is not
    // given out twice.
    EXPECT_EQ(r.nextId(), 3);
}

// A tab change must not lose a purchase that is still waiting. The tap on the blocker skips the
// rest of the 2 s delay, puts the loading overlay up, and lets the wanted tab open once the reply
// is in.
TEST_F(HeroUpgradeTest, ATabTapDuringAPendingSendShowsTheOverlaySendsAtOnceAndSwitchesAfterTheReply) {
    server->reply("h/u", upgradeReply(11, 1001, 4, 5, 900, 600));
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    tap(c);
    settleRefund(c);
    ASSERT_EQ(c->tabBlockers.size(), 3u);
    EXPECT_TRUE(c->tabBlockers[2]->isShown());
    c->OnTabBlockerClicked(c->tabBlockers[2]);  // the stone tab
    EXPECT_TRUE(Loading::IsActive());
    // 0.06 s is far below the send delay, so a request that arrives now was sent because of the
    // tap.
    step(3, 0.02f);
    ASSERT_TRUE(server->waitForRequests(1));
    EXPECT_TRUE(growth()->tabs[0]->value());
    ASSERT_TRUE(pump([&] { return growth()->tabs[3]->value(); }));
    EXPECT_TRUE(c->isAPICallDone());
    EXPECT_FALSE(c->tabBlockers[0]->isShown());
    EXPECT_TRUE(growth()->stoneInventoryController->gameObject()->activeSelf());
    EXPECT_FALSE(c->gameObject()->activeSelf());
}

// Leaving the screen also sends the waiting request early, then keeps the layer alive until its
// reply is in. The 900 coins are therefore stored by the time the lobby layer is current.
TEST_F(HeroUpgradeTest, HidingWaitsForTheReplyOfAPendingSend) {
    server->reply("h/u", upgradeReply(11, 1001, 4, 5, 900, 600));
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    tap(c);
    settleRefund(c);
    lobby->OnLobbyBtnClick();
    step(5, 0.02f);
    ASSERT_TRUE(server->waitForRequests(1));
    EXPECT_NE(growth(), nullptr);
    EXPECT_FALSE(c->isAPICallDone());
    ASSERT_TRUE(pump([&] { return dynamic_cast<LobbyLayer*>(lobbyworld::current()) != nullptr; }));
    EXPECT_EQ(storedCoin(), 900);
}

// A refused level-up leaves the shown hero ahead of the server's, and the way back is a full
// reload. The failed request stays on the wire, which is where its error popup is found.
TEST_F(HeroUpgradeTest, AFailedLevelUpReloadsTheGameFromTheStartUpScene) {
    server->reply("h/u", qbtest::GameServer::ok(qbtest::GameServer::failure("300", "[[popup_try_again_later]]")));
    QB_Setting::APP_SERVER_RETRY_DELAY = 0.1f;
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    tap(c);
    settleRefund(c);
    step(110, 0.02f);
    ASSERT_TRUE(pump([&] { return !c->requests.wire().empty() && c->requests.wire().begin()->second->ErrorPopup() != nullptr; }))
        << logs.dump();
    EXPECT_TRUE(logs.contains("ActionHeroUpgrade Error"));
    auto* popup = dynamic_cast<GeneralPopupController*>(c->requests.wire().begin()->second->ErrorPopup());
    ASSERT_NE(popup, nullptr);
    // The popup is clicked once it has reached its normal state, after it has finished opening.
    ASSERT_TRUE(pump([popup] { return popup->getPopStatus() == PopupState::NORMAL; }));
    popup->onCenterBtnClick();
    ASSERT_TRUE(pump([] {
        for (const auto& l : Loading::sceneLoads())
            if (l.sceneName == "StartupScene") return true;
        return false;
    }));
}

// The reply succeeds but its hero list is empty. The level shown stays at 4, while the record
// keeps the confirmed level 3, because the server has not confirmed a new one for this hero.
TEST_F(HeroUpgradeTest, AReplyWithoutTheFedHeroKeepsTheShownLevelAndIsLogged) {
    Value extra{{"reward", {{"uh", Value::array()}}}, {"i", {{"us", nettest::profileBlock(4242, 900)}}}};
    server->reply("h/u", qbtest::GameServer::ok(qbtest::GameServer::success(extra)));
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    tap(c);
    settleRefund(c);
    step(110, 0.02f);
    ASSERT_TRUE(pump([&] { return c->isAPICallDone(); }));
    EXPECT_EQ(c->currentLevel, 4);
    EXPECT_EQ(c->currentRecord->currentlevel, 3);
    EXPECT_TRUE(logs.contains("does not hold hero 11", engine::LogLevel::Warning)) << logs.dump();
}

// One unit would take INT32_MAX - 5 to 95 past the largest int, and an overflowing sum would turn
// negative and never reach the level. The feed has to count as a level-up, with between 0 and 95
// exp left over.
TEST_F(HeroUpgradeTest, ATapPastTheLargestExperienceStopsThereAndRaisesTheLevel) {
    // Level 3 needs the largest int; the hero stands 5 short of it, so one unit of 100 goes
    // past the int range.
    std::vector<Value> levels;
    for (int l = 1; l < 50; ++l)
        levels.push_back(Value{{"exp_type", 1}, {"level", l}, {"exp", l == 3 ? INT32_MAX : 1000}});
    content->rows("tbl_hero_level", levels);
    buildSettings();
    storeHeroes({ownHero(11, 1001, 3, INT32_MAX - 5), ownHero(12, 1002, 5, 0), ownHero(13, 1003, 10, 0)});
    HeroUpgradeController* c = selectHero();
    ASSERT_NE(c, nullptr);
    // The missing 5 exp cost half a coin, rounded up to 1. The tap still spends 10, because coins
    // go in whole units.
    EXPECT_EQ(text(c->coinLabel), "1");
    tap(c);
    settleRefund(c);
    EXPECT_EQ(c->currentLevel, 4);
    EXPECT_GE(c->currentExp, 0);
    EXPECT_LE(c->currentExp, 95);
    EXPECT_EQ(c->totalCoinUsed, 10);
    EXPECT_EQ(topBarCoins(), "990");
}

// ---------------------------------------------------------------- the screen

TEST_F(HeroUpgradeTest, TheLockedSwallowTabIsRefusedFromTheLobbyAndInsideTheScreen) {
    openLobby();
    lobby->OnHeroUpgradeTabClick(2);
    step(20, 0.02f);
    EXPECT_EQ(growth(), nullptr);
    ASSERT_NE(lobby->featureLockedPopup(), nullptr);
    EXPECT_TRUE(lobby->featureLockedPopup()->isShown());
    lobby->featureLockedPopup()->onCenterBtnClick();
    step(20, 0.02f);

    HeroUpgradeLayer* layer = openGrowth(1);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->tabs[1]->value());
    EXPECT_TRUE(layer->heroSwallowLock->activeSelf());
    EXPECT_EQ(layer->heroSwallowLockLabel->text(), "Wind Valley");
    EXPECT_FALSE(layer->heroSwallowTabCollider->enabled());
    layer->onHeroSwallowLockClick();
    ASSERT_NE(layer->featureLockedPopup(), nullptr);
    EXPECT_TRUE(layer->featureLockedPopup()->isShown());
    EXPECT_EQ(layer->featureLockedPopup()->description(), "Complete Wind Valley first");
}

TEST_F(HeroUpgradeTest, ReShowingWithoutATabOpensTabZeroAndOtherTabsAreResetAfterALevelUp) {
    server->reply("h/u", upgradeReply(11, 1001, 4, 5, 900));
    openLobby();
    HeroUpgradeLayer* layer = openGrowth(3);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->tabs[3]->value());
    EXPECT_TRUE(layer->stoneInventoryController->gameObject()->activeSelf());
    lobby->OnLobbyBtnClick();
    step(30, 0.02f);
    lobby->OnHeroUpgradeBtnClick();
    stepUntil([this] { return growth() && growth()->getLayerState() == Layer::LayerState::STATIC; }, 200, 0.02f);
    layer = growth();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->tabs[0]->value());
    EXPECT_FALSE(layer->tabs[3]->value());

    HeroUpgradeController* c = levelUpTab();
    ASSERT_TRUE(pump([c] { return c->isUiSetup(); }));
    // Traces are planted in the three other tabs so that their reset after the reply can be seen.
    // The level-up tab reported the change and must not be reset itself, as that would throw away
    // the list and the selected hero.
    layer->heroEvolutionController->evolution_id = 7;  // a reset forgets the chosen path
    layer->heroSwallowControllerV2->_user = std::make_shared<User>();  // a reset forgets the profile
    layer->stoneInventoryController->is_ui_setup = true;
    c->OnHeroSelected(icon(c, 11));
    tap(c);
    settleRefund(c);
    step(110, 0.02f);
    ASSERT_TRUE(pump([&] { return c->isAPICallDone(); }));
    EXPECT_EQ(layer->heroEvolutionController->evolution_id, 0);
    EXPECT_FALSE(layer->heroSwallowControllerV2->_user);
    EXPECT_FALSE(layer->stoneInventoryController->is_ui_setup);
    EXPECT_TRUE(c->isUiSetup());  // the reporting tab keeps its state
}

// Hero 14 is of kind 9999, which has no hero row, so there is no base for stats or prices. It is
// still listed and selectable, but the feed handlers must return without spending coins or queuing
// a request.
TEST_F(HeroUpgradeTest, AHeroWithoutItsRowIsShownWithoutStatsAndCannotBeFed) {
    storeHeroes({ownHero(11, 1001, 3, 5), ownHero(14, 9999, 1, 0)});
    logs.clear();
    HeroUpgradeController* c = selectHero(14);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->HeroIconNodes().size(), 2u);
    EXPECT_EQ(c->userHero->userHeroId, 14);
    EXPECT_EQ(text(c->hpLabel), "0");
    EXPECT_EQ(text(c->coinLabel), "0");
    EXPECT_FALSE(c->upgradeButton->isEnabled());
    EXPECT_TRUE(logs.contains("has no hero row; it cannot be fed", engine::LogLevel::Error)) << logs.dump();
    c->OnUpgradeHero(0, 0);
    c->OnUpgradeFinish(0, 0);
    settleRefund(c);
    EXPECT_EQ(c->totalCoinUsed, 0);
    EXPECT_FALSE(c->upgraded);
    EXPECT_TRUE(c->isAPICallDone());
}

// The same rates as the hero's detail shows them: halves away from zero, the rate read in
// single precision.
TEST_F(HeroUpgradeTest, TheFeedingBonusesAreWholePercentsAsTheHerosDetailShowsThem) {
    std::shared_ptr<UserHero> hero;
    for (auto& h : *InfoController::GetInstance()->getInstanceInfo<UserHeroList>())
        if (h && h->userHeroId == 11) hero = h;
    ASSERT_TRUE(hero && hero->heroData);
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    ASSERT_NE(settings, nullptr);
    auto row = std::make_shared<HeroSwallowData>();
    // The row takes the hero's own rarity and swallow count, so that it is the one that applies to
    // this hero.
    row->rarity = hero->heroData->rarity;
    row->swallow_count = hero->swallowCount;
    row->ex_hp_rate = 0.125f;
    row->ex_attack_rate = 0.145f;
    row->ex_critical_rate = 0.375f;
    settings->heroSwallowDataList = std::make_shared<std::vector<std::shared_ptr<HeroSwallowData>>>(
        std::vector<std::shared_ptr<HeroSwallowData>>{row});
    hero->markAsChanged();
    HeroUpgradeController* c = selectHero(11);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(text(c->hpBonusLabel), "+13%");
    EXPECT_EQ(text(c->attackBonusLabel), "+15%");
    EXPECT_EQ(text(c->criticalBonusLabel), "+38%");
}

// The hero's id has to reach the evolution controller along with the switch, so that tab opens on
// the hero the player was looking at. With no request waiting there is no overlay and no blocker
// left marked as tapped.
TEST_F(HeroUpgradeTest, TheEvolveButtonHandsTheHeroToTheEvolutionTabAndSwitchesToIt) {
    HeroUpgradeController* c = selectHero(12);  // at its top, evolves
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->evolveButton->gameObject()->activeSelf());
    gui::EventDelegate::execute(c->evolveButton->onClick);
    HeroUpgradeLayer* layer = growth();
    EXPECT_EQ(layer->heroEvolutionController->evolveUserHeroId, 12);
    EXPECT_TRUE(layer->tabs[1]->value());  // nothing pending: at once
    EXPECT_FALSE(layer->tabs[0]->value());
    EXPECT_TRUE(layer->heroEvolutionController->gameObject()->activeSelf());
    EXPECT_FALSE(c->tabBlockers[0]->isShown());
    EXPECT_FALSE(c->tappedBlocker);
}

TEST_F(HeroUpgradeTest, ClosingAHerosDetailClearsItsNewFlagInTheStoreAndResetsTheOtherTabs) {
    storeHeroes({ownHero(11, 1001, 3, 5), ownHero(13, 1003, 10, 0)});
    // Both heroes start out flagged, so the check below also catches a close that clears the flag
    // of the wrong hero.
    for (auto& h : *InfoController::GetInstance()->getInstanceInfo<UserHeroList>()) h->isNew = true;
    HeroUpgradeController* c = selectHero(13);
    ASSERT_NE(c, nullptr);
    UI_HeroIconNode* i = icon(c, 13);
    ASSERT_TRUE(i->IsNew);
    growth()->heroEvolutionController->evolution_id = 7;  // a reset forgets the chosen path
    i->closeDetail();
    EXPECT_FALSE(i->IsNew);
    for (auto& h : *InfoController::GetInstance()->getInstanceInfo<UserHeroList>())
        EXPECT_EQ(h->isNew, h->userHeroId != 13) << h->userHeroId;
    EXPECT_EQ(growth()->heroEvolutionController->evolution_id, 0);
    EXPECT_TRUE(c->isUiSetup());
}

// The tour takes the first entry of HeroIconNodes(), so that list must keep the stored order, with
// hero 11 in front, although the cells on screen are sorted with hero 13 first. Press handlers are
// left off so a long press cannot open a detail in the middle of the tour.
TEST_F(HeroUpgradeTest, DuringTheLevelUpTutorialTheListKeepsItsOrderAndOffersNoDetail) {
    auto tuto = std::make_shared<Tuto_Data>();
    tuto->tutor_step = Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_LEVEL_UP;
    tuto->current_phase = "7";
    InfoController::GetInstance()->setInstanceInfo(tuto);
    HeroUpgradeController* c = openLevelUp();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->HeroIconNodes().size(), 3u);
    for (const auto& i : c->HeroIconNodes()) EXPECT_TRUE(i->pressTrigger->onPress.empty());
    // The tour points at an icon and selects it one frame later, as a tap would.
    c->OnHeroSelected(c->HeroIconNodes().front().get());
    EXPECT_EQ(c->userHero->userHeroId, 11);  // the icons are listed in the stored order
    EXPECT_TRUE(c->HeroIconNodes().front()->IsSelected);
    // On screen the newest hero comes first.
    engine::Transform* cell = c->HeroIconNodes().front()->transform()->parent();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getChild(0)->gameObject()->getComponent<UI_HeroIconNode>()->userHero()->userHeroId, 13);
}

// A filter kept from an earlier visit could hide heroes, so showing the screen overwrites it with
// all elements in the default order.
TEST_F(HeroUpgradeTest, ShowingTheScreenStartsTheLevelUpListFromTheSharedDefaultFilter) {
    // A choice left from an earlier visit, kept where every hero list keeps its own.
    FilterHelper::SetFilterSettingByGroupId(FilterHelper::FilterGroup::HeroUpgrade,
                                            FilterViewController::ElementType::Fire, FilterViewController::SortMode::ID);
    HeroUpgradeController* c = openLevelUp();
    // Water and Level are passed here because they differ from the stored Fire and ID as well as
    // from the expected result. Neither a leftover setting nor the arguments themselves could
    // satisfy the checks.
    ASSERT_NE(c, nullptr);
    auto setting = FilterHelper::GetFilterSettingByGroupId(FilterHelper::FilterGroup::HeroUpgrade,
                                                           FilterViewController::ElementType::Water,
                                                           FilterViewController::SortMode::Level);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(static_cast<int>(setting->elementType), FilterViewController::ALL_ELEMENTS);
    EXPECT_EQ(setting->sortMode, FilterViewController::SortMode::Order);
    // With all elements every hero of the list shows, the water ones too.
    ASSERT_EQ(c->HeroIconNodes().size(), 3u);
    for (const auto& i : c->HeroIconNodes()) EXPECT_TRUE(i->gameObject()->activeSelf());
}

}  // namespace
