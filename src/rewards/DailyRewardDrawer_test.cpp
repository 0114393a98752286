// The lobby's lucky-draw drawer: lit or grey by whether a draw is left, the day stamps of
// the run of days (clamped to the seven), the day-3 and day-7 badges, the info panel's
// fades and its self-closing without a draw, and the new day's stamp played once after the
// day's first draw.
#include <gtest/gtest.h>

#include "LuckyDrawFixture_test.h"
#include "platform/tween/Tweens.h"

namespace {

using namespace rewardstest;

// Tests build the drawer bare, without a pool or a layer, and call init themselves once the stored
// state is ready, because init is where the drawer reads that state.
class DrawerTest : public LuckyDrawTest {
protected:
    void SetUp() override {
        LuckyDrawTest::SetUp();
        engine::GameObject* go = engine::GameObject::create("Drawer");
        UI_DailyRewardDrawer::buildTemplate(go);
        drawer = go->getComponent<UI_DailyRewardDrawer>();
        step(1);
    }
    // Counts active objects and ignores alpha, so a stamp that is still transparent before its
    // animation counts as shown.
    int stampsShown() const {
        int n = 0;
        for (const auto& s : drawer->rewardGetSpriteList)
            if (s->gameObject()->activeSelf()) ++n;
        return n;
    }
    // Days count from 1 and the list from 0, so day 3 is entry 2. A day outside the list makes
    // at() throw instead of reading past the end.
    gui::UISprite* stamp(int day) const { return drawer->rewardGetSpriteList.at(static_cast<size_t>(day - 1)).get(); }
    gui::UIWidget* panel() const { return drawer->rewardInfoSpriteContainer.get(); }

