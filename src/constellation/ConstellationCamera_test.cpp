// The star map's camera on a headless sky: the turn and its clamp and wrap, the joystick's
// velocity, the decay that settles on a star or offers a portal's visit, the nearest-star
// search, turning to a coordinate, the pinch zoom, and the joystick marker itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "constellation/ConstellationController.h"
#include "constellation/SelectConstellationLayer.h"
#include "constellation/UI_ConstellationControlMarker.h"
#include "constellation/UI_ConstellationStarNode.h"
#include "foundation/PoolHelper.h"
#include "net/StarBlocks_test.h"
#include "net/StarData.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Layers.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Time.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// The star map with its three camera-facing operations recorded instead of carried out.
class CameraRecordingScreen : public SelectConstellationLayer {
public:
    // A null target is recorded too, as an empty Ref, so clearing the selection counts as a call
    // and can be told apart from no call at all.
    void SetTarget(engine::Transform* target) override { setTargetCalls.emplace_back(target); }
    void OnFocusStar(engine::Transform* star) override { focusedStars.emplace_back(star); }
    void VisitOtherConstellation() override { ++visitOtherConstellationCount; }

    std::vector<engine::Ref<engine::Transform>> setTargetCalls;
    std::vector<engine::Ref<engine::Transform>> focusedStars;
    int visitOtherConstellationCount = 0;
};

// The factory builds one bare sprite object per segment under the parent it is given. The static
// keeps a single template for the whole run, shared by each fixture that asks for it.
std::shared_ptr<engine::PoolTemplate> cameraTestSegmentTemplate() {
    static const auto tpl = engine::PoolTemplate::fromFactory("GuideLineSegment", [](engine::Transform* p) {
        GameObject* go = GameObject::create("GuideLineSegment", p);
        go->addComponent<gui::UISprite>();
        return go;
    });
    return tpl;
}

