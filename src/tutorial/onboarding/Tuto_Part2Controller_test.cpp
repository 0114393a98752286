/*
 * Drives the lobby tour from outside and checks what a player or the server would notice: finger,
 * panel, dialog tag, back keys, log lines and sent checkpoint masks. A test stores a checkpoint
 * mask, starts the tour, then shows screens, clicks controls, closes dialogs or steps time through
 * the kit. The order matters, because the stored mask decides whether a tour is made at all. The
 * finger, the tutorial ids, the touch block and the back-key flags are static, so several tests
 * first set such a flag to the wrong value to prove that the tour itself changes it.
 */
#include "tutorial/onboarding/Tuto_Part2Controller.h"

#include <gtest/gtest.h>

#include "missions/LockedMissionLayer.h"
#include "missions/MainMissionLayer.h"
#include "missions/UI_MapNode.h"
#include "platform/engine/Camera.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/tween/Tweens.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbyLayer.h"
#include "tutorial/Tuto_Arrow.h"
#include "tutorial/Tuto_Templates.h"
#include "tutorial/onboarding/Tuto_Part2TestKit_test.h"
#include "ui/UI_DropUpButton.h"

namespace {

using tutopart2kit::TutoPart2Kit;
using TutoPart2CtlStep = Tuto_Step;

// A screen the tour has no step for.
class TutoPart2CtlOtherLayer : public Layer {
public:
    // Ignores the layer info, so showing this screen exercises only what the tour does for every
    // screen.
    void init(std::shared_ptr<LayerInfo>) override {}
};

// Leaves the mask and the start of the tour to each test. The finger fixture further down does
// both in its SetUp.
class TutoPart2ControllerTest : public TutoPart2Kit {};

TEST_F(TutoPart2ControllerTest, ATourIsMadeOnlyWhileAStepIsOpen) {
    // Complete does not mean that every bit is set: 0xDFB lacks the bits worth 4 and 0x200, so a
    // test for an all-ones mask would go on making tours for a finished player.
    storeTutorial(TutoPart2CtlStep::AllTutorSteps);
    EXPECT_EQ(startTour(), nullptr) << "mask 0xDFB makes no tour";
    // A single cleared checkpoint bit is enough to get a tour.
    storeTutorial(TutoPart2CtlStep::AllTutorSteps & ~TutoPart2CtlStep::Finished_LOCKED_MISSION);
    auto* tour = startTour();
    ASSERT_NE(tour, nullptr);
    // The tour sits at the top of the scene, not under the lobby object.
    EXPECT_EQ(tour->transform()->parent(), nullptr);
    EXPECT_EQ(tour->_lobbySceneController.get(), lobby);
    EXPECT_EQ(tour->_botBarController.get(), bar);
}

TEST_F(TutoPart2ControllerTest, InitInstallsBothHooksReplacingTheShowHandlerAndReadsTheSevenIds) {
    int oldHandlerCalls = 0;
    // onLayerShow is a single function slot that the tour overwrites, while onClick is a list that
    // it joins. That is why one is tested by a silent old handler and the other by its size
    // growing by one.
    LayerController::GetInstance()->onLayerShow = [&](Layer*) { ++oldHandlerCalls; };
    // Raised beforehand so that the false below shows init clearing it. The flag is static and
    // would otherwise carry over from an earlier tour.
    Tuto_Part2Controller::s_isBlockingTouch = true;
    storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE);
    const size_t clicksBefore = UIEventGManager::onClick.size();
    auto* tour = startTour();
    ASSERT_NE(tour, nullptr);
    EXPECT_TRUE(tour->clickHooked());
    EXPECT_EQ(UIEventGManager::onClick.size(), clicksBefore + 1);
    EXPECT_FALSE(Tuto_Part2Controller::s_isBlockingTouch);
    ASSERT_TRUE(tour->_localSettingData);
    EXPECT_NE(tour->_localSettingData, InfoController::GetInstance()->getInstanceInfo<LocalSettingData>(false))
        << "the tour keeps a copy of the settings";
    // All seven expected numbers differ, so two settings keys swapped in the reading code would
    // fail here.
    EXPECT_EQ(std::vector<int>({Tuto_Part2Controller::stage_1, Tuto_Part2Controller::stage_2,
                                Tuto_Part2Controller::stage_3, Tuto_Part2Controller::stage_4,
                                Tuto_Part2Controller::theme_1, Tuto_Part2Controller::theme_2,
                                Tuto_Part2Controller::achievement_id}),
              std::vector<int>({362, 363, 364, 41, 3, 12, 2}));
    show(screen<TutoPart2CtlOtherLayer>());
    EXPECT_EQ(oldHandlerCalls, 0) << "the earlier show handler was replaced";
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
}

