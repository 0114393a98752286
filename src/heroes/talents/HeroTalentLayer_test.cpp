/*
 * Runs the talent screen inside the test world of TalentWorld and checks which tab it opens on,
 * when the tips appear and which tabs are reset. The fixtures differ only in the upgrade switch,
 * which has to be set before the world is built. Setup of a tab finishes some frames after it is
 * opened, so the tests pump frames until the controller's flag turns true. Reset counts are
 * compared with a value taken just before the step under test, because opening and closing reset
 * the tabs as well.
 */
#include <gtest/gtest.h>

#include "foundation/PoolHelper.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/talents/HeroInheritController.h"
#include "heroes/talents/HeroWakeController.h"
#include "heroes/talents/TalentWorld_test.h"
#include "platform/engine/ObjectPool.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/TipsPopupController.h"
#include "platform/gui/UIGrid.h"
#include "ui/LayerController.h"

namespace {

class HeroTalentLayerTest : public talentworld::TalentWorld {
protected:
    static int tips15() { return UserDefaultGManager::GetInstance()->Load<int>("tips_15", UserDefaultFileType::UserDefault, 0); }
    static int tipsEvents() {
        int n = 0;
        // The event must carry no value to count, so one sent with a value would show up as a
        // missing event.
        for (const auto& e : GoogleAnalyticsGManager::sentEvents())
            if (e.category == "Tips" && e.action == "Click" && e.label == "Hero Talent Tips" && !e.value) ++n;
        return n;
    }
    static TipsPopupController* tips() { return PopupGManager::FindPopup<TipsPopupController>(); }
    void closeScreen() {
        LayerController::GetInstance()->removeLayer();
        // Waits for the screen to be gone and the lobby to be at rest, so a following openScreen
        // starts from a settled lobby. The limit is 300 steps of 0.02 s, 6 s of game time.
        stepUntil([] { return !screen() && lobbyworld::current() && lobbyworld::current()->getLayerState() == Layer::LayerState::STATIC; },
                  300, 0.02f);
    }
};

class HeroTalentLayerHiddenUpgradeTest : public HeroTalentLayerTest {
protected:
    // GoogleTest runs the constructor before SetUp, so the switch is already off when the world is
    // set up.
    HeroTalentLayerHiddenUpgradeTest() { upgradeToggle = 0; }
};

TEST_F(HeroTalentLayerTest, WithTheSwitchOnTheScreenOpensOnTheUpgradeTab) {
    HeroTalentLayer* s = openScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->upgradeTabOn);
    EXPECT_EQ(s->activeTab(), 0);
    EXPECT_TRUE(s->tabs[0]->gameObject()->activeSelf());
    EXPECT_TRUE(s->heroTalentController->gameObject()->activeInHierarchy());
    EXPECT_FALSE(s->heroInheritController->gameObject()->activeInHierarchy());
    // The upgrade tab takes the first cell, which puts the inherit tab one cell width to the
    // right.
    EXPECT_EQ(s->tabs[1]->transform()->localPosition().x, s->tabGrid->cellWidth);
    ASSERT_TRUE(pump([s] { return s->heroTalentController->_is_ui_setup; }));
}

TEST_F(HeroTalentLayerHiddenUpgradeTest, WithTheSwitchOffTheUpgradeTabIsHiddenAndTheGapClosed) {
    HeroTalentLayer* s = openScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->upgradeTabOn);
    EXPECT_FALSE(s->tabs[0]->gameObject()->activeSelf());
    EXPECT_EQ(s->activeTab(), 1);
    EXPECT_EQ(s->tabs[1]->transform()->localPosition().x, 0) << "the grid closes the gap";
    EXPECT_TRUE(s->heroInheritController->gameObject()->activeInHierarchy());
    ASSERT_TRUE(pump([s] { return s->heroInheritController->_is_ui_setup; }));
    // Clearing the toggles and then choosing one must not lead to two setups of the same tab.
    EXPECT_EQ(s->heroInheritController->setups, 1);
    EXPECT_FALSE(s->heroTalentController->_is_ui_setup);
}

