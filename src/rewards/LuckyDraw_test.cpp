// The lucky-draw screen against the loopback server: the price label and the three ways a
// press goes (free, refused, confirmed), the credit check leading to the shop, the faces'
// permutation and the landing face, the reply (stored run of days, the drawer's event, the
// analytics, the roll and the result with its badge and effects), the finger spin, leaving
// without a draw, and the replies the screen cannot use.
#include <gtest/gtest.h>

#include <map>

#include "FixedNow.h"
#include "LuckyDrawFixture_test.h"
#include "foundation/DateTimeHelper.h"
#include "net/UserLuckyDrawInfo.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/gui/UILabel.h"
#include "platform/tween/Tweens.h"
#include "ui/GeneralPopupController.h"

namespace {

using namespace rewardstest;

class DrawLayerTest : public LuckyDrawTest {
protected:
    std::string price(DrawDailyRewardLayer* l) const { return l->requirementLabel->text(); }
    // The face showing a prize's sprite.
    static int faceShowing(DrawDailyRewardLayer* l, int k) {
        // Goes by what the player would see, independently of the screen's own index-to-face map,
        // so the two can be checked against each other. Gives -1 when no face shows the prize.
        for (int f = 0; f < 6; ++f)
            if (l->diceFaceSprites[static_cast<size_t>(f)]->spriteName() == "prize_" + std::to_string(k)) return f;
        return -1;
    }
    // The screen point over the touch detector, moved by (dx, dy) pixels.
    engine::Vector2 overDie(DrawDailyRewardLayer*, float dx = 0, float dy = 0) const { return {400 + dx, 200 + dy}; }
    engine::Vector3 diceAngles(DrawDailyRewardLayer* l) const { return l->luckyDice->transform()->localEulerAngles(); }
};

TEST_F(DrawLayerTest, ThePriceDecidesHowAPressDraws) {
    // Free: drawn at once.
    server->reply("u/d", drawReply(1, 30, 0, Value{{"coin", 10}}, "prize_0"));
    DrawDailyRewardLayer* l = openDraw();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(price(l), "FREE");
    EXPECT_TRUE(l->drawBtn->isEnabled());
    EXPECT_FALSE(l->eventDoneBtn->isEnabled());
    l->onDrawBtnClick();
    EXPECT_FALSE(l->fingerSprite->gameObject()->activeSelf());
    ASSERT_TRUE(waitFor("u/d", 1));
    // A free draw goes straight to the server, so the confirmation popup was never created.
    EXPECT_EQ(l->creditDrawPopup(), nullptr);
    EXPECT_EQ(requestsOn("u/d").front().field("k"), "2027-01-15");
    // Waits for the roll and its result to finish; the event-done button belongs to the result.
    settle(6.0f);
    // No next draw offered: "-" and the button off; a press does nothing.
    storeDraw(-1, 1, 3, 3);
    l->onEventDoneBtnClick();
    EXPECT_EQ(price(l), "-");
    EXPECT_FALSE(l->drawBtn->isEnabled());
    // The disabled button does not stop a direct call, so the handler itself has to refuse.
    l->onDrawBtnClick();
    settle(0.3f);
    EXPECT_EQ(requests("u/d"), 1);
    // Paid: a confirmation whose text follows the price at every press.
    for (int cost : {30, 45}) {
        SCOPED_TRACE(cost);
        storeDraw(cost, 1, 3, 3);
        // Replacing the stored state does not change the label by itself; the screen has to read
        // it again.
        l->updateUI();
        EXPECT_EQ(price(l), std::to_string(cost));
        l->onDrawBtnClick();
        settle(0.3f);
        ASSERT_NE(l->creditDrawPopup(), nullptr);
        EXPECT_TRUE(l->creditDrawPopup()->isShown());
        EXPECT_EQ(l->creditDrawPopup()->description(), "Pay " + std::to_string(cost) + " credits?");
        EXPECT_EQ(requests("u/d"), 1) << "nothing before the confirmation";
        l->creditDrawPopup()->onLeftBtnClick();
        settle(0.3f);
    }
    // Without a next price the reply offers no further draw.
    server->reply("u/d", drawReply(2, std::nullopt, 1, Value{{"coin", 20}}, "prize_1"));
    l->onDrawBtnClick();
    settle(0.3f);
    // The right button accepts and sends the draw, while the left one used above closes the popup
    // without a request.
    l->creditDrawPopup()->onRightBtnClick();
    ASSERT_TRUE(waitFor("u/d", 2));
    EXPECT_EQ(requestsOn("u/d").back().field("k"), "2027-01-15");
}

TEST_F(DrawLayerTest, TooLittleCreditOffersTheShopAndSendsNothing) {
    storeDraw(30, 1, 3, 1);
    // Ten credits against a price of 30: the credit check comes before the confirmation, so that
    // popup must not exist afterwards.
    user->credit = 10;
    DrawDailyRewardLayer* l = openDraw();
    ASSERT_NE(l, nullptr);
    l->onDrawBtnClick();
    settle(0.3f);
    ASSERT_NE(l->buyCreditPopup(), nullptr);
    EXPECT_EQ(l->buyCreditPopup()->description(), "Not enough credit");
    EXPECT_EQ(l->creditDrawPopup(), nullptr);
    l->buyCreditPopup()->onRightBtnClick();
    settle(0.6f);
    EXPECT_NE(dynamic_cast<ShopLayer*>(current()), nullptr);
    EXPECT_EQ(requests("u/d"), 0);
}

TEST_F(DrawLayerTest, EveryIndexLandsOnTheFaceShowingItsSpriteAndFacesAreEquallyLikely) {
    DrawDailyRewardLayer* l = openDraw();
    ASSERT_NE(l, nullptr);
    std::map<std::pair<int, int>, int> seen;  // (index, face) -> times
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        // Fixed seeds 1 to 600 give the same permutations on each run, so the counts checked below
        // cannot vary by chance from one run to the next.
        engine::Random::presentation().seed(seed);
        // Each update deals the six prizes to the faces again and sets the sprites to match.
        l->updateUI();
        for (int k = 0; k < 6; ++k) {
            const int face = l->randomMapForDiceFace()[static_cast<size_t>(k)];
            // The map decides where the die lands and the sprites decide what is seen; if they
            // disagreed, the die would stop on one prize and the screen would award another.
            ASSERT_EQ(faceShowing(l, k), face) << "seed " << seed << " index " << k;
            ++seen[std::make_pair(k, face)];
        }
    }
    // 600 permutations: each index on each face about 100 times.
    for (int k = 0; k < 6; ++k)
        for (int f = 0; f < 6; ++f) {
            // Each of the 36 pairs expects 600 / 6 = 100 hits with a standard deviation of about
            // 9, so 60 to 140 leaves more than four deviations either way. A biased shuffle that
            // favours some faces strongly would fall outside.
            const int times = seen[std::make_pair(k, f)];
            EXPECT_GT(times, 60) << k << "," << f;
            EXPECT_LT(times, 140) << k << "," << f;
        }
    // The landing animation of each face.
    const std::vector<std::string> landing{"Anim_6", "Anim_2", "Anim_7", "Anim_4", "Anim_3", "Anim_5"};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(DrawDailyRewardLayer::landingAnimationOf(f), landing[static_cast<size_t>(f)]);
}

