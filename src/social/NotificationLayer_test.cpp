// The notification screen with its horoscope tab, and the referral screen, from their own
// templates against the loopback game server.
#include <gtest/gtest.h>

#include "SocialFixture_test.h"
#include "foundation/AssetBundleManager.h"
#include "net/ActionGetHoroscopeInfo.h"
#include "platform/engine/AudioClip.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "social/HoroscopeInfoController.h"
#include "social/InviteFriendLayer.h"
#include "social/MessageBoxController.h"
#include "social/NotificationLayer.h"
#include "ui/GeneralPopupController.h"
#include "ui/SoundGManager.h"

namespace {

using socialtest::mail;
using socialtest::page;

class NotificationLayerTest : public socialtest::SocialTest {
protected:
    // The mail reply is registered before the screen opens because opening it asks for the mailbox
    // at once. The wait needs both a sent request and an inactive loading overlay, so a test does
    // not start while the mailbox is still being filled.
    NotificationLayer* openScreen() {
        server->reply("i:ml", page({mail(1, "General")}));
        auto* s = open<NotificationLayer, NotificationLayer::NotificationLayerInfo>(NotificationLayer::buildTemplate());
        EXPECT_TRUE(pump([&] { return requests("i:ml") >= 1 && !Loading::IsActive(); }));
        return s;
    }
    // Runs both halves of hiding back to back, so the state after a finished hide can be checked
    // without pumping frames for it.
    void hide(NotificationLayer* s) {
        s->Hide();
        s->OnHideDone();
    }
    // Counts the sources in the sound manager's list that hold the greeting clip, skipping empty
    // entries and sources without a clip. The result is a running total over listed sources, not a
    // record of calls.
    int greetings() const {
        int n = 0;
        for (const auto& src : SoundGManager::GetInstance()->sfxList)
            if (src && src->clip && src->clip->name() == "#sfx_1004") ++n;
        return n;
    }
};

// The setting is written before each opening, and the expected state of the second tab follows it:
// 0 leaves the tab inactive, 1 makes it active. The mail tab has to be selected in both rounds, so
// a visible horoscope tab must not take the first place.
TEST_F(NotificationLayerTest, TheMailTabOpensFirstAndTheHoroscopeTabFollowsTheSetting) {
    for (int toggle : {0, 1}) {
        SCOPED_TRACE(toggle);
        settings->toggleHoroscope = toggle;
        auto* s = openScreen();
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->tabs[0]->value());
        EXPECT_TRUE(s->messageBoxController->gameObject()->activeSelf());
        EXPECT_FALSE(s->horoscopeInfoController->gameObject()->activeSelf());
        EXPECT_EQ(s->tabs[1]->gameObject()->activeSelf(), toggle == 1);
        hide(s);
        EXPECT_FALSE(s->tabs[0]->value()) << "no tab stays selected once hidden";
        EXPECT_FALSE(s->messageBoxController->gameObject()->activeSelf());
    }
}

// Pins the comparison to exactly 1. The flag 2 is in the table because a plain test for non-zero
// would show the dot for it.
TEST_F(NotificationLayerTest, TheRedDotShowsOnlyForUnreadMailFlagOne) {
    auto* s = openScreen();
    for (auto [flag, shown] : {std::pair{1, true}, std::pair{0, false}, std::pair{2, false}}) {
        // The notice is stored first, since checkRedIcon works from what is stored at the time of
        // the call.
        storeNotice(flag);
        s->checkRedIcon();
        EXPECT_EQ(s->messageRedIcon->gameObject()->activeSelf(), shown) << flag;
    }
    // The mailbox's button update checks it too.
    storeNotice(1);
    // The loop ended with flag 2 and the dot off, so the dot seen afterwards can come from this
    // call alone and not from an earlier check.
    s->messageBoxController->updateButton(1);
    EXPECT_TRUE(s->messageRedIcon->gameObject()->activeSelf());
}

