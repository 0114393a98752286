// The mission-type switch over real theme rows and bonus blocks, with its art from the UI
// pool, and the roads between nodes drawn as dots or on a line renderer.
#include <gtest/gtest.h>

#include "MissionsFixture_test.h"
#include "foundation/Exceptions.h"
#include "foundation/PoolHelper.h"
#include "missions/UI_MissionThemeButton.h"
#include "missions/UI_Route.h"
#include "net/ResponseParserHelper.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/Physics.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"

namespace {

using namespace missionstest;
using MTT = MissionThemeType;
using engine::Vector3;

class MissionSwitchTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::replaceKey("[[common_special_mission]]", "Special missions");
        gui::Localization::replaceKey("[[common_main_mission]]", "Main missions");
        gui::Localization::replaceKey("[[common_timelimit_locked_mission]]", "Time-limited keys");
        gui::Localization::replaceKey("[[common_special_locked_mission]]", "Special keys");
        writeThemes({themeRow(1, 1), themeRow(2, 2, {{"valid_weekday", 5}}), themeRow(3, 3), themeRow(5, 5), themeRow(6, 6)});
        Value reply{{"tb", Value::array({Value{{"theme_bonus_id", 1}, {"theme_id", 3}, {"type", 1}, {"bonus", "{}"}},
                                         Value{{"theme_bonus_id", 2}, {"theme_id", 6}, {"type", 1}, {"bonus", "{}"},
                                               {"valid_from", "2030-01-01 00:00:00"}}})}};
        ResponseParserHelper::updateThemeBonus(reply);
        engine::GameObject* go = engine::GameObject::create("MissionThemeButton");
        UI_MissionThemeButton::buildTemplate(go);
        button = go->getComponent<UI_MissionThemeButton>();
        for (int i = 0; i < 4; ++i) {
            const std::string name = "Art" + std::to_string(i);
            button->missionThemeTemplates[static_cast<size_t>(i)] =
                engine::PoolTemplate::fromFactory(name, [this, name](engine::Transform* p) {
                    ++artsMade;
                    return engine::GameObject::create(name, p);
                });
        }
    }
    std::string art() const { return button->missionTheme ? button->missionTheme->name() : "<none>"; }
    bool eventShown() const { return button->specialEventIcon->activeSelf(); }
    // The collider a tap at the button's centre lands on.
    std::string tapTarget() const {
        Vector3 at = button->transform()->position();
        auto hits = engine::Physics::raycastAll(engine::Ray(at + Vector3(0, 0, -10), Vector3(0, 0, 1)));
        return hits.empty() ? "<nothing>" : hits.front().gameObject()->name();
    }

    UI_MissionThemeButton* button = nullptr;
    int artsMade = 0;
};

TEST_F(MissionSwitchTest, TheSwitchTable) {
    const struct {
        MTT listed;
        const char* name;
        int art;
        MTT next;
    } cases[] = {{MTT::Normal, "[[common_special_mission]]", 0, MTT::Special},
                 {MTT::Weekly, "[[common_main_mission]]", 1, MTT::Normal},
                 {MTT::Special, "[[common_main_mission]]", 1, MTT::Normal},
                 {MTT::TimeLimit, "[[common_main_mission]]", 1, MTT::Normal},
                 {MTT::Special_Locked, "[[common_timelimit_locked_mission]]", 2, MTT::TimeLimit_Locked},
                 {MTT::TimeLimit_Locked, "[[common_special_locked_mission]]", 3, MTT::Special_Locked}};
    for (const auto& c : cases) {
        auto row = UI_MissionThemeButton::switchRow(c.listed);
        EXPECT_STREQ(row.nameKey, c.name);
        EXPECT_EQ(row.artIndex, c.art);
        EXPECT_EQ(UI_MissionThemeButton::switchedType(c.listed), c.next);
    }
    for (MTT bad : {MTT::None, MTT::WorldBoss, static_cast<MTT>(9)}) {
        EXPECT_THROW(UI_MissionThemeButton::switchRow(bad), ArgumentException);
        EXPECT_EQ(UI_MissionThemeButton::switchedType(bad), MTT::None);
    }
}

