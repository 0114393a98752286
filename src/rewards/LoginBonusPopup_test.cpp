// The login bonus calendar: boxes drawn from the last claimed id, the stamp animation after
// a claim (a finished week lights the next row, a finished chain flashes every row and
// starts over), the back key held while it plays, and each box's wait, picture, quantity
// and stars.
#include <gtest/gtest.h>

#include "LoginBonusFixture_test.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"

namespace {

using namespace rewardstest;

class LoginBonusPopupTest : public LoginBonusTest {
protected:
    void SetUp() override {
        LoginBonusTest::SetUp();
        setTable(42);
    }
    // Shows the popup for a given last claim, with or without the stamp animation. Progress and
    // playGetAnimation are set before ShowPopUp because showPopUp reads both. A second call in the
    // same test reuses the popup.
    LoginBonusPopupController* open(int lastClaimId, bool stamp) {
        storeProgress(lastClaimId, nowSeconds);
        if (!popup) {
            popup = PopupGManager::Create<LoginBonusPopupController>(LoginBonusPopupController::kTemplateName);
            EXPECT_NE(popup, nullptr);
        }
        popup->playGetAnimation = stamp;
        PopupGManager::ShowPopUp(popup, true);
        step(1);
        return popup;
    }
    // Takes ids from 1, like the reward table; an id without a box throws from at().
    UI_LoginBonusRewardBox* box(int id) const { return popup->rewardBoxList.at(static_cast<size_t>(id - 1)).get(); }
    // Requires full alpha and normal scale as well as an active object, so a stamp still in its
    // animation does not count.
    bool stamped(int id) const {
        gui::UISprite* s = box(id)->getSprite.get();
        return s->gameObject()->activeSelf() && s->alpha() == 1.0f && s->transform()->localScale() == engine::Vector3(1);
    }
    // The ids whose stamp is fully shown.
    std::vector<int> stampedIds() const {
        std::vector<int> out;
        for (int id = 1; id <= 42; ++id)
            if (stamped(id)) out.push_back(id);
        return out;
    }
    static std::vector<int> upTo(int n) {
        std::vector<int> out;
        for (int i = 1; i <= n; ++i) out.push_back(i);
        return out;
    }
    // The background stands for the whole box, since setColor gives the same colour to its other
    // tinted parts.
    bool dim(int id) const { return box(id)->bgSprite->color() == popup->dimColor; }
    bool open_(int id) const { return box(id)->bgSprite->color() == popup->normalColor; }
    // Whether the week row (from 1) has a week effect playing under it.
    bool flashing(int week) const {
        // playWeekEffect parents its effect to the week container, so the effect appears among the
        // row's children next to the boxes, which have no FXLManager.
        for (engine::Transform* t : popup->weekContainerList.at(static_cast<size_t>(week - 1))->transform()->children())
            if (t->gameObject()->activeSelf() && t->gameObject()->getComponent<FXLManager>()) return true;
        return false;
    }

