// The guided tour's panels on the steps that wait for a screen to open: real taps through the
// engine's input and the event system on the screens' own controls, which are given faces a
// finger can press. Only the control whose press opens the next screen answers; while the
// screen has not built it (or has dropped it) the panel shuts no one in.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "constellation/ConstellationController.h"
#include "foundation/PoolHelper.h"
#include "heroes/HeroLimitPopupController.h"
#include "missions/MissionBonusPopupController.h"
#include "missions/MissionsFixture_test.h"
#include "constellation/FriendExtractLayer.h"
#include "constellation/FriendExtractRequestController.h"
#include "constellation/SelectConstellationLayer.h"
#include "constellation/UI_ConstellationControlMarker.h"
#include "constellation/UI_ConstellationStarDetail.h"
#include "constellation/UI_FriendExtractRequestNode.h"
#include "foundation/Map.h"
#include "foundation/Theme.h"
#include "missions/MainMissionLayer.h"
#include "missions/MissionDetailLayer.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_ThemeNode.h"
#include "net/MissionAchievement.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "platform/engine/Layers.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventHandler.h"
#include "platform/gui/UIEventSystem.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITestScene.h"
#include "shell/TopBarController.h"
#include "social/FriendDetailLayer.h"
#include "social/UI_FriendNode.h"
#include "tutorial/Tuto_BlockTouch.h"
#include "ui/WidgetHelper.h"
#include "tutorial/onboarding/Tuto_Part2TestKit_test.h"
#include "ui/LayerController.h"

namespace {

using tutopart2kit::TutoPart2Kit;
using TourStep = Tuto_Step;

// Bit 17 is what parts the two cameras: the UI camera's mask has every bit but this one, the theme
// camera's has this one alone.
constexpr int kIslandLayer = 17;  // the missions screen's own layer for its islands

// Builds bare screens by hand: real layer classes whose lists and button fields are filled with
// plain faces, so that a test decides where each control stands and which ids it carries. Helpers
// put the controls into named, tapAll presses them through the UI camera, and the counts in
// presses tell which ones the tour's panel let through.
class TutoTourTouchScreensTest : public TutoPart2Kit {
protected:
    // The base goes first, since the inherited uiRoot is used straight after it to size the screen
    // and to hang the camera on.
    void SetUp() override {
        TutoPart2Kit::SetUp();
        gui::testing::UITestScene::pixelScreen(uiRoot);
        camera = gui::testing::UITestScene::addCamera(uiRoot->transform());
        // The mask comes to 0xFFFDFFFF. It changes nothing until a test moves something onto layer
        // 17; the faces made below stay where they are created unless a test does that.
        camera->cullingMask = ~(1u << kIslandLayer);  // the islands' layer is the theme camera's
    }
    // A face on the screen a finger can press: a sprite and a collider at (x, y).
    static engine::GameObject* face(engine::Transform* parent, const std::string& name, float x, float y) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        go->transform()->setLocalPosition(engine::Vector3(x, y, 0));
        go->addComponent<gui::UISprite>()->setDimensions(160, 100);
        // The collider has the sprite's own size, so a face reaches 80 to either side of its
        // centre and 50 up and down. Two faces at x -200 and 200 cover -280 to -120 and 120 to 280
        // and never share a point, so a tap on one cannot count for the other.
        go->addComponent<engine::BoxCollider>()->size = engine::Vector3(160, 100, 1);
        return go;
    }
    // A pressable face whose presses (a button's or an event trigger's) are counted by name.
    engine::GameObject* button(engine::Transform* parent, const std::string& name, float x, float y) {
        engine::GameObject* go = face(parent, name, x, y);
        // The name is captured by value, because the delegate runs long after this call has
        // returned. The first press creates the entry at zero and then raises it to 1.
        go->addComponent<gui::UIButton>()->onClick.push_back(gui::EventDelegate([this, name] { ++presses[name]; }));
        return go;
    }
    // Counts into the same map as button() does, so names must differ between the two kinds or
    // their presses would add up under one entry.
    engine::GameObject* trigger(engine::Transform* parent, const std::string& name, float x, float y) {
        engine::GameObject* go = face(parent, name, x, y);
        go->addComponent<gui::UIEventTrigger>()->onClick.push_back(gui::EventDelegate([this, name] { ++presses[name]; }));
        return go;
    }
    void tap(engine::GameObject* go) {
        // An absent or hidden control fails the test here, so that it can't pass for one the panel
        // kept shut. The assertion leaves this helper only; the calling test runs on to its next
        // line.
        ASSERT_TRUE(go && go->activeInHierarchy()) << (go ? go->name() : "none");
        gui::testing::UITestScene::tapOn(camera, go, [this] { step(1, 0.02f); });
    }
    // at() throws on a name that was never registered, where the index operator would add a null
    // entry and hide a misspelling.
    void tap(const std::string& name) { tap(named.at(name)); }
    // Taps every named control once, in the order given; the names that answered.
    std::map<std::string, int> tapAll(const std::vector<std::string>& names) {
        // Earlier taps must not leak into this answer. Whatever is pressed from here on is counted
        // under its own name, even a control that is not in the list, so a tap that lands on the
        // wrong face shows up in the result.
        presses.clear();
        for (const auto& n : names) tap(n);
        // The result is sorted by name and says nothing of the order of the presses, so a test
        // that cares about order has to arrange its taps or call this more than once.
        std::map<std::string, int> out;
        for (auto& [n, count] : presses)
            if (count) out[n] = count;
        return out;
    }