TEST_F(DrawLayerTest, TheDaysFirstDrawCountsTheDayRollsToItsFaceAndShowsThePrizeWithItsBadge) {
    // Entries are keyed by the run of days as text. The stored run is 2 and the day's first draw
    // raises it to 3, so the badge is looked up under "3", after the increase.
    setMultiple(Value{{"3", {{"rewardSprite", "badge_x3"}, {"infoSprite", "info_3"}}}});
    storeDraw(0, 0, 2, 2);
    // Starts from the completed state so that the change to Ready_To_Show must come from this
    // draw.
    saveEventState(EventState::Completed_Show);
    server->reply("u/d", drawReply(1, 30, 4, Value{{"item", {{"700", 2}}}, {"coin", 5}}, "prize_4"));
    DrawDailyRewardLayer* l = openDraw();
    ASSERT_NE(l, nullptr);
    // Read before the press, because a later update deals the faces anew and the map would then no
    // longer match this roll.
    const int face = l->randomMapForDiceFace()[4];
    l->onDrawBtnClick();
    ASSERT_TRUE(waitFor("u/d", 1));
    // One step after the reply: the new state is stored and the roll has begun, but it has not
    // ended, so input is still locked.
    step(1);
    EXPECT_EQ(stored()->consecutive_day, 3);
    EXPECT_EQ(stored()->today_draw_count, 1);
    EXPECT_EQ(stored()->require_credit, 30);
    EXPECT_EQ(eventState(), static_cast<int>(EventState::Ready_To_Show)) << "the drawer is armed";
    EXPECT_FALSE(l->acceptInput);
    EXPECT_FALSE(inputOn());
    EXPECT_FALSE(l->drawBtn->isEnabled());
    ASSERT_FALSE(l->luckyDiceAnimation->crossFades().empty());
    // The reply's index 4 goes through the map to a face, and the face picks the landing
    // animation; using the index directly would be right only when the two happen to be equal.
    EXPECT_EQ(l->luckyDiceAnimation->crossFades().back().name, DrawDailyRewardLayer::landingAnimationOf(face));
    auto events = drawEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, "Luck Draw Day 3");
    // The reward holds both an item and coins; the label is the item's localised name, looked up
    // through item 700.
    EXPECT_EQ(events[0].label, "Fire stone");
    EXPECT_EQ(events[0].category, "Luck Draw");
    // The roll ends: the prize with its badge beside it, bottoms aligned.
    settle(3.0f);
    EXPECT_FALSE(l->luckyDiceRenderTexture->gameObject()->activeSelf());
    EXPECT_TRUE(l->gainedRewardSprite->gameObject()->activeSelf());
    EXPECT_EQ(l->gainedRewardSprite->spriteName(), "prize_4");
    gui::UISprite* badge = l->rewardMultipleSprite.get();
    ASSERT_TRUE(badge->gameObject()->activeSelf());
    EXPECT_EQ(badge->spriteName(), "badge_x3");
    EXPECT_EQ(badge->width(), 40);
    const engine::Vector3 g = l->gainedRewardSprite->transform()->localPosition();
    // The prize is 160 wide and the badge 40, so their centres lie (160 + 40) / 2 = 100 apart for
    // the edges to touch. With heights of 160 and 24, the badge's centre sits (160 - 24) / 2 = 68
    // below the prize's, which puts both bottoms at the same level.
    EXPECT_FLOAT_EQ(badge->transform()->localPosition().x, g.x + (160 + 40) * 0.5f);
    EXPECT_FLOAT_EQ(badge->transform()->localPosition().y, g.y - (160 - 24) * 0.5f);
    ASSERT_NE(l->gfx0185(), nullptr);
    EXPECT_TRUE(l->gfx0185()->ps_head()->loop);
    // This effect starts later than the looping one; about three seconds have passed, so it must
    // not exist yet. The 1.2 s settled further down carry the time past four seconds.
    EXPECT_EQ(l->gfx0184(), nullptr) << "four seconds after the roll began";
    EXPECT_TRUE(l->eventDoneBtn->isEnabled());
    EXPECT_FALSE(l->drawBtn->gameObject()->activeSelf());
    EXPECT_TRUE(l->acceptInput);
    EXPECT_TRUE(inputOn());
    settle(1.2f);
    EXPECT_NE(l->gfx0184(), nullptr);
    // The next, paid draw of the same day counts no day and arms nothing.
    saveEventState(EventState::Completed_Show);
    // One of two draws is made, so the button clears the result and its looping effect and returns
    // to the die, now at the price of 30.
    l->onEventDoneBtnClick();
    EXPECT_EQ(l->gfx0185(), nullptr);
    EXPECT_FALSE(l->gainedRewardSprite->gameObject()->activeSelf());
    EXPECT_EQ(price(l), "30");
    // The new table knows day 7 alone, while the run stays at 3, so the second result must come
    // without a badge and the one from the first draw must be hidden.
    setMultiple(Value{{"7", {{"rewardSprite", "badge_x2"}, {"infoSprite", "info_7"}}}});
    server->reply("u/d", drawReply(2, std::nullopt, 0, Value{{"coin", 10}}, "prize_0"));
    l->onDrawBtnClick();
    settle(0.3f);
    l->creditDrawPopup()->onRightBtnClick();
    ASSERT_TRUE(waitFor("u/d", 2));
    step(1);
    EXPECT_EQ(stored()->consecutive_day, 3);
    // The reply named no next price, which is stored as -1.
    EXPECT_EQ(stored()->require_credit, -1);
    EXPECT_EQ(eventState(), static_cast<int>(EventState::Completed_Show));
    events = drawEvents();
    ASSERT_EQ(events.size(), 2u);
    // A reward of coins alone has no item to name, so the label falls back to "unknown".
    EXPECT_EQ(events[1].label, "unknown");
    // The stored price is already -1 by now, so the value reported must have been taken before the
    // reply overwrote it.
    EXPECT_EQ(events[1].value, std::optional<int64_t>(30)) << "the price paid";
    settle(3.0f);
    EXPECT_FALSE(badge->gameObject()->activeSelf()) << "no badge without an entry for the day";
    // No draw left: the event-done button leaves the screen.
    l->onEventDoneBtnClick();
    settle(0.6f);
    EXPECT_EQ(dynamic_cast<DrawDailyRewardLayer*>(current()), nullptr);
}