// Builds a scene with two cameras: one for the UI that holds the joystick marker, one for the sky
// that the controller turns. The tests either call the controller directly, raise the marker's
// events by hand, or inject touches and step frames.
class ConstellationCameraTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        uiRoot = GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        auto* uiCamGo = GameObject::create("UICamera", uiRoot->transform());
        uiCamGo->transform()->setPosition({0, 0, -10});
        uiCamera = uiCamGo->addComponent<engine::Camera>();
        uiCamera->orthographic = true;
        // Bit 5 matches the layer the marker is put on further down, so this camera draws the
        // joystick while the star camera draws only the Constellation layer.
        uiCamera->cullingMask = 1u << 5;
        starCamera = GameObject::create("StarCamera")->addComponent<engine::Camera>();
        starCamera->cullingMask = 1u << engine::Layers::nameToLayer("Constellation");
        screen = GameObject::create("SelectConstellationLayer")->addComponent<CameraRecordingScreen>();

        GameObject* markerGo = GameObject::create("ControlMarker", uiRoot->transform());
        UI_ConstellationControlMarker::buildTemplate(markerGo, cameraTestSegmentTemplate());
        markerGo->setLayer(5);
        marker = markerGo->getComponent<UI_ConstellationControlMarker>();
        marker->uiCamera = engine::Ref<engine::Camera>(uiCamera);

        controller = GameObject::create("InputController")->addComponent<ConstellationController2>();
        // The marker must be assigned before the first step, because start() subscribes to
        // whatever marker is set at that moment and returns without subscribing if there is none.
        controller->marker = engine::Ref<UI_ConstellationControlMarker>(marker);
        controller->selectConstellationLayer = engine::Ref<SelectConstellationLayer>(screen);
        // Going through the setter rather than the field also gives the camera its starting state:
        // a field of view of 60, no rotation, and latitude and longitude at zero.
        controller->setTargetCamera(starCamera);
        // Keeps the engine time of each finished turn, so a test can check both how many turns
        // ended and how long one took.
        controller->OnSnapFinish += [this] { snapFinishes.push_back(engine::Time::time()); };
        step();  // the start steps: the controller subscribes to the joystick
    }

    // A star node of the sky at a coordinate, on the sphere of radius 10.
    engine::Transform* starAt(Vector2 coordinate, int id = 1) {
        static const auto tpl = engine::PoolTemplate::fromFactory("StarNode", [](engine::Transform* p) {
            GameObject* go = GameObject::create("StarNode", p);
            UI_ConstellationStarNode::buildTemplate(go);
            return go;
        });
        // The camera stays at the origin, so a star placed along this direction is straight ahead
        // once longitude equals coordinate.x and latitude equals -coordinate.y.
        return starAtPoint(ConstellationController::coordinateDirection(coordinate) * 10.0f, id, tpl);
    }
    // Spawns a pooled node, gives it star data and enters it in the controller's starList by hand.
    // Without that entry neither the nearest-star search nor the focus check would know the star.
    engine::Transform* starAtPoint(Vector3 point, int id, const std::shared_ptr<engine::PoolTemplate>& tpl = nullptr) {
        static const auto fallback = engine::PoolTemplate::fromFactory("StarNodeAt", [](engine::Transform* p) {
            GameObject* go = GameObject::create("StarNodeAt", p);
            UI_ConstellationStarNode::buildTemplate(go);
            return go;
        });
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, tpl ? tpl : fallback);
        auto* node = t->gameObject()->getComponent<UI_ConstellationStarNode>();
        Value b = starblocks::star(id, 1);
        auto star = std::make_shared<StarData>();
        star->starDict = std::make_shared<Value>(b);
        star->init(false);
        node->init(star);
        // The position is set after the spawn and the init, so the star ends at the given world
        // point whatever those two did to its transform.
        t->setPosition(point);
        controller->starList.emplace_back(node);
        return t;
    }
    // A portal is found only by the ray through the centre of the view, so it needs a collider and
    // the Constellation layer, which is the one layer the ray tests. At distance 6 it lies nearer
    // than the stars at 10.
    engine::Transform* portalAt(Vector2 coordinate) {
        GameObject* go = GameObject::create("Portal");
        go->setLayer(engine::Layers::nameToLayer("Constellation"));
        go->addComponent<engine::BoxCollider>()->size = {1, 1, 1};
        go->transform()->setPosition(ConstellationController::coordinateDirection(coordinate) * 6.0f);
        // The controller recognises a portal by comparing transforms, so the transform that owns
        // the collider is the one listed.
        controller->portalList.emplace_back(go->transform());
        return go->transform();
    }
    Vector3 forward() const { return starCamera->transform()->forward(); }
    // Only active children count, so a segment that has gone back to its pool but still hangs
    // under the grid is left out.
    size_t activeSegments() const {
        size_t n = 0;
        for (auto* c : marker->uiGrid->transform()->children())
            if (c->gameObject()->activeSelf()) ++n;
        return n;
    }

    gui::UIRoot* uiRoot = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::Camera* starCamera = nullptr;
    CameraRecordingScreen* screen = nullptr;
    UI_ConstellationControlMarker* marker = nullptr;
    ConstellationController2* controller = nullptr;
    std::vector<double> snapFinishes;
};

