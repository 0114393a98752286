// The guided tour's level-up and evolution lesson on the real growth screen, in the growth
// screens' own lobby world (real content, the loopback game server).
#include <gtest/gtest.h>

#include "heroes/HeroTableViewController.h"
#include "heroes/growth/GrowthWorld_test.h"
#include "heroes/growth/HeroEvolutionController.h"
#include "heroes/growth/UI_HeroEvolveContainer.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UIToggle.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/TrackingHelper.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "tutorial/onboarding/TutoTourLessonWorld_test.h"
#include "ui/DialogPopup.h"
#include "ui/PopupBaseController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/UIEventGManager.h"

namespace {

using TutoTourHeroStep = Tuto_Step;

// Drives the level-up and evolution lesson by hand, then reads back what the tour left behind: its
// panel, dialog tag, sentence keys, tracked steps, handler lists and stored mask. A test first
// puts the owned heroes into InfoController where it needs special ones, then stores the tutorial
// mask and opens the lobby and the growth screen, because the lesson's course depends on both. The
// raw tour pointer is a borrowed one, found by searching the scene after the lobby is up.
class TutoTourHeroLessonsTest : public TutoTourLessonWorld<growthworld::GrowthWorld> {
protected:
    // Replaces the whole Tuto_Data with a fresh object that has just the mask set, so nothing from
    // an earlier mask carries over.
    static void storeTutorial(int32_t mask) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = mask;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    // The lobby with the tour for the mask, then the level-up tab with its list.
    HeroUpgradeController* openLesson(int32_t mask) {
        // The mask has to be in place before the lobby opens, since the tour is looked up
        // afterwards and must have started with it.
        storeTutorial(mask);
        HeroUpgradeController* c = openLevelUp();
        auto tours = engine::findObjectsOfType<Tuto_Part2Controller>();
        // Stays null when the lobby created no tour; the helpers below accept that and answer with
        // empty results.
        tour = tours.empty() ? nullptr : tours.back();
        return c;
    }
    // An empty string stands for "no panel", which the tests use to show that a click had no
    // effect or that a panel was taken away.
    std::string panel() const {
        auto* p = tour ? tour->_blockTouchPanelTrans.get() : nullptr;
        return p ? p->gameObject()->name() : "";
    }
    // Flattens the last dialog's entries into one list in display order, so two sentences compare
    // the same whether they sit in one entry or in two.
    std::vector<std::string> sentenceKeys() const {
        std::vector<std::string> out;
        if (tour && tour->lastDialog())
            for (const auto& e : tour->lastDialog()->dialogDataList)
                for (const auto& s : e->sentenceList) out.push_back(s);
        return out;
    }
    static std::vector<std::string> keysOf(std::initializer_list<int> ks) { return Tuto_Part2Controller::sentences(ks); }
    // The steps add up over a test: the upgrade test sees {33, 34} and later {33, 34, 35}, so an
    // expected list also proves that nothing else was sent in between.
    static std::vector<int32_t> funnel() { return TrackingHelper::sentSteps(ActionAddTrack::TrackType::User); }
    static void click(engine::GameObject* go) { UIEventGManager::onClickCallback(go); }
    // The owned heroes: 11 (kind 1001, level 3) and 12 (1002, level 5) of the world, with
    // start heroes added.
    void ownStartHeroes(std::initializer_list<std::pair<int, int>> kindAndLevel, bool keepOthers = true) {
        // The ids of the added heroes count up from 20, clear of 11 and 12. With keepOthers false,
        // {{5, 1}, {1, 1}} gives hero 20 of kind 5 and hero 21 of kind 1 and nothing else.
        std::vector<Value> blocks;
        if (keepOthers) blocks = {ownHero(11, 1001, 3, 5), ownHero(12, 1002, 5, 0)};
        int id = 20;
        for (const auto& [kind, level] : kindAndLevel) blocks.push_back(ownHero(id++, kind, level, 0));
        auto list = std::make_shared<UserHeroList>();
        for (const auto& b : blocks) {
            auto h = std::make_shared<UserHero>();
            h->userHeroDict = std::make_shared<Value>(b);
            h->init(true);
            list->push_back(h);
        }
        // The list is replaced as a whole, so this must run before the growth screen builds its
        // icons from the owned heroes.
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    // Icons without a hero are skipped, and the first match in list order wins; null means that
    // the kind is not shown.
    UI_HeroIconNode* iconOfKind(HeroUpgradeController* c, int kind) const {
        for (const auto& i : c->HeroIconNodes())
            if (i && i->UserHero() && i->UserHero()->heroId == kind) return i.get();
        return nullptr;
    }

    Tuto_Part2Controller* tour = nullptr;
    // The four lessons that come before this one, together 27. Finished_LEVEL_UP (128) is left
    // out, which keeps the lesson open.
    const int32_t lessonMask = TutoTourHeroStep::Finished_DEMO | TutoTourHeroStep::Finished_BATTLE | TutoTourHeroStep::Finished_FIRST_DRAW | TutoTourHeroStep::Finished_STAGE_BATTLE;
};

TEST_F(TutoTourHeroLessonsTest, Step3PreparesTheScreenAndAsksForAHeroThenPointsAtTheList) {
    ownStartHeroes({{1, 1}});
    storeTutorial(lessonMask);
    openLobby();
    auto tours = engine::findObjectsOfType<Tuto_Part2Controller>();
    ASSERT_EQ(tours.size(), 1u);
    tour = tours[0];
    EXPECT_EQ(tour->currentDialogPopupTag, "8") << "the lobby's row 3";
    // Set to false here so that the true expected further down has to come from the lesson.
    lobby->GetBotBarController()->canCancelBtn = false;
    HeroUpgradeLayer* g = openGrowth(0);
    ASSERT_NE(g, nullptr);
    HeroUpgradeController* c = g->heroUpgradeController.get();
    ASSERT_NE(c, nullptr);
    // The list is built over several frames, so the icons can't be examined before the setup
    // reports its end.
    pump([c] { return c->isUiSetup(); });
    EXPECT_FALSE(LobbySceneController::enableBackKey);
    // The growth screen's hero table scrolls, and the lesson locks it; the icons sit in it.
    ASSERT_TRUE(c->tableViewController);
    gui::UIScrollView* view = c->tableViewController->scrollView.get();
    ASSERT_NE(view, nullptr) << "the hero table has a scroll view";
    EXPECT_FALSE(logs.contains("hero table has no scroll view", engine::LogLevel::Error)) << logs.dump();
    EXPECT_FALSE(view->enabled()) << "locked by the lesson";
    ASSERT_FALSE(c->HeroIconNodes().empty());
    for (const auto& i : c->HeroIconNodes()) {
        ASSERT_TRUE(i);
        EXPECT_TRUE(i->transform()->isChildOf(view->transform())) << "an icon outside the scroll view";
        if (auto* drag = i->dragScrollView.get()) {
            EXPECT_EQ(drag->scrollView.get(), view);
        }
    }
    // The scroll view was found locked before this call, so the lesson has already reacted to the
    // screen once. Showing it again by hand must keep the lock, and step 33 must still be listed
    // just once.
    tour->onLayerShow(g);
    EXPECT_FALSE(view->enabled());
    EXPECT_TRUE(lobby->GetBotBarController()->canCancelBtn);
    EXPECT_TRUE(c->tuto_callback);
    EXPECT_EQ(funnel(), std::vector<int32_t>{33});
    EXPECT_EQ(tour->currentDialogPopupTag, "8.2");
    EXPECT_EQ(sentenceKeys(), keysOf({73}));
    EXPECT_FALSE(tour->_backedToLobbyScene_2);
    // The list came after the show: closing "8.2" clears the icons' press handlers again.
    ASSERT_FALSE(c->HeroIconNodes().empty());
    // An empty handler goes into each press list first; otherwise a list that was empty from the
    // start would pass the check after the dialog closes.
    for (const auto& i : c->HeroIconNodes())
        if (i && i->pressTrigger)
            gui::EventDelegate::add(i->pressTrigger->onPress, gui::EventDelegate(std::function<void()>([] {})));
    tour->onLeftBtnClick(tour->lastDialog());
    for (const auto& i : c->HeroIconNodes())
        if (i && i->pressTrigger) {
            EXPECT_TRUE(i->pressTrigger->onPress.empty());
        }
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_8_2");
}

TEST_F(TutoTourHeroLessonsTest, Step5WithoutAStartHeroTheFirstClickSavesTheLessonAndReturns) {
    // No start heroes are added, so the world's kinds 1001 and 1002 are all the player owns and
    // the lesson has nobody to work with.
    HeroUpgradeController* c = openLesson(lessonMask);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(tour, nullptr);
    // Drops the events sent while the lobby opened, so a match below comes from the click.
    GoogleAnalyticsGManager::clearSentEvents();
    click(c->upgradeButton->gameObject());
    // The log line is there as soon as the click returns, while analytics is read one frame later.
    EXPECT_EQ(logs.count(Tuto_Part2Controller::kNoNewbieHeroError, engine::LogLevel::Error), 1);
    step(1);
    bool reported = false;
    for (const auto& e : GoogleAnalyticsGManager::sentEvents())
        reported = reported || e.label == Tuto_Part2Controller::kNoNewbieHeroError;
    EXPECT_TRUE(reported) << "the error line reaches analytics";
    EXPECT_TRUE(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->IsFinishedTutor(TutoTourHeroStep::Finished_LEVEL_UP));
    // The return to the lobby and the request to the server both take frames, so each is pumped
    // for instead of being read at once.
    ASSERT_TRUE(pump([&] { return tour->backToLobbyCount() == 1; }));
    ASSERT_TRUE(pump([&] {
        for (const auto& r : server->requests())
            if (r.route == "u/c" && r.field("s") == "155") return true;
        return false;
    })) << "27 | 128 = 155 sent";
}

TEST_F(TutoTourHeroLessonsTest, Step6ATappedStartHeroSelectsTheFirstOtherHeroOneFrameLater) {
    ownStartHeroes({{1, 1}});
    HeroUpgradeController* c = openLesson(lessonMask);
    ASSERT_NE(c, nullptr);
    UI_HeroIconNode* start = iconOfKind(c, 1);
    ASSERT_NE(start, nullptr);
    UI_HeroIconNode* firstOther = nullptr;
    // Uses the tour's own isStartHero and the order of the list, so the expected icon is picked by
    // the rule the test is about.
    for (const auto& i : c->HeroIconNodes())
        if (i && i->UserHero() && !Tuto_Part2Controller::isStartHero(i->UserHero()->heroId)) {
            firstOther = i.get();
            break;
        }
    ASSERT_NE(firstOther, nullptr);
    // The start hero is made the selection and the tag is emptied, so that both the later
    // selection and the later dialog are visible as changes.
    c->selectedIconNode = engine::Ref<UI_HeroIconNode>(start);
    tour->currentDialogPopupTag.clear();
    click(start->gameObject());
    EXPECT_EQ(c->selectedIconNode.get(), start) << "not before the next frame";
    step(2);
    EXPECT_EQ(c->selectedIconNode.get(), firstOther);
    // The other hero is of level 2 or more: "8.4" with 78.
    EXPECT_EQ(tour->currentDialogPopupTag, firstOther->UserHero()->level >= 2 ? "8.4" : "8.3");
    tour->onLeftBtnClick(tour->lastDialog());
    EXPECT_EQ(panel(), firstOther->UserHero()->level >= 2 ? "Tuto_BlockTouchPanel_8_4" : "Tuto_BlockTouchPanel_8_3");
}

TEST_F(TutoTourHeroLessonsTest, Step6TheHeroLevelPicksTheDialogAndTheSecondTabShows85) {
    ownStartHeroes({{5, 1}, {1, 1}}, false);
    HeroUpgradeController* c = openLesson(lessonMask);
    ASSERT_NE(c, nullptr);
    // E6: only start heroes: the tapped icon stays the selection, with a warning.
    UI_HeroIconNode* tapped = iconOfKind(c, 1);
    ASSERT_NE(tapped, nullptr);
    // Opening the lesson already left a tag behind; emptying it makes "8.3" a result of this
    // click. Both heroes are of level 1, below the limit of 2 for "8.4".
    tour->currentDialogPopupTag.clear();
    click(tapped->gameObject());
    step(2);
    EXPECT_EQ(c->selectedIconNode.get(), tapped);
    EXPECT_TRUE(logs.contains("the tapped start hero stays selected", engine::LogLevel::Warning));
    EXPECT_EQ(tour->currentDialogPopupTag, "8.3");
    EXPECT_EQ(sentenceKeys(), keysOf({77}));
    // With the second tab on the finger shows instead of a dialog.
    HeroUpgradeLayer* g = growth();
    ASSERT_GT(g->tabs.size(), 1u);
    g->tabs[1]->setValue(true);
    step(2);
    tour->currentDialogPopupTag.clear();
    click(tapped->gameObject());
    EXPECT_EQ(tour->currentDialogPopupTag, "");
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_8_5");
}

TEST_F(TutoTourHeroLessonsTest, TheUpgradeCallbackAndTheSecondTabChangeLeadTo84And841) {
    ownStartHeroes({{1, 1}});
    HeroUpgradeController* c = openLesson(lessonMask);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->tuto_callback);
    // Called through a copy, which stays valid even if the call resets the field it came from.
    auto cb = c->tuto_callback;
    cb();
    EXPECT_EQ(funnel(), (std::vector<int32_t>{33, 34}));
    EXPECT_EQ(tour->currentDialogPopupTag, "8.4");
    EXPECT_EQ(sentenceKeys(), keysOf({78}));
    gui::UIToggle* first = growth()->tabs[0].get();
    // The tab may carry handlers of its own, so the count is compared with this starting value and
    // not with a fixed number.
    const size_t handlers = first->onChange.size();
    gui::EventDelegate::execute(first->onChange);
    EXPECT_TRUE(tour->_tabChangedOnce);
    EXPECT_EQ(first->onChange.size(), handlers) << "the first change only sets the flag";
    EXPECT_EQ(panel(), "");
    gui::EventDelegate::execute(first->onChange);
    EXPECT_EQ(first->onChange.size(), handlers - 1) << "the second removes the handler";
    EXPECT_EQ(funnel(), (std::vector<int32_t>{33, 34, 35}));
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_8_4_1");
}

TEST_F(TutoTourHeroLessonsTest, EvolveClicksTheContainerPointsTheButtonSavesAndTheUpgradeButtonDoesNothing) {
    ownStartHeroes({{1, 1}});
    HeroUpgradeController* c = openLesson(lessonMask);
    ASSERT_NE(c, nullptr);
    HeroUpgradeLayer* g = growth();
    HeroEvolutionController* evo = g->heroEvolutionController.get();
    ASSERT_TRUE(evo && evo->evolveButton);
    ASSERT_TRUE(evo->fromHeroContainer);
    // Takes the panel away first, so an empty name after the click shows that the upgrade button
    // brought up nothing. With a start hero owned, this click does not end the lesson.
    tour->hideArrowWithBlockTouchPanel();
    click(c->upgradeButton->gameObject());
    EXPECT_EQ(panel(), "");
    // The click lands on a child made for the test, not on the container itself, so the tour has
    // to recognise the container from an object inside it.
    auto* inside = engine::GameObject::create("Slot", evo->fromHeroContainer->transform());
    click(inside);
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_13_3");
    EXPECT_FALSE(PopupBaseController::enableBackKey);
    EXPECT_FALSE(PopupGManager::enableBackKey);
    click(evo->evolveButton->gameObject());
    EXPECT_TRUE(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->IsFinishedTutor(TutoTourHeroStep::Finished_LEVEL_UP));
    // 34 and 35 are absent because neither the upgrade callback nor the tab change ran here; the
    // lesson goes from 33 straight to 36.
    EXPECT_EQ(funnel(), (std::vector<int32_t>{33, 36}));
    // The screen shown again: panel "8.6" and one return.
    tour->onLayerShow(growth());
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_8_6");
    ASSERT_TRUE(pump([&] { return tour->backToLobbyCount() == 1; }));
    // A further show followed by two seconds of frames (40 of 0.05) must not start a second
    // return.
    tour->onLayerShow(growth());
    step(40, 0.05f);
    EXPECT_EQ(tour->backToLobbyCount(), 1);
}

}  // namespace