TEST_F(DrawLayerTest, ABadgeEntryWithoutItsSpriteShowsNoBadge) {
    // The entry for day 3 exists but names no "rewardSprite". That is logged and the badge left
    // out, while the prize itself is still shown.
    setMultiple(Value{{"3", {{"infoSprite", "info_3"}}}});
    server->reply("u/d", drawReply(1, 30, 2, Value{{"coin", 5}}, "prize_2"));
    DrawDailyRewardLayer* l = openDraw();
    l->onDrawBtnClick();
    ASSERT_TRUE(waitFor("u/d", 1));
    settle(3.0f);
    EXPECT_TRUE(l->gainedRewardSprite->gameObject()->activeSelf());
    EXPECT_FALSE(l->rewardMultipleSprite->gameObject()->activeSelf());
    EXPECT_TRUE(logs.contains("has no \"rewardSprite\"")) << logs.dump();
}

TEST_F(DrawLayerTest, AnIndexOutsideTheDieShowsThePrizeWithoutTheRoll) {
    // The two values just outside 0..5, one on each side; either would read past the six-entry
    // face map if it were used as an index.
    for (int index : {6, -1}) {
        SCOPED_TRACE(index);
        // The previous pass left a draw counted, so the free first draw has to be restored before
        // the screen opens again.
        storeDraw(0, 0, 1, 2);
        server->reply("u/d", drawReply(1, 30, index, Value{{"coin", 5}}, "prize_3"));
        DrawDailyRewardLayer* l = openDraw();
        ASSERT_NE(l, nullptr);
        // The animation may have faded before the press, so the check is that the count does not
        // grow, not that it is zero.
        const size_t fades = l->luckyDiceAnimation->crossFades().size();
        l->onDrawBtnClick();
        // The server's count covers both passes: index 6 is the first request, index -1 the
        // second.
        ASSERT_TRUE(waitFor("u/d", index == 6 ? 1 : 2));
        step(1);
        EXPECT_EQ(l->luckyDiceAnimation->crossFades().size(), fades) << "no landing";
        EXPECT_TRUE(l->gainedRewardSprite->gameObject()->activeSelf());
        EXPECT_EQ(l->gainedRewardSprite->spriteName(), "prize_3");
        // With no roll to wait for, input is back one step after the reply, when the prize is
        // already up.
        EXPECT_TRUE(inputOn());
        EXPECT_TRUE(logs.contains("is outside 0..5"));
        l->onTopBarBackBtnClick();
        settle(0.6f);
    }
}

