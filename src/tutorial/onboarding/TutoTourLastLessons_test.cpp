// The guided tour's team lesson, locked-mission lesson and the star-extraction steps the
// constellation screens allow, on the real screen classes, and the end of the tour.
#include <gtest/gtest.h>

#include "battle/MissionThemeType.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "constellation/ConstellationController.h"
#include "constellation/ConstellationLayer.h"
#include "constellation/ExtractionLayer.h"
#include "constellation/FriendExtractLayer.h"
#include "constellation/SelectConstellationLayer.h"
#include "constellation/UI_ConstellationControlMarker.h"
#include "constellation/UI_ConstellationStarDetail.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/HeroLimitPopupController.h"
#include "missions/LockedMissionLayer.h"
#include "missions/UI_MissionThemeButton.h"
#include "missions/UI_ThemeNode.h"
#include "net/Horoscrope.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICutOut.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIScrollView.h"
#include "shell/TipsPopupController.h"
#include "social/FriendDetailLayer.h"
#include "tutorial/Tuto_BlockTouch.h"
#include "foundation/Theme.h"
#include "tutorial/onboarding/Tuto_Part2TestKit_test.h"
#include "ui/GeneralPopupController.h"

namespace {

using tutopart2kit::TutoPart2Kit;
using TutoTourLastStep = Tuto_Step;
using TutoTourLastSign = Horoscrope::HoroscropeType;

// Runs the tour's later lessons on bare screens that the tests assemble themselves: each test
// stores a mask, starts the tour through begin(), shows a screen or clicks an object, and checks
// the panel, dialog, finger, back keys and handlers that follow. The tour reacts to what is stored
// at that moment, so player data and mask go in before the screen is shown. Closing a dialog is
// often what moves a lesson on, which makes the order of shows, clicks and closings part of each
// test. Saved masks are checked both in the stored data and in what was sent.
class TutoTourLastKit : public TutoPart2Kit {
protected:
    // Stores the mask before the start, because startTour() gives back null when no lesson is
    // left. The check does not stop the test, so a mask with nothing open would hand the caller a
    // null pointer.
    Tuto_Part2Controller* begin(int32_t mask) {
        storeTutorial(mask);
        tour = startTour();
        EXPECT_NE(tour, nullptr);
        return tour;
    }
    // Joins the sentences of all entries of the last dialog in order; without a tour or a dialog
    // the list is empty.
    std::vector<std::string> sentenceKeys() const {
        std::vector<std::string> out;
        if (tour && tour->lastDialog())
            for (const auto& e : tour->lastDialog()->dialogDataList)
                for (const auto& s : e->sentenceList) out.push_back(s);
        return out;
    }
    static std::vector<std::string> keysOf(std::initializer_list<int> ks) { return Tuto_Part2Controller::sentences(ks); }
    Tuto_Part2Controller* tour = nullptr;
};

// ---------------------------------------------------------------- team

class TutoTourHeroLessonsTeamTest : public TutoTourLastKit {};

TEST_F(TutoTourHeroLessonsTeamTest, TheEditScreenAnIconAndTheFourModelsLeadTo131_134_132AndTheSave) {
    int lobbyClicks = 0;
    // Stands in for the lobby button's action and counts calls, which makes the tour's return to
    // the lobby observable without a lobby.
    bar->lobbyBtnClickCallback = [&] { ++lobbyClicks; };
    // Everything is finished except the team lesson and the locked-mission lesson, so no earlier
    // lesson can answer to the edit screen.
    const int32_t mask = TutoTourLastStep::AllTutorSteps & ~(TutoTourLastStep::Finished_SET_THUNDER_HERO | TutoTourLastStep::Finished_LOCKED_MISSION);
    // Before the first draw the edit screen starts nothing.
    begin(mask & ~TutoTourLastStep::Finished_FIRST_DRAW);
    show(screen<HeroEditLayer>());
    EXPECT_EQ(panelName(tour), "");
    EXPECT_TRUE(funnel().empty());
    storeTutorial(mask);
    auto* edit = screen<HeroEditLayer>();
    show(edit);
    EXPECT_EQ(funnel(), std::vector<int32_t>{26});
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_13_1");
    EXPECT_TRUE(keys(false, true, true));

    struct Case {
        const char* model;
        bool reacts;
    };
    // The tour reacts to heroes 29, 31, 33 and 35, and the whole name has to match: 30 is a
    // different hero, "#hero_29" lacks the "-spine" ending, and the empty name stands for a slot
    // with no model.
    for (const Case& c : {Case{"#hero_29-spine", true}, Case{"#hero_31-spine", true}, Case{"#hero_33-spine", true},
                          Case{"#hero_35-spine", true}, Case{"#hero_30-spine", false}, Case{"#hero_29", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.model);
        // Panel and back keys are put back before each case, or the result of a reacting model
        // would still be visible in the next one.
        tour->hideArrowWithBlockTouchPanel();
        PopupBaseController::enableBackKey = PopupGManager::enableBackKey = true;
        // The loader sits on a child while the click goes to the slot, so the model must be found
        // below the clicked object.
        auto* slot = engine::GameObject::create("TeamSlot", edit->transform());
        engine::GameObject::create("Model", slot->transform())->addComponent<SkeletonLoader>()->_skeletonName = c.model;
        click(slot);
        EXPECT_EQ(panelName(tour), c.reacts ? "Tuto_BlockTouchPanel_13_2" : "");
        EXPECT_EQ(PopupGManager::enableBackKey, !c.reacts);
    }
    // Same arrangement for a hero icon: the component is on the child and the click goes to the
    // cell around it. This click moves the lesson on to step 27 and the dialog "13.4".
    auto* cell = engine::GameObject::create("Cell", edit->transform());
    engine::GameObject::create("Icon", cell->transform())->addComponent<UI_HeroIconNode>();
    click(cell);
    EXPECT_EQ(funnel(), (std::vector<int32_t>{26, 27}));
    EXPECT_EQ(panelName(tour), "");
    EXPECT_EQ(tour->currentDialogPopupTag, "13.4");
    EXPECT_EQ(sentenceKeys(), keysOf({153}));
    // Closing "13.4" is what saves the lesson, so the stored flag is checked right after it.
    closeDialog(tour);
    EXPECT_TRUE(stored()->IsFinishedTutor(TutoTourLastStep::Finished_SET_THUNDER_HERO));
    // The stored mask changes at once, but the request needs frames to arrive, so the sent masks
    // are read after this wait.
    ASSERT_TRUE(saved(1));
    // What is sent is the complete mask with the new bit added, not the bit alone, and it is sent
    // once.
    EXPECT_EQ(sentMasks(), std::vector<std::string>{std::to_string(mask | TutoTourLastStep::Finished_SET_THUNDER_HERO)});
    ASSERT_TRUE(pump([&] { return lobbyClicks == 1; }));
}

// ---------------------------------------------------------------- locked mission

class TutoTourLockedMissionTest : public TutoTourLastKit {
protected:
    // With every other bit set, a reaction to the locked-mission screen can come from this lesson
    // alone.
    const int32_t lessonMask = TutoTourLastStep::AllTutorSteps & ~TutoTourLastStep::Finished_LOCKED_MISSION;
    // Stores the two things the lesson's start depends on, the hero limit and the number of owned
    // heroes, plus the sign that picks the theme node. The heroes carry an id from 1 upwards and
    // nothing more, since it is their number that matters here.
    static void storePlayer(int heroes, int heroLimit, TutoTourLastSign sign = TutoTourLastSign::Leo) {
        auto u = std::make_shared<User>();
        u->hero_limit = heroLimit;
        u->horoscrope = Horoscrope(static_cast<int32_t>(sign));
        InfoController::GetInstance()->setInstanceInfo(u);
        auto list = std::make_shared<UserHeroList>();
        for (int i = 0; i < heroes; ++i) {
            auto h = std::make_shared<UserHero>();
            h->userHeroId = i + 1;
            list->push_back(h);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    // The screen is made without its layout, so the scroll view the tour locks and slides has to
    // be attached by hand.
    LockedMissionLayer* lockedScreen() {
        auto* l = screen<LockedMissionLayer>("LockedMissionLayer");
        auto* strip = engine::GameObject::create("Strip", l->transform());
        l->scrollView = engine::Ref<gui::UIScrollView>(strip->addComponent<gui::UIScrollView>());
        return l;
    }
    // Builds a theme node as a child of the scroll view and enters it in themeNodeList. Position,
    // sign and lock are chosen by the test; the theme id is 100 plus the sign's number, so
    // different signs get different ids. The scroll view must exist already, so lockedScreen()
    // comes first.
    static UI_ThemeNode* node(LockedMissionLayer* l, TutoTourLastSign sign, float x, float y, bool locked) {
        auto* go = engine::GameObject::create("ThemeNode", l->scrollView->transform());
        go->transform()->setLocalPosition(engine::Vector3(x, y, 0));
        auto* n = go->addComponent<UI_ThemeNode>();
        n->theme = std::make_shared<Theme>();
        n->theme->theme_id = 100 + static_cast<int>(sign);
        n->horoscope = std::make_shared<Horoscrope>(static_cast<int32_t>(sign));
        n->isLocked = locked;
        n->eventTrigger = engine::Ref<gui::UIEventTrigger>(go->addComponent<gui::UIEventTrigger>());
        // One handler that does nothing gives the click list a size of 1, which lets a test tell a
        // node that was cleared (0) from one left alone (1).
        gui::EventDelegate::add(n->eventTrigger->onClick, gui::EventDelegate(std::function<void()>([] {})));
        l->themeNodeList.emplace_back(n);
        return n;
    }
};

TEST_F(TutoTourLockedMissionTest, ItStartsOnlyWithTheFlagOpenAndAFreeHeroSlot) {
    struct Case {
        const char* name;
        int32_t mask;
        int heroes, limit;
        bool starts;
    };
    // The start needs fewer heroes than the limit: 2 of 3 passes, 3 of 3 and 4 of 3 don't. In the
    // last row there is plenty of room, 0 of 3, but the lesson's bit is set and HERO_MERGE is the
    // open one, so the mask alone prevents the start.
    const Case cases[] = {{"a free slot", lessonMask, 2, 3, true},
                          {"every slot full", lessonMask, 3, 3, false},
                          {"more heroes than slots", lessonMask, 4, 3, false},
                          {"the lesson done", TutoTourLastStep::AllTutorSteps & ~TutoTourLastStep::Finished_HERO_MERGE, 0, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storePlayer(c.heroes, c.limit);
        storeTutorial(c.mask);
        // One tour serves all four rows. Player data and mask are exchanged under it, and the tag
        // is emptied so that the "14" of the first row can't be taken for a result of a later one.
        if (!tour) tour = startTour();
        ASSERT_NE(tour, nullptr);
        tour->currentDialogPopupTag.clear();
        auto* l = lockedScreen();
        // Locked and of the player's own sign, the one combination whose click brings up a panel
        // during the lesson.
        UI_ThemeNode* mine = node(l, TutoTourLastSign::Leo, 0, 0, true);
        show(l);
        EXPECT_EQ(tour->currentDialogPopupTag, c.starts ? "14" : "");
        // A started lesson locks the list; in the other rows scrolling must stay available to the
        // player.
        EXPECT_EQ(l->scrollView->enabled(), !c.starts);
        if (c.starts) {
            EXPECT_EQ(sentenceKeys(), keysOf({164}));
        }
        click(mine->gameObject());
        EXPECT_EQ(panelName(tour), c.starts ? "Tuto_BlockTouchPanel_11_4_1" : "") << "the clicks follow the start";
    }
}

TEST_F(TutoTourLockedMissionTest, TheTipFollowsTheFirstDialogAndTheSecondDialogFollowsTheTip) {
    storePlayer(1, 3);
    begin(lessonMask);
    auto* l = lockedScreen();
    show(l);
    // Without a tips popup the dialog "14.1" follows at once.
    closeDialog(tour);
    // No template is registered yet, so no tips popup can be made; the lesson goes on without it
    // and leaves a warning.
    EXPECT_EQ(tour->currentDialogPopupTag, "14.1");
    EXPECT_EQ(sentenceKeys(), keysOf({165}));
    EXPECT_TRUE(logs.contains("tip 17 is skipped", engine::LogLevel::Warning));
    // With one, it follows once the popup has closed.
    TipsPopupController::registerTemplate(1);
    // The first dialog was used up above, so it is shown again by hand with the same tag and
    // sentence; closing a dialog tagged "14" is what asks for the tip.
    tour->showDialog(true, keysOf({164}), {DialogData::Emotion::None}, "14", DialogData::Position::P_3, true);
    closeDialog(tour);
    // The tag has not moved on, which means that "14.1" is waiting for the popup.
    EXPECT_EQ(tour->currentDialogPopupTag, "14");
    auto* tips = PopupGManager::FindPopup<TipsPopupController>();
    ASSERT_NE(tips, nullptr);
    // The list is held by pointer and is read through it on the next line, so a null has to end
    // the test here.
    ASSERT_TRUE(tips->showSpecifiedTipsIdList);
    EXPECT_EQ(*tips->showSpecifiedTipsIdList, std::vector<int>{17});
    EXPECT_EQ(tips->showTipsCount, 1);
    EXPECT_FALSE(tips->isTipsRandom);
    step(40, 0.02f);
    // Reports the button to the tour without closing the popup. The two are separate events, and
    // the next dialog has to wait for the second.
    tour->onPopupBtnClick(tips, PopupButton::CENTER);
    EXPECT_EQ(tour->currentDialogPopupTag, "14") << "not before the popup has closed";
    PopupGManager::ClosePopUp(tips, false);
    // Gives the closing 0.8 seconds (40 frames of 0.02) to finish, after which the dialog is due.
    step(40, 0.02f);
    EXPECT_EQ(tour->currentDialogPopupTag, "14.1") << logs.dump();
    EXPECT_FALSE(PopupGManager::FindPopup<TipsPopupController>()) << "back in its pool";
    // "14.1" closed on a screen whose switch shows another kind: the finger at "14.1".
    closeDialog(tour);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_14_1");
}

TEST_F(TutoTourLockedMissionTest, TheThemeListSlidesToThePlayersSignAndOnlyThatNodeStaysClickable) {
    storePlayer(1, 3, TutoTourLastSign::Leo);
    begin(lessonMask);
    // stripX is where the list stands at the start and targetX where it has to end. The strip
    // travels 700 to the left in both cases: 100 - 700 = -600 and 700 - 700 = 0.
    struct Case {
        float stripX;
        float targetX;
    };
    for (const Case& c : {Case{100, -600}, Case{700, 0}}) {
        SCOPED_TRACE(c.stripX);
        auto* l = lockedScreen();
        l->scrollView->transform()->setLocalPosition(engine::Vector3(c.stripX, 0, 0));
        UI_ThemeNode* a = node(l, TutoTourLastSign::Aries, 300, 10, true);
        UI_ThemeNode* mine = node(l, TutoTourLastSign::Leo, 600, -50, true);
        // This node is unlocked and still loses its handler below, so it is the sign that decides
        // which node stays clickable, not the lock.
        UI_ThemeNode* b = node(l, TutoTourLastSign::Pisces, 900, 10, false);
        show(l);
        // Called directly, as the screen has no real list whose loading would announce itself.
        tour->onThemeListLoad();
        EXPECT_FALSE(l->scrollView->enabled());
        // Half of the 0.07 second slide. With the fifth power, 0.5 gives 1/32, so the strip has
        // moved 700 / 32 = 21.875: from 100 to 78.125, and from 700 to 678.125.
        step(1, 0.035f);
        // An accelerating quintic: a thirty-second of the way at half the time.
        EXPECT_NEAR(l->scrollView->transform()->localPosition().x, c.stripX + (c.targetX - c.stripX) / 32.0f, 0.5f);
        // Brings the total to 0.075 seconds, just past the end, so the strip must rest exactly on
        // its target and not overshoot.
        step(1, 0.04f);
        EXPECT_NEAR(l->scrollView->transform()->localPosition().x, c.targetX, 1e-3);
        EXPECT_TRUE(a->eventTrigger->onClick.empty());
        EXPECT_TRUE(b->eventTrigger->onClick.empty());
        // The size is still 1: the node's own handler survived while its neighbours were emptied.
        EXPECT_EQ(mine->eventTrigger->onClick.size(), 1u);
        // The finger stands at the same place in both cases, although the strip began 600 apart.
        EXPECT_EQ(fingerAt(), engine::Vector3(40, 100, 0));
        EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_14_2");
    }
}

TEST_F(TutoTourLockedMissionTest, WithoutANodeOfThePlayersSignNothingHappens) {
    storePlayer(1, 3, TutoTourLastSign::Leo);
    begin(lessonMask);
    auto* l = lockedScreen();
    UI_ThemeNode* a = node(l, TutoTourLastSign::Aries, 300, 10, true);
    show(l);
    // Showing the screen locked the list, so it is opened again here; if it is still open
    // afterwards, the call did not lock it.
    l->scrollView->setEnabled(true);
    tour->onThemeListLoad();
    // 0.2 seconds are well over the length of a slide, so one that had started would be visible by
    // now.
    step(10, 0.02f);
    EXPECT_TRUE(l->scrollView->enabled());
    EXPECT_EQ(a->eventTrigger->onClick.size(), 1u);
    EXPECT_FALSE(fingerShown());
    EXPECT_EQ(panelName(tour), "");
}

TEST_F(TutoTourLockedMissionTest, ThemeNodeClicksTheSwitchAndThePopupsButtons) {
    storePlayer(1, 3, TutoTourLastSign::Leo);
    begin(lessonMask);
    auto* l = lockedScreen();
    auto* switchGo = engine::GameObject::create("MissionThemeButton", l->transform());
    l->missionThemeButton = engine::Ref<UI_MissionThemeButton>(switchGo->addComponent<UI_MissionThemeButton>());
    // Three nodes cover the choices: own sign locked, own sign open, and another sign locked.
    // Clicks on them must lead to a panel, to the panel's removal, and to nothing.
    UI_ThemeNode* mineLocked = node(l, TutoTourLastSign::Leo, 0, 0, true);
    UI_ThemeNode* mineOpen = node(l, TutoTourLastSign::Leo, 200, 0, false);
    UI_ThemeNode* otherLocked = node(l, TutoTourLastSign::Virgo, 400, 0, true);
    show(l);
    // Puts up a known panel and switches the three back keys on. From there a click that does
    // nothing, one that changes the panel and one that removes it all look different.
    auto reset = [&] {
        tour->showArrowWithBlockTouchPanel("14.1");
        LobbySceneController::enableBackKey = PopupBaseController::enableBackKey = PopupGManager::enableBackKey = true;
    };
    reset();
    click(otherLocked->gameObject());
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_14_1") << "a locked node of another sign does nothing";
    EXPECT_TRUE(keys(true, true, true));
    click(mineLocked->gameObject());
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_11_4_1");
    EXPECT_TRUE(keys(true, false, false));
    reset();
    // An open theme of the player's sign needs no further pointing, so panel and finger go away
    // while the player moves on.
    click(mineOpen->gameObject());
    EXPECT_EQ(panelName(tour), "");
    EXPECT_FALSE(fingerShown());
    EXPECT_TRUE(keys(false, true, true));
    // The switch: the theme list's reload calls the tour back.
    reset();
    click(switchGo);
    EXPECT_EQ(panelName(tour), "");
    // The click leaves a callback on the screen for the moment the other list is loaded. It is
    // checked before the call below, because calling an empty std::function throws.
    ASSERT_TRUE(l->tuto_onThemeListLoad);
    l->tuto_onThemeListLoad();
    // The panel is up as soon as the callback returns; no frame passes in between.
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_14_2");

    // The hero-limit popup's button: the field is cleared and the lesson starts over at "14".
    auto* limitGo = engine::GameObject::create("HeroLimitPopup", uiRoot->transform());
    // The tour knows the popup through this field of the screen, so it is enough to fill the field
    // with a bare object.
    l->_heroLimitPopupController = engine::Ref<HeroLimitPopupController>(limitGo->addComponent<HeroLimitPopupController>());
    auto* limitButton = engine::GameObject::create("RightButton", limitGo->transform());
    limitButton->addComponent<gui::UIButton>();
    tour->currentDialogPopupTag.clear();
    // A click inside the popup counts when it hits a button; this child has no UIButton, and the
    // field must remain set.
    click(engine::GameObject::create("Label", limitGo->transform()));
    EXPECT_TRUE(l->_heroLimitPopupController) << "not a button";
    click(limitButton);
    // The field is emptied by the button's click, so a later click is no longer taken for one on
    // this popup.
    EXPECT_FALSE(l->_heroLimitPopupController);
    EXPECT_EQ(tour->currentDialogPopupTag, "14");

    // The unlock popup's button saves the lesson.
    auto* unlock = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
    ASSERT_NE(unlock, nullptr);
    l->_unlockPopupController = engine::Ref<GeneralPopupController>(unlock);
    // This popup is made and shown through the popup manager and gets two frames before its button
    // is clicked.
    PopupGManager::ShowPopUp(unlock, false);
    step(2);
    auto* unlockButton = engine::GameObject::create("Right Button", unlock->transform());
    unlockButton->addComponent<gui::UIButton>();
    click(unlockButton);
    EXPECT_TRUE(stored()->IsFinishedTutor(TutoTourLastStep::Finished_LOCKED_MISSION));
    // The mask began with one bit missing, so saving the lesson completes it.
    EXPECT_EQ(stored()->tutor_step, TutoTourLastStep::AllTutorSteps);
    ASSERT_TRUE(saved(1));
    EXPECT_EQ(sentMasks(), std::vector<std::string>{std::to_string(TutoTourLastStep::AllTutorSteps)});
}

TEST_F(TutoTourLockedMissionTest, TheFriendScreenOfALockedThemeShowsPanel142) {
    storePlayer(1, 3);
    begin(lessonMask);
    // Two kinds on the same tour: the back key goes off for both, but the panel appears just for
    // the locked kind. The key is switched on again each round, so each false is the result of
    // that show.
    for (auto kind : {MissionThemeType::TimeLimit_Locked, MissionThemeType::Normal}) {
        auto* friends = screen<FriendDetailLayer>();
        friends->_missionThemeType = kind;
        LobbySceneController::enableBackKey = true;
        show(friends);
        EXPECT_FALSE(LobbySceneController::enableBackKey);
        EXPECT_EQ(panelName(tour), kind == MissionThemeType::TimeLimit_Locked ? "Tuto_BlockTouchPanel_14_2" : "");
    }
}

// ---------------------------------------------------------------- star extraction

class TutoTourStarExtractionTest : public TutoTourLastKit {
protected:
    // Assembles a star screen from the parts the lesson touches: the input controller with its
    // marker, whose events it listens to, and the star detail with its three buttons. The screen
    // has to be complete before it is shown, as the lesson then follows these references.
    SelectConstellationLayer* starScreen() {
        auto* l = screen<SelectConstellationLayer>("SelectConstellationLayer");
        auto* inputGo = engine::GameObject::create("Input", l->transform());
        auto* input = inputGo->addComponent<ConstellationController2>();
        l->inputController = engine::Ref<ConstellationController2>(input);
        input->marker = engine::Ref<UI_ConstellationControlMarker>(
            engine::GameObject::create("Marker", inputGo->transform())->addComponent<UI_ConstellationControlMarker>());
        auto* detailGo = engine::GameObject::create("StarDetail", l->transform());
        auto* detail = detailGo->addComponent<UI_ConstellationStarDetail>();
        // Buttons side by side, each with a face the panel's cut-out can measure.
        auto button = [&](const char* name, float x) {
            // The centres are 250 apart and each face is 160 wide, which leaves a gap of 90. An
            // opening around one button can therefore let its middle through and still cover the
            // middle of the next.
            engine::GameObject* go = engine::GameObject::create(name, detailGo->transform());
            go->transform()->setLocalPosition(engine::Vector3(x, 0, 0));
            go->addComponent<gui::UISprite>()->setDimensions(160, 100);
            return engine::Ref<gui::UIButton>(go->addComponent<gui::UIButton>());
        };
        detail->determineButton = button("DetermineButton", -250);
        detail->extractButton = button("ExtractButton", 0);
        detail->progressButton = button("ProgressButton", 250);
        l->starDetail = engine::Ref<UI_ConstellationStarDetail>(detail);
        return l;
    }
    // The lessons up to the stage battle are done, while both star extraction bits are open; the
    // tests add those bits to reach the later parts.
    const int32_t singleMask = TutoTourLastStep::Finished_DEMO | TutoTourLastStep::Finished_BATTLE | TutoTourLastStep::Finished_FIRST_DRAW | TutoTourLastStep::Finished_STAGE_BATTLE;
    // Whether a touch on the middle of the control goes through the tour's shown panel.
    bool panelPasses(const engine::Ref<gui::UIButton>& b) const {
        gui::UICutOut* cut = Tuto_BlockTouch::cutOutOf(tour ? tour->_blockTouchPanelTrans.get() : nullptr);
        if (!cut || !cut->gameObject()->activeSelf()) return true;  // the blocker is off
        auto bounds = b ? gui::UIMath::calculateAbsoluteWidgetBounds(b->transform()) : std::nullopt;
        return bounds && cut->letsThrough(bounds->center(), gui::Vector2(0, 0));
    }
};

TEST_F(TutoTourStarExtractionTest, TheBarButtonAndTheStarScreenLeadToTheDragFinger) {
    begin(singleMask);
    // With both star bits open, the bar's button starts the first part at "11.0".
    click(bar->constellationBtn);
    EXPECT_EQ(tour->currentDialogPopupTag, "11.0");
    EXPECT_EQ(sentenceKeys(), keysOf({64, 65}));
    closeDialog(tour);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_8_1_1");
    EXPECT_EQ(fingerAt(), engine::Vector3(-115, -575, 0));

    // The constellation overview: its dialog, then the finger on the first constellation.
    LobbySceneController::enableBackKey = true;
    show(screen<ConstellationLayer>());
    EXPECT_FALSE(LobbySceneController::enableBackKey);
    EXPECT_EQ(tour->currentDialogPopupTag, "11.1");
    EXPECT_EQ(sentenceKeys(), keysOf({66}));
    closeDialog(tour);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_11_1");

    auto* l = starScreen();
    // Back on before the show, as the screen before this one has already switched it off.
    LobbySceneController::enableBackKey = true;
    show(l);
    EXPECT_FALSE(LobbySceneController::enableBackKey);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_11_2");
    EXPECT_EQ(tour->currentDialogPopupTag, "11.2");
    ASSERT_EQ(tour->lastDialog()->dialogDataList.size(), 1u);
    EXPECT_FALSE(tour->lastDialog()->dialogDataList[0]->backgroundDim) << "not dimmed";
    UI_ConstellationControlMarker* marker = l->inputController->marker.get();
    // Counted before the dialog closes, since closing it is what adds one handler to each event.
    // Comparing with these sizes keeps the test independent of handlers the objects bring along.
    const size_t markerHandlers = marker->OnStart.size();
    const size_t snapHandlers = l->inputController->OnSnapFinish.size();
    closeDialog(tour);
    EXPECT_EQ(panelName(tour), "Tuto_ArrowPanel_11_2_3");
    EXPECT_EQ(marker->OnStart.size(), markerHandlers + 1);
    EXPECT_EQ(l->inputController->OnSnapFinish.size(), snapHandlers + 1);

    // Step 8: the drag starts; the handler goes.
    marker->OnStart.invoke();
    // Back to the size before the dialog closed: the handler took itself out, so a second drag
    // does not run this step again.
    EXPECT_EQ(marker->OnStart.size(), markerHandlers);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_11_2_3_1");
    EXPECT_FALSE(fingerShown());
    // Step 9: the snap disables the marker and installs the screen's two handlers.
    l->inputController->OnSnapFinish.invoke();
    // With the marker off, the player can't drag away from the star that was just chosen.
    EXPECT_FALSE(marker->enabled());
    EXPECT_EQ(l->inputController->OnSnapFinish.size(), snapHandlers);
    // The two callbacks are installed by the snap and not at the show, so they exist from here on.
    EXPECT_TRUE(l->OnDetermineCallback);
    EXPECT_TRUE(l->OnExtractionBegin);
    EXPECT_EQ(tour->currentDialogPopupTag, "11.4");
    closeDialog(tour);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_11_4");
    EXPECT_TRUE(panelPasses(l->starDetail->determineButton)) << "the lesson's button";
    EXPECT_TRUE(panelPasses(l->starDetail->extractButton)) << "the way on for a star determined before";
    EXPECT_FALSE(panelPasses(l->starDetail->progressButton));

    // Steps 11 to 13 in click order.
    click(l->starDetail->determineButton);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_11_4_1");
    // All three back keys are off while the player has to wait for the star to be determined.
    EXPECT_TRUE(keys(false, false, false));
    click(l->starDetail->extractButton);
    EXPECT_EQ(fingerAt(), engine::Vector3(300, -55, 0));
    // The panel from the previous click is removed first, so an empty name after the next one
    // shows that the progress button brings up none.
    tour->hideArrowWithBlockTouchPanel();
    click(l->starDetail->progressButton);
    EXPECT_EQ(panelName(tour), "");

    // Steps 15 and 17: each handler clears its own field.
    auto determine = l->OnDetermineCallback;
    // Run through a copy, because the handler empties the field it is stored in; called through
    // the field, it would destroy the function while it is still running.
    determine(l);
    EXPECT_FALSE(l->OnDetermineCallback);
    EXPECT_EQ(tour->currentDialogPopupTag, "11.5");
    EXPECT_EQ(sentenceKeys(), keysOf({82, 83}));
    closeDialog(tour);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_11_5");
    // The opening has moved: on "11.4" both the determine and the extract button could be touched,
    // now it is the extract button alone.
    EXPECT_TRUE(panelPasses(l->starDetail->extractButton)) << "the lesson's button";
    EXPECT_FALSE(panelPasses(l->starDetail->determineButton));
    EXPECT_FALSE(panelPasses(l->starDetail->progressButton));
    auto extraction = l->OnExtractionBegin;
    extraction(l);
    EXPECT_FALSE(l->OnExtractionBegin);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_11_5_3");
}

TEST_F(TutoTourStarExtractionTest, TheStarScreenAlwaysDisablesTheLobbyKeyAndTheSnapDialogShowsOnAnyScreen) {
    // Both star lessons and the level-up are finished here, so the star screen has no lesson left
    // to start.
    begin(singleMask | TutoTourLastStep::Finished_STAR_EXTRACTION_SINGLE | TutoTourLastStep::Finished_STAR_EXTRACTION_GROUP |
          TutoTourLastStep::Finished_LEVEL_UP);
    auto* l = starScreen();
    LobbySceneController::enableBackKey = true;
    show(l);
    EXPECT_FALSE(LobbySceneController::enableBackKey) << "even after the lesson";
    EXPECT_EQ(panelName(tour), "");
    // Called without a drag or a closed dialog before it. The method does not ask which lesson is
    // open, so it must be attached as a handler just while the lesson wants it.
    tour->OnSnapFinish();
    EXPECT_EQ(tour->currentDialogPopupTag, "11.4") << "the dialog shows whatever the screen";
}

TEST_F(TutoTourStarExtractionTest, TheGroupPartsScreensAndItsEnd) {
    int lobbyClicks = 0;
    bar->lobbyBtnClickCallback = [&] { ++lobbyClicks; };
    // The single part is done and the group part open, so the same click on the bar button now
    // leads to "11.6.2" and not to "11.0".
    begin(singleMask | TutoTourLastStep::Finished_STAR_EXTRACTION_SINGLE);
    click(bar->constellationBtn);
    EXPECT_EQ(tour->currentDialogPopupTag, "11.6.2");
    show(screen<FriendExtractLayer>());
    EXPECT_TRUE(keys(false, false, false));
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_11_6_4");
    show(screen<ExtractionLayer>());
    EXPECT_EQ(tour->currentDialogPopupTag, "11.7.2");
    EXPECT_EQ(sentenceKeys(), keysOf({72}));
    closeDialog(tour);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_11_7_2");
    // The group's last dialog closed: panel "8.6" and the return.
    tour->showDialog(true, keysOf({131}), {DialogData::Emotion::None}, "11.7.5", DialogData::Position::P_3, true);
    // Closing a dialog tagged "11.7.5" ends the group part. The dialog was shown by hand, so the
    // steps that would lead to it are not needed here.
    closeDialog(tour);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_8_6");
    // The return is counted through the bar's callback and takes some frames.
    ASSERT_TRUE(pump([&] { return lobbyClicks == 1; }));
}

// ---------------------------------------------------------------- the end of the tour

TEST_F(TutoTourLockedMissionTest, WithEveryLessonSavedTheNextLobbyStartCreatesNoTour) {
    storePlayer(1, 3);
    // Five lessons are done at the start and the loop saves the other five, so the final mask has
    // ten bits set.
    begin(TutoTourLastStep::Finished_DEMO | TutoTourLastStep::Finished_BATTLE | TutoTourLastStep::Finished_FIRST_DRAW | TutoTourLastStep::Finished_STAR_EXTRACTION_SINGLE |
          TutoTourLastStep::Finished_STAR_EXTRACTION_GROUP);
    // Each save adds its bit to the mask already stored, so the values grow from one call to the
    // next and the last one holds them all.
    for (int32_t checkpoint : {TutoTourLastStep::Finished_STAGE_BATTLE, TutoTourLastStep::Finished_LEVEL_UP, TutoTourLastStep::Finished_HERO_MERGE,
                               TutoTourLastStep::Finished_SET_THUNDER_HERO, TutoTourLastStep::Finished_LOCKED_MISSION})
        tour->saveStep(checkpoint);
    EXPECT_EQ(stored()->tutor_step, 0xDFB);
    // One request for each of the five saves; the masks are read once all have arrived.
    ASSERT_TRUE(saved(5));
    const auto masks = sentMasks();
    // 3579 is 0xDFB in decimal, the form in which the mask is sent. It is searched for and not
    // expected at a fixed place, so the order of arrival does not matter.
    EXPECT_NE(std::find(masks.begin(), masks.end(), "3579"), masks.end());
    // The old tour has to be gone, with a frame for the destruction to take effect, before the
    // next start is tried; the null below then means that no new one was created.
    engine::destroy(tour->gameObject());
    step(1);
    EXPECT_EQ(startTour(), nullptr);
}

}  // namespace
