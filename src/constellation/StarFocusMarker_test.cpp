// The focus marker over a star that passes the screen centre: its in animation, the hold,
// the out animation and OnUnFocus; the early end when the star leaves the view; replays
// of its kept sequences; and a marker pooled in the middle of a focus.
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "constellation/UI_StarFocusMarker.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"

using engine::GameObject;

namespace {

// Drives a pooled UI_StarFocusMarker through simulated frames and checks its sprite, its kept
// sequences and its reports. SetUp builds the cameras and the star, spawn wires a marker to them
// and subscribes to OnUnFocus, and each test then calls Focus or UnFocus and advances the clock
// with step. Reports land in unfocusTimes and unfocused, which the tests read to learn whether and
// when a focus ended. SetUp has to run before spawn, because spawn hands both cameras to the
// follow target.
class StarFocusMarkerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // The star camera at the origin looking along +z; the UI camera draws layer 5.
        starCamera = GameObject::create("StarCamera")->addComponent<engine::Camera>();
        auto* uiGo = GameObject::create("UICamera");
        uiGo->transform()->setPosition({0, 0, -10});
        uiCamera = uiGo->addComponent<engine::Camera>();
        uiCamera->orthographic = true;
        uiCamera->cullingMask = 1u << 5;
        star = GameObject::create("Star_1")->transform();
        star->setPosition({0, 0, 10});
    }

    UI_StarFocusMarker* spawn() {
        // Static, so the template is made once and shared by later spawns. The factory captures
        // nothing, so it holds no pointer into a fixture that has since been destroyed.
        static const auto tpl = engine::PoolTemplate::fromFactory("UI_StarFocusMarker", [](engine::Transform* p) {
            GameObject* go = GameObject::create("UI_StarFocusMarker", p);
            UI_StarFocusMarker::buildTemplate(go);
            return go;
        });
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl);
        if (!t) return nullptr;
        // The marker and its direct children must be on layer 5 to match the UI camera's culling
        // mask, 1u << 5. Deeper descendants would keep their own layer.
        t->gameObject()->setLayer(5);
        for (auto* c : t->children()) c->gameObject()->setLayer(5);
        auto* marker = t->gameObject()->getComponent<UI_StarFocusMarker>();
        marker->followTarget->gameCamera = engine::Ref<engine::Camera>(starCamera);
        marker->followTarget->uiCamera = engine::Ref<engine::Camera>(uiCamera);
        // The screen's handler: it counts the calls and their time, then lets go of it.
        marker->OnUnFocus += [this](UI_StarFocusMarker* m) {
            unfocusTimes.push_back(engine::Time::time());
            unfocused.push_back(m);
        };
        step();  // first active: the marker's start
        return marker;
    }
    // Maps an angle above 180 to its negative equivalent, so a turn can be compared across zero:
    // 315 becomes -45, while 22.5 stays as it is.
    static float zRotation(UI_StarFocusMarker* m) {
        float z = engine::math::eulerAngles(m->markerSprite->transform()->localRotation()).z;
        return z > 180 ? z - 360 : z;
    }

    engine::Camera* starCamera = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::Transform* star = nullptr;
    // Filled together with unfocused by the same handler, so equal indexes in the two vectors
    // describe the same report.
    std::vector<double> unfocusTimes;
    std::vector<UI_StarFocusMarker*> unfocused;
};