TEST_F(TutoPart2ControllerTest, AMissingOrUnreadableIdReadsAsZeroWithOneErrorNamingItsKey) {
    // Covers an absent key, text that is no number, a fraction and a null, which all read as 0,
    // next to a numeric text that is accepted.
    Value ids = defaultIds();
    ids.erase("stage_1");
    ids["stage_2"] = "soon";
    ids["theme_1"] = "12";  // a numeric text is a number
    // A fraction is refused as a whole: 3.5 gives 0 and an error, not 3.
    ids["stage_3"] = 3.5;
    ids["achievement_id"] = nullptr;
    storeSettings(ids);
    storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE);
    auto* tour = startTour();
    ASSERT_NE(tour, nullptr) << "the lobby still starts its tour";
    EXPECT_EQ(Tuto_Part2Controller::stage_1, 0);
    EXPECT_EQ(Tuto_Part2Controller::stage_2, 0);
    EXPECT_EQ(Tuto_Part2Controller::stage_3, 0);
    EXPECT_EQ(Tuto_Part2Controller::achievement_id, 0);
    // The default id is 3, so 12 can only come from parsing the text.
    EXPECT_EQ(Tuto_Part2Controller::theme_1, 12);
    EXPECT_EQ(Tuto_Part2Controller::stage_4, 41);
    for (const char* key : {"\"stage_1\"", "\"stage_2\"", "\"stage_3\"", "\"achievement_id\""})
        EXPECT_EQ(logs.count(std::string("tutorial id ") + key, engine::LogLevel::Error), 1) << key;
    // Four errors in total match the four bad ids, so the numeric text for theme_1 logged none.
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 4) << logs.dump();
    // The lesson's map tests then never match a real map, and the lobby screen still works.
    show(screen<LobbyLayer>());
    EXPECT_EQ(tour->currentDialogPopupTag, "7.1");
}

TEST_F(TutoPart2ControllerTest, DestroyingTheTourClearsTheShowHandlerAndTheClickSubscriptionAndFreesTheBar) {
    storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE);
    const size_t clicksBefore = UIEventGManager::onClick.size();
    auto* tour = startTour();
    ASSERT_NE(tour, nullptr);
    // Locked on purpose: a tour destroyed in the middle of a lesson has to give the bar back, or
    // the player could no longer leave its menus.
    bar->canCancelBtn = false;
    engine::destroy(tour->gameObject());
    // The checks wait for one frame, so the cleanup need not happen inside the destroy call
    // itself.
    step(1);
    // A handler left in this slot would still be called for the next screen, after the tour is
    // gone.
    EXPECT_FALSE(LayerController::GetInstance()->onLayerShow);
    EXPECT_EQ(UIEventGManager::onClick.size(), clicksBefore);
    EXPECT_TRUE(bar->canCancelBtn);
}

