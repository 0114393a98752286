// The login-bonus box: the chain's next reward and due time, the countdown texts, the due
// state, the tap's limit checks against the loopback server, the claim with its opening
// sequence (with the box's event raised, withheld, or its animation missing), the hero
// chest's path through the claimed-hero popup, the reminder, and the rising icon's picture.
#include <gtest/gtest.h>

#include "LoginBonusFixture_test.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "net/ActionGetUserInfo.h"
#include "net/ShopProduct.h"
#include "platform/gui/UISprite.h"
#include "shell/NotificationGManager.h"
#include "shop/ShopManager.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"

namespace {

using namespace rewardstest;

// Drives a real box widget by calling its handlers directly and reading back its labels, colours,
// popups and the requests that reached the server. A test first stores a reward table and a
// progress record, then calls init, which works out the next reward from them, so data stored
// after init would come too late. Taps are followed by waitFor or pump, because replies arrive
// asynchronously, and by settle, which gives the opening sequence and popups time to finish.
// Request counts add up over a whole test, so tests that loop over cases compare against a count
// taken beforehand.
class UILoginBonusTest : public LoginBonusTest {
protected:
    // The box's model replaced: "Open00" with or without its event, or no "Open00" at all.
    void boxModel(bool withOpen, bool withEvent) {
        auto data = std::make_shared<skeleton::SkeletonData>();
        data->name = "TestBox";
        data->addAnimation("Idle00", 1.0f);
        data->addAnimation("Idle01", 1.0f);
        // Leaving "Open00" out altogether differs from leaving out its event: in the first case
        // there is nothing to play, in the second the animation plays through its one second and
        // the event never comes.
        if (withOpen) {
            std::vector<skeleton::Event> events;
            if (withEvent) {
                skeleton::Event e;
                e.name = "light";
                // The event sits inside the one-second animation, at 0.3 s, so it is raised well
                // before the animation ends.
                e.time = 0.3f;
                events.push_back(e);
            }
            data->addAnimation("Open00", 1.0f, events);
        }
        bonus->_boxSpine->initialize(data, true);
    }
    // Due now, with the given first reward.
    void dueWith(const Value& reward) {
        setTable(3, reward);
        // Last claim id 0 makes reward 1 the next one, and its interval is 60 s: claimed at now -
        // 60, it falls due at exactly now. The record has to be stored before init, which reads
        // it.
        storeProgress(0, nowSeconds - 60);
        bonus->init(lobby);
        step(1);
    }
    // Filters the pending notifications by type, so that a test can count the login reminders
    // without being disturbed by other kinds.
    static std::vector<NotificationGManager::Record> loginReminders() {
        std::vector<NotificationGManager::Record> out;
        for (const auto& r : NotificationGManager::GetInstance()->pendingNotificationList())
            if (r->receiveType == NotificationGManager::ReceiveType::Login_Bonus) out.push_back(r);
        return out;
    }
    std::string playing() {
        // Track 0 may hold no entry, for instance when nothing is playing; the empty string then
        // lets a comparison fail with a readable message instead of dereferencing null.
        skeleton::TrackEntryPtr e = bonus->_boxSpine->state().getCurrent(0);
        return e ? e->animationName() : "";
    }
};

// Covers the start, the middle and the wrap of the chain. After id 3, the last of the three, the
// next is 1 again, and an id beyond the table, such as 7, also falls back to 1. The interval
// belongs to the next reward, not to the claimed one: after id 1 the due time is 1,000,000 + 120,
// not + 60.
TEST_F(UILoginBonusTest, TheNextRewardFollowsTheChainAndIsDueAfterItsOwnInterval) {
    struct Case {
        int lastClaimId;
        int next;
        int64_t interval;
    };
    // Three rewards of 60, 120 and 180 seconds.
    for (const Case& c : std::vector<Case>{{0, 1, 60}, {1, 2, 120}, {2, 3, 180}, {3, 1, 60}, {7, 1, 60}}) {
        SCOPED_TRACE(c.lastClaimId);
        storeProgress(c.lastClaimId, 1'000'000);
        bonus->init(lobby);
        EXPECT_EQ(bonus->nextClaimId(), c.next);
        EXPECT_TRUE(bonus->hasNextClaim());
        EXPECT_EQ(bonus->nextClaimTs(), 1'000'000 + c.interval);
    }
}

TEST_F(UILoginBonusTest, TheCountdownShowsMinutesHoursOrDays) {
    struct Case {
        int64_t remaining;
        const char* text;
    };
    // The unit changes at 3600 and 86400 seconds, and both boundaries belong to the larger unit:
    // 3599 is still "59:59" while 3600 is "1h". One decimal appears when the value is not whole:
    // 9000 / 3600 gives "2.5h" and 129600 / 86400 gives "1.5d". The 3600 case has to stay last,
    // because the code after the loop advances the clock by exactly that much.
    const std::vector<Case> cases = {{9000, "2.5h"},  {7200, "2h"},    {3599, "59:59"}, {61, "01:01"},
                                     {86400, "1d"},   {129600, "1.5d"}, {3600, "1h"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        EXPECT_EQ(UI_LoginBonus::timerText(c.remaining), c.text);
        // The widget's own countdown: reward 1 of the given length, claimed just now.
        setEntry(1, Value{{"interval", c.remaining}, {"reward", {{"coin", 1}}}});
        // Last claim id 3 wraps the chain round to reward 1, the entry just replaced, so the
        // widget counts down the case's own interval. With the claim time at now, the whole
        // interval is still left.
        storeProgress(3, nowSeconds);
        bonus->init(lobby);
        step(2);
        EXPECT_EQ(timer(), c.text);
        EXPECT_FALSE(bonus->dueEffect->activeSelf());
        EXPECT_EQ(bonus->_boxSpine->skeleton().color, engine::Color(0.5f, 0.5f, 0.5f, 1)) << "grey while waiting";
    }
    // The clock moving on brings the box to due.
    engine::Clock::advanceFixed(3600 * 1000);
    step(2);
    EXPECT_EQ(timer(), "00:00");
    EXPECT_TRUE(bonus->dueEffect->activeSelf());
    EXPECT_EQ(bonus->_boxSpine->skeleton().color, engine::Color(1, 1, 1, 1));
    // While due, the box loops "Idle01"; a single pass would leave it standing still after a
    // second.
    EXPECT_EQ(playing(), "Idle01");
    EXPECT_TRUE(bonus->_boxSpine->state().getCurrent(0)->loop);
}

// Reward 2 is due in 100 s; the device clock jumps an hour ahead, which lights the box; then a
// reply's time puts the clock back. The box greys and counts down again, a tap meanwhile sends
// nothing, and at the real due time it lights and a tap claims.
TEST_F(UILoginBonusTest, AClockCorrectionAfterTheBoxLitGreysItAndItCountsDownToTheRealDueTime) {
    // Reward 2 has an interval of 120 s and the last claim was 20 s ago, which leaves 100 s, shown
    // as "01:40".
    storeProgress(1, nowSeconds - 20);
    bonus->init(lobby);
    step(2);
    EXPECT_EQ(timer(), "01:40");
    EXPECT_FALSE(bonus->dueEffect->activeSelf());
    engine::Clock::advanceFixed(3600 * 1000);
    step(2);
    EXPECT_EQ(timer(), "00:00");
    EXPECT_TRUE(bonus->dueEffect->activeSelf());
    EXPECT_EQ(bonus->_boxSpine->skeleton().color, engine::Color(1, 1, 1, 1));
    // Any reply re-bases the server's time: here a profile refresh.
    server->reply("i:us", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", Value::object()}}, "2.1.3", nowSeconds)));
    auto refresh = std::make_shared<ActionGetUserInfo>();
    refresh->setParams();
    refresh->send();
    // The difference is written when the reply is handled, at some later frame; stepping on
    // without waiting would check the box against the old time.
    ASSERT_TRUE(pump([] { return DateTimeHelper::localServerTimeDiff.load() == 3600; }));
    step(2);
    EXPECT_EQ(timer(), "01:40");
    EXPECT_FALSE(bonus->dueEffect->activeSelf());
    EXPECT_EQ(bonus->_boxSpine->skeleton().color, engine::Color(0.5f, 0.5f, 0.5f, 1)) << "grey again";
    // The handler is called directly, so it has to refuse by itself on the corrected time; the
    // grey colour alone would stop nothing here.
    bonus->onLoginBonusBtnClick();
    settle(0.3f);
    EXPECT_EQ(requests("u/g"), 0) << "not due yet";
    // Exactly the 100 s that were left: the device reads nowSeconds + 3700, and less the
    // difference of 3600 the server's time is nowSeconds + 100, the due time.
    engine::Clock::advanceFixed(100 * 1000);
    step(2);
    EXPECT_EQ(timer(), "00:00");
    EXPECT_TRUE(bonus->dueEffect->activeSelf());
    // The reply's time matches the server's clock at this moment, nowSeconds + 100, so the claim
    // does not shift the time base again.
    server->reply("u/g", claimReply(Value{{"coin", 20}}, 2, nowSeconds + 100));
    bonus->onLoginBonusBtnClick();
    EXPECT_TRUE(waitFor("u/g", 1));
    // Lets the opening sequence and its popup run out before the fixture is torn down.
    settle(6.0f);
}

TEST_F(UILoginBonusTest, WithoutAProgressRecordTheBoxHides) {
    // Removes the record itself, which is not the same as a record with claim id 0: with id 0 the
    // chain starts at reward 1, without a record there is nothing to count from and the box is
    // deactivated.
    InfoController::GetInstance()->resetInstanceInfo<UserLoginBonusInfo>();
    bonus->init(lobby);
    EXPECT_FALSE(bonus->gameObject()->activeSelf());
    EXPECT_TRUE(logs.contains("_userLoginBonusInfo is null."));
}

TEST_F(UILoginBonusTest, AnEntryWithoutAWholeIntervalCountsAsNoEntry) {
    // Three ways for an interval to be unusable: the key is absent, the value is text, or it is a
    // number with a fraction. 1.5 is refused, not rounded.
    for (const Value& entry : {Value{{"reward", {{"coin", 1}}}}, Value{{"interval", "soon"}, {"reward", {{"coin", 1}}}},
                               Value{{"interval", 1.5}, {"reward", {{"coin", 1}}}}}) {
        SCOPED_TRACE(entry.dump());
        // Without this, the message logged by one case would satisfy the log check of the next.
        logs.clear();
        setEntry(1, entry);
        // The last claim lies 100000 s back, so a reward with a short interval would long be due.
        // That the tap below sends nothing therefore comes from the entry being rejected, not from
        // a wait still running.
        storeProgress(0, nowSeconds - 100000);
        // A marker the widget would never write itself; finding it after three steps proves that
        // the countdown did not touch the label.
        bonus->timerLabel->setText("untouched");
        bonus->init(lobby);
        step(3);
        EXPECT_FALSE(bonus->hasNextClaim());
        EXPECT_TRUE(logs.contains("has no \"interval\" for day 1") || logs.contains("is no integer")) << logs.dump();
        EXPECT_EQ(timer(), "untouched") << "no countdown";
        EXPECT_FALSE(bonus->dueEffect->activeSelf());
        bonus->onLoginBonusBtnClick();
        EXPECT_EQ(requests("u/g"), 0);
    }
}

TEST_F(UILoginBonusTest, TheTapChecksOnlyTheFirstKindAndRefusesWhatPassesALimit) {
    struct Case {
        const char* name;
        Value reward;
        int owned;
        const char* popup;  // "hero", "energy" or "" (the claim is sent)
    };
    // The cases pin the slot limit from both sides: 3 owned + 2 new = 5 still passes, 4 + 2 = 6 is
    // refused. A chest counts by its amount, so two chests with 4 owned are refused as well. In
    // the last case one hero fits, and the 500 energy beside it, far past the cap of 100, is not
    // looked at.
    const std::vector<Case> cases = {
        {"two heroes past the limit", Value{{"hero", Value::array({Value{{"hero_id", 1001}}, Value{{"hero_id", 1003}}})}}, 4, "hero"},
        {"two heroes within it", Value{{"hero", Value::array({Value{{"hero_id", 1001}}, Value{{"hero_id", 1003}}})}}, 3, ""},
        {"a chest of two past the limit", Value{{"item", {{"900003", 2}}}}, 4, "hero"},
        {"energy past the cap", Value{{"energy", 95}}, 0, "energy"},
        {"heroes and energy: only the heroes count",
         Value{{"hero", Value::array({Value{{"hero_id", 1001}}})}, {"energy", 500}}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ownHeroes(c.owned);
        // Earlier cases may already have claimed, so this count is the base both for "nothing
        // sent" and for "one more sent".
        const int sent = requests("u/g");
        server->reply("u/g", claimReply(Value{{"coin", 1}}, 1, nowSeconds));
        dueWith(c.reward);
        bonus->onLoginBonusBtnClick();
        settle(0.3f);
        if (std::string(c.popup) == "hero") {
            // An assert rather than an expect, since the lines after it use the pointer; the popup
            // does not exist until a tap has been refused.
            ASSERT_NE(bonus->heroLimitPopup(), nullptr);
            EXPECT_TRUE(bonus->heroLimitPopup()->isShown());
            EXPECT_EQ(bonus->heroLimitPopup()->description(), "Add hero slots?");
            EXPECT_EQ(requests("u/g"), sent);
            // Closes the popup so that it does not stay on the screen during the next case.
            bonus->heroLimitPopup()->onLeftBtnClick();
        } else if (std::string(c.popup) == "energy") {
            ASSERT_NE(bonus->maxEnergyPopup(), nullptr);
            EXPECT_TRUE(bonus->maxEnergyPopup()->isShown());
            EXPECT_EQ(bonus->maxEnergyPopup()->description(), "Energy cannot pass 100");
            EXPECT_EQ(requests("u/g"), sent);
            bonus->maxEnergyPopup()->onCenterBtnClick();
        } else {
            ASSERT_TRUE(waitFor("u/g", sent + 1));
        }
        // A sent claim starts the opening sequence, which must be over before the next case calls
        // init on the same box.
        settle(6.0f);
    }
}

TEST_F(UILoginBonusTest, NothingHappensBeforeTheRewardIsDue) {
    // Claimed at this very moment, so reward 1 is still its full 60 s away when the tap comes.
    storeProgress(0, nowSeconds);
    bonus->init(lobby);
    step(1);
    bonus->onLoginBonusBtnClick();
    settle(0.3f);
    EXPECT_EQ(requests("u/g"), 0);
}

TEST_F(UILoginBonusTest, AClaimOpensTheBoxAndShowsTheChainWithTheStampAndSchedulesTheReminder) {
    struct Case {
        const char* name;
        bool withOpen;
        bool withEvent;
    };
    // The opening must come to the same end in all three cases, so input cannot be left waiting
    // for an event that never arrives. The case with the event has to run first: nothing in the
    // loop clears the logs, and its check expects no "raised no event" message, which the two
    // later cases produce.
    for (const Case& c : std::vector<Case>{{"the event raised", true, true},
                                           {"the event withheld", true, false},
                                           {"the animation missing", false, false}}) {
        SCOPED_TRACE(c.name);
        // The popup left by the previous case would otherwise still be on the screen and count as
        // shown.
        PopupGManager::CloseAllPopups(false);
        settle(0.5f);
        boxModel(c.withOpen, c.withEvent);
        // Plants an older reminder 5 s ahead. Since exactly one is expected after the claim, this
        // one must have been removed and not merely joined by the new one.
        NotificationGManager::GetInstance()->scheduleNewNotification(
            NotificationGManager::ReceiveType::Login_Bonus, DateTimeHelper::ConvertFromUnixTimestamp(nowSeconds + 5).toLocalTime(),
            nullptr, true);
        const int sent = requests("u/g");
        server->reply("u/g", claimReply(Value{{"coin", 100}}, 1, nowSeconds));
        dueWith(Value{{"coin", 100}});
        bonus->onLoginBonusBtnClick();
        // The sequence starts with the claim's reply, so the frame checked next is one of its
        // first.
        ASSERT_TRUE(waitFor("u/g", sent + 1));
        step(1);
        EXPECT_FALSE(inputOn()) << "input off while the box opens";
        // The next reward (2, 120 s after this claim) is counted down and announced.
        EXPECT_EQ(bonus->nextClaimId(), 2);
        EXPECT_EQ(bonus->nextClaimTs(), nowSeconds + 120);
        auto reminders = loginReminders();
        ASSERT_EQ(reminders.size(), 1u) << "the earlier reminder is cleared";
        // The reminder holds local time, and converting it back reads that wall-clock time as if
        // it were UTC. Two hours east of UTC therefore add 120 * 60 = 7200 s: the expected value
        // is nowSeconds + 120 + 7200.
        EXPECT_EQ(DateTimeHelper::ConvertToUnixTimestamp(reminders[0]->date_local), nowSeconds + 120 + 120 * 60);
        // Time enough for the slowest way through, in which the event never comes, to give input
        // back and open the popup.
        settle(4.0f);
        EXPECT_TRUE(inputOn());
        LoginBonusPopupController* popup = bonus->loginBonusPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isShown());
        // The chain popup can also be shown without the stamp; this flag tells that it opened to
        // play the claim.
        EXPECT_TRUE(popup->playGetAnimation);
        EXPECT_EQ(bonus->rewardIcon->spriteName(), "IconCoin");
        EXPECT_EQ(logs.contains("raised no event"), !c.withEvent) << logs.dump();
        popup->onBackBtnClick();
        settle(0.5f);
    }
}

TEST_F(UILoginBonusTest, HidingTheBoxWhileItOpensGivesInputBack) {
    server->reply("u/g", claimReply(Value{{"coin", 100}}, 1, nowSeconds));
    dueWith(Value{{"coin", 100}});
    bonus->onLoginBonusBtnClick();
    ASSERT_TRUE(waitFor("u/g", 1));
    step(1);
    // Confirms that the box is caught in the middle of opening; hiding it before or after would
    // not exercise the cleanup.
    EXPECT_TRUE(bonus->isOpening());
    EXPECT_FALSE(inputOn());
    bonus->gameObject()->setActive(false);
    // Checked without a step in between: input returns within the deactivation itself. A hidden
    // object can no longer finish its sequence, so waiting for a later frame would leave the lobby
    // locked.
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(bonus->isOpening());
    EXPECT_TRUE(logs.contains("hidden while the box opened"));
    // Shown again, the box sets up as usual and the next reward counts down.
    bonus->init(lobby);
    step(2);
    EXPECT_EQ(bonus->nextClaimId(), 2);
    // The claim had been recorded before the box was hidden, so reward 2 is next with its full 120
    // s, "02:00"; the interrupted opening does not undo the claim.
    EXPECT_EQ(timer(), "02:00");
}

TEST_F(UILoginBonusTest, AHeroChestFliesToTheHeroButtonAndItsPopupLeadsToTheStamp) {
    engine::GameObject* heroBtn = engine::GameObject::create("HeroBtn", lobby->botBarController->transform());
    // A position well away from the origin, so that a burst left at a default place cannot be
    // mistaken for one at the button.
    heroBtn->transform()->setPosition({-200, -400, 0});
    lobby->botBarController->heroBtn = engine::Ref<engine::GameObject>(heroBtn);
    // The chest itself names no hero; the hero won comes as an owned-hero record in the same
    // reply, and that record is what the popup lists later.
    server->reply("u/g", claimReply(Value{{"item", {{"900003", 1}}}}, 1, nowSeconds,
                                    Value::array({ownHero(77, 1001)})));
    dueWith(Value{{"item", {{"900003", 1}}}});
    bonus->onLoginBonusBtnClick();
    // Already set by the tap, before the reply arrives, because it depends on the kind of reward
    // and not on what the server answers.
    EXPECT_TRUE(bonus->showUserHeroPopupAfterClaimed());
    ASSERT_TRUE(waitFor("u/g", 1));
    // Both effect templates have to be registered before settle lets the flight run, since the
    // flight and the burst are made from them.
    loginBonusEffect("GFX0220", 2.0f);
    loginBonusEffect("GFX0221", 20.0f);
    settle(4.0f);
    // The flight bursts at the hero button.
    std::vector<engine::Vector3> bursts;
    // Looks through the UI root's direct children for active effects with the burst's id. Inactive
    // objects are skipped so that a finished or waiting instance is not counted.
    for (engine::Transform* t : gui::UIRoot::first()->transform()->children())
        if (auto* fx = t->gameObject()->getComponent<FXLManager>(); fx && fx->fxId() == "GFX0221" && t->gameObject()->activeSelf())
            bursts.push_back(t->position());
    ASSERT_EQ(bursts.size(), 1u) << logs.dump();
    EXPECT_EQ(bursts[0], heroBtn->transform()->position());
    GeneralImagePopupController* heroes = bonus->claimedHeroPopup();
    ASSERT_NE(heroes, nullptr);
    EXPECT_TRUE(heroes->isShown());
    ASSERT_TRUE(heroes->userHeroList());
    ASSERT_EQ(heroes->userHeroList()->size(), 1u);
    EXPECT_EQ(heroes->userHeroList()->front()->heroId, 1001);
    EXPECT_EQ(heroes->description(), "A 5-star h joins you");
    EXPECT_EQ(bonus->loginBonusPopup(), nullptr) << "the chain waits for the hero popup";
    EXPECT_EQ(bonus->rewardIcon->spriteName(), "IconHeroSilver_s");
    // Closing the hero popup is what opens the chain popup, which did not exist until now; the
    // short settle covers the change from one to the other.
    heroes->onCenterBtnClick();
    settle(0.6f);
    ASSERT_NE(bonus->loginBonusPopup(), nullptr);
    EXPECT_TRUE(bonus->loginBonusPopup()->isShown());
    EXPECT_TRUE(bonus->loginBonusPopup()->playGetAnimation);
}

TEST_F(UILoginBonusTest, ALimitPastTheMaximumShowsItsReplacementOrKeepsThePicture) {
    auto* sprite = engine::GameObject::create("Icon")->addComponent<gui::UISprite>();
    // With 48 slots, 2 more give 50 and stay within the maximum, while 5 more give 53 and pass it.
    user->hero_limit = 48;
    // Keyed by the kind of limit: for hero_limit it offers 5 credits instead. There is no
    // friend_limit entry, so a friend limit past its maximum finds no replacement even though a
    // table is given.
    const Value replace{{"hero_limit", {{"reward", {{"credit", 5}}}}}};
    struct Case {
        const char* name;
        Value reward;
        const Value* table;
        const char* sprite;
    };
    const std::vector<Case> cases = {
        {"within the maximum", Value{{"hero_limit", 2}}, &replace, "ShopIcon002"},
        {"past it, with a replacement", Value{{"hero_limit", 5}}, &replace, "IconCredit"},
        {"past it, without one", Value{{"hero_limit", 5}}, nullptr, "before"},
        {"a friend limit past it without one", Value{{"friend_limit", 40}}, &replace, "before"},
        {"a chest of subtype 5", Value{{"item", {{"900001", 1}}}}, nullptr, "IconHeroGold_s"},
        {"an unknown kind", Value{{"fame", 3}}, nullptr, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the marker each time; otherwise a case that keeps the picture would be compared
        // with the one the previous case set.
        sprite->setSpriteName("before");
        // Runs without a box widget: the function works on the sprite, the reward and the table it
        // is handed, and the table may be null.
        UI_LoginBonus::setFlyingRewardIcon(sprite, std::make_shared<Reward>(std::make_shared<Value>(c.reward)), nullptr,
                                           nullptr, c.table);
        EXPECT_EQ(sprite->spriteName(), c.sprite);
    }
}

TEST_F(UILoginBonusTest, TheHeroLimitPopupBuysSlotsThroughTheShop) {
    // The slot product: number 2, costing 20 credits for 5 slots. The user's 100 credits cover it,
    // so the purchase is not stopped for lack of credit.
    auto product = std::make_shared<ShopProduct>();
    product->product_ID = "2";
    product->requirementDict = std::make_shared<Value>(Value{{"credit", 20}});
    product->rewardDict = std::make_shared<Value>(Value{{"hero_limit", 5}});
    auto products = std::make_shared<ModelList<ShopProduct>>();
    products->push_back(product);
    // Stored before dueWith initialises the box, so the product is there for the box to find.
    InfoController::GetInstance()->setInstanceInfo(products);
    user->credit = 100;
    // Five heroes fill the slots, so even a single hero as reward (5 + 1 = 6) brings up the limit
    // popup.
    ownHeroes(5);
    dueWith(Value{{"hero", Value::array({Value{{"hero_id", 1001}}})}});
    EXPECT_EQ(bonus->shopHeroProduct(), product);
    bonus->onLoginBonusBtnClick();
    settle(0.3f);
    ASSERT_NE(bonus->heroLimitPopup(), nullptr);
    // The popup's right button goes to the shop, its left one just closes it.
    bonus->heroLimitPopup()->onRightBtnClick();
    settle(0.5f);
    // The shop manager asks; its yes buys one pack of slots for product 2.
    GeneralPopupController* confirm = ShopManager::GetInstance()->shopPopupController();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isShown());
    // Two confirmations lie before the purchase: the limit popup hands over to the shop manager,
    // and nothing is sent until that popup is accepted too.
    EXPECT_EQ(requests("b/b"), 0);
    server->reply("b/b", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"reward", {{"hero_limit", 5}}}})));
    confirm->onRightBtnClick();
    ASSERT_TRUE(waitFor("b/b", 1));
    EXPECT_EQ(requestsOn("b/b").front().field("p"), "2");
    EXPECT_EQ(requestsOn("b/b").front().field("q"), "1");
    EXPECT_EQ(requests("u/g"), 0) << "the claim is not retried";
}