    // The missions screen with its strip and its own camera over the islands' layer.
    MainMissionLayer* missions() {
        auto* l = screen<MainMissionLayer>("MainMissionLayer");
        auto* strip = engine::GameObject::create("Strip", l->transform());
        // The islands hang under this strip while the map nodes hang under the layer itself, which
        // lets a test move the islands alone to another engine layer.
        l->scrollView = engine::Ref<gui::UIScrollView>(strip->addComponent<gui::UIScrollView>());
        auto* camGo = engine::GameObject::create("MissionThemeCamera", l->transform());
        auto* cam = camGo->addComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 1;
        // The exact complement of the UI camera's mask: an object on the islands' layer is drawn
        // by this camera and not by the other.
        cam->cullingMask = 1u << kIslandLayer;
        cam->depth = -1;
        l->MissionThemeCamera = engine::Ref<engine::GameObject>(camGo);
        l->themeCamera = engine::Ref<engine::Camera>(cam);
        return l;
    }
    // Islands stand at y 100, maps at -150 and bonus boxes 120 below their map, at -270. With
    // faces 100 high these rows cover 50 to 150, -200 to -100 and -320 to -220, so controls of
    // different rows don't overlap even at the same x.
    UI_ThemeNode* island(MainMissionLayer* l, int themeId, float x) {
        const std::string name = "island " + std::to_string(themeId);
        engine::GameObject* go = trigger(l->scrollView->transform(), name, x, 100);
        named[name] = go;
        auto* n = go->addComponent<UI_ThemeNode>();
        n->theme = std::make_shared<Theme>();
        n->theme->theme_id = themeId;
        // The node joins the screen's own list with its theme id already set, since no theme rows
        // are read here to do it.
        l->themeNodeList.emplace_back(n);
        return n;
    }
    // Registers two controls under two names, such as "map 362" and "bonus 362". The box is a
    // child of the map's object, so it moves and disappears with it, yet its presses are counted
    // apart.
    UI_MapNode* mapNode(MainMissionLayer* l, int mapId, float x) {
        const std::string name = "map " + std::to_string(mapId);
        engine::GameObject* go = trigger(l->transform(), name, x, -150);
        named[name] = go;
        auto* n = go->addComponent<UI_MapNode>();
        n->map = std::make_shared<Map>();
        n->map->map_id = mapId;
        n->mapBonusList.push_back(std::make_shared<MissionAchievement>());
        engine::GameObject* box = button(go->transform(), "bonus " + std::to_string(mapId), 0, -120);
        named["bonus " + std::to_string(mapId)] = box;
        n->missionBonusButton = engine::Ref<gui::UIButton>(box->getComponent<gui::UIButton>());
        l->mapNodeList.emplace_back(n);
        return n;
    }

    engine::Camera* camera = nullptr;
    // Presses by control name since the last tapAll began.
    std::map<std::string, int> presses;
    // Plain pointers that own nothing: the objects belong to the scene. An entry is good while its
    // screen stands, and a test that builds several screens clears the map before it uses a name
    // again.
    std::map<std::string, engine::GameObject*> named;
};

using Answers = std::map<std::string, int>;