TEST_F(TutoPart2ControllerTest, AnyScreenHidesTheFingerAndPanelAndEnablesTheBackKeysBeforeItsStep) {
    storeTutorial(TutoPart2CtlStep::AllTutorSteps & ~TutoPart2CtlStep::Finished_LOCKED_MISSION);
    auto* tour = startTour();
    ASSERT_NE(tour, nullptr);
    tour->showArrowWithBlockTouchPanel("7.1");
    ASSERT_TRUE(fingerShown());
    // Three separate static flags on three classes. All are turned off so that each must be
    // switched back on by the common part of the show handler.
    LobbySceneController::enableBackKey = PopupBaseController::enableBackKey = PopupGManager::enableBackKey = false;
    show(screen<TutoPart2CtlOtherLayer>());
    EXPECT_FALSE(fingerShown());
    EXPECT_EQ(panelName(tour), "");
    EXPECT_TRUE(keys(true, true, true));
    // The missions screen's own step runs after the common part and turns the lobby key off.
    storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE);
    auto* missions = screen<MainMissionLayer>();
    show(missions);
    // The first value is the lobby key. It is off only because the step runs after the common part
    // has enabled all three; in the reverse order it would read true.
    EXPECT_TRUE(keys(false, true, true));
    EXPECT_EQ(tour->_currentShowingLayer.get(), missions);
    EXPECT_TRUE(fingerShown());
}

TEST_F(TutoPart2ControllerTest, TheClassOrderPicksTheStepOfTheScreensOwnClass) {
    storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE);
    auto* tour = startTour();
    ASSERT_NE(tour, nullptr);
    // The locked-missions screen shares the missions screens' base but not the first stage's step.
    auto* locked = screen<LockedMissionLayer>();
    // Picking the step by the shared base class would run the first stage's step here too, show
    // its finger and write the progress setting.
    show(locked);
    EXPECT_FALSE(fingerShown());
    EXPECT_TRUE(setting("tuto_stage_progress").empty());
    show(screen<MainMissionLayer>());
    // The same mask and tour now write the setting, so the empty value above came from the class
    // of the screen and not from the checkpoints.
    EXPECT_EQ(setting("tuto_stage_progress"), "7");
}

TEST_F(TutoPart2ControllerTest, OneClickRunsABottomBarStepAndAScreenStepTogether) {
    storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE);
    auto* tour = startTour();
    ASSERT_NE(tour, nullptr);
    show(screen<MainMissionLayer>());
    // The battle button carries a map node too: the bar's pass and the screen's pass both run.
    bar->battleBtn->addComponent<UI_MapNode>();
    // One click goes to both passes. Checking an effect of each, the touch block from the bar and
    // the hidden finger from the screen, shows that a match in the first pass does not end the
    // handling.
    click(bar->battleBtn);
    EXPECT_TRUE(Tuto_Part2Controller::s_isBlockingTouch) << "the bar's step ran";
    EXPECT_FALSE(fingerShown()) << "the map-node step hid the finger afterwards";
    EXPECT_EQ(panelName(tour), "");
}

TEST_F(TutoPart2ControllerTest, AClickOnAnotherControlChangesNothing) {
    storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE);
    auto* tour = startTour();
    ASSERT_NE(tour, nullptr);
    show(screen<MainMissionLayer>());
    // The state is recorded after the lesson has put up its finger and panel, so the comparisons
    // below have something to lose.
    const std::string panel = panelName(tour);
    const engine::Vector3 at = fingerAt();
    const std::string dialogTag = tour->currentDialogPopupTag;
    // With no panel the later comparison of names would hold trivially.
    ASSERT_FALSE(panel.empty());
    click(engine::GameObject::create("Elsewhere", uiRoot->transform()));
    click(bar->friendBtn);
    EXPECT_EQ(panelName(tour), panel);
    EXPECT_TRUE(fingerShown());
    EXPECT_EQ(fingerAt(), at);
    EXPECT_EQ(tour->currentDialogPopupTag, dialogTag);
    EXPECT_FALSE(Tuto_Part2Controller::s_isBlockingTouch);
    EXPECT_TRUE(bar->canCancelBtn);
    // Still the keys as the missions step left them. A click must not repeat the common part of a
    // screen show, which would turn the lobby key on again.
    EXPECT_TRUE(keys(false, true, true));
}

// ---------------------------------------------------------------- finger and panel