TEST_F(UILoginBonusTest, WithoutTheSlotProductTheHeroLimitPopupBuysNothing) {
    ownHeroes(5);
    dueWith(Value{{"hero", Value::array({Value{{"hero_id", 1001}}})}});
    // No product list is stored here, so the lookup gives null and the popup's buy button has
    // nothing to pass to the shop manager.
    EXPECT_EQ(bonus->shopHeroProduct(), nullptr);
    bonus->onLoginBonusBtnClick();
    settle(0.3f);
    ASSERT_NE(bonus->heroLimitPopup(), nullptr);
    bonus->heroLimitPopup()->onRightBtnClick();
    settle(0.5f);
    EXPECT_EQ(ShopManager::GetInstance()->shopPopupController(), nullptr);
    EXPECT_EQ(requests("b/b"), 0);
}

// The due time moves on only with the claim's reply: taps before it send nothing more.
// A refused claim lights the box again, and the next tap claims once more.
TEST_F(UILoginBonusTest, TapsWhileTheClaimIsOutSendOneClaimAndARefusalLetsTheBoxBeTappedAgain) {
    struct Case {
        const char* name;
        bool refused;
    };
    for (const Case& c : std::vector<Case>{{"claimed", false}, {"refused", true}}) {
        SCOPED_TRACE(c.name);
        PopupGManager::CloseAllPopups(false);
        settle(0.5f);
        dueWith(Value{{"coin", 100}});
        const int sent = requests("u/g");
        auto slow = c.refused ? qbtest::GameServer::ok(qbtest::GameServer::failure("100004", "already claimed"))
                              : claimReply(Value{{"coin", 100}}, 1, nowSeconds);
        // Keeps the claim out for half a second, long enough for the two extra taps to fall
        // between the request and its reply.
        slow.delayMs = 500;
        server->reply("u/g", slow);
        bonus->onLoginBonusBtnClick();
        EXPECT_EQ(bonus->_boxSpine->skeleton().color, engine::Color(0.5f, 0.5f, 0.5f, 1)) << "greyed while the claim is out";
        // At this point the due time still lies in the past, so the timer would allow another
        // claim; the pending request is what has to hold these taps back.
        bonus->onLoginBonusBtnClick();
        bonus->onLoginBonusBtnClick();
        // A refusal is answered by one automatic re-send, so two requests are expected for it and
        // one for a success. Waiting for the loading state to clear makes sure the last reply has
        // been handled as well.
        ASSERT_TRUE(pump([&] { return requests("u/g") >= sent + (c.refused ? 2 : 1) && !Loading::IsActive(); }));
        // Another second, in which a surplus request would still show up in the count.
        settle(1.0f);
        EXPECT_EQ(requests("u/g"), sent + (c.refused ? 2 : 1)) << "one claim, and the request base's one re-send of a refusal";
        if (!c.refused) {
            settle(6.0f);
            continue;
        }
        EXPECT_EQ(bonus->_boxSpine->skeleton().color, engine::Color(1, 1, 1, 1)) << "lit again for another try";
        // Taken after the refused claim and its re-send, so the retry is measured as exactly one
        // request more.
        const int after = requests("u/g");
        server->reply("u/g", claimReply(Value{{"coin", 100}}, 1, nowSeconds));
        // Removes whatever the refusal put on the screen before the box is tapped again.
        PopupGManager::CloseAllPopups(false);
        settle(0.5f);
        bonus->onLoginBonusBtnClick();
        ASSERT_TRUE(waitFor("u/g", after + 1));
        settle(6.0f);
    }
}