// Follows one tour through three panels, each reached by pressing what the panel before it left
// open. The stored steps must be in place before the tour starts, and the islands must be in the
// list before the screen is shown.
TEST_F(TutoTourTouchScreensTest, OnTheMissionsScreenTheFirstStagesIslandThenItsMapThenItsBonusAnswerAlone) {
    storeTutorial(TourStep::Finished_DEMO | TourStep::Finished_BATTLE);
    Tuto_Part2Controller* tour = startTour();
    ASSERT_NE(tour, nullptr);
    MainMissionLayer* l = missions();
    island(l, 3, -200);  // the first stage's island
    island(l, 12, 200);
    show(l);
    ASSERT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_1_1");
    step(5, 0.02f);
    // The island that must stay silent is tapped first, since a press on the right one takes the
    // tour to its next panel and changes what is shut.
    EXPECT_EQ(tapAll({"island 12"}), Answers{}) << "another island under the panel";
    EXPECT_EQ(tapAll({"island 3"}), (Answers{{"island 3", 1}})) << "the first stage's island";
    ASSERT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_1_2") << "the tour heard the press and went on";
    // The island's maps come after its zoom: until then nothing is there to press, and the
    // panel shuts nothing.
    EXPECT_EQ(tapAll({"island 12"}), (Answers{{"island 12", 1}}));
    // The maps join the list while the panel is already up and the screen is not shown again, so
    // the answers below hold only if the panel takes note of controls that arrive late.
    mapNode(l, 362, -200);  // the first stage
    mapNode(l, 363, 200);
    // The right map comes last, because its press takes the panel away and whatever was tapped
    // after it would answer too. Island 12 answered a moment ago, when there was no map to wait
    // for; now it has to be silent.
    EXPECT_EQ(tapAll({"map 363", "bonus 363", "island 12", "map 362"}), (Answers{{"map 362", 1}}));
    EXPECT_EQ(panelName(tour), "") << "a map's press hides the finger and the panel";

    // Back from the battle: the first stage's bonus box, and only it.
    completeMap(362);
    // Shown a second time after the map is completed: the same layer now has to lead to the bonus
    // panel in place of the island's.
    show(l);
    ASSERT_TRUE(l->tuto_onMapNodeShow);
    // The test makes the call that tells the tour an island's maps have appeared, with the id of
    // the island that was pressed. It is checked first, as it has to have been set before it can
    // be called.
    l->tuto_onMapNodeShow(3);
    ASSERT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_4");
    step(5, 0.02f);
    // Four taps and one answer. The map that was the right press earlier is now shut, and the
    // right box is again kept for last because it moves the tour on.
    EXPECT_EQ(tapAll({"map 362", "bonus 363", "map 363", "bonus 362"}), (Answers{{"bonus 362", 1}}));
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_4_1") << "the tour heard the bonus box";
}

// Asks the event system what lies under a point instead of tapping. If the answer is the blocker,
// a press there is stopped; if it is anything else, the point lies in the panel's opening.
TEST_F(TutoTourTouchScreensTest, TheFirstStagesIslandIsMeasuredThroughTheThemeCameraThatDrawsIt) {
    storeTutorial(TourStep::Finished_DEMO | TourStep::Finished_BATTLE);
    Tuto_Part2Controller* tour = startTour();
    ASSERT_NE(tour, nullptr);
    MainMissionLayer* l = missions();
    UI_ThemeNode* first = island(l, 3, -200);
    UI_ThemeNode* other = island(l, 12, 200);
    show(l);
    ASSERT_EQ(panelName(tour), "Tuto_BlockTouchPanel_7_1_1");
    // The object that catches presses outside the opening. It is fetched once and compared by
    // identity in the three checks below.
    engine::GameObject* blocker = Tuto_BlockTouch::cutOutOf(tour->_blockTouchPanelTrans.get())->gameObject();
    // The strip on the islands' own layer, which the screen's camera draws moved and zoomed:
    // the islands stand elsewhere on screen than the UI camera would put them.
    WidgetHelper::setLayerRecursively(l->scrollView->transform(), kIslandLayer);
    engine::Camera* lens = l->themeCamera.get();
    // The lens is moved after the panel has opened, and no frame is stepped before the raycasts,
    // so an opening measured once and kept would fail here. With a view size of 0.8 in place of 1
    // the islands are also drawn 1.25 times as large.
    lens->transform()->setPosition(engine::Vector3(0.3f, 0.2f, -10));
    lens->orthographicSize = 0.8f;
    // Turns a node's world position into the screen point where the given camera puts it. The same
    // node gives two different points through the two cameras, which is what tells the right
    // measurement from the wrong one.
    auto seen = [](const engine::Camera* cam, const UI_ThemeNode* n) {
        return gui::Vector2(cam->worldToScreenPoint(n->transform()->position()));
    };
    EXPECT_NE(gui::UIEventSystem::raycast(seen(lens, first)), blocker) << "where the island is drawn";
    // The counterpart of the check above: an opening cut through the UI camera would lie at this
    // point and fail both.
    EXPECT_EQ(gui::UIEventSystem::raycast(seen(camera, first)), blocker) << "where the UI camera would put it";
    EXPECT_EQ(gui::UIEventSystem::raycast(seen(lens, other)), blocker) << "the other island";
}

