// The lobby table, the bottom bar, the first stage's lesson and the first summon's lesson of
// the guided tour, on the real screens and bottom bar.
#include <gtest/gtest.h>

#include "foundation/Map.h"
#include "foundation/Theme.h"
#include "missions/MainMissionLayer.h"
#include "missions/MissionBonusPopupController.h"
#include "missions/MissionDetailLayer.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_MissionBonusNode.h"
#include "missions/UI_ThemeNode.h"
#include "net/MissionAchievement.h"
#include "platform/engine/Camera.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIScrollView.h"
#include "shell/LobbyLayer.h"
#include "shop/summon/HeroSummonController.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/summon/HeroSummonPopupController.h"
#include "shop/summon/HeroSummonSpecialController.h"
#include "social/FriendDetailLayer.h"
#include "tutorial/Tuto_Arrow.h"
#include "tutorial/onboarding/Tuto_Part2TestKit_test.h"
#include "ui/GeneralPopupController.h"
#include "ui/UI_DropUpButton.h"

namespace {

using tutopart2kit::TutoPart2Kit;
using tutopart2kit::TutoPart2KitPlainLayer;
using TutoTourFirstStep = Tuto_Step;
using TutoTourFirstEmotion = DialogData::Emotion;

// Shared fixture for the lobby, stage and summon tests. It turns both the dialog on screen and the
// expected dialog into plain strings of one format, so a mismatch prints readably.
class TutoTourFirstKit : public TutoPart2Kit {
protected:
    // The mask is stored before the tour starts, so the tour begins from it. A null tour is
    // reported with EXPECT because gtest's ASSERT macros can't be used in a function that returns
    // a value.
    Tuto_Part2Controller* begin(int32_t mask) {
        storeTutorial(mask);
        tour = startTour();
        EXPECT_NE(tour, nullptr);
        return tour;
    }
    // The dialog's speakers (g guide, d goddess), sides and sentence keys in one line each.
    std::vector<std::string> dialogLines() const {
        // Without a tour or a dialog the result is an empty list, so a comparison fails with a
        // readable difference.
        std::vector<std::string> out;
        if (!tour || !tour->lastDialog()) return out;
        for (const auto& e : tour->lastDialog()->dialogDataList) {
            // Just two speakers are told apart: an asset key other than the gacha NPC's counts as
            // "d". In the same way a direction other than Left counts as "R".
            std::string line = e->assetKey == QB_Setting::gachaNPC_assetKey ? "g" : "d";
            line += e->real_Direction == DialogData::Direction::Left ? "L" : "R";
            for (size_t i = 0; i < e->sentenceList.size(); ++i) {
                line += " " + e->sentenceList[i];
                // A sentence with no matching emotion is written as -1, so a list that is too
                // short shows up in the comparison and is not read past its end.
                line += ":" + std::to_string(i < e->emotionList.size() ? static_cast<int>(e->emotionList[i]) : -1);
            }
            out.push_back(line);
        }
        return out;
    }
    // Asks the controller for the sentence key of a number, so the tests don't depend on how keys
    // are spelled.
    static std::string key(int n) { return Tuto_Part2Controller::sentences({n})[0]; }
    // Builds an expected entry in exactly the format of dialogLines(): {{73, Happy}} for "gL"
    // becomes "gL ", then key(73), a colon and Happy's number. A change to one format has to be
    // made in the other too.
    static std::string line(const char* who, std::initializer_list<std::pair<int, TutoTourFirstEmotion>> ks) {
        std::string l = who;
        for (const auto& [k, e] : ks) l += " " + key(k) + ":" + std::to_string(static_cast<int>(e));
        return l;
    }
    // Null at the start of each test, since gtest makes a new fixture for each. The table tests
    // start the tour in their first row and keep it for the rest.
    Tuto_Part2Controller* tour = nullptr;
};

// ---------------------------------------------------------------- lobby table

class TutoTourLobbyTest : public TutoTourFirstKit {};

// Runs one tour through the rows by storing a new mask and showing a new lobby each time. Whatever
// a row could leave behind is reset or compared with its earlier value.
TEST_F(TutoTourLobbyTest, MasksTriedInTurnPickRowsOneToSeven) {
    struct Case {
        const char* name;
        int32_t mask;
        // Written to the map completion record of map 362, which is kept apart from the mask.
        bool stage1Done;
        std::string dialogTag;  // empty: none
        // Left empty when a row has a dialog but its text isn't checked here; row 1's text has a
        // test of its own.
        std::vector<std::string> lines;
        std::string panel;  // after the dialog closed, or at once without one
    };
    const int32_t b = TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE;
    // Row 1 and row 6 have the same mask and differ just in stage1Done: with the stage open there
    // is a dialog first, with it done the panel comes at once. Before the battle the panel also
    // comes at once, though the stage is still open.
    const Case cases[] = {
        {"row 1", b, false, "7.1", {}, "Tuto_BlockTouchPanel_7_1"},
        {"row 2", b | TutoTourFirstStep::Finished_STAGE_BATTLE, true, "6.1",
         {line("dL", {{157, TutoTourFirstEmotion::None}, {158, TutoTourFirstEmotion::None}})}, "Tuto_BlockTouchPanel_6_1"},
        {"row 3", b | TutoTourFirstStep::Finished_STAGE_BATTLE | TutoTourFirstStep::Finished_FIRST_DRAW, true, "8",
         {line("gL", {{73, TutoTourFirstEmotion::Happy}})}, "Tuto_BlockTouchPanel_8"},
        {"row 4", b | TutoTourFirstStep::Finished_STAGE_BATTLE | TutoTourFirstStep::Finished_FIRST_DRAW | TutoTourFirstStep::Finished_LEVEL_UP, true, "8",
         {line("gL", {{221, TutoTourFirstEmotion::Happy}})}, "Tuto_BlockTouchPanel_8"},
        {"row 5", b | TutoTourFirstStep::Finished_STAGE_BATTLE | TutoTourFirstStep::Finished_FIRST_DRAW | TutoTourFirstStep::Finished_LEVEL_UP | TutoTourFirstStep::Finished_HERO_MERGE,
         true, "8", {line("dL", {{167, TutoTourFirstEmotion::Happy}})}, "Tuto_BlockTouchPanel_8"},
        {"row 6", b, true, "", {}, "Tuto_BlockTouchPanel_7_1"},
        {"row 6 before the battle", TutoTourFirstStep::Finished_DEMO, false, "", {}, "Tuto_BlockTouchPanel_7_1"},
        {"row 7", TutoTourFirstStep::AllTutorSteps & ~TutoTourFirstStep::Finished_LOCKED_MISSION, true, "", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved for false as well as true, because row 6 leaves true behind and the row after it
        // needs false.
        UserDefaultGManager::GetInstance()->Save(c.stage1Done, "362", UserDefaultFileType::MapCompletion);
        storeTutorial(c.mask);
        if (!tour) tour = startTour();
        ASSERT_NE(tour, nullptr);
        // Rows 3 to 5 all expect tag "8", so a tag left by the row before would otherwise pass the
        // check.
        tour->currentDialogPopupTag.clear();
        // The dialog is compared by identity, since its tag alone can't tell a new dialog from the
        // previous row's.
        auto before = tour->lastDialog();
        show(screen<LobbyLayer>());
        if (c.dialogTag.empty()) {
            EXPECT_EQ(tour->lastDialog(), before) << "no dialog";
            // With no dialog to close, the panel has to be there as soon as the lobby is showing.
            // Row 7 expects none at all.
            EXPECT_EQ(panelName(tour), c.panel);
            continue;
        }
        EXPECT_NE(tour->lastDialog(), before);
        EXPECT_EQ(tour->currentDialogPopupTag, c.dialogTag);
        if (!c.lines.empty()) {
            EXPECT_EQ(dialogLines(), c.lines);
        }
        EXPECT_EQ(panelName(tour), "") << "the dialog comes first";
        closeDialog(tour);
        EXPECT_EQ(panelName(tour), c.panel);
        EXPECT_TRUE(fingerShown());
    }
}

// Checks row 1 in full: the recorded step, the back keys, all the dialog's entries, and then the
// panel with its finger.
TEST_F(TutoTourLobbyTest, RowOneRecordsStep13TurnsTheLobbyKeyOffAndShowsTheFourEntries) {
    begin(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE);
    show(screen<LobbyLayer>());
    // The whole list is compared, so this also shows that nothing else was recorded since the
    // start.
    EXPECT_EQ(funnel(), std::vector<int32_t>{13});
    EXPECT_TRUE(keys(false, true, true));
    EXPECT_EQ(tour->currentDialogPopupTag, "7.1");
    // The order inside an entry counts too: 126 is spoken before 124.
    EXPECT_EQ(dialogLines(), (std::vector<std::string>{
                                 line("dL", {{123, TutoTourFirstEmotion::Question}, {126, TutoTourFirstEmotion::None}, {124, TutoTourFirstEmotion::None},
                                             {171, TutoTourFirstEmotion::Happy}, {172, TutoTourFirstEmotion::None}}),
                                 line("gR", {{173, TutoTourFirstEmotion::None}}), line("dL", {{174, TutoTourFirstEmotion::Angry}}),
                                 line("gR", {{175, TutoTourFirstEmotion::Sweat}})}));
    // The dimming and the position are not part of the dialogLines() strings, so they are checked
    // separately on each entry.
    for (const auto& e : tour->lastDialog()->dialogDataList) {
        EXPECT_TRUE(e->backgroundDim);
        EXPECT_EQ(e->real_Position, DialogData::Position::P_3);
    }
    closeDialog(tour);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_1");
    EXPECT_EQ(fingerAt(), engine::Vector3(-205, -755, 0));
}

// Row 1 depends on the first stage's completion record and not on having been shown before, so it
// returns at each showing until that record is set.
TEST_F(TutoTourLobbyTest, EveryLobbyShowingRepeatsRowOneWhileTheFirstStageIsOpen) {
    begin(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE);
    auto* home = screen<LobbyLayer>();
    show(home);
    auto first = tour->lastDialog();
    closeDialog(tour);
    // The same screen object is shown again, so the repeat comes from the showing and not from a
    // new lobby.
    show(home);
    // The tag is 7.1 both times; a different dialog object is what proves the repeat.
    EXPECT_NE(tour->lastDialog(), first);
    EXPECT_EQ(tour->currentDialogPopupTag, "7.1");
    EXPECT_EQ(panelName(tour), "");
    // Just the completion record changes here. The mask stays as it was, which is what separates
    // row 6 from row 1.
    completeMap(362);
    auto second = tour->lastDialog();
    show(home);
    EXPECT_EQ(tour->lastDialog(), second) << "once stage_1 is completed, row 6 shows the panel at once";
    // The second dialog was never closed, so this panel comes from the new showing and not from a
    // dialog's closing.
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_1");
}

// ---------------------------------------------------------------- bottom bar

TEST_F(TutoTourLobbyTest, TheBattleButtonStepRunsWhenTheMaskIsExactly11EvenWithStage2Completed) {
    completeMap(363);
    struct Case {
        int32_t mask;
        bool runs;
    };
    // The first mask adds up to 11. The second lacks one of its bits and the third has one more,
    // so neither a part of the mask nor a larger mask passes for it.
    const Case cases[] = {{TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE | TutoTourFirstStep::Finished_FIRST_DRAW, true},
                          {TutoTourFirstStep::Finished_BATTLE | TutoTourFirstStep::Finished_FIRST_DRAW, false},
                          {TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE | TutoTourFirstStep::Finished_FIRST_DRAW | TutoTourFirstStep::Finished_LEVEL_UP, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // The flag is static and the first row sets it, so without this reset the later rows would
        // read true.
        Tuto_Part2Controller::s_isBlockingTouch = false;
        storeTutorial(c.mask);
        if (!tour) tour = startTour();
        // Takes down the panel of the row before, so that an empty name means this click showed
        // none.
        tour->hideArrowWithBlockTouchPanel();
        // A plain layer is used because showing the lobby can bring up a dialog or panel of its
        // own.
        show(screen<TutoPart2KitPlainLayer>());
        // The tour was started with the first row's mask, so its copy of the save is replaced with
        // the one just stored.
        tour->_tutoData = stored();
        click(bar->battleBtn);
        EXPECT_EQ(Tuto_Part2Controller::s_isBlockingTouch, c.runs);
        EXPECT_EQ(panelName(tour), c.runs ? "Tuto_BlockTouchPanel_7_1_0" : "");
    }
}

// The battle button blocks touch and adds a one-time hook to the missions menu. When the menu has
// opened, the hook turns the lobby key off and removes itself; the block lasts until the mission
// button is clicked.
TEST_F(TutoTourLobbyTest, TheMissionsMenuBlocksTouchUntilTheMissionButtonAndOpensWithTheLobbyKeyOff) {
    begin(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE);
    UI_DropUpButton* missions = bar->dropUpButtonList[3].get();
    ASSERT_NE(missions, nullptr);
    // Counted before the click, so the checks hold however many hooks the menu already has.
    const size_t hooks = missions->toggleShowCompleteCallBack.size();
    click(bar->battleBtn);
    EXPECT_TRUE(Tuto_Part2Controller::s_isBlockingTouch);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_1_0");
    EXPECT_EQ(missions->toggleShowCompleteCallBack.size(), hooks + 1);
    // Called by hand in place of the menu's own opening, so the hook can be checked without
    // waiting for the animation.
    missions->toggleShowCompleteCallBack(missions);
    EXPECT_EQ(missions->toggleShowCompleteCallBack.size(), hooks) << "the handler removed itself";
    EXPECT_TRUE(keys(false, true, true));
    // The bar ignores a tap outside its menus meanwhile.
    bar->dropUpButtonList[3]->show();
    // Gives the menu time to finish opening before the closing is tried.
    step(30);
    bar->onCloseAllBtnPanels(nullptr);
    step(30);
    EXPECT_TRUE(missions->isShowing());
    click(bar->mainMissionBtn);
    // The mission button ends the block; neither the opened menu nor the attempt to close it did.
    EXPECT_FALSE(Tuto_Part2Controller::s_isBlockingTouch);
}

// Between the click and the end of the menu's opening the lobby takes no input. After that the
// input returns, but the bar still can't be cancelled and the lobby key is off.
TEST_F(TutoTourLobbyTest, TheHeroButtonLocksTheLobbyUntilTheHeroesMenuHasOpened) {
    // The lobby is given its own UI camera, whose useTouch flag shows whether input is on.
    auto* camera = engine::GameObject::create("UICamera", lobby->transform())->addComponent<gui::UICamera>();
    lobby->uiCamera = engine::Ref<gui::UICamera>(camera);
    // Unlike the b in the first table, this one includes the first stage's battle.
    const int32_t b = TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE | TutoTourFirstStep::Finished_STAGE_BATTLE;
    struct Case {
        int32_t mask;
        const char* panel;
    };
    // Each further finished lesson moves the button on to the next one's panel: 8_1_1 after the
    // draw, 15 after the level-up, 13 after the merge.
    const Case cases[] = {{b | TutoTourFirstStep::Finished_FIRST_DRAW, "Tuto_BlockTouchPanel_8_1_1"},
                          {b | TutoTourFirstStep::Finished_FIRST_DRAW | TutoTourFirstStep::Finished_LEVEL_UP, "Tuto_BlockTouchPanel_15"},
                          {b | TutoTourFirstStep::Finished_FIRST_DRAW | TutoTourFirstStep::Finished_LEVEL_UP | TutoTourFirstStep::Finished_HERO_MERGE,
                           "Tuto_BlockTouchPanel_13"}};
    UI_DropUpButton* heroes = bar->dropUpButtonList[0].get();
    ASSERT_NE(heroes, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        storeTutorial(c.mask);
        if (!tour) tour = startTour();
        tour->_tutoData = stored();
        // Each row ends with this false, so it has to be set again for the click's effect to be
        // seen.
        bar->canCancelBtn = true;
        camera->useTouch = true;
        const size_t hooks = heroes->toggleShowCompleteCallBack.size();
        click(bar->heroBtn);
        EXPECT_FALSE(bar->canCancelBtn);
        EXPECT_FALSE(camera->useTouch) << "lobby input off";
        EXPECT_EQ(panelName(tour), c.panel);
        // ASSERT, because the next step calls the hook and means nothing if it was not added.
        ASSERT_EQ(heroes->toggleShowCompleteCallBack.size(), hooks + 1);
        heroes->toggleShowCompleteCallBack(heroes);
        EXPECT_TRUE(camera->useTouch) << "lobby input back on";
        EXPECT_FALSE(LobbySceneController::enableBackKey) << "then the lobby key off";
        EXPECT_EQ(heroes->toggleShowCompleteCallBack.size(), hooks);
        EXPECT_FALSE(bar->canCancelBtn);
    }
    // Before the first summon and after the three lessons the button does nothing.
    for (int32_t mask : {b, TutoTourFirstStep::AllTutorSteps & ~TutoTourFirstStep::Finished_LOCKED_MISSION}) {
        tour->hideArrowWithBlockTouchPanel();
        // The comma operator stores the mask first and then reads it back, so the tour gets the
        // new save.
        tour->_tutoData = (storeTutorial(mask), stored());
        bar->canCancelBtn = true;
        click(bar->heroBtn);
        // A lesson turns this flag off, so its staying true shows that none began.
        EXPECT_TRUE(bar->canCancelBtn) << mask;
        EXPECT_EQ(panelName(tour), "") << mask;
    }
}

// The two extraction bits choose the lesson: neither gives 11.0, the single one gives 11.6.2, both
// give none. Without the first summon nothing runs.
TEST_F(TutoTourLobbyTest, TheConstellationRowsRunOnlyWithTheFirstSummonDone) {
    const int32_t b = TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE | TutoTourFirstStep::Finished_STAGE_BATTLE;
    struct Case {
        int32_t mask;
        std::string tag;
    };
    const Case cases[] = {{b, ""},
                          {b | TutoTourFirstStep::Finished_FIRST_DRAW, "11.0"},
                          {b | TutoTourFirstStep::Finished_FIRST_DRAW | TutoTourFirstStep::Finished_STAR_EXTRACTION_SINGLE, "11.6.2"},
                          {b | TutoTourFirstStep::Finished_FIRST_DRAW | TutoTourFirstStep::Finished_STAR_EXTRACTION_SINGLE |
                               TutoTourFirstStep::Finished_STAR_EXTRACTION_GROUP,
                           ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        storeTutorial(c.mask);
        if (!tour) tour = startTour();
        // The last row expects an empty tag, which must not be hidden by the 11.6.2 of the row
        // before it.
        tour->currentDialogPopupTag.clear();
        // A lesson leaves the cancel flag and the lobby key off, so both are turned on again to
        // make each row's result its own.
        bar->canCancelBtn = true;
        LobbySceneController::enableBackKey = true;
        click(bar->constellationBtn);
        EXPECT_EQ(tour->currentDialogPopupTag, c.tag);
        // With a lesson both are off; without one both keep the true set above.
        EXPECT_EQ(bar->canCancelBtn, c.tag.empty());
        EXPECT_EQ(LobbySceneController::enableBackKey, c.tag.empty());
    }
}

TEST_F(TutoTourLobbyTest, ABarWithoutAButtonSkipsItsStepsAndLogsOnce) {
    // Removed before the tour starts, so the tour never sees a bar with this button.
    bar->constellationBtn.reset();
    begin(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE | TutoTourFirstStep::Finished_FIRST_DRAW);
    engine::GameObject* other = engine::GameObject::create("Other", uiRoot->transform());
    // Clicks on something that is not a bar button, done twice so that a message logged for each
    // click would be counted twice.
    click(other);
    click(other);
    EXPECT_EQ(logs.count("the bottom bar has no constellation button", engine::LogLevel::Error), 1) << logs.dump();
    click(bar->battleBtn);
    EXPECT_TRUE(Tuto_Part2Controller::s_isBlockingTouch) << "the other buttons still work";
}

// ---------------------------------------------------------------- first stage

class TutoTourFirstStageTest : public TutoTourFirstKit {
protected:
    // Builds a mission screen with just what the lesson touches: the scrolling strip and the theme
    // camera, whose size decides where step 4 points.
    MainMissionLayer* missions(float cameraSize = 1.0f) {
        auto* l = screen<MainMissionLayer>("MainMissionLayer");
        auto* strip = engine::GameObject::create("Strip", l->transform());
        l->scrollView = engine::Ref<gui::UIScrollView>(strip->addComponent<gui::UIScrollView>());
        auto* camGo = engine::GameObject::create("MissionThemeCamera", l->transform());
        camGo->addComponent<engine::Camera>()->orthographicSize = cameraSize;
        // The layer refers to the camera's game object, not to the Camera component, so the size
        // sits one lookup further down.
        l->MissionThemeCamera = engine::Ref<engine::GameObject>(camGo);
        return l;
    }
    // Makes a map node with exactly one bonus, so bonusClaimed alone decides whether the map has
    // something left to claim. The call order sets the order in mapNodeList.
    static UI_MapNode* mapNode(MainMissionLayer* l, int mapId, bool bonusClaimed) {
        auto* go = engine::GameObject::create("MapNode", l->transform());
        auto* n = go->addComponent<UI_MapNode>();
        n->map = std::make_shared<Map>();
        n->map->map_id = mapId;
        auto bonus = std::make_shared<MissionAchievement>();
        bonus->claimed = bonusClaimed;
        n->mapBonusList.push_back(bonus);
        auto* btn = engine::GameObject::create("MissionBonusButton", go->transform());
        n->missionBonusButton = engine::Ref<gui::UIButton>(btn->addComponent<gui::UIButton>());
        l->mapNodeList.emplace_back(n);
        return n;
    }
    // The node is not put in a list of the layer; the tests reach it just by clicking its game
    // object.
    static UI_ThemeNode* themeNode(MainMissionLayer* l, int themeId) {
        auto* n = engine::GameObject::create("ThemeNode", l->transform())->addComponent<UI_ThemeNode>();
        n->theme = std::make_shared<Theme>();
        n->theme->theme_id = themeId;
        return n;
    }
};

TEST_F(TutoTourFirstStageTest, Step4LocksTheStripAndPointsByTheThemeCamerasSize) {
    struct Case {
        float size;
        const char* panel;
        engine::Vector3 at;
    };
    // Size 1.0 still gives the first panel and 1.01 already the second, so the change lies just
    // above 1. Size 5.0 shows that it holds for larger values.
    for (const Case& c : {Case{1.0f, "Tuto_BlockTouchPanel_7_1_1", {20, 90, 0}},
                          Case{1.01f, "Tuto_BlockTouchPanel_7_1_2", {35, -135, 0}},
                          Case{5.0f, "Tuto_BlockTouchPanel_7_1_2", {35, -135, 0}}}) {
        SCOPED_TRACE(c.size);
        if (!tour) begin(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE);
        auto* l = missions(c.size);
        show(l);
        EXPECT_FALSE(l->scrollView->enabled());
        // The lock flag is checked along with the disabled strip, since the two are separate
        // states of the layer.
        EXPECT_TRUE(l->_scrollViewLocked);
        EXPECT_EQ(setting("tuto_stage_progress"), "7");
        EXPECT_EQ(panelName(tour), c.panel);
        EXPECT_EQ(fingerAt(), c.at);
        EXPECT_TRUE(keys(false, true, true));
    }
}

// Theme 3 is the one that counts here. Its node acts while the first stage is unsaved, whereas a
// map node hides the finger and panel even afterwards.
TEST_F(TutoTourFirstStageTest, Steps5And6TheThemeNodeUnlocksTheStripAndAMapNodeAlwaysHides) {
    begin(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE);
    auto* l = missions();
    show(l);
    // Set to false so that the true expected below can come just from the click on theme 3.
    l->scrollViewStopped = false;
    click(themeNode(l, 12)->gameObject());
    EXPECT_FALSE(l->scrollView->enabled()) << "another theme changes nothing";
    click(themeNode(l, 3)->gameObject());
    EXPECT_TRUE(l->scrollView->enabled());
    EXPECT_TRUE(l->scrollViewStopped);
    // This is the panel that step 4 shows at once when the camera is larger than 1.
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_1_2");
    UI_MapNode* node = mapNode(l, 362, false);
    click(node->gameObject());
    EXPECT_FALSE(fingerShown());
    EXPECT_EQ(panelName(tour), "");
    // With the first stage saved the map node still hides, and a theme node does nothing.
    storeTutorial(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE | TutoTourFirstStep::Finished_STAGE_BATTLE);
    tour->_tutoData = stored();
    // Shown by hand, because the earlier click left nothing for the map node to hide.
    tour->showArrowWithBlockTouchPanel("7.4");
    click(node->gameObject());
    EXPECT_FALSE(fingerShown());
    EXPECT_EQ(panelName(tour), "");
    // Locked by hand, so a theme node that still acted would be seen unlocking it.
    l->scrollView->setEnabled(false);
    click(themeNode(l, 3)->gameObject());
    EXPECT_FALSE(l->scrollView->enabled());
}

// Both the friend screen and the detail screen choose by the id of the selected map: 362 gets a
// dialog first, another id such as 999 goes straight to the last panel.
TEST_F(TutoTourFirstStageTest, Steps7And8DialogsFirstOnTheFirstStageElseThePanelAtOnce) {
    begin(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE);
    for (int mapId : {362, 999}) {
        SCOPED_TRACE(mapId);
        auto* friends = screen<FriendDetailLayer>();
        // The map is set before the screen is shown, because the showing is what the id decides
        // on.
        friends->_selectedMap = std::make_shared<Map>();
        friends->_selectedMap->map_id = mapId;
        tour->currentDialogPopupTag.clear();
        show(friends);
        EXPECT_TRUE(keys(false, true, true));
        if (mapId == 362) {
            EXPECT_EQ(tour->currentDialogPopupTag, "7.2");
            EXPECT_EQ(dialogLines(), std::vector<std::string>{line("gL", {{154, TutoTourFirstEmotion::None}})});
            EXPECT_EQ(panelName(tour), "");
            closeDialog(tour);
        } else {
            EXPECT_EQ(tour->currentDialogPopupTag, "");
        }
        EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_2");

        auto* detail = screen<MissionDetailLayer>();
        detail->_selectedMap = std::make_shared<Map>();
        detail->_selectedMap->map_id = mapId;
        tour->currentDialogPopupTag.clear();
        show(detail);
        EXPECT_TRUE(keys(false, true, true));
        if (mapId == 362) {
            // The pointing finger and the dialog show together.
            EXPECT_EQ(tour->currentDialogPopupTag, "7.2.1");
            EXPECT_EQ(dialogLines(), std::vector<std::string>{line("gL", {{145, TutoTourFirstEmotion::None}})});
            // Unlike on the friend screen, a panel is already up while the dialog is open. Closing
            // the dialog replaces 7_2_2 with 7_2_1.
            EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_2_2");
            EXPECT_EQ(fingerAt(), engine::Vector3(5, 477, 0));
            EXPECT_EQ(fingerSprite()->spriteName(), Tuto_Arrow::fingerPoint);
            closeDialog(tour);
        }
        EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_2_1");
        EXPECT_EQ(fingerAt(), engine::Vector3(315, -595, 0));
    }
    // After the first stage: the lobby key only.
    storeTutorial(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE | TutoTourFirstStep::Finished_STAGE_BATTLE);
    auto* detail = screen<MissionDetailLayer>();
    detail->_selectedMap = std::make_shared<Map>();
    // The first stage's own map, so the missing panel is due to the saved mask and not to the id.
    detail->_selectedMap->map_id = 362;
    show(detail);
    EXPECT_TRUE(keys(false, true, true));
    // The loop ended with 7_2_1 showing, so an empty name also means that panel was taken down.
    EXPECT_EQ(panelName(tour), "");
}

// The mask still lacks the first stage here; the completion record of map 362 is what moves the
// lesson on to the bonus.
TEST_F(TutoTourFirstStageTest, Steps9And10AfterTheBattleTheBonusOfTheFirstStageIsPointedAtWhileUnclaimed) {
    begin(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE);
    completeMap(362);
    for (bool claimed : {false, true}) {
        SCOPED_TRACE(claimed);
        // The unclaimed round leaves "7.4" behind, while the claimed round expects an empty value.
        UserDefaultGManager::GetInstance()->Save(std::string(), "tuto_stage_progress", UserDefaultFileType::UserDefault);
        auto* l = missions();
        show(l);
        EXPECT_EQ(l->displayThemeID, 3);
        // ASSERT, because the callback is called below and calling an empty std::function throws.
        ASSERT_TRUE(l->tuto_onMapNodeShow);
        EXPECT_TRUE(keys(false, false, false));
        // Another map comes first in the list and its bonus is unclaimed, so the node has to be
        // found by map id. In the claimed round this open bonus must not bring up the panel.
        mapNode(l, 363, false);
        mapNode(l, 362, claimed);
        // Turned on again so that the call for theme 12 can be seen to leave it alone.
        LobbySceneController::enableBackKey = true;
        l->tuto_onMapNodeShow(12);
        EXPECT_EQ(panelName(tour), "") << "another theme";
        EXPECT_TRUE(LobbySceneController::enableBackKey);
        l->tuto_onMapNodeShow(3);
        EXPECT_EQ(setting("tuto_stage_progress"), claimed ? "" : "7.4");
        EXPECT_EQ(panelName(tour), claimed ? "" : "Tuto_BlockTouchPanel_7_4");
        // The call for theme 3 turns the keys off in both rounds, even when the bonus is claimed
        // and no panel follows.
        EXPECT_TRUE(keys(false, false, false));
    }
}

// Follows the claim from the bonus button through the popup's claim-all button to the saved mask,
// the sent mask and a single return to the lobby.
TEST_F(TutoTourFirstStageTest, Steps11And12TheClaimSaves128AndReturnsToTheLobbyOnce) {
    int lobbyClicks = 0;
    bar->lobbyBtnClickCallback = [&] { ++lobbyClicks; };
    begin(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE | TutoTourFirstStep::Finished_FIRST_DRAW);
    completeMap(362);
    auto* l = missions();
    show(l);
    UI_MapNode* other = mapNode(l, 363, false);
    UI_MapNode* first = mapNode(l, 362, false);
    click(other->missionBonusButton);
    // The bonus button of another map records nothing.
    EXPECT_TRUE(funnel().empty());
    click(first->missionBonusButton);
    EXPECT_EQ(funnel(), std::vector<int32_t>{18});
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_4_1");

    auto* popupGo = engine::GameObject::create("MissionBonusPopup", uiRoot->transform());
    MissionBonusPopupController::buildTemplate(popupGo);
    auto* popup = popupGo->getComponent<MissionBonusPopupController>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->claimAllButton);
    // The popup is built from its own template and set on the layer by hand, which ties the claim
    // click to this mission screen.
    l->_missionBonusPopupController = engine::Ref<MissionBonusPopupController>(popup);
    click(popup->claimAllButton);
    EXPECT_TRUE(sentMasks().empty()) << "no bonus node: not the claim step";
    // One bonus node is enough to turn the same click into the claim step.
    popup->_messageNodeList.emplace_back(
        engine::GameObject::create("Bonus", popupGo->transform())->addComponent<UI_MissionBonusNode>());
    click(popup->claimAllButton);
    EXPECT_EQ(panelName(tour), "");
    EXPECT_FALSE(fingerShown());
    // The default passed to Load is false, so true means the flag was really written.
    EXPECT_TRUE(UserDefaultGManager::GetInstance()->Load<bool>("tuto_stage1_claimed", UserDefaultFileType::UserDefault,
                                                               false));
    // The mask was 11, and the claim adds 128: 11 + 128 = 139.
    EXPECT_EQ(stored()->tutor_step, 139);
    ASSERT_TRUE(saved(1));
    // The whole mask is sent, not just the new bit, and a single entry means it was sent once.
    EXPECT_EQ(sentMasks(), std::vector<std::string>{"139"});
    // The return to the lobby comes some time after the click, so the test waits for it.
    ASSERT_TRUE(pump([&] { return lobbyClicks == 1; })) << logs.dump();
    // Another 60 steps of 0.05, 3 seconds in all, give a second return time to show itself.
    step(60, 0.05f);
    EXPECT_EQ(lobbyClicks, 1);
}

// ---------------------------------------------------------------- first summon

class TutoTourSummonTest : public TutoTourFirstKit {
protected:
    // Builds a summon screen with three tabs, each with its own controller and one-time summon
    // button.
    HeroSummonLayer* summonScreen() {
        auto* l = screen<HeroSummonLayer>("HeroSummonLayer");
        // Returns the tab's object with its button, because the controller is added by the caller:
        // the normal tab needs another type than the two special ones.
        auto tab = [&](const char* name) {
            auto* go = engine::GameObject::create(name, l->transform());
            auto* btn = engine::GameObject::create("SummonOneTimeBtn", go->transform())->addComponent<gui::UIButton>();
            return std::pair{go, engine::Ref<gui::UIButton>(btn)};
        };
        auto [n, nb] = tab("Normal");
        l->heroSummonController = engine::Ref<HeroSummonController>(n->addComponent<HeroSummonController>());
        l->heroSummonController->summonOneTimeBtn = nb;
        auto [s1, s1b] = tab("Special");
        l->heroSummonSpecialController =
            engine::Ref<HeroSummonSpecialController>(s1->addComponent<HeroSummonSpecialController>());
        l->heroSummonSpecialController->summonOneTimeBtn = s1b;
        auto [s2, s2b] = tab("Special2");
        l->heroSummonSpecial2Controller =
            engine::Ref<HeroSummonSpecialController>(s2->addComponent<HeroSummonSpecialController>());
        l->heroSummonSpecial2Controller->summonOneTimeBtn = s2b;
        return l;
    }
};

TEST_F(TutoTourSummonTest, Steps1And2TheSummonScreenBeforeTheFirstStagePointsAtTheSummon) {
    // With the record and the mask both saying the stage is done, the lobby takes row 2, whose
    // dialog is 6.1.
    completeMap(362);
    begin(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE | TutoTourFirstStep::Finished_STAGE_BATTLE);
    show(screen<LobbyLayer>());
    EXPECT_EQ(tour->currentDialogPopupTag, "6.1");
    closeDialog(tour);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_6_1");
    // It also starts before the first stage: its test is the battle and the first draw only.
    storeTutorial(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE);
    show(summonScreen());
    EXPECT_EQ(setting("tuto_stage_progress"), "7");
    EXPECT_TRUE(keys(false, false, false));
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_6_2");
    // Just 24 is in the list, so the lobby's row 2 before it recorded nothing.
    EXPECT_EQ(funnel(), std::vector<int32_t>{24});
    // This flag belongs to the return after the draw, which has not happened yet.
    EXPECT_FALSE(tour->_backedToLobbyScene);
}

// The confirm click counts when the summon popup is the newest one and the clicked object has one
// of two names.
TEST_F(TutoTourSummonTest, Steps3And4TheConfirmOfTheSummonPopupIsRecognisedByEitherName) {
    begin(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE);
    auto* l = summonScreen();
    show(l);
    // Cast to the common base so that tabs of two different controller types fit in one loop.
    for (auto* tab : {static_cast<HeroSummonBaseController*>(l->heroSummonController.get()),
                      static_cast<HeroSummonBaseController*>(l->heroSummonSpecialController.get()),
                      static_cast<HeroSummonBaseController*>(l->heroSummonSpecial2Controller.get())}) {
        // Each tab expects the same panel, so the last one is removed first and each click has to
        // bring up its own.
        tour->hideArrowWithBlockTouchPanel();
        click(tab->summonOneTimeBtn);
        EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_6_2_1");
        EXPECT_NEAR(fingerSprite()->transform()->localEulerAngles().z, 0, 1e-3) << "upright";
    }
    // Both buttons sit under the UI root and not inside a popup, so they can be told just by their
    // names, "Right Button" and "RightButton".
    auto* confirm = engine::GameObject::create("Right Button", uiRoot->transform());
    auto* generalConfirm = engine::GameObject::create("RightButton", uiRoot->transform());
    // Another popup newest: nothing.
    auto* general = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
    ASSERT_NE(general, nullptr);
    PopupGManager::ShowPopUp(general, false);
    step(2);
    click(confirm);
    // No 25 is added and the panel stays: the right name is not enough while another popup is the
    // newest.
    EXPECT_EQ(funnel(), std::vector<int32_t>{24});
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_6_2_1");
    PopupGManager::ClosePopUp(general, false);
    step(2);

    // The template has to be registered before Create can find it by name.
    HeroSummonPopupController::registerTemplate();
    auto* summon = PopupGManager::Create<HeroSummonPopupController>(HeroSummonPopupController::kTemplateName);
    ASSERT_NE(summon, nullptr);
    PopupGManager::ShowPopUp(summon, false);
    step(2);
    // The condition for the next click; without it a failure there would say nothing about the
    // names.
    ASSERT_EQ(PopupGManager::getLatestPopup(), summon);
    click(confirm);
    EXPECT_EQ(funnel(), (std::vector<int32_t>{24, 25}));
    EXPECT_EQ(panelName(tour), "");
    EXPECT_FALSE(fingerShown());
    // The first confirm took the panel down, so it is shown again to give the second name
    // something to remove.
    tour->showArrowWithBlockTouchPanel("6.2.1");
    click(generalConfirm);
    EXPECT_EQ(panelName(tour), "") << "the general popup's name for the confirm works too";
}

// The first showing after the draw brings the panel and a delayed return to the lobby; later
// showings bring neither.
TEST_F(TutoTourSummonTest, Step5AfterTheDrawTheSummonScreenBringsPanel86AndOneReturn) {
    int lobbyClicks = 0;
    bar->lobbyBtnClickCallback = [&] { ++lobbyClicks; };
    begin(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE);
    auto* l = summonScreen();
    show(l);
    // The summon screen saves the draw's checkpoint itself.
    storeTutorial(TutoTourFirstStep::Finished_DEMO | TutoTourFirstStep::Finished_BATTLE | TutoTourFirstStep::Finished_FIRST_DRAW);
    // The same screen shown again, now with the first draw in the mask, which is what sets off the
    // return.
    show(l);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_8_6");
    EXPECT_TRUE(tour->_backedToLobbyScene);
    // Ten steps of 0.09 make 0.9 seconds, and the three of 0.05 after them bring it to 1.05. The
    // return must fall between the two, so it comes after about one second.
    step(10, 0.09f);
    EXPECT_EQ(lobbyClicks, 0);
    step(3, 0.05f);
    EXPECT_EQ(lobbyClicks, 1);
    EXPECT_EQ(panelName(tour), "");
    show(l);
    // 30 steps of 0.05 are 1.5 seconds, longer than the delay before the first return, so a second
    // one would be counted.
    step(30, 0.05f);
    EXPECT_EQ(lobbyClicks, 1) << "once";
    EXPECT_EQ(panelName(tour), "");
}

}  // namespace
