// The guided tour's hero merge lesson on the real merge screen, in the merge screen's own
// lobby world.
#include <gtest/gtest.h>

#include "heroes/UI_HeroIconNode.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICutOut.h"
#include "platform/gui/UIMath.h"
#include "heroes/growth/HeroMergeToSelectorPopupController.h"
#include "heroes/growth/MergeWorld_test.h"
#include "heroes/growth/UI_HeroMergeNode.h"
#include "shell/TrackingHelper.h"
#include "tutorial/Tuto_BlockTouch.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "tutorial/onboarding/TutoTourLessonWorld_test.h"
#include "ui/DialogPopup.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/UIEventGManager.h"

namespace {

using TutoTourMergeStep = Tuto_Step;

// Plays the tour's merge lesson by raising the UI's click signal by hand and then calling the
// merge screen's own handlers, so the tour's answer to a click and the screen's answer can be
// checked apart. openLesson starts a test: it stores the tutorial state, opens the screen and
// keeps the tour it finds. The tests then read the tour's dialog tag, the panel's name, the
// back-key flags and the tracked steps after each action. The first test follows the lesson to its
// confirm, the second covers unmatched clicks and the return to the lobby.
class TutoTourMergeLessonTest : public TutoTourLessonWorld<mergeworld::MergeWorld> {
protected:
    // Returns the screen and leaves the tour in the field. Either may be null, so a test asserts
    // both before it goes on.
    HeroMergeLayer* openLesson() {
        // The state has to be stored before the screen opens, because the tour chooses its lesson
        // from it.
        storeTutorialAt(TutoTourMergeStep::Finished_HERO_MERGE | TutoTourMergeStep::Finished_SET_THUNDER_HERO | TutoTourMergeStep::Finished_LOCKED_MISSION);
        HeroMergeLayer* m = openMerge();
        auto tours = engine::findObjectsOfType<Tuto_Part2Controller>();
        tour = tours.empty() ? nullptr : tours.back();
        return m;
    }
    // An empty string means no panel, but also no tour, so it proves something only after the tour
    // was asserted.
    std::string panel() const {
        auto* p = tour ? tour->_blockTouchPanelTrans.get() : nullptr;
        return p ? p->gameObject()->name() : "";
    }
    // Flattens the sentences of the last dialog in their order, so one comparison checks both the
    // keys and their sequence.
    std::vector<std::string> sentenceKeys() const {
        std::vector<std::string> out;
        if (tour && tour->lastDialog())
            for (const auto& e : tour->lastDialog()->dialogDataList)
                for (const auto& s : e->sentenceList) out.push_back(s);
        return out;
    }
    static std::vector<int32_t> funnel() { return TrackingHelper::sentSteps(ActionAddTrack::TrackType::User); }
    static void click(engine::GameObject* go) { UIEventGManager::onClickCallback(go); }
    // Turns both flags on just before a click, so that twoKeysOff afterwards shows this click's
    // effect and not one left by an earlier click.
    static void keysOn() { LobbySceneController::enableBackKey = PopupGManager::enableBackKey = true; }
    static bool twoKeysOff() { return !LobbySceneController::enableBackKey && !PopupGManager::enableBackKey; }

    // Whether a touch on the middle of the control goes through the tour's shown panel.
    bool panelPasses(engine::GameObject* go) const {
        gui::UICutOut* cut = Tuto_BlockTouch::cutOutOf(tour ? tour->_blockTouchPanelTrans.get() : nullptr);
        if (!cut || !cut->gameObject()->activeSelf()) return true;  // the blocker is off
        // A null control or one without bounds gives no value, and the result is then false: it
        // counts as held back.
        auto bounds = go ? gui::UIMath::calculateAbsoluteWidgetBounds(go->transform()) : std::nullopt;
        return bounds && cut->letsThrough(bounds->center(), gui::Vector2(0, 0));
    }

