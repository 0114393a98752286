// The guided tour's block-touch panels over the hero and mission lists: real taps through the
// engine's input and the UI camera reach only what the step waits on, the part of it its list
// shows, and nothing at all is held back while the target is not there to press.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/Theme.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/TeamEditController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_TeamEditNode.h"
#include "heroes/growth/GrowthWorld_test.h"
#include "heroes/growth/HeroEvolutionController.h"
#include "heroes/growth/UI_HeroEvolveContainer.h"
#include "missions/LockedMissionLayer.h"
#include "missions/UI_MissionThemeButton.h"
#include "missions/UI_ThemeNode.h"
#include "net/Horoscrope.h"
#include "net/User.h"
#include "platform/engine/BoxCollider.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICutOut.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UIEventSystem.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITestScene.h"
#include "platform/gui/UIToggle.h"
#include "tutorial/Tuto_BlockTouch.h"
#include "ui/UIEventGManager.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/TutoTourLessonWorld_test.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "tutorial/onboarding/Tuto_Part2TestKit_test.h"

namespace {

using TutoListStep = Tuto_Step;
using gui::testing::UITestScene;

// Gives a control a face a finger can press: a sprite of the size and a collider over it,
// at a local position, counting the clicks its object hears.
void tutoListFace(engine::GameObject* go, float x, float y, int w = 120, int h = 120, int* clicks = nullptr) {
    go->transform()->setLocalPosition(engine::Vector3(x, y, 0));
    if (!go->getComponent<gui::UIWidget>()) go->addComponent<gui::UISprite>();
    go->getComponent<gui::UIWidget>()->setDimensions(w, h);
    auto* box = go->getComponent<engine::BoxCollider>();
    if (!box) box = go->addComponent<engine::BoxCollider>();
    box->size = engine::Vector3(float(w), float(h), 1);
    if (clicks) {
        auto* trigger = go->getOrAddComponent<gui::UIEventTrigger>();
        trigger->onClick.push_back(gui::EventDelegate([clicks] { ++*clicks; }));
    }
}

// ---------------------------------------------------------------- the level-up lesson

class TutoTourTouchListsGrowthTest : public TutoTourLessonWorld<growthworld::GrowthWorld> {
protected:
    void SetUp() override {
        TutoTourLessonWorld<growthworld::GrowthWorld>::SetUp();
        UITestScene::pixelScreen(gui::UIRoot::first());
        camera = UITestScene::addCamera(gui::UIRoot::first()->transform());
    }
    // The lobby and the tour, then the level-up tab with its list, laid out as the player
    // sees it: five icons to a row in the table's clip area.
    HeroUpgradeController* openLesson() {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = lessonMask;
        InfoController::GetInstance()->setInstanceInfo(t);
        // The newest hero first in the list: Aster at level 1, so its dialog is the feed
        // step's; then a start hero, without which the lesson ends at the first tap.
        storeHeroes({ownHero(11, 1003, 10, 0), ownHero(12, 1002, 5, 0), ownHero(14, 1, 1, 0), ownHero(15, 1001, 1, 0)});
        HeroUpgradeController* c = openLevelUp();
        auto tours = engine::findObjectsOfType<Tuto_Part2Controller>();
        tour = tours.empty() ? nullptr : tours.back();
        if (!c || !tour) return c;
        for (const auto& i : c->HeroIconNodes())
            if (i) i->gameObject()->getComponent<engine::BoxCollider>()->size = engine::Vector3(120, 120, 1);
        HeroUpgradeLayer* g = growth();
        for (size_t k = 0; k < g->tabs.size(); ++k)
            tutoListFace(g->tabs[k]->gameObject(), -300 + 200 * float(k), 320, 180, 70);
        tutoListFace(c->upgradeButton->gameObject(), 400, -250, 200, 100, &upgradeClicks);
        step(2, 0.02f);
        return c;
    }
    std::string panel() const {
        auto* p = tour ? tour->_blockTouchPanelTrans.get() : nullptr;
        return p ? p->gameObject()->name() : "";
    }
    void closeDialog() { tour->onLeftBtnClick(tour->lastDialog()); }
    void tapAt(gui::Vector2 at) { UITestScene::tapAt(at, [this] { step(1, 0.02f); }); }
    template <class T>
    void tap(const T* thing) {
        UITestScene::tapOn(camera, thing, [this] { step(1, 0.02f); });
    }
    gui::Vector2 screenOf(const engine::Vector3& world) const { return gui::Vector2(camera->worldToScreenPoint(world)); }
    gui::UIPanel* tableClip(HeroUpgradeController* c) const {
        return c->tableViewController->scrollView->gameObject()->getComponent<gui::UIPanel>();
    }