TEST_F(DrawLayerTest, AReplyThatCannotBeReadKeepsTheStoredState) {
    DrawDailyRewardLayer* l = openDraw();
    ASSERT_NE(l, nullptr);
    // The reply has a count, an index and a sprite but no reward. It must be rejected as a whole:
    // taking over the count alone would use up the day's draw without a prize.
    server->reply("u/d", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"today_draw_count", 1}, {"reward_index", 2}, {"reward_asset", "prize_2"}})));
    l->onDrawBtnClick();
    ASSERT_TRUE(waitFor("u/d", 1));
    settle(0.5f);
    EXPECT_TRUE(logs.contains("the reply could not be applied")) << logs.dump();
    EXPECT_EQ(stored()->today_draw_count, 0);
    EXPECT_EQ(stored()->consecutive_day, 2);
    EXPECT_EQ(stored()->require_credit, 0);
    // 0 is what eventState() gives when nothing is saved, so the drawer was not armed for a draw
    // that failed.
    EXPECT_EQ(eventState(), 0);
    EXPECT_TRUE(l->acceptInput) << "no roll";
}

TEST_F(DrawLayerTest, TheFingerSpinsTheDieUnlessAnotherWidgetHasTheTouch) {
    DrawDailyRewardLayer* l = openDraw();
    ASSERT_NE(l, nullptr);
    // A touch that starts on the draw button.
    gui::UICamera::setSelectedObject(l->drawBtn->gameObject());
    l->startTouching(overDie(l));
    EXPECT_FALSE(l->touching);
    gui::UICamera::setSelectedObject(nullptr);
    // On the die: moves turn it, more the farther from the start.
    l->startTouching(overDie(l));
    ASSERT_TRUE(l->touching);
    l->touchMoving(overDie(l, 4, 0));
    step(3, 0.02f);
    const float turned = diceAngles(l).y;
    // Euler angles come back between 0 and 360, so a small turn the other way reads as, say, 350.
    // Subtracting 360 gives -10, and the magnitude is then compared.
    EXPECT_GT(std::abs(turned > 180 ? turned - 360 : turned), 1.0f);
    EXPECT_TRUE(engine::math::sameRotation(l->luckyDiceRotationParent->transform()->localRotation(), engine::math::identity()))
        << "no vertical move, no tilt";
    // Horizontal and vertical moves act on different objects: sideways turns the die itself, up
    // and down tilts its parent.
    l->touchMoving(overDie(l, 0, 8));
    step(3, 0.02f);
    EXPECT_FALSE(engine::math::sameRotation(l->luckyDiceRotationParent->transform()->localRotation(), engine::math::identity()));
    // Released: both turn back in 0.3 s, and moves meanwhile change nothing.
    l->stopTouching();
    EXPECT_FALSE(l->touching);
    EXPECT_TRUE(tween::Tweens::isTweening("rotatingBack"));
    EXPECT_TRUE(tween::Tweens::isTweening("rotatingBack_2"));
    l->startTouching(overDie(l));
    l->touchMoving(overDie(l, 40, 40));
    // Touching again during the turn back must add no second tween to the die, since two would
    // pull its rotation in different directions.
    EXPECT_EQ(tween::Tweens::find(tween::TweenId(l->luckyDice->transform())).size(), 1u) << "only the turn back";
    // 16 steps of 0.02 s make 0.32 s, just past the 0.3 s of the turn back.
    step(16, 0.02f);
    EXPECT_FALSE(tween::Tweens::isTweening("rotatingBack"));
    EXPECT_TRUE(engine::math::sameRotation(l->luckyDice->transform()->localRotation(), engine::math::identity()));
    EXPECT_TRUE(engine::math::sameRotation(l->luckyDiceRotationParent->transform()->localRotation(), engine::math::identity()));
    l->stopTouching();
    // Another 0.4 s, so that a turn back started by this release is over before the injected
    // touches begin.
    step(20, 0.02f);
    // Through the engine's touches: a began, a move and an end.
    engine::Input::injectTouch(engine::TouchPhase::Began, overDie(l));
    step(1);
    EXPECT_TRUE(l->touching);
    engine::Input::injectTouch(engine::TouchPhase::Moved, overDie(l, 6, 0));
    step(1);
    engine::Input::injectTouch(engine::TouchPhase::Ended, overDie(l, 6, 0));
    step(1);
    EXPECT_FALSE(l->touching);
    EXPECT_TRUE(tween::Tweens::isTweening("rotatingBack"));
}