TEST_F(HeroTalentLayerTest, TheTipsShowOnTheFirstOpeningOnly) {
    ASSERT_EQ(tips15(), 0);
    HeroTalentLayer* s = openScreen();
    ASSERT_NE(s, nullptr);
    TipsPopupController* popup = tips();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(shown(popup));
    ASSERT_TRUE(popup->showSpecifiedTipsIdList);
    // The popup is limited to the one tip of this screen, the value of HeroTalentLayer::kTipId.
    EXPECT_EQ(*popup->showSpecifiedTipsIdList, std::vector<int>{15});
    EXPECT_EQ(popup->showTipsCount, 1);
    EXPECT_FALSE(popup->isTipsRandom);
    EXPECT_EQ(tips15(), 1) << "saved while the popup still shows";
    EXPECT_EQ(tipsEvents(), 1);
    // Closes the popup the way a player does, so the return to the pool runs through the screen's
    // onPopupBtnClick.
    popup->onBackBtnClick();
    settlePopups();
    auto* pool = engine::ObjectPool::find(PoolHelper::poolName(PoolHelper::PoolType::UI));
    ASSERT_NE(pool, nullptr);
    EXPECT_FALSE(pool->isSpawned(popup->transform())) << "the closed tips popup went back to its pool";
    closeScreen();
    // The saved 1 now suppresses the tips, and the event count stays at that of the first opening.
    openScreen();
    EXPECT_FALSE(shown(tips()));
    EXPECT_EQ(tipsEvents(), 1);
}

TEST_F(HeroTalentLayerTest, AChangeInOneTabResetsTheOtherThree) {
    HeroTalentController* up = openUpgradeTab();
    ASSERT_NE(up, nullptr);
    HeroTalentLayer* s = screen();
    // Switching tabs leaves the upgrade tab set up; what clears it below is the onDataUpdated
    // call.
    s->tabs[3]->setValue(true);
    HeroRemoveTalentController* rm = s->heroRemoveTalentController.get();
    ASSERT_TRUE(pump([rm] { return rm->_is_ui_setup; }));
    const int inheritResets = s->heroInheritController->resets;
    const int wakeResets = s->heroWakeController->resets;
    s->onDataUpdated(rm);
    EXPECT_TRUE(rm->_is_ui_setup) << "the changing tab keeps its state";
    EXPECT_FALSE(up->_is_ui_setup);
    EXPECT_EQ(s->heroInheritController->resets, inheritResets + 1);
    EXPECT_GT(s->heroWakeController->resets, wakeResets);
    s->onDataUpdated(nullptr);
    EXPECT_FALSE(rm->_is_ui_setup) << "without a tab all four reset";
}

TEST_F(HeroTalentLayerTest, HidingAndShowingOpensOnTheDefaultTabWithEveryTabReset) {
    ASSERT_NE(openUpgradeTab(), nullptr);
    HeroTalentLayer* s = screen();
    s->tabs[2]->setValue(true);
    step(2);
    ASSERT_EQ(s->activeTab(), 2);
    // Taken after the tab was opened, so that only the resets caused by closing count.
    const int wakeResets = s->heroWakeController->resets;
    closeScreen();
    EXPECT_GT(s->heroWakeController->resets, wakeResets);
    EXPECT_FALSE(s->heroTalentController->_is_ui_setup);
    EXPECT_EQ(s->activeTab(), -1) << "every toggle off once hidden";
    // The result of the second opening is used from here on, not the earlier pointer, since the
    // screen goes through the pool in between.
    HeroTalentLayer* again = openScreen();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->activeTab(), 0);
    EXPECT_TRUE(pump([again] { return again->heroTalentController->_is_ui_setup; }));
}

TEST_F(HeroTalentLayerTest, AnInfoOfAnotherKindLeavesTheScreenUnset) {
    engine::GameObject* go = engine::GameObject::create("Stray");
    HeroTalentLayer::buildTemplate(go);
    auto* s = go->getComponent<HeroTalentLayer>();
    // The base info is a valid object of the wrong kind, so the cast in init fails and layerInfo
    // stays null.
    s->init(std::make_shared<Layer::LayerInfo>());
    EXPECT_FALSE(s->layerInfo);
    EXPECT_TRUE(logs.contains("expects a HeroTalentLayerInfo"));
}

}  // namespace