// One loop runs all the steps in the table with a single tour. A new step needs a tag that spells
// its panel's name, a mask that leads to it, and a way to build its screen.
TEST_F(TutoTourTouchScreensTest, OnEachStepThatWaitsForAScreenOnlyTheControlsThatOpenItAnswer) {
    const int32_t firstStage = TourStep::Finished_DEMO | TourStep::Finished_BATTLE;
    // The later steps need more of the tour behind them, so this mask contains the first stage's
    // and adds two more finished parts.
    const int32_t stars = firstStage | TourStep::Finished_FIRST_DRAW | TourStep::Finished_STAGE_BATTLE;
    // In controls the silent ones stand before those that answer, because a right press may move
    // the tour on. The first entry does double duty: once drop has run, it is the one that must
    // answer.
    struct Case {
        const char* tag;
        int32_t mask;
        // Builds the screen with its controls and brings the tour to the step.
        std::function<void(Tuto_Part2Controller*)> reach;
        std::vector<std::string> controls;  // tapped in this order
        Answers answers;
        std::function<void()> drop;  // takes the step's controls away (none: not tried)
    };
    // The object of the screen the running case has built. The case's lambdas and the loop share
    // it by reference, so it must be declared before the table and set by reach before drop or the
    // clean-up uses it.
    engine::GameObject* current = nullptr;
    // Notes the screen as the current one and hands the same typed pointer back, so that it can
    // wrap the call that creates the screen.
    auto open = [&](auto* l) {
        current = l->gameObject();
        return l;
    };
    const std::vector<Case> cases{
        {"7.2", firstStage,
         [&](Tuto_Part2Controller*) {
             auto* l = open(screen<FriendDetailLayer>("FriendDetailLayer"));
             for (const char* name : {"friend 1", "friend 2"}) {
                 // The character at index 7 is the digit: "friend 1" goes to x -200 and "friend 2"
                 // to 200.
                 named[name] = trigger(l->transform(), name, name[7] == '1' ? -200 : 200, 200);
                 l->_friendNodeList.emplace_back(named[name]->addComponent<UI_FriendNode>());
             }
             named["filter"] = button(l->transform(), "filter", 0, -200);
             show(l);  // another map than the first stage's: the finger at once
         },
         {"filter", "friend 1", "friend 2"}, {{"friend 1", 1}, {"friend 2", 1}},
         [&] {
             // The list is reached through the shown screen, found by its base type and cast back,
             // since the pointer from reach is gone by now.
             for (const auto& n : dynamic_cast<FriendDetailLayer*>(current->getComponent<Layer>())->_friendNodeList)
                 n->gameObject()->setActive(false);
         }},
        {"7.2.1", firstStage,
         [&](Tuto_Part2Controller*) {
             auto* l = open(screen<MissionDetailLayer>("MissionDetailLayer"));
             l->_selectedMap = std::make_shared<Map>();
             // Not the first stage's id. This value is what separates this case from the next one,
             // where the same screen with 362 has to bring up another panel.
             l->_selectedMap->map_id = 363;
             named["go"] = button(l->transform(), "go", 200, -200);
             l->confirmBtn_allowContinue = engine::Ref<engine::GameObject>(named["go"]);
             // Stands on the very spot of the active button but is switched off, and has no entry
             // in named, so it is never tapped itself. The panel has to choose the one of the two
             // that is showing.
             engine::GameObject* other = button(l->transform(), "go (no continue)", 200, -200);
             other->setActive(false);
             l->confirmBtn_notAllowContinue = engine::Ref<engine::GameObject>(other);
             named["team"] = button(l->transform(), "team", -200, 0);
             show(l);
         },
         {"team", "go"}, {{"go", 1}}, nullptr},
        {"7.2.2", firstStage,
         [&](Tuto_Part2Controller*) {
             auto* l = open(screen<MissionDetailLayer>("MissionDetailLayer"));
             l->_selectedMap = std::make_shared<Map>();
             l->_selectedMap->map_id = 362;  // the first stage: the pointing finger beside its dialog
             engine::GameObject* other = button(l->transform(), "go (continue)", 200, -200);
             other->setActive(false);
             l->confirmBtn_allowContinue = engine::Ref<engine::GameObject>(other);
             named["go"] = button(l->transform(), "go", 200, -200);
             // The roles are swapped against the case before: here the button for "not allowed" is
             // the active one, and the name "go" again means the one a player can see.
             l->confirmBtn_notAllowContinue = engine::Ref<engine::GameObject>(named["go"]);
             named["team"] = button(l->transform(), "team", -200, 0);
             show(l);
         },
         {"team", "go"}, {{"go", 1}}, nullptr},
        {"11.5.3", stars,
         [&](Tuto_Part2Controller* tour) {
             auto* l = open(screen<SelectConstellationLayer>("SelectConstellationLayer"));
             auto* inputGo = engine::GameObject::create("Input", l->transform());
             l->inputController = engine::Ref<ConstellationController2>(inputGo->addComponent<ConstellationController2>());
             l->inputController->marker = engine::Ref<UI_ConstellationControlMarker>(
                 engine::GameObject::create("Marker", inputGo->transform())->addComponent<UI_ConstellationControlMarker>());
             auto* detailGo = engine::GameObject::create("StarDetail", l->transform());
             auto* detail = detailGo->addComponent<UI_ConstellationStarDetail>();
             named["progress"] = button(detailGo->transform(), "progress", 250, -300);
             named["coordinate"] = button(l->transform(), "coordinate", -250, -300);
             // The button is given to the detail before the detail is given to the screen, and
             // both before the screen is shown. Its drop disables the button but leaves it
             // visible, so the panel has to notice a control that is there and can't be pressed.
             detail->progressButton = engine::Ref<gui::UIButton>(named["progress"]->getComponent<gui::UIButton>());
             l->starDetail = engine::Ref<UI_ConstellationStarDetail>(detail);
             show(l);
             // Showing the screen is not all this step takes: the tour is also told that an
             // extraction has begun, and that must come after show.
             tour->OnExtractionBegin(l);
         },
         {"coordinate", "progress"}, {{"progress", 1}},
         [&] { named["progress"]->getComponent<gui::UIButton>()->setIsEnabled(false); }},
        {"11.6.4", stars | TourStep::Finished_STAR_EXTRACTION_SINGLE,
         [&](Tuto_Part2Controller*) {
             auto* l = open(screen<FriendExtractLayer>("FriendExtractLayer"));
             auto* pageGo = engine::GameObject::create("Page", l->transform());
             auto* page = pageGo->addComponent<FriendExtractRequestController>();
             l->r1 = engine::Ref<FriendExtractRequestController>(page);
             auto* rowGo = engine::GameObject::create("Row", pageGo->transform());
             auto* row = rowGo->addComponent<UI_FriendExtractRequestNode>();
             // The button sits in a row inside a page. The drop for this case hides the row, so
             // the button is gone from view without having been switched off itself.
             named["help"] = button(rowGo->transform(), "help", 300, 300);
             row->requestButton = engine::Ref<gui::UIButton>(named["help"]->getComponent<gui::UIButton>());
             page->requestNodeList.emplace_back(row);
             named["tab"] = button(l->transform(), "tab", -300, 300);
             show(l);
         },
         {"tab", "help"}, {{"help", 1}},
         [&] { named["help"]->transform()->parent()->gameObject()->setActive(false); }},
    };
    Tuto_Part2Controller* tour = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        storeTutorial(c.mask);
        // The tour is created in the first pass, after its mask is stored, and kept for the rest.
        // Later cases change the stored steps under the running tour.
        if (!tour) tour = startTour();
        ASSERT_NE(tour, nullptr);
        // "go" and "team" appear in more than one case, and an old entry would point at a hidden
        // screen's control.
        named.clear();
        c.reach(tour);
        ASSERT_EQ(panelName(tour), std::string("Tuto_BlockTouchPanel_") + [&] {
            // The tag gives the panel's name with its dots turned to underscores: "7.2.1" becomes
            // Tuto_BlockTouchPanel_7_2_1.
            std::string t = c.tag;
            for (char& ch : t)
                if (ch == '.') ch = '_';
            return t;
        }());
        step(5, 0.02f);
        // Step 7.2 has two right answers, so the press on friend 1 has to leave friend 2 open; a
        // panel that closed on the first press would give one name instead of two.
        EXPECT_EQ(tapAll(c.controls), c.answers);
        if (c.drop) {
            // With the step's control gone or off the panel lets the player go elsewhere.
            c.drop();
            EXPECT_EQ(tapAll({c.controls.front()}), (Answers{{c.controls.front(), 1}}));
        }
        // Panel and screen are both put away, or they would lie over the next case's controls,
        // which stand at much the same places.
        tour->hideArrowWithBlockTouchPanel();
        current->setActive(false);
    }
}