// The greeting belongs to the screen object: its welcome flag survives a hide and a second Show,
// while a different object starts with its own flag unset. The counts therefore run 1, 1, 2.
TEST_F(NotificationLayerTest, TheGreetingPlaysOncePerScreenObject) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto clip = std::make_shared<engine::AudioClipAsset>();
    clip->name = "#sfx_1004";
    // The final count of 2 needs the first greeting's source still listed with its clip, so the
    // length is large beside the 5 steps of 0.05, together 0.25, that the test runs.
    clip->length = 30;
    // Registered and cached before the first opening, because the greeting already counts as
    // played when openScreen returns.
    bundles->RegisterAsset("#sfx_1004", {{"type", "sound"}});
    bundles->AddCache("#sfx_1004", clip, true);
    auto* s = openScreen();
    EXPECT_EQ(greetings(), 1);
    EXPECT_TRUE(s->welcome);
    hide(s);
    s->Show();
    // Gives a wrong second greeting time to turn up before the count is taken.
    step(5, 0.05f);
    EXPECT_EQ(greetings(), 1) << "the same object greets once";
    auto* other = openScreen();
    // A precondition of the last count: if the pool handed back the same object, its welcome flag
    // would already be set and no second greeting would follow.
    EXPECT_NE(other, s);
    EXPECT_EQ(greetings(), 2);
}

// Spawns the template directly instead of going through the usual opening, so that init can be
// handed an info of the wrong type. The info carries a valid lobby, which ties the refusal to the
// type and not to a lacking lobby. Nothing may be taken from it, and the mailbox must not have
// created its list request.
TEST_F(NotificationLayerTest, AnOpenInfoOfAnotherKindLeavesTheScreenUninitialised) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, NotificationLayer::buildTemplate());
    auto* s = t->gameObject()->getComponent<NotificationLayer>();
    s->init(std::make_shared<InviteFriendLayer::InviteFriendLayerInfo>(lobby));
    EXPECT_EQ(s->layerInfo, nullptr);
    EXPECT_FALSE(s->lobbySceneController);
    EXPECT_EQ(s->messageBoxController->actionGetMessageList, nullptr);
}

class HoroscopeInfoTest : public NotificationLayerTest {};

// The sign and title are checked before the horoscope tab is touched, so they must come from the
// stored user and not from the server's answer. The answer holds a localization key, and the label
// has to show the text behind it.
TEST_F(HoroscopeInfoTest, TheHoroscopeIsAskedAtEachOpeningAndEmptiedOnLeaving) {
    // Sign 10 gives the Capricorn sprite. The user has to be stored before the screen opens, as
    // the sprite is expected right after that.
    user->horoscrope = Horoscrope(10);
    InfoController::GetInstance()->setInstanceInfo(user);
    server->reply("i:uz", qbtest::GameServer::ok(qbtest::GameServer::success(
                              Value{{"i", {{"uz", {{"description", "[[horoscope_today]]"}}}}}})));
    auto* s = openScreen();
    HoroscopeInfoController* h = s->horoscopeInfoController.get();
    EXPECT_EQ(h->horoscopeSprite->spriteName(), "Horoscope_Capricorn");
    EXPECT_EQ(h->titleLabel->text(), "Your stars");
    // Two rounds show that nothing is kept from the first. Since the text is emptied at the end of
    // round 1, seeing it again in round 2 proves that the second answer was applied.
    for (int n = 1; n <= 2; ++n) {
        s->tabs[1]->setValue(true);
        ASSERT_TRUE(waitFor("i:uz", n));
        ASSERT_TRUE(pump([&] { return h->descriptionLabel->text() == "A fine day"; }));
        EXPECT_FALSE(s->messageBoxController->gameObject()->activeSelf());
        s->tabs[0]->setValue(true);
        // Checked with no frame pumped in between, so the emptying has to happen within the tab
        // change itself.
        EXPECT_EQ(h->descriptionLabel->text(), "") << "leaving the tab empties it";
    }
    EXPECT_EQ(requests("i:uz"), 2);
}