TEST_F(MissionSwitchTest, AMainScreensButtonNamesTheSpecialSetAndATapSwitchesIt) {
    MTT listedByScreen = MTT::None;
    button->init(MTT::Normal);
    button->eventTrigger->onClick.push_back(gui::EventDelegate([&] { listedByScreen = button->MissionType(); }));
    EXPECT_EQ(button->nameLabel->text(), "Special missions");
    EXPECT_EQ(art(), "Art0");
    EXPECT_TRUE(eventShown()) << "the special theme 3 runs a bonus";
    EXPECT_EQ(tapTarget(), "MissionThemeButton");
    gui::UICamera::click(button->gameObject());
    EXPECT_TRUE(logs.contains("OnMissionThemeClick"));
    EXPECT_EQ(button->MissionType(), MTT::Special);
    EXPECT_EQ(listedByScreen, MTT::Special) << "the screen reloads the special themes";
    EXPECT_EQ(button->nameLabel->text(), "Main missions");
    EXPECT_EQ(art(), "Art1");
    EXPECT_FALSE(eventShown()) << "no main theme runs a bonus";
    // Switching to the set already shown changes nothing, nor spawns the art again.
    engine::GameObject* shownArt = button->missionTheme.get();
    const int made = artsMade;
    button->setMissionType(MTT::Special);
    button->setMissionType(MTT::None);
    EXPECT_EQ(button->missionTheme.get(), shownArt);
    EXPECT_EQ(artsMade, made);
    EXPECT_THROW(button->SwitchMission(MTT::WorldBoss), ArgumentException);
    EXPECT_EQ(button->MissionType(), MTT::Special);
    EXPECT_EQ(art(), "Art1");
    gui::UICamera::click(button->gameObject());
    EXPECT_EQ(button->MissionType(), MTT::Normal);
    EXPECT_EQ(art(), "Art0");
}

TEST_F(MissionSwitchTest, TheLockedKindsSwitchBetweenEachOther) {
    button->init(MTT::Special_Locked);
    EXPECT_EQ(button->nameLabel->text(), "Time-limited keys");
    EXPECT_EQ(art(), "Art2");
    EXPECT_FALSE(eventShown()) << "the time-limited locked theme's bonus has not started";
    button->OnMissionThemeClick();
    EXPECT_EQ(button->MissionType(), MTT::TimeLimit_Locked);
    EXPECT_EQ(button->nameLabel->text(), "Special keys");
    EXPECT_EQ(art(), "Art3");
}

TEST_F(MissionSwitchTest, ALockedSwitchTakesNoTapsOnItsAreaAndNamesTheUnlockingMap) {
    button->init(MTT::Normal);
    int lockedTaps = 0;
    button->levelLockedButton->onClick.push_back(gui::EventDelegate([&lockedTaps] { ++lockedTaps; }));
    button->setUserLevelLock(false, "Harbour");
    EXPECT_TRUE(button->levelLockedIcon->activeSelf());
    EXPECT_EQ(button->lvLabel->text(), "Harbour");
    EXPECT_EQ(tapTarget(), "LevelLockedButton") << "the switch's own area takes no taps";
    EXPECT_TRUE(button->levelLockedButton->isEnabled());
    gui::UICamera::click(button->levelLockedButton->gameObject());
    EXPECT_EQ(lockedTaps, 1);
    button->setUserLevelLock(true, "");
    EXPECT_FALSE(button->levelLockedIcon->activeSelf());
    EXPECT_EQ(tapTarget(), "MissionThemeButton");
    EXPECT_FALSE(button->levelLockedButton->isEnabled());

    // Back to the pool: the art returned and everything reset.
    button->setUserLevelLock(false, "Harbour");
    engine::GameObject* shownArt = button->missionTheme.get();
    button->onDespawned();
    EXPECT_TRUE(logs.contains("OnDespawned:MissionThemeButton"));
    EXPECT_EQ(button->MissionType(), MTT::None);
    EXPECT_FALSE(button->missionTheme);
    EXPECT_FALSE(shownArt->activeSelf()) << "returned to the pool";
    EXPECT_EQ(button->nameLabel->text(), "");
    EXPECT_EQ(button->lvLabel->text(), "");
    EXPECT_FALSE(button->levelLockedIcon->activeSelf());
    EXPECT_TRUE(button->buttonCollider->enabled());
}

class RouteTest : public qbtest::EngineTest {
protected:
    UI_Route* makeRoute(const Vector3& from, const Vector3& to, bool theme, bool mapBall) {
        engine::GameObject* startNode = engine::GameObject::create("Start");
        startNode->transform()->setPosition(from);
        endNode = engine::GameObject::create("End");
        endNode->transform()->setPosition(to);
        engine::GameObject* go = engine::GameObject::create("Route", startNode->transform());
        auto* route = go->addComponent<UI_Route>();  // built without an end: nothing drawn
        route->theme = theme;
        route->mapBall = mapBall;
        route->Point1 = engine::Ref<engine::Transform>(startNode->transform());
        route->L = engine::Ref<engine::LineRenderer>(go->addComponent<engine::LineRenderer>());
        route->dotContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("Dots", go->transform()));
        route->dotTemplate = engine::PoolTemplate::fromFactory("Dot", [](engine::Transform* p) {
            return engine::GameObject::create("Dot", p);
        });
        route->reset();
        route->Point2 = engine::Ref<engine::Transform>(endNode->transform());
        route->rebuild();
        return route;
    }
    static void expectNear(const Vector3& a, const Vector3& b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
    }
    engine::GameObject* endNode = nullptr;
};