// ---- the real missions screen, from theme and map rows

class TutoTourMissionsScreenTest : public nettest::LoopbackTest<missionstest::MissionsTest> {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        // A static flag outlives a test, so it is cleared here as well as in TearDown, and a tour
        // cut short elsewhere cannot change how this one starts.
        Tuto_Part2Controller::s_isShowingState1Dialog = false;
        // The old value has to be read before the switch is turned off, since TearDown puts back
        // whatever was kept.
        keptQueue = PopupQueueController::ENABLE_POPUP;
        PopupQueueController::ENABLE_POPUP = false;
        server->reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
        server->reply("t/a", qbtest::GameServer::ok(qbtest::GameServer::success()));
        uiRoot = engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::testing::UITestScene::pixelScreen(uiRoot);
        camera = gui::testing::UITestScene::addCamera(uiRoot->transform());
        HeroLimitPopupController::registerTemplate();
        MissionBonusPopupController::registerTemplate();
        LayerController::GetInstance()->init();
        // The templates are registered before begin() and open(), which spawn the tour and its
        // screens.
        Tuto_Part2Controller::registerTemplates();
        localSettings->maxHeroLimit = 100;
        localSettings->enableNewbieUserTracking = 1;
        localSettings->gameFeatureUnlockedDict = std::make_shared<Value>(Value::object());
        // These ids have to agree with the rows written at the end of this method and with the
        // numbers in the tests: stage_1 is map 362 and theme_1 is island 3.
        localSettings->tutorialIDInfoDict = std::make_shared<Value>(Value{{"stage_1", 362}, {"stage_2", 363}, {"stage_3", 364}, {"stage_4", 41},
                                                                       {"theme_1", 3},   {"theme_2", 12},  {"achievement_id", 2}});
        auto user = std::make_shared<User>();
        user->level = 1;
        // Enough for the maps written below, whose rows name an energy of 5: 20 would cover four
        // of them.
        user->energy = 20;
        user->max_energy = 30;
        user->hero_limit = 10;
        InfoController::GetInstance()->setInstanceInfo(user);
        auto heroes = std::make_shared<ModelList<UserHero>>();
        heroes->push_back(std::make_shared<UserHero>());
        InfoController::GetInstance()->setInstanceInfo(heroes);
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<ModelList<MissionAchievement>>());
        auto* lobbyObject = engine::GameObject::create("Lobby");
        lobbyObject->setActive(false);
        lobby = lobbyObject->addComponent<LobbySceneController>();
        auto* bar = engine::GameObject::create("TopBar")->addComponent<TopBarController>();
        bar->backBtn = engine::Ref<gui::UIButton>(engine::GameObject::create("Back", bar->transform())->addComponent<gui::UIButton>());
        lobby->topBarController = engine::Ref<TopBarController>(bar);
        // The first stage's island and another, each with two maps.
        writeThemes({themeRow(3, 1, {{"order", 1}, {"x", -250}, {"y", 0}}), themeRow(12, 1, {{"order", 2}, {"x", 250}, {"y", 0}})});
        writeMaps({islandMap(362, 3, -200), islandMap(363, 3, 200), islandMap(1201, 12, -200), islandMap(1202, 12, 200)});
    }
    void TearDown() override {
        PopupQueueController::ENABLE_POPUP = keptQueue;
        Tuto_Part2Controller::s_isShowingState1Dialog = false;
        if (HasFailure()) std::cerr << logs.dump();
        LoopbackTest::TearDown();
    }
    // Starts from the fixture's usual row and replaces three fields, so that the two maps of an
    // island stand apart at x -200 and 200 and a tap on one can't reach the other.
    static Value islandMap(int id, int themeId, int x) {
        Value r = mapRow(id, themeId, 1, R"({"energy": 5})");
        r["path"] = "";
        r["x"] = x;
        r["y"] = 0;
        return r;
    }
    // The tour's data is stored first, then the controller is taken from the pool and given that
    // same data with the lobby. Returns null when the pool yields nothing; otherwise the tour
    // member is set too, and panel() reads it. Tests call this before open(), so the tour is there
    // when the screen comes up.
    Tuto_Part2Controller* begin(int32_t mask) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = mask;
        InfoController::GetInstance()->setInstanceInfo(t);
        engine::Transform* tr = PoolHelper::QuickSpawn(PoolHelper::PoolType::Layer, Tuto_Part2Controller::poolTemplate());
        if (!tr) return nullptr;
        tr->setParent(nullptr, false);
        tour = tr->gameObject()->getComponent<Tuto_Part2Controller>();
        if (tour) tour->init(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true), lobby);
        return tour;
    }
    MainMissionLayer* open() {
        LayerController::GetInstance()->addLayer(
            MainMissionLayer::buildTemplate(),
            std::make_shared<MainMissionLayer::MainMissionLayerInfo>(lobby, MissionThemeType::Normal, -1, -1, false), false);
        auto* layer = LayerController::GetInstance()->GetLayer<MainMissionLayer>();
        // As the lobby's UI camera, which does not draw the islands' own layer.
        camera->cullingMask = ~(1u << engine::Layers::nameToLayer("MissionTheme"));
        // Twelve steps of 0.05 make 0.6 of engine time, in which the screen builds its islands
        // before a test looks for them.
        step(12, 0.05f);
        return layer;
    }
    void tap(const engine::Component* c) {
        ASSERT_TRUE(c && c->gameObject()->activeInHierarchy());
        gui::testing::UITestScene::tapOn(camera, c, [this] { step(1, 0.02f); });
    }
    // Returns null when no node carries the id. Nodes without a theme are passed over, so it can
    // be called while the list is partly filled.
    static UI_ThemeNode* islandOf(MainMissionLayer* l, int themeId) {
        for (const auto& n : l->themeNodeList)
            if (n && n->theme && n->theme->theme_id == themeId) return n.get();
        return nullptr;
    }
    // A map is found only once its island has been opened, so a null here can also mean that it is
    // too early to ask.
    static UI_MapNode* mapOf(MainMissionLayer* l, int mapId) {
        for (const auto& n : l->mapNodeList)
            if (n && n->map && n->map->map_id == mapId) return n.get();
        return nullptr;
    }
    // An empty name stands for no panel and also for no tour, so a test that expects "" should
    // have seen a named panel first.
    std::string panel() const {
        auto* p = tour ? tour->_blockTouchPanelTrans.get() : nullptr;
        return p ? p->gameObject()->name() : "";
    }

    bool keptQueue = true;
    gui::UIRoot* uiRoot = nullptr;
    engine::Camera* camera = nullptr;
    LobbySceneController* lobby = nullptr;
    Tuto_Part2Controller* tour = nullptr;
};