// Checks UpdateCamera's arithmetic on its own first, without frames, then the path from the
// marker's events to the velocity.
TEST_F(ConstellationCameraTest, TurningClampsWrapsAndFollowsTheJoystick) {
    struct Case {
        float latitude, longitude;
        Vector2 velocity;
        float wantLatitude, wantLongitude;
    } cases[] = {
        {0, 179.9f, {0.5f, 0}, 0, -179.6f},
        {0, -179.9f, {-0.5f, 0}, 0, 179.6f},
        {-89.5f, 0, {0, 2}, -90, 0},
        {89.5f, 0, {0, -2}, 90, 0},
    };
    for (const auto& c : cases) {
        controller->latitude = c.latitude;
        controller->longitude = c.longitude;
        controller->velocity = c.velocity;
        controller->UpdateCamera();
        EXPECT_NEAR(controller->latitude, c.wantLatitude, 1e-3) << c.latitude;
        EXPECT_NEAR(controller->longitude, c.wantLongitude, 1e-3) << c.longitude;
        // The rotation must come from the clamped and wrapped angles, not from the raw sums.
        EXPECT_TRUE(engine::math::sameRotation(starCamera->transform()->rotation(),
                                               engine::math::euler(controller->latitude, controller->longitude, 0)));
    }
    // Positive latitude looks down.
    controller->MoveTo({0, 0}, false);
    // UpdateCamera adds the velocity on every call, so the one left by the last case is cleared to
    // keep latitude at exactly 30.
    controller->velocity = {0, 0};
    controller->latitude = 30;
    controller->UpdateCamera();
    EXPECT_LT(forward().y, 0);

    // The joystick's reports set the velocity, kept while the finger rests.
    controller->MoveTo({0, 0}, false);
    marker->OnMove.invoke({1, 0}, 0.3f);
    // Velocity is the unit direction times strength times speedModifier: 1 * 0.3 * 2 = 0.6 degrees
    // a frame.
    EXPECT_NEAR(controller->velocity.x, 0.6f, 1e-6);
    EXPECT_EQ(controller->velocity.y, 0);
    // The one call comes from OnMove. MoveTo without animation does not touch the selection.
    EXPECT_EQ(screen->setTargetCalls.size(), 1u);
    EXPECT_EQ(screen->setTargetCalls.back().get(), nullptr) << "the selection is cleared";
    step(3);
    // Three frames at 0.6 degrees each. No further report arrives in between, so the velocity has
    // to persist by itself.
    EXPECT_NEAR(controller->longitude, 1.8f, 1e-4);
    marker->OnMove.invoke({-3, 4}, 5);
    // The direction {-3, 4} becomes {-0.6, 0.8}; times 5 and 2 its length is 10, above the limit
    // of 2. The vector is scaled down as a whole to {-1.2, 1.6}, so its direction survives.
    EXPECT_NEAR(glm::length(controller->velocity), 2, 1e-5);
    EXPECT_NEAR(controller->velocity.x, -1.2f, 1e-5);
    marker->OnStart.invoke();
    EXPECT_EQ(controller->velocity, Vector2(0, 0));
}