class TutoPart2ControllerFingerTest : public TutoPart2Kit {
protected:
    // The kit has to be set up before the mask is stored and the tour started. If the assertion
    // fails, googletest skips the test body, so the tests can use the tour without a null check.
    void SetUp() override {
        TutoPart2Kit::SetUp();
        storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE);
        tour = startTour();
        ASSERT_NE(tour, nullptr);
    }
    Tuto_Part2Controller* tour = nullptr;
};

TEST_F(TutoPart2ControllerFingerTest, OnlyTheThreeHeroTagsBringANewFingerAndTheOldOneStaysHidden) {
    tour->showArrowWithBlockTouchPanel("8");
    gui::UIWidget* first = finger();
    ASSERT_NE(first, nullptr);
    struct Case {
        const char* tag;
        bool fresh;
    };
    // The neighbours 8.4.1 and 8.4 show that the whole tag counts and not its beginning. Starting
    // from the finger of tag 8, the list ends with four fingers in the scene, one of them active.
    const Case cases[] = {{"8.1.1", false}, {"8.3", true}, {"8.4.1", false}, {"8.4", true},
                          {"8.2", false},   {"8.5", true}, {"11.4", false}};
    gui::UIWidget* previous = first;
    // Kept beside the raw pointer because a Ref can tell whether its object still exists, which a
    // raw pointer cannot.
    engine::Ref<gui::UIWidget> previousRef(first);
    for (const auto& c : cases) {
        tour->showArrowWithBlockTouchPanel(c.tag);
        gui::UIWidget* now = finger();
        ASSERT_NE(now, nullptr) << c.tag;
        EXPECT_TRUE(now->gameObject()->activeSelf()) << c.tag;
        if (c.fresh) {
            EXPECT_NE(now, previous) << c.tag;
            ASSERT_TRUE(previousRef) << "the earlier finger stays in the scene";
            EXPECT_FALSE(previousRef->gameObject()->activeSelf()) << c.tag;
        } else {
            EXPECT_EQ(now, previous) << c.tag;
        }
        previous = now;
        previousRef = engine::Ref<gui::UIWidget>(now);
    }
}

TEST_F(TutoPart2ControllerFingerTest, PoseAndMotionFollowTheTag) {
    struct Case {
        const char* tag;
        engine::Vector3 at;
        float spriteZ;
        const std::string& image;
    };
    // The pointing finger keeps the tour's turn while it bobs.
    const Case cases[] = {{"7.2.2", {5, 477, 0}, 90, Tuto_Arrow::fingerPoint},
                          {"6.2.1", {260, -302, 0}, 0, Tuto_Arrow::fingerNormal},
                          {"7.1", {-205, -755, 0}, 90, Tuto_Arrow::fingerNormal},
                          {"15.4", {322, -329, 0}, 90, Tuto_Arrow::fingerNormal},
                          {"11.2.3", {-172, -402, 0}, 0, Tuto_Arrow::fingerOnClick}};
    // The finger is not reset between cases, so each tag must also undo the last one's pose: 7.2.2
    // leaves the sprite turned by 90 degrees and 6.2.1 must bring it back to 0.
    for (const auto& c : cases) {
        tour->showArrowWithBlockTouchPanel(c.tag);
        ASSERT_TRUE(fingerShown()) << c.tag;
        EXPECT_EQ(fingerAt(), c.at) << c.tag;
        auto* follow = finger()->gameObject()->getComponent<gui::UIFollowTarget>();
        ASSERT_NE(follow, nullptr);
        // An enabled follower would move the finger to its target and override the position set
        // for the tag.
        EXPECT_FALSE(follow->enabled()) << c.tag;
        gui::UISprite* s = fingerSprite();
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->transform()->localEulerAngles().z, c.spriteZ, 1e-3) << c.tag;
        EXPECT_EQ(s->spriteName(), c.image) << c.tag;
    }
}