// The same first two steps as on the hand-built screen, but with islands and maps made from rows.
// There are no press counters here, so the proof is what the screen does: the back button appears,
// an island is selected, a click is logged.
TEST_F(TutoTourMissionsScreenTest, TheFirstStagesIslandAndThenItsMapAreTheOnlyWayOn) {
    ASSERT_NE(begin(TourStep::Finished_DEMO | TourStep::Finished_BATTLE), nullptr);
    MainMissionLayer* l = open();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_7_1_1");
    UI_ThemeNode* first = islandOf(l, 3);
    UI_ThemeNode* other = islandOf(l, 12);
    ASSERT_TRUE(first && other);
    // The wrong island first, then as long a wait as the right one gets, so that a slow opening
    // could not be missed.
    tap(other);
    step(12, 0.05f);
    EXPECT_FALSE(l->isBackBtnShow) << "another island under the panel opens nothing";
    tap(first);
    step(12, 0.05f);
    ASSERT_TRUE(l->isBackBtnShow) << "the first stage's island opened";
    EXPECT_EQ(l->selectedTheme.get(), first);
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_7_1_2");
    // Looked up after the island has opened, because its maps are built with it.
    UI_MapNode* stage1 = mapOf(l, 362);
    UI_MapNode* next = mapOf(l, 363);
    ASSERT_TRUE(stage1 && next) << "the island's maps were built";
    // What was logged while the island opened must not count as an answer to the taps that follow.
    logs.clear();
    tap(next);
    EXPECT_FALSE(logs.contains("onMapNodeBtnClick:363")) << "another map under the panel";
    tap(stage1);
    EXPECT_TRUE(logs.contains("onMapNodeBtnClick:362")) << logs.dump();
    EXPECT_EQ(panel(), "") << "the map's press hides the finger and the panel";
}