TEST_F(RouteTest, ATwoUnitThemeRoadBulgesUpThroughItsControlPointsWith56Dots) {
    const Vector3 s(1, 3, 0);
    auto* route = makeRoute(s, s + Vector3(2, 0, 0), true, false);
    ASSERT_EQ(route->positions.size(), 4u);
    expectNear(route->positions[1] - s, Vector3(0.375f, 0.5f, 0), "first control point");
    expectNear(route->positions[2] - s, Vector3(2.125f, 0.25f, 0) - Vector3(0, 0, 0), "second control point");
    EXPECT_NEAR(route->distance, 0.559f, 5e-4f);
    EXPECT_EQ(route->segmentCount, 56);
    EXPECT_EQ(route->curveCount, 1);
    ASSERT_EQ(route->ballDotList.size(), 56u);
    EXPECT_EQ(route->ballDotList.front()->name(), "Dot_1");
    EXPECT_EQ(route->ballDotList.back()->name(), "Dot_56");
    const auto& p = route->positions;
    expectNear(route->ballDotList.front()->transform()->position(),
               RouteGeometry::CalculateCubicBezierPoint(1.0f / 56, p[0], p[1], p[2], p[3], 0), "first dot at t = 1/56");
    expectNear(route->ballDotList.back()->transform()->position(), s + Vector3(2, 0, 0), "last dot on the end node");
    EXPECT_EQ(route->dotContainer->transform()->childCount(), 56);
}

TEST_F(RouteTest, AMapRoadRightToLeftIsMirroredAndAThemeRoadIsNot) {
    const struct {
        bool theme;
        bool mapBall;
        bool bulgesUp;
    } cases[] = {{false, true, true}, {true, false, false}, {false, false, true}};
    for (const auto& c : cases) {
        auto* route = makeRoute(Vector3(2, 0, 0), Vector3(0, 0, 0), c.theme, c.mapBall);
        ASSERT_EQ(route->positions.size(), 4u);
        EXPECT_EQ(route->positions[1].y > 0, c.bulgesUp) << c.theme << c.mapBall;
        EXPECT_EQ(route->positions[2].y > 0, c.bulgesUp) << c.theme << c.mapBall;
    }
}

TEST_F(RouteTest, ALineRoadDrawsItsSegmentsAndEndsOnTheEndNodeAboveTheMap) {
    auto* route = makeRoute(Vector3(0, 0, 0), Vector3(3, 1, 0), false, false);
    EXPECT_EQ(route->segmentCount, 30) << "line mode keeps the template's count";
    ASSERT_EQ(route->L->positionCount(), 30);
    expectNear(route->L->getPosition(29), Vector3(3, 1, 0.1f), "the end, drawn at depth 0.1");
    EXPECT_TRUE(route->ballDotList.empty());
    route->reset();
    EXPECT_EQ(route->L->positionCount(), 0);
    EXPECT_TRUE(route->positions.empty());
    step();
    EXPECT_EQ(route->L->positionCount(), 0) << "without an end nothing is drawn";
}

TEST_F(RouteTest, AMovedEndIsRedrawnInTheFrameItIsSeenWithSurplusDotsDestroyed) {
    auto* route = makeRoute(Vector3(0, 0, 0), Vector3(2, 0, 0), true, false);
    ASSERT_EQ(route->ballDotList.size(), 56u);
    engine::GameObject* firstDot = route->ballDotList.front().get();
    endNode->transform()->setPosition(Vector3(1, 0, 0));  // the list scrolled
    step();
    expectNear(route->positions[3], Vector3(1, 0, 0), "the new end");
    EXPECT_EQ(route->segmentCount, 28);
    ASSERT_EQ(route->ballDotList.size(), 28u);
    EXPECT_EQ(route->ballDotList.front().get(), firstDot) << "dots are reused";
    expectNear(route->ballDotList.back()->transform()->position(), Vector3(1, 0, 0), "the last dot follows");
    step();
    EXPECT_EQ(route->dotContainer->transform()->childCount(), 28) << "the surplus is destroyed";
    // Moving the start redraws too; the start flag asks for one redraw.
    route->Point1->setPosition(Vector3(-1, 0, 0));
    step();
    expectNear(route->positions[0], Vector3(-1, 0, 0), "the new start");
    EXPECT_EQ(route->ballDotList.size(), 56u);
    route->start = true;
    step();
    EXPECT_FALSE(route->start);
}

}  // namespace
