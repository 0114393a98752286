// The tutorial's star tracer: its fixed in-view band, the glide and turn onto a star in
// view, the restart of the turn when the star comes back, the edge pointer for a star out
// of view or behind the camera, its effect, and a tracer without a star.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "battle/cutscene/FXLManager.h"
#include "constellation/UI_ConstellationStarTracer.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Gives the UI and the star a camera each, so a star's place has to be carried from one view to
// the other. The tracer is handed the star and the panel; the cameras it must find itself.
class StarTracerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Templates::registerTemplate("Template_GFX_0085", [](GameObject* root) {
            auto* ps = root->addComponent<engine::ParticleSystem>();
            ps->duration = 2;
            ps->playOnAwake = false;
            root->addComponent<FXLManager>();
        });
        auto* root = GameObject::create("UI Root");
        root->addComponent<gui::UIRoot>();
        // Layer 5 is used here, in the UI camera's mask and on the spawned tracer; the three have
        // to match.
        root->setLayer(5);
        panel = root->addComponent<gui::UIPanel>();
        auto* uiGo = GameObject::create("UICamera", root->transform());
        uiGo->transform()->setPosition({0, 0, -10});
        uiCamera = uiGo->addComponent<engine::Camera>();
        uiCamera->orthographic = true;
        uiCamera->cullingMask = 1u << 5;
        starCamera = GameObject::create("StarCamera")->addComponent<engine::Camera>();
        // A mask has one bit for a layer, so the layer's number is shifted into place. The star is
        // put on the same layer, which is how the tracer picks this camera for it.
        starCamera->cullingMask = 1u << engine::Layers::nameToLayer("Constellation");
        star = GameObject::create("Star_1")->transform();
        star->gameObject()->setLayer(engine::Layers::nameToLayer("Constellation"));
    }
    UI_ConstellationStarTracer* spawn(bool withTarget = true) {
        static const auto tpl = engine::PoolTemplate::fromFactory("UI_ConstellationStarTracer", [](engine::Transform* p) {
            GameObject* go = GameObject::create("UI_ConstellationStarTracer", p);
            UI_ConstellationStarTracer::buildTemplate(go);
            return go;
        });
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl);
        t->setParent(panel->transform(), false);
        t->gameObject()->setLayer(5);
        auto* tracer = t->gameObject()->getComponent<UI_ConstellationStarTracer>();
        // Target and panel are set after the spawn but before the first step, so the first frame
        // already sees them.
        if (withTarget) tracer->target = engine::Ref<engine::Transform>(star);
        tracer->mPanel = engine::Ref<gui::UIPanel>(panel);
        return tracer;
    }
    // The star where the star camera sees it at a viewport point, 10 units out.
    void starAtViewport(float x, float y) { star->setPosition(starCamera->viewportToWorldPoint({x, y, 10})); }
    static float zAngle(UI_ConstellationStarTracer* t) {
        // Angles above 180 are folded to the negative side: 270 reads as -90.
        float z = engine::math::eulerAngles(t->transform()->localRotation()).z;
        return z > 180 ? z - 360 : z;
    }

    gui::UIPanel* panel = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::Camera* starCamera = nullptr;
    engine::Transform* star = nullptr;
};