TEST_F(TutoTourMissionsScreenTest, BackFromTheBattleOnlyTheFirstStagesBonusBoxAnswers) {
    complete(362);
    // Both maps get an unlocked bonus, so the silence of the second map's box can be put down to
    // the panel and not to a bonus that is still locked.
    auto bonus = [](int id, int mapId) {
        auto a = std::make_shared<MissionAchievement>();
        a->id = id;
        a->theme_id = 3;
        a->map_id = mapId;
        a->unlocked = true;
        return a;
    };
    InfoController::GetInstance()->setInstanceInfo(
        std::make_shared<ModelList<MissionAchievement>>(ModelList<MissionAchievement>{bonus(1, 362), bonus(2, 363)}));
    // The completed map and the bonuses are already stored at this point: the tour and the screen
    // choose the bonus panel from them as they open.
    ASSERT_NE(begin(TourStep::Finished_DEMO | TourStep::Finished_BATTLE), nullptr);
    MainMissionLayer* l = open();  // the tour has the first stage's island open by itself
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_7_4");
    UI_MapNode* stage1 = mapOf(l, 362);
    UI_MapNode* next = mapOf(l, 363);
    ASSERT_TRUE(stage1 && next);
    step(12, 0.05f);
    logs.clear();
    tap(stage1);
    tap(next->missionBonusButton.get());
    EXPECT_FALSE(logs.contains("onMapNodeBtnClick:362")) << "the first stage's map itself";
    // The popup is the sign that a box was pressed: still unset after the wrong box, set after the
    // right one.
    EXPECT_FALSE(l->_missionBonusPopupController) << "another map's bonus box";
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_7_4");
    tap(stage1->missionBonusButton.get());
    EXPECT_TRUE(l->_missionBonusPopupController) << "the first stage's bonus box, a box with no face";
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_7_4_1") << "the tour heard it";
}