    engine::Camera* camera = nullptr;
    Tuto_Part2Controller* tour = nullptr;
    int upgradeClicks = 0;
    const int32_t lessonMask = TutoListStep::Finished_DEMO | TutoListStep::Finished_BATTLE |
                               TutoListStep::Finished_FIRST_DRAW | TutoListStep::Finished_STAGE_BATTLE;
};

TEST_F(TutoTourTouchListsGrowthTest, TheHeroListStepPassesOnlyTheIconsTheListShows) {
    HeroUpgradeController* c = openLesson();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(tour, nullptr);
    ASSERT_EQ(tour->currentDialogPopupTag, "8.2");
    closeDialog();
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_8_2");
    step(5, 0.02f);
    HeroUpgradeLayer* g = growth();
    // The row's last icon in view (the list shows only the icons inside its clip area).
    UI_HeroIconNode* second = nullptr;
    for (const auto& i : c->HeroIconNodes())
        if (i && i->gameObject()->activeInHierarchy() &&
            (!second || i->transform()->position().x > second->transform()->position().x))
            second = i.get();
    ASSERT_NE(second, nullptr);
    ASSERT_GT(second->transform()->position().x, 0.1f) << "the row shows two icons";

    // Another control: the stones tab stays off and the tour waits.
    tap(g->tabs[3].get());
    EXPECT_FALSE(g->tabs[3]->value()) << "a tab under the list step's panel";
    tap(c->upgradeButton.get());
    EXPECT_EQ(upgradeClicks, 0) << "the feed button under the list step's panel";
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_8_2");

    // The list's clip area ends in the middle of the second icon, and a control lies under
    // the icon's hidden half: a tap there meets the panel, not what lies under it.
    gui::UIPanel* clip = tableClip(c);
    const engine::Vector3 local = clip->transform()->inverseTransformPoint(second->transform()->position());
    const gui::Vector4 region = clip->baseClipRegion();
    const float left = region.x - region.z * 0.5f;
    clip->setBaseClipRegion({(left + local.x) * 0.5f, region.y, local.x - left, region.w});
    int underClicks = 0;
    auto* under = engine::GameObject::create("Under", g->transform());
    tutoListFace(under, 0, 0, 40, 40, &underClicks);
    under->transform()->setPosition(second->transform()->transformPoint(engine::Vector3(30, 0, 0)));
    step(2, 0.02f);
    tapAt(screenOf(second->transform()->transformPoint(engine::Vector3(30, 0, 0))));
    EXPECT_EQ(underClicks, 0) << "the icon's part outside the list";
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_8_2");

    // The icon's part the list shows answers: the tour goes on to the hero's dialog.
    tour->currentDialogPopupTag.clear();
    tapAt(screenOf(second->transform()->transformPoint(engine::Vector3(-30, 0, 0))));
    EXPECT_FALSE(tour->currentDialogPopupTag.empty()) << "the icon's shown part";
}

TEST_F(TutoTourTouchListsGrowthTest, TheHeroListStepLetsEveryTouchThroughWhileNoIconIsInView) {
    HeroUpgradeController* c = openLesson();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(tour, nullptr);
    closeDialog();
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_8_2");
    step(5, 0.02f);
    HeroUpgradeLayer* g = growth();
    tap(g->tabs[3].get());
    ASSERT_FALSE(g->tabs[3]->value()) << "while an icon shows, the panel holds the tabs";
    // Every icon scrolled out of the list's clip area: nothing to press, nothing held.
    gui::UIPanel* clip = tableClip(c);
    const gui::Vector4 region = clip->baseClipRegion();
    clip->setBaseClipRegion({region.x, region.y + 5000, region.z, region.w});
    step(2, 0.02f);
    tap(g->tabs[3].get());
    EXPECT_TRUE(g->tabs[3]->value()) << "with no icon in view the panel shuts no one in";
}

TEST_F(TutoTourTouchListsGrowthTest, TheLevelUpStepsPassTheFeedButtonThenTheEvolutionTabThenTheHeroToEvolve) {
    HeroUpgradeController* c = openLesson();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(tour, nullptr);
    HeroUpgradeLayer* g = growth();
    HeroEvolutionController* evo = g->heroEvolutionController.get();
    ASSERT_TRUE(evo && evo->fromHeroContainer && evo->evolveButton);
    closeDialog();
    step(5, 0.02f);
    // Aster at level 1, with coins for a level: "8.3" and its feed button.
    UI_HeroIconNode* aster = icon(c, 15);
    ASSERT_NE(aster, nullptr);
    tap(aster);
    ASSERT_EQ(tour->currentDialogPopupTag, "8.3");
    // The feed step's row brings a new finger; the one before stays in the scene, hidden.
    gui::UIWidget* listFinger = Tuto_Part2Controller::_arrow.get();
    ASSERT_NE(listFinger, nullptr);
    closeDialog();
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_8_3");
    gui::UIWidget* feedFinger = Tuto_Part2Controller::_arrow.get();
    ASSERT_NE(feedFinger, nullptr);
    EXPECT_NE(feedFinger, listFinger) << "a new finger";
    EXPECT_FALSE(listFinger->gameObject()->activeSelf()) << "the earlier finger hidden";
    EXPECT_TRUE(feedFinger->gameObject()->activeSelf());
    step(5, 0.02f);
    UI_HeroIconNode* other = icon(c, 14);
    ASSERT_NE(other, nullptr);
    tap(other);
    EXPECT_EQ(c->selectedIconNode.get(), aster) << "another icon under the feed step's panel";
    tap(g->tabs[3].get());
    EXPECT_FALSE(g->tabs[3]->value());
    // Held until a level is bought: the tour hears of it and asks for the evolution tab.
    const gui::Vector2 feed = screenOf(c->upgradeButton->transform()->position());
    engine::Input::injectTouch(engine::TouchPhase::Began, feed);
    step(150, 0.02f);
    engine::Input::injectTouch(engine::TouchPhase::Ended, feed);
    stepUntil([&] { return tour->currentDialogPopupTag == "8.4"; }, 400, 0.02f);
    ASSERT_EQ(tour->currentDialogPopupTag, "8.4") << "the feed button answered the hold";
    settleRefund(c);
    closeDialog();
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_8_4");
    EXPECT_NE(Tuto_Part2Controller::_arrow.get(), feedFinger) << "the evolution-tab step's new finger";
    gui::UIWidget* tabFinger = Tuto_Part2Controller::_arrow.get();
    step(5, 0.02f);
    tap(g->tabs[3].get());
    EXPECT_FALSE(g->tabs[3]->value()) << "another tab under the evolution-tab step's panel";
    // The step ends at the first tab's second change: the evolution tab and the way back
    // both answer until it comes.
    tap(g->tabs[1].get());
    ASSERT_TRUE(g->tabs[1]->value()) << "the evolution tab answered";
    ASSERT_TRUE(pump([evo] { return evo->isUiSetup(); })) << "the evolution tab loaded";
    if (panel() == "Tuto_BlockTouchPanel_8_4") {
        tap(g->tabs[0].get());
        ASSERT_TRUE(g->tabs[0]->value()) << "the way back answered";
    }
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_8_4_1");
    EXPECT_EQ(Tuto_Part2Controller::_arrow.get(), tabFinger) << "the hero step keeps the finger";
    step(5, 0.02f);
    if (!g->tabs[1]->value()) {
        // On the level-up tab the hero to evolve is hidden: the panel holds nothing back.
        tap(g->tabs[1].get());
        ASSERT_TRUE(g->tabs[1]->value()) << "the evolution tab while its hero is hidden";
    }
    step(2, 0.02f);
    // The hero to evolve, not another tab nor the evolve button.
    int evolveClicks = 0;
    tutoListFace(evo->evolveButton->gameObject(), 400, -250, 200, 100, &evolveClicks);
    tutoListFace(evo->fromHeroContainer->gameObject(), -250, 0, 300, 400);
    step(2, 0.02f);
    tap(g->tabs[3].get());
    EXPECT_FALSE(g->tabs[3]->value()) << "another tab under the hero step's panel";
    if (evo->evolveButton->gameObject()->activeInHierarchy()) {
        tap(evo->evolveButton.get());
        EXPECT_EQ(evolveClicks, 0) << "the evolve button under the hero step's panel";
    }
    tap(evo->fromHeroContainer.get());
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_13_3") << "the hero to evolve answered";
    // The picker lies above the panel: the hero of kind 1002, at its top level, evolves.
    step(30, 0.02f);
    HeroSingleSelectorPopupController* picker = evo->heroPicker();
    ASSERT_TRUE(picker && picker->gameObject()->activeInHierarchy()) << "the picker opened";
    UI_HeroIconNode* evolving = nullptr;
    for (const auto& i : picker->heroIconNodes)
        if (i && i->userHero() && i->userHero()->userHeroId == 12) evolving = i.get();
    ASSERT_NE(evolving, nullptr);
    evolving->gameObject()->getComponent<engine::BoxCollider>()->size = engine::Vector3(120, 120, 1);
    step(2, 0.02f);
    tap(evolving);
    step(30, 0.02f);
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_8_5") << "the picked hero on the evolution tab";
    ASSERT_TRUE(evo->evolveButton->isEnabled() && evo->evolveButton->gameObject()->activeInHierarchy())
        << "the hero can evolve";
    step(5, 0.02f);
    tutoListFace(evo->evolveButton->gameObject(), 400, -250, 200, 100);
    step(2, 0.02f);
    // While the button is off (a hero that cannot evolve, coins short) nothing is held back.
    const gui::Vector2 stonesTab = screenOf(g->tabs[3]->transform()->position());
    evo->evolveButton->setIsEnabled(false);
    EXPECT_EQ(gui::UIEventSystem::raycast(stonesTab), g->tabs[3]->gameObject()) << "the evolve button off";
    evo->evolveButton->setIsEnabled(true);
    EXPECT_NE(gui::UIEventSystem::raycast(stonesTab), g->tabs[3]->gameObject()) << "the evolve button on";
    tap(g->tabs[3].get());
    EXPECT_FALSE(g->tabs[3]->value()) << "another tab under the evolve step's panel";
    tap(evo->evolveButton.get());
    EXPECT_EQ(evolveClicks, 1) << "the evolve button";
    EXPECT_TRUE(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->IsFinishedTutor(TutoListStep::Finished_LEVEL_UP))
        << "the tour heard the evolve button";
}

TEST_F(TutoTourTouchListsGrowthTest, TheFeedStepHoldsNothingBackWhenTheHeroCannotBeFedALevel) {
    storeUser(5);  // not the coins of one level
    HeroUpgradeController* c = openLesson();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(tour, nullptr);
    closeDialog();
    step(5, 0.02f);
    tap(icon(c, 15));
    ASSERT_EQ(tour->currentDialogPopupTag, "8.3");
    closeDialog();
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_8_3");
    step(5, 0.02f);
    HeroUpgradeLayer* g = growth();
    tap(g->tabs[3].get());
    EXPECT_TRUE(g->tabs[3]->value()) << "a feed the player cannot pay would shut them in";
}

// ---------------------------------------------------------------- the team and locked lessons

class TutoTourTouchListsKitTest : public tutopart2kit::TutoPart2Kit {
protected:
    void SetUp() override {
        TutoPart2Kit::SetUp();
        UITestScene::pixelScreen(uiRoot);
        camera = UITestScene::addCamera(uiRoot->transform());
    }
    template <class T>
    void tap(const T* thing) {
        UITestScene::tapOn(camera, thing, [this] { step(1, 0.02f); });
    }
    engine::Camera* camera = nullptr;
};

TEST_F(TutoTourTouchListsKitTest, TheTeamStepsPassOnlyTheSlotsOfAThunderHeroTheTeamRowShows) {
    storeTutorial(TutoListStep::AllTutorSteps &
                  ~(TutoListStep::Finished_SET_THUNDER_HERO | TutoListStep::Finished_LOCKED_MISSION));
    Tuto_Part2Controller* tour = startTour();
    ASSERT_NE(tour, nullptr);
    auto* edit = screen<HeroEditLayer>("HeroEditLayer");
    // The teams tab: a row of team pages in a clipped horizontal list, four slots a page.
    auto* rowGo = engine::GameObject::create("TeamScrollView", edit->transform());
    auto* clip = rowGo->addComponent<gui::UIPanel>();
    clip->setClipping(gui::UIPanel::Clipping::SoftClip);
    clip->setBaseClipRegion({0, 0, 1000, 500});
    auto* teams = engine::GameObject::create("Teams", edit->transform())->addComponent<TeamEditController>();
    edit->teamEditController = engine::Ref<TeamEditController>(teams);
    std::vector<UI_TeamEditNode*> pages;
    for (int p = 0; p < 2; ++p) {
        engine::Transform* t = UI_TeamEditNode::poolTemplate()->instantiate(rowGo->transform())->transform();
        t->setLocalPosition(engine::Vector3(1000.0f * float(p), 0, 0));
        pages.push_back(t->gameObject()->getComponent<UI_TeamEditNode>());
        teams->teamEditNodeList.emplace_back(pages.back());
    }
    // Models: a fire hero leads page 0, its first member is thunder; page 1 leads with thunder.
    std::map<engine::GameObject*, int> clicks;
    auto model = [&](UI_TeamEditNode* page, size_t slot, const char* name) {
        engine::GameObject* area = page->heroEditSlots[slot].slot.get();
        area->getComponent<gui::UIEventTrigger>()->onClick.clear();  // no selector in this world
        tutoListFace(area, area->transform()->localPosition().x, 0, 220, 400, &clicks[area]);
        engine::GameObject::create("Model", page->heroEditSlots[slot].skeletonContainer.get())
            ->addComponent<SkeletonLoader>()
            ->_skeletonName = name;
        return area;
    };
    engine::GameObject* fire = model(pages[0], 0, "#hero_1-spine");
    engine::GameObject* thunder = model(pages[0], 1, "#hero_31-spine");
    engine::GameObject* hidden = model(pages[1], 0, "#hero_29-spine");
    int tabClicks = 0;
    auto* tab = engine::GameObject::create("Tab", edit->transform());
    tutoListFace(tab, 0, 320, 200, 60, &tabClicks);
    show(edit);
    ASSERT_EQ(panelName(tour), "Tuto_BlockTouchPanel_13_1");
    step(5, 0.02f);
    tap(fire);
    EXPECT_EQ(clicks[fire], 0) << "another hero's slot";
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_13_1");
    tap(thunder);
    EXPECT_EQ(clicks[thunder], 1) << "the thunder hero's slot";
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_13_2") << "the tour heard the slot";
    step(5, 0.02f);
    // The same on the next step: the selector closed unpicked, the slot opens it again.
    tap(fire);
    EXPECT_EQ(clicks[fire], 0);
    tap(thunder);
    EXPECT_EQ(clicks[thunder], 2);
    // The row scrolled to the next page: the slot shown there is the thunder hero's; the
    // first page's, now outside the row's clip area, is not.
    clip->setClipOffset({1000, 0});
    step(2, 0.02f);
    tap(thunder);
    EXPECT_EQ(clicks[thunder], 2) << "a slot scrolled out of the row";
    tap(hidden);
    EXPECT_EQ(clicks[hidden], 1) << "the thunder slot the row shows";
    // No thunder slot in view at all: the panel holds nothing back.
    tap(tab);
    EXPECT_EQ(tabClicks, 0) << "a tab while a thunder slot shows";
    clip->setClipOffset({5000, 0});
    step(2, 0.02f);
    tap(tab);
    EXPECT_EQ(tabClicks, 1) << "with no thunder slot in view the panel shuts no one in";
    // No thunder hero in any team: the step names nothing and holds nothing back.
    clip->setClipOffset({0, 0});
    for (UI_TeamEditNode* page : pages)
        for (auto* loader : page->gameObject()->getComponentsInChildren<SkeletonLoader>(true)) loader->_skeletonName = "#hero_2-spine";
    tour->spawnTutoBlockTouchPanel("13.1");
    step(5, 0.02f);
    tap(fire);
    EXPECT_EQ(clicks[fire], 1) << "with no thunder hero in a team the panel shuts no one in";
}

class TutoTourTouchListsLockedTest : public TutoTourTouchListsKitTest {
protected:
    LockedMissionLayer* lockedScreen() {
        engine::GameObject* go = LockedMissionLayer::buildTemplate()->instantiate(uiRoot->transform());
        return go ? go->getComponent<LockedMissionLayer>() : nullptr;
    }
    UI_ThemeNode* node(LockedMissionLayer* l, Horoscrope::HoroscropeType sign, float x, int* clicks) {
        auto* go = engine::GameObject::create("ThemeNode", l->scrollView->transform());
        tutoListFace(go, x, 0, 300, 300, clicks);
        auto* n = go->addComponent<UI_ThemeNode>();
        n->theme = std::make_shared<Theme>();
        n->theme->theme_id = 100 + static_cast<int>(sign);
        n->horoscope = std::make_shared<Horoscrope>(static_cast<int32_t>(sign));
        n->isLocked = true;
        n->eventTrigger = engine::Ref<gui::UIEventTrigger>(go->getComponent<gui::UIEventTrigger>());
        l->themeNodeList.emplace_back(n);
        return n;
    }
    // A Leo player whose tour is at the locked-mission lesson, and that lesson's screen; none
    // where either did not come.
    std::pair<Tuto_Part2Controller*, LockedMissionLayer*> reachLockedLesson() {
        auto u = std::make_shared<User>();
        u->hero_limit = 10;
        u->horoscrope = Horoscrope(static_cast<int32_t>(Horoscrope::HoroscropeType::Leo));
        InfoController::GetInstance()->setInstanceInfo(u);
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroList>());
        storeTutorial(TutoListStep::AllTutorSteps & ~TutoListStep::Finished_LOCKED_MISSION);
        Tuto_Part2Controller* tour = startTour();
        return {tour, tour ? lockedScreen() : nullptr};
    }
};