TEST_F(StarTracerTest, TheInViewBandIsFixedAndStrict) {
    // Rows sit close around the limits: y 0.8 is out and 0.79 in, 0.1 out and 0.11 in, x 1 out and
    // 0.99 in. A point at depth -1 is out for a perspective view and in for an orthographic one.
    struct Case {
        Vector3 v;
        bool orthographic, inView;
    } cases[] = {
        {{0.5f, 0.8f, 5}, false, false}, {{0.5f, 0.79f, 5}, false, true}, {{0.5f, 0.1f, 5}, false, false},
        {{0.5f, 0.11f, 5}, false, true}, {{0.5f, 0.5f, -1}, false, false}, {{0.5f, 0.5f, -1}, true, true},
        {{0.0f, 0.5f, 5}, false, false}, {{1.0f, 0.5f, 5}, false, false}, {{0.99f, 0.5f, 5}, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UI_ConstellationStarTracer::inView(c.v, 0, 1, c.orthographic), c.inView)
            << c.v.x << "," << c.v.y << "," << c.v.z << (c.orthographic ? " ortho" : "");
}

TEST_F(StarTracerTest, AStarInViewIsReachedAndPointedAtAfterATenthOfASecond) {
    // 0.85 lies above the band's upper limit of 0.8, so the first frame finds the star out of view
    // and the move to 0.79 is a real change into view.
    starAtViewport(0.5f, 0.85f);
    UI_ConstellationStarTracer* tracer = spawn();
    step(1, 0.02f);
    EXPECT_EQ(tracer->gameCamera.get(), starCamera) << "found by the star's layer";
    EXPECT_EQ(tracer->uiCamera.get(), uiCamera);
    EXPECT_FALSE(tracer->isVisible()) << "above the band";
    auto* pool = engine::ObjectPool::find("FX");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->spawnedCount("Template_GFX_0085"), 1);
    ASSERT_TRUE(tracer->gfx0085);
    EXPECT_EQ(tracer->gfx0085->transform()->parent(), tracer->gfxContainer->transform());

    starAtViewport(0.5f, 0.79f);
    step(1, 0.02f);
    EXPECT_TRUE(tracer->isVisible());
    EXPECT_EQ(tracer->timer, 0) << "the turn starts over when the star comes into view";
    step(2, 0.02f);
    EXPECT_GT(zAngle(tracer), -89.9f) << "still turning at 0.04 s";
    step(3, 0.02f);  // 0.1 s in view
    EXPECT_NEAR(zAngle(tracer), -90, 1e-3);
    // The expected place is worked out separately: the star camera gives the viewport point, the
    // UI camera turns it into a world point, and the panel makes that local. z is cleared because
    // the tracer stays in the panel's plane.
    Vector3 onStar = uiCamera->viewportToWorldPoint(starCamera->worldToViewportPoint(star->position()));
    onStar = panel->transform()->inverseTransformPoint(onStar);
    onStar.z = 0;
    // Five steps of 0.2 bring the timer to traceTime give or take a rounding; the next
    // frame is past it for certain and sits exactly on the star.
    step(1, 0.02f);
    EXPECT_NEAR(glm::length(tracer->transform()->localPosition() - onStar), 0, 1e-3) << "exactly on the star";
    EXPECT_NEAR(zAngle(tracer), -90, 1e-4);
    EXPECT_EQ(logs.count("", engine::LogLevel::Error), 0) << logs.dump();

    // Going back to the pool must clear the references and return the effect, since a pooled
    // tracer can be spawned again for another star.
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, tracer->transform());
    EXPECT_FALSE(tracer->gfx0085);
    EXPECT_FALSE(tracer->mPanel);
    EXPECT_EQ(pool->spawnedCount("Template_GFX_0085"), 0) << "the effect went back at once";
}

TEST_F(StarTracerTest, OutOfViewItWaitsAtThePanelsEdgeAndBehindTheCameraTheDirectionIsMirrored) {
    float halfWidth = 0;
    // Gives the point at half the panel's width in the direction of v from the view's centre: a
    // direction of (3, 4) with a half width of 10 gives (6, 8). halfWidth is captured by reference
    // because it is set only after the lambda is made.
    auto edgePoint = [&](Vector3 v) {
        Vector3 w = uiCamera->viewportToWorldPoint(v);
        w.z = 0;
        return glm::normalize(w) * halfWidth;
    };
    star->setPosition({15, 0, 10});  // right of the view, in front
    UI_ConstellationStarTracer* tracer = spawn();
    halfWidth = panel->width() * 0.5f;
    ASSERT_GT(halfWidth, 0);
    Vector3 v = starCamera->worldToViewportPoint(star->position());
    ASSERT_GT(v.x, 1);
    // Three seconds of steps, so that the glide has time to come within 0.01 of its goal.
    step(60, 0.05f);
    EXPECT_FALSE(tracer->isVisible());
    Vector3 expected = edgePoint(v);
    EXPECT_NEAR(glm::length(tracer->transform()->localPosition() - expected), 0, 1e-2);
    // 57.29578 turns radians into degrees. The star is straight to the right, so the expected
    // angle is about 0.
    EXPECT_NEAR(zAngle(tracer), std::atan2(expected.y, expected.x) * 57.29578f, 0.05f);

    // Behind the camera and above: the projection is negated before it is used.
    star->setPosition({0, 3, -10});
    Vector3 behind = starCamera->worldToViewportPoint(star->position());
    step(60, 0.05f);
    // x and y are negated as viewport values, not around the view's centre: an x of 0.5 becomes
    // -0.5. The depth keeps its sign.
    Vector3 mirrored = edgePoint({-behind.x, -behind.y, behind.z});
    Vector3 unmirrored = edgePoint(behind);
    EXPECT_NEAR(glm::length(tracer->transform()->localPosition() - mirrored), 0, 1e-2);
    // The two candidates must lie more than 1 apart; otherwise a match within 0.01 would not tell
    // which of them the tracer used.
    EXPECT_GT(glm::length(mirrored - unmirrored), 1);
}

TEST_F(StarTracerTest, WithoutAStarTheTracerSwitchesItselfOffQuietly) {
    UI_ConstellationStarTracer* tracer = spawn(false);
    // Taken before the first step, so a move made before the tracer switches off would show.
    Vector3 before = tracer->transform()->localPosition();
    step(5, 0.05f);
    EXPECT_FALSE(tracer->enabled());
    EXPECT_TRUE(tracer->gfx0085) << "the effect plays all the same";
    EXPECT_EQ(tracer->transform()->localPosition(), before);
    EXPECT_EQ(tracer->mIsVisible, -1);
    EXPECT_EQ(logs.count("", engine::LogLevel::Error), 0) << logs.dump();
    EXPECT_EQ(logs.count("", engine::LogLevel::Warning), 0) << logs.dump();
}

}  // namespace