// The replies are used up in order: the first send takes failure one, the automatic repeat takes
// failure two and opens the popup, and the right button's resend takes the success. That makes 3
// requests in total.
TEST_F(HoroscopeInfoTest, AFailedHoroscopeOffersARetryWhoseRightResends) {
    // The request base sends a failed request once more by itself before it gives up.
    server->replySequence("i:uz", {qbtest::GameServer::ok(qbtest::GameServer::failure("E_UZ", "Stars are cloudy")),
                                   qbtest::GameServer::ok(qbtest::GameServer::failure("E_UZ", "Stars are cloudy")),
                                   qbtest::GameServer::ok(qbtest::GameServer::success(
                                       Value{{"i", {{"uz", {{"description", "Clear skies"}}}}}}))});
    auto* s = openScreen();
    HoroscopeInfoController* h = s->horoscopeInfoController.get();
    s->tabs[1]->setValue(true);
    auto* errorPopup = h->actionGetHoroscopeInfo.get();
    // Waits until the popup has reached its NORMAL state, not merely until it exists, before its
    // button is pressed.
    ASSERT_TRUE(pump([&] { return errorPopup->ErrorPopup() && errorPopup->ErrorPopup()->getPopStatus() == PopupState::NORMAL; }));
    auto* popup = dynamic_cast<GeneralPopupController*>(errorPopup->ErrorPopup());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->description(), "Stars are cloudy");
    EXPECT_TRUE(popup->hasTwoButtons());
    popup->onRightBtnClick();
    ASSERT_TRUE(pump([&] { return h->descriptionLabel->text() == "Clear skies"; }));
    EXPECT_EQ(requests("i:uz"), 3);
}

// Samples both ends of the range, 1 and 12, and the values just outside it, 0 and 13. An unknown
// sign gives an empty name, and the screen must then leave the sprite alone instead of setting an
// empty one.
TEST_F(HoroscopeInfoTest, EverySignHasItsSpriteAndOtherValuesNone) {
    EXPECT_EQ(HoroscopeInfoController::spriteNameOf(1), "Horoscope_Aries");
    EXPECT_EQ(HoroscopeInfoController::spriteNameOf(10), "Horoscope_Capricorn");
    EXPECT_EQ(HoroscopeInfoController::spriteNameOf(12), "Horoscope_Pisces");
    EXPECT_EQ(HoroscopeInfoController::spriteNameOf(0), "");
    EXPECT_EQ(HoroscopeInfoController::spriteNameOf(13), "");
    user->horoscrope = Horoscrope(13);
    InfoController::GetInstance()->setInstanceInfo(user);
    auto* s = openScreen();
    EXPECT_EQ(s->horoscopeInfoController->horoscopeSprite->spriteName(), NotificationLayer::kDefaultSignSprite)
        << "the template's sprite stays";
}

class InviteFriendLayerTest : public socialtest::SocialTest {
protected:
    InviteFriendLayer* openScreen() {
        return open<InviteFriendLayer, InviteFriendLayer::InviteFriendLayerInfo>(InviteFriendLayer::buildTemplate());
    }
    // The label is a child of the input's object, so the helper climbs to the parent and sets the
    // value there, where the input keeps its text.
    static void type(const engine::Ref<gui::UILabel>& label, const std::string& text) {
        label->transform()->parent()->gameObject()->getComponent<gui::UIInput>()->setValue(text);
    }
    // Takes the common user block and overrides the two referral fields, so a reply can carry a
    // complete user who differs in these alone.
    static Value userBlockWith(int referred, int count, int coin = 100) {
        Value u = userBlock(100, coin);
        u["referred"] = referred;
        u["referral_count"] = count;
        return u;
    }
};

