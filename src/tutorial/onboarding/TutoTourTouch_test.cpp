// The guided tour's block-touch panel under a finger: taps through the engine's input and the
// UI camera on the real bottom bar, with the faces and places its template gives its buttons.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UITestScene.h"
#include "shell/LobbyLayer.h"
#include "tutorial/Tuto_BlockTouch.h"
#include "ui/UI_DropUpButton.h"
#include "tutorial/onboarding/Tuto_Part2TestKit_test.h"

namespace {

using tutopart2kit::TutoPart2Kit;

class TutoTourTouchTest : public TutoPart2Kit {
protected:
    void SetUp() override {
        TutoPart2Kit::SetUp();
        gui::testing::UITestScene::pixelScreen(uiRoot);
        camera = gui::testing::UITestScene::addCamera(uiRoot->transform());
        // The bar on the screen, as the lobby's UI root holds it.
        bar->transform()->setParent(uiRoot->transform(), false);
        count(bar->battleBtn.get(), battlePresses);
        count(bar->heroBtn.get(), heroPresses);
        count(bar->mainMissionBtn.get(), missionPresses);  // in the battle menu, above the bar
    }
    // Counts a bar button's presses; its face and its place are the bar template's.
    void count(engine::GameObject* go, int& presses) {
        ASSERT_NE(go, nullptr);
        go->getComponent<gui::UIButton>()->onClick.push_back(gui::EventDelegate([&presses] { ++presses; }));
    }
    void tap(engine::GameObject* go) { gui::testing::UITestScene::tapOn(camera, go, [this] { step(1, 0.02f); }); }
    engine::Camera* camera = nullptr;
    int battlePresses = 0, heroPresses = 0, missionPresses = 0;
};

TEST_F(TutoTourTouchTest, DuringTheFirstStageLessonOnlyTheBattleButtonAnswers) {
    tap(bar->heroBtn.get());
    ASSERT_EQ(heroPresses, 1) << "with no lesson on, the bar's buttons answer";
    heroPresses = 0;
    storeTutorial(Tuto_Step::Finished_DEMO | Tuto_Step::Finished_BATTLE);
    completeMap(362);  // the first stage's lesson shows its panel at once
    Tuto_Part2Controller* tour = startTour();
    ASSERT_NE(tour, nullptr);
    show(screen<LobbyLayer>());
    ASSERT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_1");
    step(5, 0.02f);  // while the panel fades in
    tap(bar->heroBtn.get());
    EXPECT_EQ(heroPresses, 0) << "another button under the lesson's panel";
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_1");
    tap(bar->battleBtn.get());
    EXPECT_EQ(battlePresses, 1) << "the lesson's target";
    EXPECT_TRUE(Tuto_Part2Controller::s_isBlockingTouch);
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_1_0") << "the tour heard the press and went on";
    tap(bar->heroBtn.get());
    EXPECT_EQ(heroPresses, 0) << "the next step's panel takes it too";
    ASSERT_TRUE(bar->mainMissionBtn->activeInHierarchy()) << "the battle menu is open";
    tap(bar->mainMissionBtn.get());
    EXPECT_EQ(missionPresses, 1) << "the next step's target";
    EXPECT_FALSE(Tuto_Part2Controller::s_isBlockingTouch);
    tour->hideArrowWithBlockTouchPanel();
    tap(bar->heroBtn.get());
    EXPECT_EQ(heroPresses, 1) << "once the panel is gone the bar answers again";
}

TEST_F(TutoTourTouchTest, TheHeroMenusLessonsPassOnlyTheirEntry) {
    storeTutorial(Tuto_Step::Finished_DEMO | Tuto_Step::Finished_BATTLE | Tuto_Step::Finished_FIRST_DRAW |
                  Tuto_Step::Finished_STAGE_BATTLE | Tuto_Step::Finished_LEVEL_UP | Tuto_Step::Finished_HERO_MERGE |
                  Tuto_Step::Finished_SET_THUNDER_HERO);  // no entry leads the tour on
    Tuto_Part2Controller* tour = startTour();
    ASSERT_NE(tour, nullptr);
    engine::Transform* items = bar->dropUpButtonList[0]->panel->transform();
    std::map<std::string, int> presses;
    const char* entries[] = {"HeroListBtn", "HeroUpgradeBtn", "HeroMergeBtn", "HeroTalentBtn"};
    for (const char* name : entries) {
        engine::Transform* t = items->find(name);
        ASSERT_NE(t, nullptr) << name;
        count(t->gameObject(), presses[name]);
    }
    struct Case {
        const char* tag;
        const char* entry;
    };
    const Case cases[] = {{"8.1.1", "HeroUpgradeBtn"}, {"13", "HeroListBtn"}, {"15", "HeroMergeBtn"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        for (auto& [name, n] : presses) n = 0;
        bar->dropUpButtonList[0]->show();
        step(30, 0.02f);
        tour->spawnTutoBlockTouchPanel(c.tag);
        for (const char* name : entries) tap(items->find(name)->gameObject());
        for (const char* name : entries) EXPECT_EQ(presses[name], std::string(name) == c.entry ? 1 : 0) << name;
        tour->hideArrowWithBlockTouchPanel();
        bar->dropUpButtonList[0]->hide();
        step(30, 0.02f);
    }
}

TEST_F(TutoTourTouchTest, EachStepsPanelPassesOnlyItsTargetsOrAllOrNone) {
    // With the level-up done, the star lessons done and the second stage completed neither the
    // battle nor the constellation button leads the tour on: their menus must stay usable.
    storeTutorial(Tuto_Step::Finished_DEMO | Tuto_Step::Finished_BATTLE | Tuto_Step::Finished_FIRST_DRAW |
                  Tuto_Step::Finished_LEVEL_UP | Tuto_Step::Finished_STAR_EXTRACTION_SINGLE |
                  Tuto_Step::Finished_STAR_EXTRACTION_GROUP);
    completeMap(363);
    Tuto_Part2Controller* tour = startTour();
    ASSERT_NE(tour, nullptr);
    UI_DropUpButton* starMenu = bar->constellationDropUpButton.get();
    ASSERT_NE(starMenu, nullptr);
    engine::Transform* starItems = starMenu->panel->transform();
    int summonPresses = 0, starPresses = 0, overviewPresses = 0, coopPresses = 0;
    count(bar->summonBtn.get(), summonPresses);
    count(bar->constellationBtn.get(), starPresses);
    ASSERT_NE(starItems->find("ConstellationEntryBtn"), nullptr);
    ASSERT_NE(starItems->find("CoopBtn"), nullptr);
    count(starItems->find("ConstellationEntryBtn")->gameObject(), overviewPresses);
    count(starItems->find("CoopBtn")->gameObject(), coopPresses);
    // In the order tapped: the menus' entries first (a press on one shuts the menus, which
    // open again before each tap), the hero button last (it leads the tour to its merge step).
    struct Control {
        engine::GameObject* go;
        int* presses;
        const char* name;
    };
    const Control controls[] = {{bar->mainMissionBtn.get(), &missionPresses, "mission"},
                                {starItems->find("ConstellationEntryBtn")->gameObject(), &overviewPresses, "overview"},
                                {starItems->find("CoopBtn")->gameObject(), &coopPresses, "partners"},
                                {bar->summonBtn.get(), &summonPresses, "summon"},
                                {bar->battleBtn.get(), &battlePresses, "battle"},
                                {bar->constellationBtn.get(), &starPresses, "constellation"},
                                {bar->heroBtn.get(), &heroPresses, "hero"}};
    struct Case {
        const char* tag;
        std::map<std::string, int> passed;  // the controls that answer; every other is swallowed
    };
    const Case cases[] = {
        {"8.6", {}},  // nothing to press: the panel takes every tap
        {"7.4",
         {{"mission", 1}, {"overview", 1}, {"partners", 1}, {"summon", 1}, {"battle", 1}, {"constellation", 1},
          {"hero", 1}}},  // a step whose target is not on the screen shown takes none
        {"7.1", {{"mission", 1}, {"battle", 1}}},  // the battle button and the menu it opens
        {"7.1.0", {{"mission", 1}}},
        {"8", {{"hero", 1}}},
        {"6.1", {{"summon", 1}}},
        {"11.0", {{"overview", 1}, {"constellation", 1}}},  // the menu's entry; its button shuts and reopens it
        {"11.6", {{"constellation", 1}}},
        {"11.6.2", {{"partners", 1}, {"constellation", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        for (const Control& k : controls) *k.presses = 0;
        tour->spawnTutoBlockTouchPanel(c.tag);
        ASSERT_NE(tour->_blockTouchPanelTrans.get(), nullptr);
        for (const Control& k : controls) {
            step(30, 0.02f);  // a menu the last press shut has closed
            for (UI_DropUpButton* menu : {bar->battleDropUpButton.get(), starMenu})
                if (!menu->panel->gameObject()->activeSelf()) menu->show();
            step(30, 0.02f);
            ASSERT_TRUE(k.go->activeInHierarchy()) << k.name;
            tap(k.go);
        }
        for (const Control& k : controls) {
            auto it = c.passed.find(k.name);
            EXPECT_EQ(*k.presses, it == c.passed.end() ? 0 : it->second) << k.name;
        }
        tour->hideArrowWithBlockTouchPanel();
        bar->battleDropUpButton->hide();
        starMenu->hide();
        step(30, 0.02f);
    }
}

}  // namespace