TEST_F(DrawLayerTest, WithoutSixPrizesOrADrawLeftTheScreenLeavesOnShow) {
    struct Case {
        const char* name;
        int prizes;
        int made;
    };
    // Each case breaks one condition and keeps the other: five prizes with a draw still left, then
    // six prizes with the one allowed draw already made.
    for (const Case& c : std::vector<Case>{{"five prizes", 5, 0}, {"no draw left", 6, 1}}) {
        SCOPED_TRACE(c.name);
        storeDraw(0, c.made, 1, 2, c.prizes);
        LayerController::GetInstance()->addLayer(DrawDailyRewardLayer::makeTemplate(),
                                                 std::make_shared<DrawDailyRewardLayer::DrawDailyRewardLayerInfo>(lobby), false);
        settle(1.0f);
        EXPECT_EQ(dynamic_cast<DrawDailyRewardLayer*>(current()), nullptr);
        // The screen closes itself through its ordinary back handler, so leaving this way does the
        // same cleanup as a press on the back button.
        EXPECT_TRUE(logs.contains("onTopBarBackBtnClick"));
    }
}

TEST_F(DrawLayerTest, LeavingWhileTheDieRollsGivesTheLobbyItsInputBack) {
    server->reply("u/d", drawReply(1, 30, 1, Value{{"coin", 5}}, "prize_1"));
    DrawDailyRewardLayer* l = openDraw();
    ASSERT_NE(l, nullptr);
    l->onDrawBtnClick();
    ASSERT_TRUE(waitFor("u/d", 1));
    step(1);
    // Makes sure the roll has really taken input away; otherwise the check after leaving would
    // hold even if nothing were given back.
    EXPECT_FALSE(inputOn());
    // The end of the roll, which normally unlocks input, will not be reached on a closed screen,
    // so leaving has to do it.
    l->onTopBarBackBtnClick();
    settle(0.6f);
    EXPECT_EQ(dynamic_cast<DrawDailyRewardLayer*>(current()), nullptr);
    EXPECT_TRUE(inputOn());
}