    UI_DailyRewardDrawer* drawer = nullptr;
};

TEST_F(DrawerTest, ADrawLeftLightsTheDieAndTheBadgesFollowTheSetting) {
    // The setting is keyed by the day as a string. The drawer takes infoSprite; rewardSprite is
    // what the draw screen puts beside a won reward.
    setMultiple(Value{{"3", {{"rewardSprite", "badge_x2"}, {"infoSprite", "info_3"}}},
                      {"7", {{"rewardSprite", "badge_x3"}, {"infoSprite", "info_7"}}}});
    // The first argument is the price, where 0 is a free draw, and the last is the run of days, so
    // stamps 1 and 2 are expected.
    storeDraw(0, 0, 1, 2);
    drawer->init(lobby);
    EXPECT_EQ(drawer->state(), UI_DailyRewardDrawer::DrawerState::Can_Draw);
    EXPECT_TRUE(drawer->drawerBtn->isEnabled());
    EXPECT_TRUE(drawer->rewardInfoShowBtn->isEnabled());
    EXPECT_EQ(drawer->diceTexture->color(), engine::colors::white());
    ASSERT_NE(drawer->canDrawGFX(), nullptr);
    EXPECT_TRUE(drawer->canDrawGFX()->activeSelf());
    EXPECT_TRUE(drawer->luckyDiceAnimation->isPlaying("Anim_1"));
    EXPECT_EQ(drawer->day_3_BonusSprite->spriteName(), "info_3");
    EXPECT_EQ(drawer->day_7_BonusSprite->spriteName(), "info_7");
    EXPECT_EQ(stampsShown(), 2);
    EXPECT_TRUE(stamp(1)->gameObject()->activeSelf());
    EXPECT_TRUE(stamp(2)->gameObject()->activeSelf());
    EXPECT_FALSE(stamp(3)->gameObject()->activeSelf());
    EXPECT_FALSE(drawer->isRewardInfoShown());
    // A set-up again while the die plays cross-fades to the same animation.
    drawer->init(lobby);
    // Checked with ASSERT because back() on an empty list would be undefined behaviour.
    ASSERT_FALSE(drawer->luckyDiceAnimation->crossFades().empty());
    EXPECT_EQ(drawer->luckyDiceAnimation->crossFades().back().name, "Anim_1");
}

TEST_F(DrawerTest, NoDrawLeftGreysTheDieAndTheOpenedPanelClosesItself) {
    // A price of -1 stands for no draw left; the other values don't bring one back.
    storeDraw(-1, 1, 1, 4);
    drawer->init(lobby);
    EXPECT_EQ(drawer->state(), UI_DailyRewardDrawer::DrawerState::Cannot_Draw);
    EXPECT_FALSE(drawer->drawerBtn->isEnabled());
    EXPECT_EQ(drawer->diceTexture->color(), engine::colors::fromBytes(128, 128, 128, 255));
    ASSERT_NE(drawer->canDrawGFX(), nullptr);
    EXPECT_FALSE(drawer->canDrawGFX()->activeSelf());
    ASSERT_FALSE(drawer->luckyDiceAnimation->crossFades().empty());
    EXPECT_EQ(drawer->luckyDiceAnimation->crossFades().back().name, "Anim_0");
    // A fade of length 0 switches at once, so Anim_0 already counts as playing although no frame
    // has passed.
    EXPECT_FLOAT_EQ(drawer->luckyDiceAnimation->crossFades().back().fadeLength, 0);
    EXPECT_TRUE(drawer->luckyDiceAnimation->isPlaying("Anim_0"));
    // Opened, it fades in over 0.5 s and closes itself 3 s later.
    drawer->onRewardInfoShowBtnClick();
    EXPECT_TRUE(drawer->isRewardInfoShown());
    EXPECT_TRUE(panel()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(panel()->alpha(), 0);
    // 30 frames of 0.02 s make 0.6 s, just past the 0.5 s fade.
    step(30, 0.02f);
    EXPECT_FLOAT_EQ(panel()->alpha(), 1);
    // Brings the time since the click to 2.6 s, still short of the 3 s.
    step(100, 0.02f);
    EXPECT_TRUE(drawer->isRewardInfoShown()) << "open until 3 s have passed";
    // Now 3.2 s since the click. The panel is already closing, so the 3 s run from the opening and
    // not from the end of the fade-in, which would give 3.5 s.
    step(30, 0.02f);
    EXPECT_FALSE(drawer->isRewardInfoShown());
    // isRewardInfoShown turns false when the closing starts, while the object stays active until
    // the fade-out ends; hence another 0.6 s.
    step(30, 0.02f);
    EXPECT_FALSE(panel()->gameObject()->activeSelf()) << "hidden once faded out";
}

TEST_F(DrawerTest, WithADrawLeftThePanelStaysOpenUntilClosed) {
    storeDraw(0, 0, 1, 1);
    drawer->init(lobby);
    drawer->onRewardInfoShowBtnClick();
    // 5 s, well past the 3 s after which the panel would close itself with no draw left.
    step(250, 0.02f);
    EXPECT_TRUE(drawer->isRewardInfoShown());
    EXPECT_TRUE(panel()->gameObject()->activeSelf());
    drawer->onRewardInfoCloseBtnClick();
    step(30, 0.02f);
    EXPECT_FALSE(panel()->gameObject()->activeSelf());
}

TEST_F(DrawerTest, TheNewDaysStampPlaysOnceAfterTheDaysFirstDraw) {
    storeDraw(30, 1, 2, 3);
    // Must be saved before init, which decides from it whether the stamp is played.
    saveEventState(EventState::Ready_To_Show);
    drawer->init(lobby);
    EXPECT_EQ(stampsShown(), 3);
    EXPECT_TRUE(drawer->isRewardInfoShown());
    EXPECT_FLOAT_EQ(stamp(3)->alpha(), 0);
    // The stamp starts transparent at double size and shrinks to its normal size as it appears.
    EXPECT_EQ(stamp(3)->transform()->localScale(), engine::Vector3(2));
    EXPECT_FLOAT_EQ(stamp(2)->alpha(), 1);
    EXPECT_FALSE(inputOn()) << "input waits for the stamp";
    // 0.4 s in all, less than the 0.5 s fade.
    step(20, 0.02f);  // the panel is still fading in
    EXPECT_FLOAT_EQ(stamp(3)->alpha(), 0);
    // 0.7 s in all: the stamp has begun but is not down to its normal size yet.
    step(15, 0.02f);
    EXPECT_GT(stamp(3)->transform()->localScale().x, 1.0f);
    EXPECT_FALSE(inputOn());
    // The saved state moves on only when the stamp has finished, so an interrupted one can be
    // played again.
    EXPECT_EQ(eventState(), static_cast<int>(EventState::Ready_To_Show));
    // 1.3 s in all, enough for the panel's fade and the whole stamp.
    step(30, 0.02f);
    EXPECT_FLOAT_EQ(stamp(3)->alpha(), 1);
    EXPECT_EQ(stamp(3)->transform()->localScale(), engine::Vector3(1));
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(drawer->drawerShowEventState(), EventState::Completed_Show);
    EXPECT_EQ(eventState(), static_cast<int>(EventState::Completed_Show));
    // The next set-up plays nothing and closes the panel.
    drawer->init(lobby);
    EXPECT_FALSE(drawer->isRewardInfoShown());
    EXPECT_TRUE(inputOn());
    EXPECT_FLOAT_EQ(stamp(3)->alpha(), 1);
}

TEST_F(DrawerTest, HiddenWhileTheStampPlaysTheDrawerGivesInputBackAndPlaysItNextTime) {
    storeDraw(30, 1, 2, 2);
    saveEventState(EventState::Ready_To_Show);
    drawer->init(lobby);
    step(10, 0.02f);
    EXPECT_FALSE(inputOn());
    // Deactivating the object stops the animation that would have turned input on again, so the
    // drawer has to do it at this moment or the lobby would stay locked.
    drawer->gameObject()->setActive(false);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(eventState(), static_cast<int>(EventState::Ready_To_Show));
    drawer->init(lobby);
    EXPECT_FALSE(inputOn());
    // 1.6 s, more than the 1.3 s in which the full sequence is known to end.
    step(80, 0.02f);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(eventState(), static_cast<int>(EventState::Completed_Show));
}

TEST_F(DrawerTest, TheRunOfDaysChoosesTheStamps) {
    struct Case {
        int days;
        int shown;
        int animated;  // the stamp (day) played with Ready_To_Show; 0: none
    };
    // Zero and negative runs show nothing, and 9 is cut to 7. One drawer serves all four cases, so
    // each also checks that nothing is left over from the case before.
    for (const Case& c : std::vector<Case>{{0, 0, 0}, {-2, 0, 0}, {7, 7, 7}, {9, 7, 7}}) {
        SCOPED_TRACE(c.days);
        storeDraw(0, 0, 1, c.days);
        saveEventState(EventState::Ready_To_Show);
        drawer->init(lobby);
        EXPECT_EQ(stampsShown(), c.shown);
        if (c.animated == 0) {
            EXPECT_TRUE(inputOn()) << "nothing plays";
        } else {
            EXPECT_FLOAT_EQ(stamp(c.animated)->alpha(), 0);
            EXPECT_FALSE(inputOn());
        }
        step(80, 0.02f);
        EXPECT_TRUE(inputOn());
        // With no stamp to play, the state stays Ready_To_Show, so the stamp is still due when a
        // run of days begins.
        EXPECT_EQ(eventState(), static_cast<int>(c.animated ? EventState::Completed_Show : EventState::Ready_To_Show));
        for (int d = 1; d <= 7; ++d) EXPECT_FLOAT_EQ(stamp(d)->alpha(), 1) << d;
    }
    // The index is the day, cut to 7, less 1: 3 gives 2 and 12 gives 6. Without a day it is -1,
    // which callers must check before using it as an index.
    EXPECT_EQ(UI_DailyRewardDrawer::stampIndexOf(3), 2);
    EXPECT_EQ(UI_DailyRewardDrawer::stampIndexOf(12), 6);
    EXPECT_EQ(UI_DailyRewardDrawer::stampIndexOf(0), -1);
}

TEST_F(DrawerTest, ABadgeWithoutItsSpriteAndAMissingDrawStateAreLogged) {
    // Two ways to lack the sprite: day 3 is an object without the key, day 7 is a bare string.
    // Both are logged alike and must not throw.
    setMultiple(Value{{"3", {{"rewardSprite", "badge_x2"}}}, {"7", "info_7"}});
    drawer->day_3_BonusSprite->setSpriteName("before");
    drawer->init(lobby);
    EXPECT_EQ(drawer->day_3_BonusSprite->spriteName(), "before");
    EXPECT_TRUE(logs.contains("entry of day 3 has no \"infoSprite\"")) << logs.dump();
    EXPECT_TRUE(logs.contains("entry of day 7 has no \"infoSprite\""));
    // Removes the stored draw state, so the next init finds none and hides the whole drawer.
    InfoController::GetInstance()->resetInstanceInfo<UserLuckyDrawInfo>();
    drawer->init(lobby);
    EXPECT_FALSE(drawer->gameObject()->activeSelf());
    EXPECT_TRUE(logs.contains("_userLuckyDrawInfo is null."));
}

TEST_F(DrawerTest, TheDrawersButtonAsksTheLobbyWhichOpensNothing) {
    storeDraw(0, 0, 1, 1);
    drawer->init(lobby);
    Layer* before = current();
    drawer->onDrawerBtnClick();
    settle(0.5f);
    EXPECT_EQ(current(), before);
}

TEST_F(DrawerTest, TheRegisteredTemplatesGiveTheScreenAndTheDrawerToAnOpener) {
    DrawDailyRewardLayer::registerTemplate();
    UI_DailyRewardDrawer::registerTemplate();
    auto* registry = TemplateGManager::GetInstance();
    auto screen = registry->getTemplate<engine::PoolTemplate>(DrawDailyRewardLayer::kTemplateName);
    auto drawerTemplate = registry->getTemplate<engine::PoolTemplate>(UI_DailyRewardDrawer::kTemplateName);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(drawerTemplate);
    storeDraw(0, 0, 1, 2);
    LayerController::GetInstance()->addLayer(screen, std::make_shared<DrawDailyRewardLayer::DrawDailyRewardLayerInfo>(lobby),
                                             false);
    settle(0.5f);
    auto* layer = dynamic_cast<DrawDailyRewardLayer*>(current());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->requirementLabel->text(), "FREE");
    // Climbs from the die past its rotation parent to the stage, whose first child has to be the
    // camera. Creating the stage's children in another order in buildTemplate breaks this check.
    EXPECT_EQ(layer->luckyDiceRenderTexture->mainTexture(), layer->luckyDice->transform()->parent()->parent()->gameObject()
                                                                 ->transform()->children().front()->gameObject()
                                                                 ->getComponent<engine::Camera>()->targetTexture)
        << "the picture shows what the die's camera draws";
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, drawerTemplate);
    ASSERT_NE(t, nullptr);
    auto* spawned = t->gameObject()->getComponent<UI_DailyRewardDrawer>();
    ASSERT_NE(spawned, nullptr);
    spawned->init(lobby);
    EXPECT_EQ(spawned->state(), UI_DailyRewardDrawer::DrawerState::Can_Draw);
}

}  // namespace