TEST_F(TutoTourTouchListsLockedTest, TheLockedStepsPassTheMissionKindSwitchThenThePlayersOwnTheme) {
    const auto reached = reachLockedLesson();
    Tuto_Part2Controller* tour = reached.first;
    LockedMissionLayer* l = reached.second;
    ASSERT_NE(tour, nullptr);
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(l->scrollView);
    int switchClicks = 0, mineClicks = 0, otherClicks = 0;
    auto* switchGo = engine::GameObject::create("UI_MissionThemeButton", l->transform());
    tutoListFace(switchGo, -205, 300, 200, 80, &switchClicks);
    l->missionThemeButton = engine::Ref<UI_MissionThemeButton>(switchGo->addComponent<UI_MissionThemeButton>());
    UI_ThemeNode* other = node(l, Horoscrope::HoroscropeType::Aries, -300, &otherClicks);
    UI_ThemeNode* mine = node(l, Horoscrope::HoroscropeType::Leo, 300, &mineClicks);
    show(l);
    ASSERT_EQ(tour->currentDialogPopupTag, "14");
    tour->currentDialogPopupTag = "14.1";
    closeDialog(tour);
    ASSERT_EQ(panelName(tour), "Tuto_BlockTouchPanel_14_1");
    step(5, 0.02f);
    tap(mine);
    EXPECT_EQ(mineClicks, 0) << "a theme under the switch step's panel";
    tap(switchGo);
    EXPECT_EQ(switchClicks, 1) << "the mission-kind switch";
    EXPECT_EQ(panelName(tour), "") << "the tour heard the switch";
    // The screen has loaded the kind's themes: only the player's own sign passes.
    tour->onThemeListLoad();
    ASSERT_EQ(panelName(tour), "Tuto_BlockTouchPanel_14_2");
    step(20, 0.02f);  // the strip's slide
    tap(other);
    EXPECT_EQ(otherClicks, 0) << "another sign's theme";
    tap(switchGo);
    EXPECT_EQ(switchClicks, 1) << "the switch under the theme step's panel";
    tap(mine);
    EXPECT_EQ(mineClicks, 1) << "the player's own theme";
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_11_4_1") << "a locked theme of the sign: the unlock step";
}

}  // namespace