TEST_F(TutoPart2ControllerFingerTest, TheDragLoopRepeatsTheDragUntilAnotherTagIsShown) {
    tour->showArrowWithBlockTouchPanel("11.2.3");
    EXPECT_EQ(panelName(tour), "Tuto_ArrowPanel_11_2_3");
    const engine::Vector3 from(-172, -402, 0), to(318, -60, 0);
    // Time adds up over the steps: 35 x 0.02 = 0.7 s, then 1.2 s, 1.44 s and 2.35 s. Adding or
    // changing a step shifts all the checks after it.
    step(35, 0.02f);  // 0.7 s: the first move (in place) and its rest
    EXPECT_NEAR(glm::distance(fingerAt(), from), 0, 1e-2);
    step(25, 0.02f);  // 1.2 s: the second move has ended
    EXPECT_NEAR(glm::distance(fingerAt(), to), 0, 1e-2);
    step(12, 0.02f);  // 1.44 s: the round starts again from the first point
    EXPECT_NEAR(glm::distance(fingerAt(), from), 0, 1e-2);
    // One long frame of 0.91 s crosses several stages of the loop, so the loop must carry leftover
    // time from one stage to the next. The expected middle is (73, -231).
    step(1, 0.91f);  // 2.35 s: half way through the second move of the second round
    EXPECT_NEAR(glm::distance(fingerAt(), (from + to) * 0.5f), 0, 1e-1);
    tour->showArrowWithBlockTouchPanel("11.4");
    // Two seconds is longer than a whole round of the drag, so a loop still running would have
    // moved the finger away.
    step(100, 0.02f);
    EXPECT_EQ(fingerAt(), engine::Vector3(-280, -608, 0)) << "the loop ended with the next tag";
}

TEST_F(TutoPart2ControllerFingerTest, TheLockedMissionFingerStandsAtForty150AboveTheGivenY) {
    // Only the y of the vector counts for this tag: 210 + 150 = 360 and -90 + 150 = 60, while x
    // stays 40 for both -333 and 500.
    tour->showArrow("14.2", engine::Vector3(-333, 210, 0));
    EXPECT_EQ(fingerAt(), engine::Vector3(40, 360, 0));
    tour->showArrow("14.2", engine::Vector3(500, -90, 0));
    EXPECT_EQ(fingerAt(), engine::Vector3(40, 60, 0));
}

TEST_F(TutoPart2ControllerFingerTest, APanelFadesInOverEightTenthsAndTheNextReplacesItAtOnce) {
    tour->spawnTutoBlockTouchPanel("7.1");
    engine::Transform* first = tour->_blockTouchPanelTrans.get();
    ASSERT_NE(first, nullptr);
    // The dots of the tag become underscores in the template name. The first part of the name
    // varies, as the drag lesson's Tuto_ArrowPanel_11_2_3 shows, so it has to come from the step
    // table.
    EXPECT_EQ(first->gameObject()->name(), "Tuto_BlockTouchPanel_7_1");
    EXPECT_EQ(first->parent(), uiRoot->transform());
    auto* rect = first->gameObject()->getComponent<gui::UIRect>();
    ASSERT_NE(rect, nullptr);
    // Read before any frame has passed: the panel must start transparent, or it would flash at
    // full strength first.
    EXPECT_FLOAT_EQ(rect->alpha(), 0);
    // 20 x 0.02 = 0.4 s is half of the 0.8 s fade, hence alpha 0.5; the same again completes it.
    step(20, 0.02f);
    EXPECT_NEAR(rect->alpha(), 0.5f, 0.01f);
    step(20, 0.02f);
    EXPECT_FLOAT_EQ(rect->alpha(), 1);
    engine::Ref<engine::Transform> firstRef(first);
    tour->spawnTutoBlockTouchPanel("8.6");
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_8_6");
    // No frame passes between the new panel and this check. Either outcome is accepted for the old
    // one, gone or merely inactive, since a pool may keep the object.
    EXPECT_FALSE(firstRef && firstRef->gameObject()->activeSelf()) << "the first panel went back to its pool at once";
    EXPECT_FALSE(fingerShown()) << "a panel-only tag shows no finger";
}