// The stamp switches the popups' back key off while it plays; whatever ends it early (the
// home screen resetting the box, which returns the popup to its pool, or every popup
// closed at once) gives the key back.
TEST_F(UILoginBonusTest, EndingTheStampEarlyGivesThePopupsBackKeyBack) {
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"the box resets", [&] { bonus->reset(); }},
        {"every popup closed at once", [] { PopupGManager::CloseAllPopups(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupGManager::CloseAllPopups(false);
        settle(0.5f);
        const int sent = requests("u/g");
        server->reply("u/g", claimReply(Value{{"coin", 100}}, 1, nowSeconds));
        dueWith(Value{{"coin", 100}});
        bonus->onLoginBonusBtnClick();
        ASSERT_TRUE(waitFor("u/g", sent + 1));
        // Waits until the popup is up and the back key is really off. Ending earlier would prove
        // nothing, because the key would never have been switched off.
        ASSERT_TRUE(pump([&] { return bonus->loginBonusPopup() && bonus->loginBonusPopup()->isShown() &&
                                      !PopupGManager::enableBackKey; }))
            << "the stamp plays";
        c.end();
        // Long enough for a delayed step of the stamp to fire if one survived; the key must still
        // be on afterwards.
        settle(8.0f);
        EXPECT_TRUE(PopupGManager::enableBackKey);
        // The first way of ending leaves the box reset, so it is set up anew before the next case.
        bonus->init(lobby);
        step(1);
    }
}

// The reminder fires at the device's clock: with the device an hour ahead of the server
// (the claim reply's time says so), the next reward's server due time is an hour later on
// the device.
TEST_F(UILoginBonusTest, TheReminderIsScheduledAtTheDueTimeOnTheDevicesClock) {
    // Used both as the claim's time and as the reply's time, so the device, at nowSeconds, is 3600
    // s ahead of the server.
    const int64_t serverNow = nowSeconds - 3600;
    server->reply("u/g", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"reward", {{"reward", {{"coin", 100}}}}},
                                   {"i", {{"ub", {{"last_claim_id", 1}, {"last_claim_ts", serverNow}}}}}},
                             "2.1.3", serverNow)));
    // Until the reply arrives the box goes by the device's clock, on which the reward is already
    // due, so the tap gets through.
    dueWith(Value{{"coin", 100}});
    bonus->onLoginBonusBtnClick();
    ASSERT_TRUE(waitFor("u/g", 1));
    step(1);
    EXPECT_EQ(DateTimeHelper::localServerTimeDiff.load(), 3600);
    EXPECT_EQ(bonus->nextClaimTs(), serverNow + 120) << "the server's due time";
    auto reminders = loginReminders();
    ASSERT_EQ(reminders.size(), 1u);
    // On the device, in its zone (two hours east of UTC here), as the claim test reads it.
    EXPECT_EQ(DateTimeHelper::ConvertToUnixTimestamp(reminders[0]->date_local), serverNow + 120 + 3600 + 120 * 60);
    settle(6.0f);
}

}  // namespace