    Tuto_Part2Controller* tour = nullptr;
};

TEST_F(TutoTourMergeLessonTest, TheMergeScreenWalksFrom151To154AndTheConfirmSaves2048) {
    HeroMergeLayer* m = openLesson();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(funnel(), std::vector<int32_t>{39});
    EXPECT_FALSE(LobbySceneController::enableBackKey);
    EXPECT_EQ(tour->currentDialogPopupTag, "15.1");
    EXPECT_EQ(sentenceKeys(), Tuto_Part2Controller::sentences({222}));
    EXPECT_FALSE(tour->_backedToLobbyScene_4);
    tour->onLeftBtnClick(tour->lastDialog());
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_15_1");
    // The screen's template stacks its controls at one spot: the merge button goes aside.
    const engine::Vector3 mergeAt = m->mergeButton->transform()->localPosition();
    // With both controls at one spot the opening over the slot would also cover the merge button,
    // and the next check for a blocked button would fail.
    m->mergeButton->transform()->setLocalPosition(engine::Vector3(300, 400, 0));
    EXPECT_TRUE(panelPasses(m->centerHeroMergeNode->gameObject())) << "the lesson's slot";
    EXPECT_FALSE(panelPasses(m->mergeButton->gameObject()));
    m->mergeButton->transform()->setLocalPosition(mergeAt);

    keysOn();
    // This raises the click signal alone; the selector opens through the OnSelectMerge call below.
    click(m->centerHeroMergeNode->gameObject());
    EXPECT_TRUE(twoKeysOff());
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_15_2");
    m->OnSelectMerge(m->centerHeroMergeNode.get());  // the screen's own answer to that tap
    settlePopups();

    // A hero icon among the clicked object's children: the dialog "15.3", then its finger.
    HeroMergeToSelectorPopupController* selector = m->heroMergeToSelector();
    ASSERT_NE(selector, nullptr);
    ASSERT_FALSE(selector->heroIconNodes.empty());
    UI_HeroIconNode* icon = nullptr;
    // Takes the first icon that carries a hero and skips those without one.
    for (auto& i : selector->heroIconNodes)
        if (!icon && i && i->userHero()) icon = i.get();
    ASSERT_NE(icon, nullptr);
    keysOn();
    click(icon->gameObject());
    EXPECT_TRUE(twoKeysOff());
    EXPECT_EQ(panel(), "");
    EXPECT_EQ(tour->currentDialogPopupTag, "15.3");
    EXPECT_EQ(sentenceKeys(), Tuto_Part2Controller::sentences({223}));
    tour->onLeftBtnClick(tour->lastDialog());
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_15_3");
    // The signal sent above brought the dialog and the finger; the icon's own handler runs after
    // them, and this call is what picks the hero.
    icon->onClick();
    settlePopups();

    click(m->mergeButton->gameObject());
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_15_4");
    m->OnStartMerge();
    settlePopups();
    GeneralImagePopupController* confirm = m->heroMergePopupController();
    ASSERT_NE(confirm, nullptr);
    ASSERT_EQ(PopupGManager::getLatestPopup(), confirm);
    // A control named as a confirm while the merge popup is newest: step 9.
    auto* right = engine::GameObject::create("Right Button", confirm->transform());
    click(right);
    // Step 39 was sent when the lesson opened and 40 joins it at the confirm, so the whole list
    // also shows that neither was sent twice.
    EXPECT_EQ(funnel(), (std::vector<int32_t>{39, 40}));
    EXPECT_EQ(panel(), "");
    EXPECT_TRUE(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->IsFinishedTutor(TutoTourMergeStep::Finished_HERO_MERGE));
    // The save reaches the server some frames after the click, so the request list is searched
    // again until the route turns up.
    ASSERT_TRUE(pump([&] {
        for (const auto& r : server->requests())
            if (r.route == "u/c") return true;
        return false;
    }));
}

TEST_F(TutoTourMergeLessonTest, EveryClickDisablesTheTwoBackKeysAndTheScreenShownAgainReturnsOnceWithoutAPanel) {
    HeroMergeLayer* m = openLesson();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(tour, nullptr);
    keysOn();
    click(engine::GameObject::create("Nothing", m->transform()));
    EXPECT_TRUE(twoKeysOff()) << "even when no step matches";
    EXPECT_EQ(panel(), "");
    tour->saveStep(TutoTourMergeStep::Finished_HERO_MERGE);
    // The lesson now counts as finished, so showing the screen again starts the way back to the
    // lobby instead of a dialog or panel.
    tour->onLayerShow(m);
    EXPECT_TRUE(tour->_backedToLobbyScene_4);
    EXPECT_EQ(panel(), "");
    ASSERT_TRUE(pump([&] { return tour->backToLobbyCount() == 1; }));
    tour->onLayerShow(m);
    // Forty steps of 0.05 make two seconds, time enough for a second return to show up in the
    // count.
    step(40, 0.05f);
    EXPECT_EQ(tour->backToLobbyCount(), 1);
    keysOn();
    click(engine::GameObject::create("Nothing", m->transform()));
    EXPECT_TRUE(LobbySceneController::enableBackKey) << "after the lesson clicks change nothing";
}

}  // namespace
