// The guided tour's merge lesson on the real merge screen, tapped through the engine's input
// and the UI camera: the recipe selector passes only its heroes, the merge button's panel lets
// the player out while the button is off, and the merge confirm passes only its confirm.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "heroes/UI_HeroIconNode.h"
#include "heroes/growth/HeroMergeToSelectorPopupController.h"
#include "heroes/growth/MergeWorld_test.h"
#include "heroes/growth/UI_HeroMergeNode.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITestScene.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/TutoTourTaps_test.h"
#include "tutorial/onboarding/TutoTourLessonWorld_test.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/DialogPopup.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/PopupGManager.h"
#include "ui/UIEventGManager.h"

namespace {

using TutoTouchMergeStep = Tuto_Step;

class TutoTourTouchMergeTest : public TutoTourLessonWorld<mergeworld::MergeWorld>, protected tutotaps::Taps {
  protected:
    void SetUp() override {
        TutoTourLessonWorld::SetUp();
        listenToClicks();
    }
    void TearDown() override {
        stopListening();
        TutoTourLessonWorld::TearDown();
    }
    HeroMergeLayer* openLesson() {
        storeTutorialAt(TutoTouchMergeStep::Finished_HERO_MERGE |
                        TutoTouchMergeStep::Finished_SET_THUNDER_HERO |
                        TutoTouchMergeStep::Finished_LOCKED_MISSION);
        HeroMergeLayer* m = openMerge();
        auto tours = engine::findObjectsOfType<Tuto_Part2Controller>();
        tour = tours.empty() ? nullptr : tours.back();
        gui::UIRoot* root = gui::UIRoot::first();
        EXPECT_NE(root, nullptr);
        if (!root) return nullptr;
        gui::testing::UITestScene::pixelScreen(root);
        camera = gui::testing::UITestScene::addCamera(root->transform());
        return m;
    }
    std::string panel() const {
        auto* p = tour ? tour->_blockTouchPanelTrans.get() : nullptr;
        return p ? p->gameObject()->name() : "";
    }
    bool answers(engine::GameObject* go) {
        return tapReaches(go, [this] { step(1, 0.02f); });
    }
    static void click(engine::GameObject* go) { UIEventGManager::onClickCallback(go); }

    Tuto_Part2Controller* tour = nullptr;
};

TEST_F(TutoTourTouchMergeTest, TheSelectorTheMergeButtonAndTheConfirmPassOnlyTheLessonsControl) {
    HeroMergeLayer* m = openLesson();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(tour, nullptr);
    tour->onLeftBtnClick(tour->lastDialog());
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_15_1");
    engine::GameObject* beside = button("Beside", m->transform(), {-450, -250, 0});
    const engine::Vector3 mergeAt(450, -250, 0);
    face(m->mergeButton->gameObject(), mergeAt);

    // The recipe selector the centre slot opens: its heroes answer, nothing else.
    click(m->centerHeroMergeNode->gameObject());
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_15_2");
    m->OnSelectMerge(m->centerHeroMergeNode.get());  // the screen's own answer to that tap
    settlePopups();
    HeroMergeToSelectorPopupController* selector = m->heroMergeToSelector();
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(PopupGManager::getLatestPopup(), selector);
    UI_HeroIconNode* icon = nullptr;
    for (auto& i : selector->heroIconNodes)
        if (!icon && i && i->userHero()) icon = i.get();
    ASSERT_NE(icon, nullptr);
    // The selector's icons carry no button of their own here: the face answers as the icon does.
    const bool wired = icon->gameObject()->getComponent<gui::UIButton>() != nullptr;
    face(icon->gameObject());
    if (!wired) {
        engine::Ref<UI_HeroIconNode> i(icon);
        icon->gameObject()->getComponent<gui::UIButton>()->onClick.push_back(gui::EventDelegate([i] {
            if (i) i->OnHeroSelected();
        }));
    }
    engine::GameObject* close = button("CloseButton", selector->transform(), {450, 250, 0});
    EXPECT_FALSE(answers(close)) << "another control of the selector";
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_15_2");
    EXPECT_TRUE(answers(icon->gameObject())) << "a hero of the lesson's recipe";
    EXPECT_EQ(panel(), "");
    ASSERT_EQ(tour->currentDialogPopupTag, "15.3");
    settlePopups();

    // The merge button: only it while it is on; the player goes free while it is off.
    tour->onLeftBtnClick(tour->lastDialog());
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_15_3");
    m->mergeButton->setIsEnabled(true);
    EXPECT_FALSE(answers(beside)) << "the merge button is on";
    m->mergeButton->setIsEnabled(false);
    EXPECT_TRUE(answers(beside)) << "the merge button is off";
    m->mergeButton->setIsEnabled(true);
    EXPECT_FALSE(answers(beside));
    EXPECT_TRUE(answers(m->mergeButton->gameObject())) << "the lesson's button";
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_15_4");

    // The merge confirm: its cancel does not answer; closed another way, the screen answers.
    auto openConfirm = [&] {
        if (PopupGManager::getLatestPopup() != m->heroMergePopupController()) m->OnStartMerge();
        settlePopups();
        return m->heroMergePopupController();
    };
    GeneralImagePopupController* confirm = openConfirm();
    ASSERT_NE(confirm, nullptr);
    ASSERT_EQ(PopupGManager::getLatestPopup(), confirm);
    EXPECT_FALSE(answers(named(confirm->transform(), "LeftButton"))) << "the confirm's cancel";
    EXPECT_FALSE(answers(beside)) << "the screen under the popup";
    PopupGManager::ClosePopUp(confirm, false);
    settlePopups();
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_15_4");
    EXPECT_TRUE(answers(beside)) << "the popup has gone";
    click(m->mergeButton->gameObject());
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_15_4");
    confirm = openConfirm();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(answers(named(confirm->transform(), "RightButton"))) << "the lesson's confirm";
    EXPECT_EQ(panel(), "");
    EXPECT_TRUE(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->IsFinishedTutor(
        TutoTouchMergeStep::Finished_HERO_MERGE));
}

}  // namespace