TEST_F(TutoPart2ControllerFingerTest, ATagWithoutARowShowsNoPanelAndTheFingerAtTheOrigin) {
    // Puts up a panel and a finger at (-205, -755) first, so the unknown tag must both remove the
    // old panel and move the finger to the origin.
    tour->showArrowWithBlockTouchPanel("7.1");
    tour->showArrowWithBlockTouchPanel("9.9.9");
    EXPECT_EQ(panelName(tour), "");
    EXPECT_TRUE(fingerShown());
    EXPECT_EQ(fingerAt(), engine::Vector3(0, 0, 0));
    // A single call with an unknown tag logs the warning twice, so the expected count is two.
    EXPECT_EQ(logs.count("\"9.9.9\" has no row", engine::LogLevel::Warning), 2) << logs.dump();
}

// The content lacks one panel.
class TutoPart2ControllerNoPanelTest : public TutoPart2ControllerFingerTest {
protected:
    // Registers every panel of the step table except one. Tag 13.1 thus keeps its row but has no
    // template, unlike a tag that has no row.
    void registerTourTemplates() override {
        Tuto_Templates::registerTemplates();
        for (const auto& name : Tuto_Part2Controller::panelTemplateNames())
            if (name != "Tuto_BlockTouchPanel_13_1") Tuto_Templates::registerPanelTemplate(name);
    }
};

TEST_F(TutoPart2ControllerNoPanelTest, AMissingPanelTemplateIsLoggedAndTheFingerStillShows) {
    tour->showArrowWithBlockTouchPanel("13.1");
    EXPECT_EQ(panelName(tour), "");
    EXPECT_TRUE(logs.contains("no panel template \"Tuto_BlockTouchPanel_13_1\"", engine::LogLevel::Error));
    EXPECT_TRUE(fingerShown());
    // The finger's place comes from the row, so it is right even without a panel. A tag without a
    // row would put it at the origin.
    EXPECT_EQ(fingerAt(), engine::Vector3(472, 485, 0));
}

// ---------------------------------------------------------------- dialogs

TEST_F(TutoPart2ControllerFingerTest, TheShortFormSpeaksFromTheLeftAndTheListFormGivesEachSpeakerItsSide) {
    tour->showDialog(true, {"one", "two"}, {DialogData::Emotion::Happy, DialogData::Emotion::None}, "x.1",
                     DialogData::Position::P_3, false);
    ASSERT_TRUE(tour->lastDialog());
    EXPECT_EQ(tour->currentDialogPopupTag, "x.1");
    EXPECT_EQ(tour->lastDialog()->popupName, PopupName::POPUP_DIALOG);
    EXPECT_FALSE(tour->lastDialog()->enableSkipBtn);
    // The tour has several base classes, so its PopupCallBack part may have another address than
    // the object. The cast gives the address that the dialog holds.
    EXPECT_EQ(tour->lastDialog()->callBack.get(), static_cast<PopupCallBack*>(tour));
    // lastDialog returns the dialog that was asked for even when the queue did not show it, which
    // lets the checks read its content without a popup on screen.
    EXPECT_FALSE(tour->lastDialogShown()) << "the queue is off in these tests";
    // Both sentences belong to one entry, as one speaker says them in a row.
    ASSERT_EQ(tour->lastDialog()->dialogDataList.size(), 1u);
    const auto& e = *tour->lastDialog()->dialogDataList[0];
    EXPECT_EQ(e.assetKey, QB_Setting::gachaNPC_assetKey);
    EXPECT_EQ(e.real_Direction, DialogData::Direction::Left);
    EXPECT_EQ(e.real_Position, DialogData::Position::P_3);
    EXPECT_FALSE(e.backgroundDim);
    EXPECT_EQ(e.sentenceList, (std::vector<std::string>{"one", "two"}));

    struct Case {
        bool isGaCha;
        DialogData::Direction side;
        const std::string& model;
    };
    // In the list form this flag picks the side as well as the model: true stands on the right,
    // false on the left. The short form above put the same true speaker on the left.
    for (const Case& c : {Case{true, DialogData::Direction::Right, QB_Setting::gachaNPC_assetKey},
                          Case{false, DialogData::Direction::Left, QB_Setting::goddessNPC_assetKey}}) {
        // Declared inside the loop so that it is empty on each pass and must be filled by the
        // call.
        std::shared_ptr<DialogData> d;
        tour->addDialogToDataList(c.isGaCha, {"s"}, {DialogData::Emotion::Sweat}, "ignored", d,
                                  DialogData::Position::P_3, true);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->real_Direction, c.side);
        EXPECT_EQ(d->assetKey, c.model);
        EXPECT_TRUE(d->backgroundDim);
        EXPECT_EQ(d->real_Position, DialogData::Position::P_3);
    }
}