// Follows a release from the first decayed frame to the finished snap. The star sits exactly where
// the coasting ends, so the centre ray hits it at rest and the search can run.
TEST_F(ConstellationCameraTest, AReleasedTurnDecaysThenSnapsToTheStarUnderTheCentre) {
    // Ten frames of coasting turn the view by 0.8 + 0.64 + ... (3.57 degrees).
    float coast = 0;
    // The sum starts at 0.8 rather than 1 because update() decays the velocity before it turns the
    // camera in the same frame.
    for (int i = 1; i <= 10; ++i) coast += std::pow(0.8f, static_cast<float>(i));
    engine::Transform* star = starAt({coast, 0}, 7);
    // Strength 0.5 gives a speed of exactly 1, so the speeds that follow are plain powers of 0.8.
    marker->OnMove.invoke({1, 0}, 0.5f);
    ASSERT_NEAR(glm::length(controller->velocity), 1, 1e-6);
    marker->OnStop.invoke();
    // Releasing only marks the turn as stopping. The decay happens in the following updates.
    EXPECT_TRUE(controller->stopping);
    std::vector<float> lengths;
    for (int i = 0; i < 10; ++i) {
        step();
        lengths.push_back(controller->velocity.x);
    }
    EXPECT_NEAR(lengths[0], 0.8f, 1e-6);
    EXPECT_NEAR(lengths[1], 0.64f, 1e-6);
    // 0.8 to the tenth is 0.107, whose square 0.0115 is still above the 0.01 limit. The eleventh
    // frame gives 0.0859, square 0.0074, and ends the turn.
    EXPECT_NEAR(lengths[9], 0.107374f, 1e-5);
    EXPECT_TRUE(controller->stopping);
    // The star is under the centre for more than one frame, but lastFocusTarget remembers it, so
    // it is reported once.
    EXPECT_TRUE(screen->focusedStars.size() == 1 && screen->focusedStars[0].get() == star)
        << "the star passed under the centre while the view turned";
    size_t targetsBefore = screen->setTargetCalls.size();
    step();  // 0.086: at rest
    EXPECT_FALSE(controller->stopping);
    EXPECT_EQ(controller->velocity, Vector2(0, 0));
    // The snap selects the star at its start, in the same frame that the view comes to rest, not
    // when the camera arrives.
    ASSERT_EQ(screen->setTargetCalls.size(), targetsBefore + 1);
    EXPECT_EQ(screen->setTargetCalls.back().get(), star);
    EXPECT_EQ(controller->snapTarget.get(), star);
    EXPECT_TRUE(controller->snapping);
    double snapped = engine::Time::time();
    // The turn lasts half a second, about 30 frames: 25 are too few to finish it and 35 are
    // enough. The finish time may lie up to one frame late, hence the tolerance below.
    step(25);
    EXPECT_TRUE(snapFinishes.empty());
    step(10);
    ASSERT_EQ(snapFinishes.size(), 1u);
    EXPECT_NEAR(snapFinishes[0] - snapped, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(controller->snapping);
    Vector3 toStar = glm::normalize(star->position());
    EXPECT_NEAR(glm::dot(forward(), toStar), 1, 1e-6) << "the camera faces the star";
    // The routine reads the angles back from the rotation, so they must agree with the star's
    // coordinate after the snap.
    EXPECT_NEAR(controller->longitude, coast, 1e-3);
    EXPECT_NEAR(controller->latitude, 0, 1e-3);
    EXPECT_EQ(screen->visitOtherConstellationCount, 0);
}

// Covers the two outcomes at rest that are not a star: a portal hit, which asks for a visit, and
// no hit at all.
TEST_F(ConstellationCameraTest, APortalUnderTheCentreOffersOneVisitAndEmptySkyDoesNothing) {
    // The camera looks straight down onto the lower portal.
    controller->MoveTo({0, -80}, false);
    engine::Transform* portal = portalAt({0, -90});
    // One degree short of straight down shifts the ray by about 0.1 at distance 6, well within the
    // unit box, so it still hits the portal.
    controller->latitude = 89;
    controller->UpdateCamera();
    ASSERT_GT(-forward().y, 0.99f);
    for (int round = 0; round < 2; ++round) {
        // Strength 0.05 gives a speed of 0.1. The first decay makes it 0.08, whose square 0.0064
        // is under 0.01, so the view rests in the first frame.
        marker->OnMove.invoke({0, 1}, 0.05f);  // a small turn, it settles at once
        marker->OnStop.invoke();
        controller->latitude = 89;
        step(3);
        EXPECT_FALSE(controller->stopping);
        // The first round stores the portal in lastFocusTarget. The second finds it there and
        // falls through to the nearest-star search, which has no stars to choose from. The memory
        // survives because the centre is not probed for focus while the velocity is zero.
        EXPECT_EQ(screen->visitOtherConstellationCount, 1) << "once, not again for the same portal: round " << round;
        EXPECT_EQ(controller->lastFocusTarget.get(), portal);
    }
    EXPECT_FALSE(controller->snapping);

    // Nothing under the centre: no visit, no snap, even with a star near the centre.
    controller->MoveTo({90, 0}, false);
    // Forgetting the portal rules out that the missing visit below is due to lastFocusTarget.
    controller->lastFocusTarget.reset();
    // Half a unit of height at distance 10 lifts the star off the centre ray while it stays close
    // to the centre on screen. The search runs only after the ray has hit something, so closeness
    // alone must not start a snap.
    starAtPoint(ConstellationController::coordinateDirection({90.5f, 0}) * 10.0f + Vector3(0, 0.5f, 0), 3);
    marker->OnMove.invoke({0, 1}, 0.05f);
    marker->OnStop.invoke();
    step(3);
    EXPECT_FALSE(controller->snapping);
    EXPECT_EQ(screen->visitOtherConstellationCount, 1);
}

// Calls the search directly, without a ray, to pin down its comparisons: ties, the threshold
// itself, and stars with negative depth.
TEST_F(ConstellationCameraTest, TheNearestStarSearchIsStrictAndSkipsStarsBehind) {
    // Places a star by its viewport position at depth 10, where the centre is (0.5, 0.5). The
    // distances in this test are therefore in the search's own units.
    auto at = [this](float vx, float vy, int id) { return starAtPoint(starCamera->viewportToWorldPoint({vx, vy, 10}), id); };
    auto distanceOf = [this](engine::Transform* t) {
        Vector3 v = starCamera->worldToViewportPoint(t->position());
        return glm::length(Vector2(v.x, v.y) - Vector2(0.5f, 0.5f));
    };
    // Two stars at one point, 0.05 from the centre: the same distance.
    engine::Transform* first = at(0.55f, 0.5f, 1);
    engine::Transform* second = at(0.55f, 0.5f, 2);
    ASSERT_NEAR(distanceOf(first), 0.05f, 1e-4);
    // The equality is exact on purpose. With even a rounding difference the next check would show
    // the nearer star winning, not the earlier one.
    ASSERT_EQ(distanceOf(first), distanceOf(second));
    controller->SnapToNearestStar();
    EXPECT_EQ(controller->snapTarget.get(), first) << "the earlier of two equal stars";
    // Lets the turn finish, so no routine is still rotating the camera when it is set back to the
    // origin coordinate below.
    step(40);
    EXPECT_EQ(snapFinishes.size(), 1u);

    controller->starList.clear();
    controller->MoveTo({0, 0}, false);
    engine::Transform* edge = at(0.6f, 0.5f, 3);
    // The threshold is taken from the measured distance rather than written as 0.1, so both sides
    // of the comparison hold the same float and a strict "less than" must fail.
    controller->snapThreshold = distanceOf(edge);  // exactly the threshold is not close enough
    controller->SnapToNearestStar();
    // snapTarget still held the first star from the earlier snap. It is empty because each search
    // clears it before looking.
    EXPECT_FALSE(controller->snapTarget);
    controller->snapThreshold = 0.1f;

    controller->starList.clear();
    // The camera looks along +z here, so the dot product with its forward direction is -10 and the
    // star is dropped before it is projected.
    starAtPoint({0, 0, -10}, 4);  // straight behind: its viewport point is the centre, mirrored
    controller->SnapToNearestStar();
    EXPECT_FALSE(controller->snapTarget);
    EXPECT_FALSE(controller->snapping);
}

// Checks that MoveTo and GetPosition are inverses, and that an animated turn keeps latitude and
// longitude in step whether it is stopped, finished or joined by another.
TEST_F(ConstellationCameraTest, MoveToAndGetPositionAndTheTurnRoutines) {
    controller->MoveTo({30, 20}, false);
    // Coordinates count upward as positive, while a positive latitude tilts the camera down, so
    // the sign changes on the way in and again on the way out.
    EXPECT_FLOAT_EQ(controller->latitude, -20);
    EXPECT_FLOAT_EQ(controller->longitude, 30);
    EXPECT_EQ(controller->GetPosition(true), Vector2(30, 20));
    Vector2 raw = controller->GetPosition(false);
    EXPECT_NEAR(raw.x, 30, 1e-3);
    EXPECT_NEAR(raw.y, 20, 1e-3);

    // Animated: the turn runs half a second; a joystick touch stops it without OnSnapFinish.
    size_t targets = screen->setTargetCalls.size();
    controller->MoveTo({-40, 10}, true);
    EXPECT_TRUE(controller->snapping);
    ASSERT_EQ(screen->setTargetCalls.size(), targets + 1);
    // Turning to a coordinate drops the selected star at once, before the camera has moved.
    EXPECT_EQ(screen->setTargetCalls.back().get(), nullptr);
    // A quarter of a second, half of the turn, so longitude must lie strictly between the start at
    // 30 and the goal at -40.
    step(15);
    EXPECT_TRUE(controller->snapping);
    EXPECT_LT(controller->longitude, 30);
    EXPECT_GT(controller->longitude, -40);
    marker->OnStart.invoke();
    EXPECT_FALSE(controller->snapping);
    float stoppedAt = controller->longitude;
    // Long enough for the turn to have ended had it gone on. The unchanged longitude shows that
    // the routine is gone, and that the angles it last read back match the camera.
    step(40);
    EXPECT_TRUE(snapFinishes.empty());
    EXPECT_FLOAT_EQ(controller->longitude, stoppedAt);

    // Finished: the camera faces the coordinate and the turn reads back onto it.
    controller->MoveTo({-40, 10}, true);
    step(40);
    ASSERT_EQ(snapFinishes.size(), 1u);
    EXPECT_EQ(controller->GetPosition(true), Vector2(-40, 10));
    EXPECT_NEAR(controller->longitude, -40, 1e-3);
    EXPECT_NEAR(controller->latitude, -10, 1e-3);

    // Two turns started one after the other both run to their end.
    controller->MoveTo({0, 0}, true);
    step();
    // Starting a routine under the same name does not replace the one already running. Both finish
    // within the 40 frames, which with the earlier turn makes three reports.
    controller->MoveTo({10, 0}, true);
    step(40);
    EXPECT_EQ(snapFinishes.size(), 3u);
}

// Feeds HandleTouch made-up finger pairs for the arithmetic, then sends touches through the engine
// to cover the path from update().
TEST_F(ConstellationCameraTest, APinchZoomsAndAWidgetKeepsItsTouch) {
    using FTouch = ConstellationController::FTouch;
    auto spread = [](float more) {
        // B moved away from A by `more` pixels this frame.
        return std::vector<FTouch>{FTouch{0, {100, 100}, 0.1f, {0, 0}, engine::TouchPhase::Stationary, 1},
                                   FTouch{1, {130 + more, 100}, 0.1f, {more, 0}, engine::TouchPhase::Moved, 1}};
    };
    struct Case {
        bool orthographic;
        float before, more, after;
    } cases[] = {
        {false, 60, 10, 55}, {false, 32, 10, 30}, {false, 88, -10, 90}, {true, 1, 10, 0.1f}, {true, 1, -4, 3},
    };
    for (const auto& c : cases) {
        starCamera->orthographic = c.orthographic;
        if (c.orthographic)
            starCamera->orthographicSize = c.before;
        else
            starCamera->fieldOfView = c.before;
        controller->HandleTouch(spread(c.more), 2);
        EXPECT_FLOAT_EQ(c.orthographic ? starCamera->orthographicSize : starCamera->fieldOfView, c.after)
            << c.before << " by " << c.more;
    }
    starCamera->orthographic = false;
    starCamera->fieldOfView = 60;
    // The list still has two touches. The count passed in is enough to refuse the zoom.
    controller->HandleTouch(spread(10), 1);
    EXPECT_EQ(starCamera->fieldOfView, 60) << "one finger is the joystick's";
    GameObject* widget = GameObject::create("Button", uiRoot->transform());
    gui::UICamera::setSelectedObject(widget);
    controller->HandleTouch(spread(10), 2);
    EXPECT_EQ(starCamera->fieldOfView, 60) << "a widget has the touch";
    // The selected object is shared UI state, so it is cleared or the pinch below would be ignored
    // as well.
    gui::UICamera::setSelectedObject(nullptr);

    // Through the frame: two real fingers spreading, while a turn runs on.
    controller->MoveTo({20, 0}, true);
    engine::Input::injectTouch(engine::TouchPhase::Began, {100, 100}, 0);
    engine::Input::injectTouch(engine::TouchPhase::Began, {130, 100}, 1);
    // The last argument delays the touch by a frame. The first step sees both fingers land, the
    // second sees B move 10 pixels, which is the spread of the first case again.
    engine::Input::injectTouch(engine::TouchPhase::Moved, {140, 100}, 1, 1);
    step(2);
    EXPECT_FLOAT_EQ(starCamera->fieldOfView, 55);
    // The marker's OnStart would have cleared snapping, so this also shows that the pinch did not
    // reach the controller as a joystick touch.
    EXPECT_TRUE(controller->snapping) << "a pinch does not stop a turn";
}

// Contrasts the setter's early return for the same camera, which keeps zoom and angles, with the
// full reset for a different one and the idle state with none.
TEST_F(ConstellationCameraTest, ANewCameraIsResetAndTheSameOneIsLeftAlone) {
    controller->MoveTo({30, 20}, false);
    starCamera->fieldOfView = 40;
    controller->setTargetCamera(starCamera);
    EXPECT_EQ(starCamera->fieldOfView, 40);
    EXPECT_FLOAT_EQ(controller->longitude, 30);
    auto* other = GameObject::create("OtherCamera")->addComponent<engine::Camera>();
    other->fieldOfView = 45;
    other->transform()->setRotation(engine::math::euler(10, 20, 0));
    // Set by hand, without a routine, to show that the setter itself clears the flag.
    controller->snapping = true;
    controller->setTargetCamera(other);
    EXPECT_EQ(controller->TargetCamera(), other);
    EXPECT_EQ(other->fieldOfView, 60);
    EXPECT_TRUE(engine::math::sameRotation(other->transform()->rotation(), engine::math::identity()));
    EXPECT_EQ(controller->latitude, 0);
    EXPECT_EQ(controller->longitude, 0);
    EXPECT_FALSE(controller->snapping);

    // Without a camera nothing turns, snaps or reads a position, and nothing is logged.
    controller->setTargetCamera(nullptr);
    // A velocity is left in place so that the frames would turn something if update() did not
    // return early for a missing camera.
    controller->velocity = {1, 1};
    step(3);
    EXPECT_EQ(controller->GetPosition(true), Vector2(0, 0));
    controller->SnapToNearestStar();
    EXPECT_FALSE(controller->snapping);
    EXPECT_EQ(logs.count("", engine::LogLevel::Error), 0) << logs.dump();
}

// --- the joystick marker ---

TEST_F(ConstellationCameraTest, TheJoystickReportsTapsDragsAndRestsAndLeavesWidgetTouchesAlone) {
    int starts = 0, stops = 0;
    std::vector<Vector2> moves;
    marker->OnStart += [&] { ++starts; };
    marker->OnStop += [&] { ++stops; };
    marker->OnMove += [&](Vector2 d, float) { moves.push_back(d); };
    EXPECT_FALSE(marker->head->activeSelf());

    // Checked after each frame and accumulated, because a tail shown for a single frame in mid-tap
    // would be gone by the end.
    bool tailShown = false;
    engine::Input::scriptTap({400, 300});
    for (int i = 0; i < 3; ++i) {
        step();
        tailShown = tailShown || marker->tail->activeSelf();
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(moves.empty());
    EXPECT_FALSE(tailShown) << "a tap never shows the tail";

    // A drag that rests, then moves by a hair: the rest reset the last position.
    engine::Input::injectTouch(engine::TouchPhase::Began, {400, 300});
    // The last argument is the frame on which the touch arrives, counted from now, so the six
    // touches play out over the six frames stepped below.
    engine::Input::injectTouch(engine::TouchPhase::Moved, {500, 300}, 0, 1);
    engine::Input::injectTouch(engine::TouchPhase::Stationary, {500, 300}, 0, 2);
    engine::Input::injectTouch(engine::TouchPhase::Stationary, {500, 300}, 0, 3);
    // Back on the very point it rested on: only the rest's reset makes it a move.
    engine::Input::injectTouch(engine::TouchPhase::Moved, {500, 300}, 0, 4);
    engine::Input::injectTouch(engine::TouchPhase::Moved, {500, 300}, 0, 5);  // no rest between: no move
    step(6);
    // One move for the drag on frame 1 and one for frame 4, after the rest. Frame 5 repeats the
    // same point without a rest and is not reported.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1], moves[0]);
    EXPECT_GT(moves[0].x, 0);
    EXPECT_NEAR(moves[0].y, 0, 1e-4);
    EXPECT_TRUE(marker->tail->activeSelf());
    EXPECT_TRUE(marker->head->activeSelf());
    EXPECT_EQ(controller->velocity.x > 0, true) << "the camera turns with the drag";
    engine::Input::injectTouch(engine::TouchPhase::Ended, {500, 300});
    step();
    EXPECT_EQ(stops, 2);
    EXPECT_FALSE(marker->tail->activeSelf());
    EXPECT_FALSE(marker->head->activeSelf());
    EXPECT_TRUE(marker->guideLines.empty());
    // The release came while the camera was still turning, so the controller begins to decay
    // instead of stopping dead.
    EXPECT_TRUE(controller->stopping);

    // A touch a widget holds raises nothing.
    gui::UICamera::setSelectedObject(GameObject::create("Button", uiRoot->transform()));
    engine::Input::scriptTap({200, 200});
    step(3);
    // Still the tap and the drag from above: the touch on the selected button added nothing.
    EXPECT_EQ(starts, 2);
    gui::UICamera::setSelectedObject(nullptr);

    // Switched off, the marker does nothing at all.
    marker->setEnabled(false);
    engine::Input::scriptTap({200, 200});
    step(3);
    EXPECT_EQ(starts, 2);
    marker->setEnabled(true);

    // A handler that takes itself off inside OnStart is not called again.
    int once = 0;
    // The handler captures the token by reference, because its value is known only once
    // subscribe() has returned.
    engine::EventToken token = 0;
    token = marker->OnStart.subscribe([&] {
        ++once;
        marker->OnStart.unsubscribe(token);
    });
    engine::Input::scriptTap({200, 200});
    step(3);
    // The second tap is delayed by two frames so that it follows the first. It raises OnStart
    // again, now without the handler.
    engine::Input::scriptTap({220, 200}, 0, 2);
    step(6);
    EXPECT_EQ(once, 1);
    // Two more starts on top of two: the counter's own subscription is untouched by another
    // handler leaving during the call.
    EXPECT_EQ(starts, 4);
}

// Runs the cases on one marker in sequence, so the line has to grow and shrink from whatever the
// previous case left.
TEST_F(ConstellationCameraTest, TheGuideLineCountsItsSegmentsAgainstTheGridsCellWidth) {
    ASSERT_FLOAT_EQ(marker->uiGrid->cellWidth, 20);
    ASSERT_FLOAT_EQ(marker->uiGrid->transform()->localPosition().x, 30);
    struct Case {
        float distance;
        // The count is the distance over the cell width of 20, rounded: 100 gives 5, 50 gives 2.5
        // and so 2, 35 gives 1.75 and so 2. A distance of 29.9 would round to 1 but is under the
        // minimum of 30, so it gives none.
        size_t segments;
    } cases[] = {{29.9f, 0}, {100, 5}, {50, 2}, {35, 2}, {70, 4}, {10, 0}};
    std::vector<engine::GameObject*> firstTwo;
    for (const auto& c : cases) {
        // The grid sits at x = 30, so adding 30 makes c.distance the gap between the grid and the
        // tail.
        marker->tail->transform()->setLocalPosition({30 + c.distance, 0, 0});
        marker->UpdateGuideLine();
        EXPECT_EQ(marker->guideLines.size(), c.segments) << c.distance;
        EXPECT_EQ(activeSegments(), c.segments) << c.distance;
        if (c.distance == 100)
            for (int i = 0; i < 2; ++i) firstTwo.push_back(marker->guideLines[i].get());
        // By now the line has shrunk from five segments to two. The survivors must be the two
        // nearest the grid's start, the very objects noted at 100.
        if (c.distance == 35) {
            ASSERT_EQ(marker->guideLines.size(), 2u);
            EXPECT_EQ(marker->guideLines[0].get(), firstTwo[0]) << "removed from the end";
            EXPECT_EQ(marker->guideLines[1].get(), firstTwo[1]);
        }
    }
    // Exact halves go to the even neighbour, so 3.5 and 4.5 both give 4. Rounding halves up would
    // give 5 for the second.
    EXPECT_EQ(UI_ConstellationControlMarker::wantedSegments(70, 30, 20), 4) << "3.5 to the even 4";
    EXPECT_EQ(UI_ConstellationControlMarker::wantedSegments(90, 30, 20), 4) << "4.5 to the even 4";
    EXPECT_EQ(UI_ConstellationControlMarker::wantedSegments(100, 30, 0), 0) << "no cell width, no line";
    // Pooled: every segment goes back.
    marker->tail->transform()->setLocalPosition({130, 0, 0});
    marker->UpdateGuideLine();
    marker->onDespawned();
    EXPECT_TRUE(marker->guideLines.empty());
    EXPECT_EQ(activeSegments(), 0u);
}

}  // namespace