TEST_F(DrawLayerTest, AnotherOpenInfoIsRefused) {
    auto* go = engine::GameObject::create("Draw");
    // Builds the screen on a bare object without the layer controller, so init can be handed an
    // info of another type directly.
    DrawDailyRewardLayer::buildTemplate(go);
    auto* l = go->getComponent<DrawDailyRewardLayer>();
    l->init(std::make_shared<LobbyScreenInfo>(lobby));
    // The mismatched info is logged and not kept, so layerInfo stays null.
    EXPECT_EQ(l->layerInfo, nullptr);
    EXPECT_TRUE(logs.contains("no DrawDailyRewardLayerInfo"));
}

}  // namespace

namespace {

using namespace rewardstest;

// Yesterday's state (two draws made, the next one paid) stays on the screen while the server's
// daily reset passes: the screen asks for the day's state again and draws with the date the
// server's reply gives, not yesterday's, which the server would refuse.
TEST_F(LuckyDrawTest, AfterTheDailyResetTheScreenReadsTheDaysStateAgainAndDrawsWithItsDate) {
    // A fixed instant 5 s before the reset (the offset puts the reset there).
    const int64_t t0 = qbtest::kNow;
    engine::Clock::setFixed(t0 * 1000);
    DateTimeHelper::localServerTimeDiff = 0;
    // Makes t0 + 5 plus the offset a multiple of 86400. If t0 % 86400 is 0, the offset is 86395.
    // If it is 86398, the inner result is -3, which C++ leaves negative after %, so 86400 is added
    // and the remainder taken again: 86397.
    settings->timestampOffsetDailyReset = ((86400 - 5 - t0 % 86400) % 86400 + 86400) % 86400;
    // Checks the setup itself: the screen's own reset calculation must place a reset exactly at t0
    // + 5, or the waits below would test nothing.
    ASSERT_EQ(LobbySceneController::lastReset(t0 + 5, settings->timestampOffsetDailyReset), t0 + 5);
    storeDraw(30, 2, 3, 2);
    Value ul{{"draw_date", "2027-01-16"}, {"max_draw_count", 3}, {"consecutive_day", 2}, {"today_draw_count", 0},
             {"requirement", {{"credit", 0}}}, {"reward", Value::array()}, {"asset", Value::array()}};
    // Rewards and sprite names are parallel lists, and both need six entries, because the screen
    // leaves when it has fewer prizes.
    for (int k = 0; k < 6; ++k) {
        ul["reward"].push_back(Value{{"coin", 10 * (k + 1)}});
        ul["asset"].push_back("prize_" + std::to_string(k));
    }
    server->reply("i:ul", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"ul", ul}}}})));
    server->reply("u/d", drawReply(1, 30, 0, Value{{"coin", 10}}, "prize_0"));
    LayerController::GetInstance()->addLayer(DrawDailyRewardLayer::makeTemplate(),
                                             std::make_shared<DrawDailyRewardLayer::DrawDailyRewardLayerInfo>(lobby), false);
    settle(0.5f);
    auto* l = dynamic_cast<DrawDailyRewardLayer*>(current());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->requirementLabel->text(), "30");
    EXPECT_EQ(l->stateDayEnd(), t0 + 5);
    // With the earlier half second this stays well short of the five seconds to the reset, so a
    // request here would be premature.
    settle(1.0f);
    EXPECT_EQ(requests("i:ul"), 0) << "nothing before the reset";
    // Six seconds carry the clock past the reset at t0 + 5.
    engine::Clock::advanceFixed(6000);
    ASSERT_TRUE(waitFor("i:ul", 1));
    ASSERT_TRUE(pump([l] { return l->requirementLabel->text() == "FREE"; })) << "the new day's first draw is free" << logs.dump();
    EXPECT_EQ(l->userLuckyDrawInfo()->draw_date, "2027-01-16");
    // The end of the day moves on by 86400 s with the new state. Had it stayed in the past, the
    // screen would keep asking for the state again.
    EXPECT_EQ(l->stateDayEnd(), t0 + 5 + 86400);
    settle(1.0f);
    EXPECT_EQ(requests("i:ul"), 1) << "asked once";
    l->onDrawBtnClick();
    ASSERT_TRUE(waitFor("u/d", 1));
    // "k" carries the stored date, so it proves that the refreshed state replaced the one the
    // screen had opened with.
    EXPECT_EQ(requestsOn("u/d").front().field("k"), "2027-01-16");
    settle(6.0f);
}

}  // namespace

namespace {

using namespace rewardstest;

// The screen takes the older shop screen the lobby registered when it opens, so the buy-credit
// offer opens it.
TEST_F(LuckyDrawTest, TheShopScreenIsTakenFromTheRegistryAtTheOpening) {
    auto shop = rewardsScreen<ShopLayer>("ShopLayer");
    // Registered before the screen is added, since the template is picked up while it opens; a
    // later registration would leave shopLayerTemplate unset by this route.
    TemplateGManager::GetInstance()->addTemplate(ShopLayer::kTemplateName, shop);
    LayerController::GetInstance()->addLayer(DrawDailyRewardLayer::makeTemplate(),
                                             std::make_shared<DrawDailyRewardLayer::DrawDailyRewardLayerInfo>(lobby), false);
    settle(0.5f);
    auto* l = dynamic_cast<DrawDailyRewardLayer*>(current());
    ASSERT_NE(l, nullptr);
    // Compares the object itself, so a template built separately for the same screen would not
    // pass.
    EXPECT_EQ(l->shopLayerTemplate, shop);
    l->GoShopLayer();
    ASSERT_TRUE(pump([] { return dynamic_cast<ShopLayer*>(current()) != nullptr; }));
}

}  // namespace