TEST_F(TutoPart2ControllerFingerTest, EachFollowUpTagShowsItsArrowAndPanel) {
    for (const char* tag : {"7.1", "6.1", "8", "7.2", "7.2.1"}) {
        // Clears what the previous tag put up, so the finger seen after closing belongs to this
        // tag.
        tour->hideArrowWithBlockTouchPanel();
        tour->showDialog(true, Tuto_Part2Controller::sentences({1}), {DialogData::Emotion::None}, tag,
                         DialogData::Position::P_3, true);
        // Nothing may point while the dialog is open; the finger and panel come only once it is
        // closed.
        EXPECT_FALSE(fingerShown()) << tag;
        closeDialog(tour);
        // The expected panel and place are read from the step table. This test pins which tags
        // have a follow-up, and stays valid when a row's numbers change.
        const auto* row = Tuto_Part2Controller::stepRow(tag);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(panelName(tour), row->panelTemplate) << tag;
        EXPECT_EQ(fingerAt(), engine::Vector3(row->x, row->y, 0)) << tag;
    }
    // A tag without a follow-up does nothing.
    tour->hideArrowWithBlockTouchPanel();
    // Tag 7.2.2 does have a row, as the pose test uses it. Having a row is therefore not enough to
    // get a follow-up after a dialog.
    tour->showDialog(true, {"s"}, {DialogData::Emotion::None}, "7.2.2", DialogData::Position::P_3, true);
    closeDialog(tour);
    EXPECT_FALSE(fingerShown());
    EXPECT_EQ(panelName(tour), "");
}

// ---------------------------------------------------------------- saving a step

TEST_F(TutoPart2ControllerTest, ASaveStoresAndSendsTheWholeMaskAndKeepsABitStoredMeanwhile) {
    storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE);
    auto* tour = startTour();
    ASSERT_NE(tour, nullptr);
    ASSERT_EQ(tour->_tutoData->tutor_step, 3);
    // The summon screen stores its checkpoint after the tour read its copy.
    storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE | TutoPart2CtlStep::Finished_FIRST_DRAW);
    // The tour's own copy still holds 3 at this point. Adding the new bit to that copy would drop
    // the first-draw bit; starting from the stored model keeps it, and the two bits add 24 to make
    // 27.
    tour->saveStep(TutoPart2CtlStep::Finished_LEVEL_UP);
    EXPECT_EQ(stored()->tutor_step, 27);
    EXPECT_EQ(tour->_tutoData->tutor_step, 27);
    ASSERT_TRUE(saved(1)) << logs.dump();
    // The request carries the full mask and not just the new bit, and it is sent once.
    EXPECT_EQ(sentMasks(), std::vector<std::string>{"27"});
    auto reqs = server->requests();
    ASSERT_FALSE(reqs.empty());
    EXPECT_TRUE(reqs.back().accepted);
}