// With the entry tab gone, the gift tab moves from x 163 to x -163, and y stays at 602. The
// changed user is stored before the second opening because the layout is settled while the screen
// opens.
TEST_F(InviteFriendLayerTest, AReferredPlayerSeesNoEntryTabAndTheGiftTabMoves) {
    auto* s = openScreen();
    EXPECT_TRUE(s->tabs[1]->gameObject()->activeSelf());
    EXPECT_EQ(s->giftTab->transform()->localPosition(), engine::Vector3(163, 602, 0));
    EXPECT_EQ(s->referralCountLabel->text(), "3 friends joined");
    EXPECT_EQ(s->ownReferralCodeLabel->text(), "AST-77");
    user->referred = 1;
    InfoController::GetInstance()->setInstanceInfo(user);
    auto* again = openScreen();
    EXPECT_FALSE(again->tabs[1]->gameObject()->activeSelf());
    EXPECT_EQ(again->giftTab->transform()->localPosition(), engine::Vector3(-163, 602, 0));
}

TEST_F(InviteFriendLayerTest, AReferralSuccessSwitchesToTheFirstTabHidesTheEntryAndConfirms) {
    auto* s = openScreen();
    // Starts from the entry tab, so the first tab being selected at the end proves a switch.
    s->tabs[1]->setValue(true);
    type(s->referralCodeLabel, "FRIEND-9");
    // The answer's user block has referred set to 1, which is what hides the entry tab without
    // reopening the screen.
    server->reply("u/f", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"us", userBlockWith(1, 0)}}}})));
    s->onReferralSubmitClick();
    ASSERT_TRUE(waitFor("u/f", 1));
    EXPECT_EQ(requestsOn("u/f")[0].field("r"), "FRIEND-9");
    ASSERT_TRUE(pump([&] { return s->_referralSuccessPopupController && s->_referralSuccessPopupController->isShown(); }));
    EXPECT_EQ(s->_referralSuccessPopupController->description(), "Referral accepted");
    EXPECT_TRUE(s->tabs[0]->value());
    EXPECT_FALSE(s->tabs[1]->gameObject()->activeSelf());
    EXPECT_EQ(s->giftTab->transform()->localPosition(), engine::Vector3(-163, 602, 0));
}

TEST_F(InviteFriendLayerTest, ARedemptionRefreshesTheTopBarBeforeItsPopup) {
    auto* s = openScreen();
    type(s->redeemCodeLabel, "GIFT-2027");
    // The reward of 400 and the user's new total of 500 differ on purpose: the top bar must show
    // the total.
    server->reply("r/g", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"reward", {{"coin", 400}, {"user_info", userBlockWith(0, 3, 500)}}}})));
    std::string coinsWhenShown;
    s->onRedeemSubmitClick();
    ASSERT_TRUE(waitFor("r/g", 1));
    // Notes the top bar's text on the first poll that finds the popup object. Later polls leave it
    // alone because it is no longer empty, so a bar refreshed after the popup would be caught with
    // its old number.
    ASSERT_TRUE(pump([&] {
        if (s->_referralSuccessPopupController && coinsWhenShown.empty())
            coinsWhenShown = lobby->topBarController->coinsLabel->text();
        return s->_referralSuccessPopupController && s->_referralSuccessPopupController->isShown();
    }));
    EXPECT_EQ(requestsOn("r/g")[0].field("v"), "GIFT-2027");
    EXPECT_EQ(coinsWhenShown, "500") << "the top bar shows the new coins when the popup comes";
    EXPECT_EQ(s->_referralSuccessPopupController->description(), "Code redeemed");
}

TEST_F(InviteFriendLayerTest, AnEmptyReferralCodeAsksForOneAndAnEmptyRedeemCodeDoesNothing) {
    auto* s = openScreen();
    s->onRedeemSubmitClick();
    s->onReferralSubmitClick();
    // Half a second of steps lets a wrongly sent request reach the server before the count of 0 is
    // checked.
    step(10, 0.05f);
    EXPECT_EQ(server->requestCount(), 0);
    ASSERT_TRUE(s->_referralCodePopupController);
    EXPECT_EQ(s->_referralCodePopupController->description(), "Please fill in a code");
    EXPECT_FALSE(s->_referralSuccessPopupController);
}

}  // namespace