TEST_F(StarFocusMarkerTest, AFocusZoomsInHoldsZoomsOutAndReportsAfterOnePointTwoSeconds) {
    UI_StarFocusMarker* m = spawn();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->followTarget->disableIfInvisible);
    EXPECT_EQ(m->markerSprite->alpha(), 0);
    // Read before Focus with no step in between, so the difference from the reported time is the
    // full length of the focus.
    double focused = engine::Time::time();
    m->Focus(star);
    EXPECT_EQ(m->followTarget->target.get(), star);
    EXPECT_EQ(m->markerSprite->alpha(), 0);
    EXPECT_NEAR(zRotation(m), -45, 1e-3);
    EXPECT_EQ(m->markerSprite->transform()->localScale(), engine::Vector3(2, 2, 1));
    // Two steps of 0.05 s make 0.1 s, half of the 0.2 s in animation, hence alpha 0.5. The next
    // two steps finish it.
    step(2, 0.05f);
    EXPECT_NEAR(m->markerSprite->alpha(), 0.5f, 1e-4) << "linear";
    step(2, 0.05f);
    EXPECT_FLOAT_EQ(m->markerSprite->alpha(), 1);
    EXPECT_NEAR(zRotation(m), 0, 1e-3);
    EXPECT_NEAR(m->markerSprite->transform()->localScale().x, 1, 1e-5);
    ASSERT_TRUE(m->seq1);
    EXPECT_FALSE(m->seq2) << "the out animation is built when first needed";

    // 4 + 18 steps of 0.05 s reach 1.1 s. The out animation runs from 1.0 to 1.2 s, so alpha is
    // back at 0.5 and the rotation is half of 45 degrees.
    step(18, 0.05f);  // 1.1 s after Focus
    EXPECT_TRUE(unfocused.empty());
    ASSERT_TRUE(m->seq2);
    EXPECT_NEAR(m->markerSprite->alpha(), 0.5f, 1e-3) << "half way out";
    EXPECT_NEAR(zRotation(m), 22.5, 1e-2);
    // Ends at 1.25 s, one step past the expected report. The handler's own timestamp is what pins
    // the end to 1.2 s.
    step(3, 0.05f);
    ASSERT_EQ(unfocused.size(), 1u);
    EXPECT_EQ(unfocused[0], m);
    EXPECT_NEAR(unfocusTimes[0] - focused, 1.2, 1e-6);
    EXPECT_TRUE(m->seq1->isActive()) << "kept after completion";
    EXPECT_TRUE(m->seq2->isActive());

    // A second focus replays the kept in animation from its start.
    auto firstSeq1 = m->seq1;
    m->Focus(star);
    step(2, 0.05f);
    EXPECT_EQ(m->seq1, firstSeq1);
    EXPECT_NEAR(m->markerSprite->alpha(), 0.5f, 1e-4);
    EXPECT_NEAR(m->markerSprite->transform()->localScale().x, 1.5f, 1e-4);
    step(23, 0.05f);
    EXPECT_EQ(unfocused.size(), 2u) << "the replayed out animation reports again";
}

TEST_F(StarFocusMarkerTest, TheStarLeavingTheViewEndsTheFocusAtOnceWithoutTheOutAnimation) {
    UI_StarFocusMarker* m = spawn();
    m->Focus(star);
    // At 0.5 s the marker is in its hold: the in animation is done and the out animation has not
    // yet been built, which makes the later check on seq2 meaningful.
    step(10, 0.05f);  // 0.5 s
    EXPECT_TRUE(unfocused.empty());
    EXPECT_FLOAT_EQ(m->markerSprite->alpha(), 1);
    star->setPosition({0, 0, -10});  // behind the star camera
    step();
    ASSERT_EQ(unfocused.size(), 1u);
    EXPECT_FALSE(m->seq2) << "no out animation";
    EXPECT_FALSE(m->followTarget->onChange) << "the visibility handler is taken off";
    // Another 1.5 s carries the clock well past 1.2 s, when an uninterrupted focus would have
    // reported a second time.
    step(30, 0.05f);
    EXPECT_EQ(unfocused.size(), 1u) << "the stopped focus reports nothing more";
}

TEST_F(StarFocusMarkerTest, UnFocusOnAMarkerNeverFocusedRewindsNothingAndReports) {
    UI_StarFocusMarker* m = spawn();
    // Without animation the report comes inside the call itself, so the count is checked with no
    // step first.
    m->UnFocus(false);
    ASSERT_EQ(unfocused.size(), 1u);
    EXPECT_FALSE(m->seq1);
    EXPECT_FALSE(m->seq2);
    EXPECT_EQ(m->markerSprite->alpha(), 0);

    // With animation on a fresh marker: the out animation plays, then it reports.
    UI_StarFocusMarker* other = spawn();
    other->UnFocus(true);
    EXPECT_TRUE(other->seq2);
    EXPECT_EQ(unfocused.size(), 1u);
    // 0.25 s covers the 0.2 s out animation, which starts at once here because no in animation or
    // hold precedes it.
    step(5, 0.05f);
    ASSERT_EQ(unfocused.size(), 2u);
    EXPECT_EQ(unfocused[1], other);
}

TEST_F(StarFocusMarkerTest, AMarkerPooledDuringItsFocusStopsWithoutReporting) {
    UI_StarFocusMarker* m = spawn();
    m->Focus(star);
    // Stops at 0.1 s, midway through the in animation, so alpha lies strictly between 0 and 1 and
    // a jump to either end would show.
    step(2, 0.05f);
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, m->transform());
    EXPECT_FALSE(m->seq1);
    EXPECT_FALSE(m->seq2);
    EXPECT_FALSE(m->followTarget->target);
    float alpha = m->markerSprite->alpha();
    EXPECT_GT(alpha, 0) << "stopped where it was, not completed";
    EXPECT_LT(alpha, 1);
    // Two seconds exceed a whole focus, so a sequence that survived the despawn would have changed
    // alpha or reported by now.
    step(40, 0.05f);
    EXPECT_TRUE(unfocused.empty());
    EXPECT_EQ(m->markerSprite->alpha(), alpha);
}

}  // namespace