TEST_F(TutoPart2ControllerTest, OnlyTheBonusClaimsSaveReturnsToTheLobbyOneSecondAfterItsReply) {
    int lobbyClicks = 0;
    bar->lobbyBtnClickCallback = [&] { ++lobbyClicks; };
    storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE);
    auto* tour = startTour();
    ASSERT_NE(tour, nullptr);
    tour->saveStep(TutoPart2CtlStep::Finished_LEVEL_UP);
    ASSERT_TRUE(saved(1));
    // 60 x 0.05 = 3 s, well past the one-second delay, so a return set off by this save would have
    // been counted.
    step(60, 0.05f);
    EXPECT_EQ(lobbyClicks, 0) << "an ordinary save does not return";
    bar->canCancelBtn = false;
    tour->spawnTutoBlockTouchPanel("7.4.1");
    // Lowering the guard sets up the state of a pending claim. The reply raises it again, which is
    // the moment from which the second is measured.
    tour->_backedToLobbyScene_5 = false;
    tour->saveStep(TutoPart2CtlStep::Finished_STAGE_BATTLE);
    ASSERT_TRUE(pump([&] { return tour->_backedToLobbyScene_5; })) << "the reply raised the guard";
    // The reply alone must not leave the screen; the panel also stays up so that taps remain
    // blocked during the wait.
    EXPECT_EQ(lobbyClicks, 0);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_4_1");
    step(10, 0.09f);
    EXPECT_EQ(lobbyClicks, 0) << "0.9 s after the reply";
    // 0.9 + 0.15 = 1.05 s, just past the delay.
    step(3, 0.05f);
    EXPECT_EQ(lobbyClicks, 1);
    EXPECT_EQ(panelName(tour), "");
    // The return also releases the locks of the lesson: the panel is gone, the bar can be
    // cancelled and all back keys work.
    EXPECT_TRUE(bar->canCancelBtn);
    EXPECT_TRUE(keys(true, true, true));
    // The guard is up again, so a further save with a good reply must not bring a second return.
    tour->saveStep(TutoPart2CtlStep::Finished_HERO_MERGE);
    ASSERT_TRUE(saved(3));
    step(60, 0.05f);
    EXPECT_EQ(lobbyClicks, 1) << "once";
}

TEST_F(TutoPart2ControllerTest, ARefusedSaveKeepsTheLocalBit) {
    // Two refusals are queued, so the repeated request is refused as well as the first.
    server->replySequence("u/c", {qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "[[popup_busy]]")),
                                  qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "[[popup_busy]]"))});
    quickRetry = true;
    QB_Setting::APP_SERVER_RETRY_DELAY = 0.1f;
    storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE);
    auto* tour = startTour();
    ASSERT_NE(tour, nullptr);
    tour->saveStep(TutoPart2CtlStep::Finished_HERO_MERGE);
    // The second request shows that the first refusal has been dealt with, so the checks below see
    // the state after a failure and not just before the reply.
    ASSERT_TRUE(pump([&] { return server->requestCount("u/c") >= 2; }));
    // The bit is stored locally whatever the server answers and is not rolled back. Both the
    // stored model and the tour's copy keep it, so the player does not repeat the lesson.
    EXPECT_TRUE(stored()->IsFinishedTutor(TutoPart2CtlStep::Finished_HERO_MERGE));
    EXPECT_TRUE(tour->_tutoData->IsFinishedTutor(TutoPart2CtlStep::Finished_HERO_MERGE));
}

// ---------------------------------------------------------------- tips

TEST_F(TutoPart2ControllerTest, WithoutATipsPopupTheLockedMissionDialogFollowsAtOnce) {
    storeTutorial(TutoPart2CtlStep::Finished_DEMO | TutoPart2CtlStep::Finished_BATTLE);
    auto* tour = startTour();
    ASSERT_NE(tour, nullptr);
    // Drops the events sent while the tour was starting, so the single event counted below belongs
    // to the tip.
    GoogleAnalyticsGManager::clearSentEvents();
    tour->showTips(17);
    auto events = GoogleAnalyticsGManager::sentEvents();
    // Must be fatal, because the next lines index the first event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, "Click");
    EXPECT_EQ(events[0].label, "Locked Mission Tips");
    EXPECT_EQ(events[0].category, "Tips");
    // With no popup there is no closing to wait for, so showTips has to go on to the dialog itself
    // or the lesson would stop here. The event is sent even though the tip is skipped.
    EXPECT_EQ(tour->currentDialogPopupTag, "14.1");
    EXPECT_TRUE(logs.contains("tip 17 is skipped", engine::LogLevel::Warning));
}

}  // namespace