// ---- the controls these steps pass, on the screens' own templates

class TutoTourPanelTargetsTemplateTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scenePtr = std::make_unique<gui::testing::UITestScene>();
    }
    // Sits beside the control's own handler on the same object and counts the clicks delivered
    // there, so the result doesn't depend on what the control's press does.
    struct ClickCounter : engine::Behaviour, gui::UIEventHandler {
        int clicks = 0;
        void onClick() override { ++clicks; }
    };
    // The control moved clear of the template's others; a tap on its face away from its
    // centre, through the engine's input and the event system; the clicks it got. The
    // template is put away after.
    int tapFace(engine::GameObject* root, engine::Component* control, gui::Vector2 offset) {
        EXPECT_NE(control, nullptr);
        // A gtest ASSERT can't be used in a method that returns a value, hence the check and the
        // early return. No caller expects -1, so the caller's own comparison fails as well.
        if (!control) return -1;
        WidgetHelper::setLayerRecursively(root->transform(), gui::testing::UITestScene::kUILayer);
        // The point is given in the root's space and turned into world space, so it holds whatever
        // the root's scale is. Every control is brought to this same spot.
        control->transform()->setPosition(scene().root->transform()->transformPoint(engine::Vector3(300, 200, 0)));
        auto* counter = control->gameObject()->addComponent<ClickCounter>();
        step(2);
        // The offset is in screen units from the control's position: {70, 25} gets an answer only
        // if the pressable area reaches at least 70 across and 25 up from there, which a tap on
        // the centre would not show.
        gui::testing::UITestScene::tapAt(scene().screenOf(control->transform()) + offset, [this] { step(1); });
        // The object is switched off but not destroyed, so the counter can still be read on the
        // next line.
        root->setActive(false);  // out of the next one's way
        return counter->clicks;
    }
    std::unique_ptr<gui::testing::UITestScene> scenePtr;
    gui::testing::UITestScene& scene() { return *scenePtr; }
};

TEST_F(TutoTourPanelTargetsTemplateTest, TheProgressGoHelpAndFriendControlsTakeATapOnTheWholeOfTheirFace) {
    // The star detail's progress button, shown while an extraction runs.
    engine::GameObject* detailRoot = engine::GameObject::create("StarDetail", scene().root->transform());
    UI_ConstellationStarDetail::buildTemplate(detailRoot);
    auto* detail = detailRoot->getComponent<UI_ConstellationStarDetail>();
    ASSERT_NE(detail, nullptr);
    detail->extractControl->setActive(true);
    EXPECT_EQ(tapFace(detailRoot, detail->progressButton.get(), {70, 25}), 1) << "the progress button";
    // A partner's row: its help button.
    engine::GameObject* row = UI_FriendExtractRequestNode::buildTemplate()->instantiate(scene().root->transform());
    auto* node = row->getComponent<UI_FriendExtractRequestNode>();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(tapFace(row, node->requestButton.get(), {50, 20}), 1) << "the help button";
    // A friend's cell on the friend choice.
    engine::GameObject* cell = UI_FriendNode::buildTemplate()->instantiate(scene().root->transform());
    // The cell is pressed as a whole: the node itself is handed over instead of a button inside
    // it, with the widest offset of the four.
    EXPECT_EQ(tapFace(cell, cell->getComponent<UI_FriendNode>(), {250, 60}), 1) << "a friend's cell";
    // The mission detail's go button (last: its press puts up the loading overlay).
    engine::GameObject* screenGo = MissionDetailLayer::buildTemplate()->instantiate(scene().root->transform());
    auto* detailScreen = screenGo->getComponent<MissionDetailLayer>();
    ASSERT_NE(detailScreen, nullptr);
    engine::GameObject* go = detailScreen->confirmBtn_allowContinue.get();
    ASSERT_NE(go, nullptr);
    // tapFace moves a control but doesn't switch it on, so a button that its template may leave
    // hidden is activated first.
    go->setActive(true);
    EXPECT_EQ(tapFace(screenGo, go->getComponent<gui::UIButton>(), {35, 35}), 1) << "the go button";
}

}  // namespace