    LoginBonusPopupController* popup = nullptr;
};

// Opens through the info button rather than open(), so this also checks that this path leaves
// playGetAnimation off. After claim 10 the next reward is in week two, which leaves 11 to 14 lit.
TEST_F(LoginBonusPopupTest, OpenedFromTheInfoButtonTheClaimedBoxesAreStampedAtOnce) {
    storeProgress(10, nowSeconds);
    bonus->init(lobby);
    bonus->onRewardInfoShowBtnClick();
    popup = bonus->loginBonusPopup();
    ASSERT_NE(popup, nullptr);
    step(1);
    EXPECT_FALSE(popup->playGetAnimation);
    EXPECT_EQ(stampedIds(), upTo(10));
    for (int id = 1; id <= 42; ++id) {
        SCOPED_TRACE(id);
        // Claimed boxes and the weeks after the next reward's are dark.
        EXPECT_EQ(dim(id), id <= 10 || id > 14);
        EXPECT_EQ(open_(id), id > 10 && id <= 14);
    }
    // Longer than the 2 s the stamp routine would take for box 10, so an animation started by
    // mistake would have shown itself.
    settle(3.0f);
    EXPECT_EQ(stampedIds(), upTo(10)) << "nothing animates";
    EXPECT_TRUE(popup->closePopup());
    popup->onBackBtnClick();
    settle(0.5f);
    EXPECT_FALSE(popup->isShown());
}

TEST_F(LoginBonusPopupTest, AfterTheSeventhRewardItsBoxIsStampedAndTheSecondWeekLightsUp) {
    open(7, true);
    EXPECT_EQ(stampedIds(), upTo(6)) << "the box just claimed is drawn unclaimed first";
    for (int id = 8; id <= 14; ++id) EXPECT_TRUE(dim(id)) << id;
    // Falls inside the stamp's scaling, which runs from about 0.5 s to 1.0 s after showing.
    settle(0.6f);
    // The stamp plays: the back key and the back button do nothing.
    EXPECT_FALSE(popup->closePopup());
    EXPECT_FALSE(PopupGManager::enableBackKey);
    popup->onBackBtnClick();
    // Now at about 1.1 s: the stamp has landed, box 7 is dark and the second row's effect has
    // started, but its boxes are not lit yet.
    settle(0.5f);
    EXPECT_TRUE(popup->isShown());
    EXPECT_TRUE(stamped(7));
    EXPECT_TRUE(dim(7));
    EXPECT_TRUE(flashing(2));
    EXPECT_FALSE(flashing(1));
    // The boxes light up 1 s after the effect starts, at about 2 s.
    settle(1.0f);
    for (int id = 8; id <= 14; ++id) EXPECT_TRUE(open_(id)) << id;
    EXPECT_TRUE(dim(15));
    // The whole sequence lasts 0.5 + 0.5 + 1 + 2 + 1 = 5 s, and about 5.6 s have passed by here.
    settle(3.5f);
    EXPECT_TRUE(popup->closePopup());
    EXPECT_TRUE(PopupGManager::enableBackKey);
    EXPECT_EQ(popup->weekEffectCount(), 0u);
    popup->onBackBtnClick();
    settle(0.5f);
    EXPECT_FALSE(popup->isShown());
}

TEST_F(LoginBonusPopupTest, AfterTheLastRewardEveryRowFlashesInTurnAndTheCalendarStartsOver) {
    open(42, true);
    EXPECT_EQ(stampedIds(), upTo(41));
    // Shown, 0.5 s, then the stamp's 0.5 s scale; the rows follow 0.1 s apart.
    int lit = 0;
    std::vector<int> order;
    // Steps of 0.02 s are finer than the 0.1 s between rows, so each row is caught on its own. The
    // 80 steps cover 1.6 s, and the sixth row starts at about 1.5 s.
    for (int i = 0; i < 80 && order.size() < 6; ++i) {
        step(1, 0.02f);
        for (int w = 1; w <= 6; ++w)
            if (flashing(w) && std::find(order.begin(), order.end(), w) == order.end()) order.push_back(w);
        lit = static_cast<int>(order.size());
    }
    EXPECT_EQ(lit, 6);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The routine waits 0.1 s after the last row and 0.4 s more, then redraws the calendar.
    settle(0.5f);
    EXPECT_EQ(stampedIds(), std::vector<int>{}) << "redrawn as a fresh chain";
    for (int id = 1; id <= 42; ++id) EXPECT_EQ(open_(id), id <= 7) << id;
    // Covers the 2 s before the effects are despawned and the last 1 s before closing is allowed.
    settle(3.5f);
    EXPECT_TRUE(popup->closePopup());
    EXPECT_EQ(popup->weekEffectCount(), 0u);
}

// Claim 1 is drawn as 0 first, so no box starts stamped. It does not finish a week, so the routine
// ends after 2 s without any row effect.
TEST_F(LoginBonusPopupTest, AfterTheFirstRewardOfANewChainOnlyItsBoxIsStamped) {
    open(1, true);
    EXPECT_EQ(stampedIds(), std::vector<int>{});
    settle(2.5f);
    EXPECT_EQ(stampedIds(), std::vector<int>{1});
    EXPECT_TRUE(popup->closePopup());
    for (int w = 1; w <= 6; ++w) EXPECT_FALSE(flashing(w));
}

TEST_F(LoginBonusPopupTest, ABoxShowsItsWaitPictureQuantityAndStars) {
    EXPECT_EQ(LoginBonusPopupController::intervalText(90), "1m");
    EXPECT_EQ(LoginBonusPopupController::intervalText(5400), "1.5h");
    EXPECT_EQ(LoginBonusPopupController::intervalText(172800), "2d");
    EXPECT_EQ(LoginBonusPopupController::intervalText(3600), "1h");
    // 48 + 5 = 53 is past the maximum, so the hero slot case must show the 5 credits from the
    // replacement table. The table is set before open() because the popup takes its pointer in
    // init().
    user->hero_limit = 48;
    settings->loginBonusRewardReplaceDict = std::make_shared<Value>(Value{{"hero_limit", {{"reward", {{"credit", 5}}}}}});
    open(0, false);
    struct Case {
        const char* name;
        Value reward;
        const char* sprite;
        const char* qty;  // nullptr: the quantity is hidden
        int stars;
    };
    // The amounts sit on both sides of the short form: 9999 is written out, while 25000 / 10000
    // becomes 2.5 with the unit word, here "w".
    const std::vector<Case> cases = {
        {"coin", Value{{"coin", 25000}}, "IconCoin", "2.5w", 0},
        {"few coins", Value{{"coin", 9999}}, "IconCoin", "9999", 0},
        {"credit", Value{{"credit", 300}}, "IconCredit", "x300", 0},
        {"much credit", Value{{"credit", 30000}}, "IconCredit", "x3w", 0},
        {"energy", Value{{"energy", 20}}, "ShopIcon001", "x20", 0},
        {"friend slots", Value{{"friend_limit", 5}}, "ShopIcon003", "Limit+5", 0},
        {"hero slots past the maximum", Value{{"hero_limit", 5}}, "IconCredit", "x5", 0},
        {"a silver chest", Value{{"item", {{"900003", 2}}}}, "IconHeroSilver_s", nullptr, 3},
        {"a gold chest", Value{{"item", {{"900001", 1}}}}, "IconHeroGold_s", nullptr, 5},
        {"an unknown kind", Value{{"fame", 3}}, "before", "before", 0},
    };
    UI_LoginBonusRewardBox* b = box(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Known values are put back before each case, because setRewardInfo changes just what its
        // reward kind needs. They also show that an unknown kind leaves the box untouched, and the
        // label is switched on again after a chest has hidden it.
        b->rewardSprite->setSpriteName("before");
        b->qtyLabel->setText("before");
        b->qtyLabel->gameObject()->setActive(true);
        b->SetStars(0);
        popup->setRewardInfo(b, std::make_shared<Reward>(std::make_shared<Value>(c.reward)));
        EXPECT_EQ(b->rewardSprite->spriteName(), c.sprite);
        if (c.qty) {
            EXPECT_TRUE(b->qtyLabel->gameObject()->activeSelf());
            EXPECT_EQ(b->qtyLabel->text(), c.qty);
        } else {
            EXPECT_FALSE(b->qtyLabel->gameObject()->activeSelf());
        }
        // The silver chest has quantity 2 but 3 stars, so the count has to come from the item's
        // subtype. ASSERT stops here on a mismatch, before the loop indexes past the list.
        ASSERT_EQ(static_cast<int>(b->starSpriteList.size()), c.stars);
        for (int i = 0; i < c.stars; ++i) {
            gui::UISprite* star = b->starSpriteList[static_cast<size_t>(i)].get();
            EXPECT_EQ(star->width(), 32);
            // Five stars run from 8 - 40 = -32 to 32 in steps of 16, and three from -16 to 16.
            EXPECT_EQ(star->transform()->localPosition().x, 8.0f - 8.0f * c.stars + 16.0f * i);
            EXPECT_EQ(star->transform()->parent(), b->starContainer->transform());
        }
    }
    // Fewer stars take the extra ones back, white again.
    b->SetStars(3);
    gui::UISprite* third = b->starSpriteList[2].get();
    // Darkens the stars first; otherwise the check for white would pass without SetStars resetting
    // the colour.
    b->setColor(popup->dimColor);
    b->SetStars(1);
    EXPECT_EQ(b->starSpriteList.size(), 1u);
    EXPECT_EQ(third->color(), engine::colors::white());
    // The star that stays moves from -16 in the row of three to 8 - 8 = 0, the centre.
    EXPECT_EQ(b->starSpriteList[0]->transform()->localPosition().x, 0.0f);
}

}  // namespace