namespace {

TEST_F(TutoTourTouchListsLockedTest, TheThemeStepHoldsNothingBackWhileThePlayersThemeIsNotInViewOrDrawnByTheIslandCamera) {
    const auto reached = reachLockedLesson();
    Tuto_Part2Controller* tour = reached.first;
    LockedMissionLayer* l = reached.second;
    ASSERT_NE(tour, nullptr);
    ASSERT_NE(l, nullptr);
    int switchClicks = 0, mineClicks = 0;
    auto* switchGo = engine::GameObject::create("UI_MissionThemeButton", l->transform());
    tutoListFace(switchGo, -205, 300, 200, 80, &switchClicks);
    l->missionThemeButton = engine::Ref<UI_MissionThemeButton>(switchGo->addComponent<UI_MissionThemeButton>());
    UI_ThemeNode* mine = node(l, Horoscrope::HoroscropeType::Leo, 300, &mineClicks);
    show(l);
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    gui::UIPanel* strip = l->scrollView->gameObject()->getComponent<gui::UIPanel>();
    ASSERT_TRUE(strip && strip->hasClipping()) << "the island strip clips its themes";
    const Case cases[] = {
        {"the theme scrolled out of the strip", [&] { mine->transform()->setLocalPosition({5000, 0, 0}); },
         [&] { mine->transform()->setLocalPosition({0, 0, 0}); }},
        {"the theme gone", [&] { mine->gameObject()->setActive(false); }, [&] { mine->gameObject()->setActive(true); }},
        {"the strip drawn by the island camera", [&] { l->MissionThemeCamera->setActive(true); },
         [&] { l->MissionThemeCamera->setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tour->spawnTutoBlockTouchPanel("14.2");
        step(20, 0.02f);
        switchClicks = 0;
        tap(switchGo);
        ASSERT_EQ(switchClicks, 0) << "the switch while the player's theme shows";
        c.change();
        tour->spawnTutoBlockTouchPanel("14.2");
        step(20, 0.02f);
        tap(switchGo);
        EXPECT_EQ(switchClicks, 1) << "nothing to press: nothing held back";
        c.undo();
    }
}

}  // namespace

namespace {

TEST_F(TutoTourTouchListsKitTest, EachListStepShownWithoutItsListHoldsNothingBack) {
    storeTutorial(TutoListStep::AllTutorSteps & ~TutoListStep::Finished_LOCKED_MISSION);  // the hero button leads nowhere
    Tuto_Part2Controller* tour = startTour();
    ASSERT_NE(tour, nullptr);
    bar->transform()->setParent(uiRoot->transform(), false);
    int heroClicks = 0;
    tutoListFace(bar->heroBtn.get(), 300, -300, 160, 100, &heroClicks);
    // Each step on the lobby home and on each list screen whose list is not built: nothing
    // the step waits on is there, so the panel passes every tap.
    auto* home = screen<tutopart2kit::TutoPart2KitPlainLayer>("Home");
    auto* growth = screen<HeroUpgradeLayer>("HeroUpgradeLayer");
    auto* edit = screen<HeroEditLayer>("HeroEditLayer");
    auto* locked = screen<LockedMissionLayer>("LockedMissionLayer");
    for (Layer* shown : std::initializer_list<Layer*>{home, growth, edit, locked}) {
        tour->_currentShowingLayer = engine::Ref<Layer>(shown);
        for (const char* tag : {"8.2", "8.3", "8.4", "8.4.1", "8.4.2", "8.5", "13.1", "13.2", "14.1", "14.2"}) {
            SCOPED_TRACE(std::string(tag) + " on " + shown->gameObject()->name());
            tour->spawnTutoBlockTouchPanel(tag);
            ASSERT_NE(tour->_blockTouchPanelTrans.get(), nullptr);
            step(3, 0.02f);
            heroClicks = 0;
            tap(bar->heroBtn.get());
            EXPECT_EQ(heroClicks, 1);
        }
    }
}

}  // namespace
