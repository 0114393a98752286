#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"

using namespace engine;

namespace {
void expectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

class TransformTest : public qbtest::EngineTest {};

TEST_F(TransformTest, EulerOrderIsZThenXThenY) {
    // Rotating forward by x = 90 (about right) points it down; then y = 90 about world up
    // keeps it down. Rotating right by z = 90 points it up; then x, then y.
    Quaternion q = math::euler(90, 90, 0);
    expectVec(q * math::forward(), {0, -1, 0});
    Quaternion r = math::euler(0, 90, 90);
    expectVec(r * math::right(), {0, 1, 0});
    // y alone: forward turns to the right.
    expectVec(math::euler(0, 90, 0) * math::forward(), {1, 0, 0});
    // The composition is exactly Ry * Rx * Rz.
    Quaternion c = math::angleAxis(30, math::up()) * math::angleAxis(20, math::right()) * math::angleAxis(10, math::forward());
    EXPECT_TRUE(math::sameRotation(math::euler(20, 30, 10), c));
}

TEST_F(TransformTest, QuarterTurnsRoundTripThroughEulerAngles) {
    const float quarters[] = {0, 90, 180, 270};
    for (float x : quarters)
        for (float y : quarters)
            for (float z : quarters) {
                Quaternion q = math::euler(x, y, z);
                Vector3 e = math::eulerAngles(q);
                for (float v : {e.x, e.y, e.z}) {
                    EXPECT_GE(v, 0.0f);
                    EXPECT_LT(v, 360.0f);
                }
                EXPECT_TRUE(math::sameRotation(math::euler(e), q)) << x << "," << y << "," << z;
            }
    // Away from the x = ±90 pole the angles themselves come back.
    for (Vector3 e : {Vector3(0, 90, 0), Vector3(0, 180, 270), Vector3(45, 270, 90), Vector3(315, 10, 200)})
        expectVec(math::eulerAngles(math::euler(e)), e, 1e-3f);
    expectVec(math::eulerAngles(math::euler(-90, 0, 0)), {270, 0, 0}, 1e-3f);
}

TEST_F(TransformTest, WorldAndLocalPlacement) {
    auto* parent = GameObject::create("parent");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setEulerAngles({0, 90, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    auto* child = GameObject::create("child", parent->transform());
    child->transform()->setLocalPosition({0, 0, 1});
    expectVec(child->transform()->position(), {12, 0, 0});
    expectVec(child->transform()->forward(), {1, 0, 0});
    expectVec(parent->transform()->inverseTransformPoint({12, 0, 0}), {0, 0, 1});
    expectVec(parent->transform()->transformPoint({0, 1, 0}), {10, 2, 0});
    child->transform()->setPosition({10, 4, 0});
    expectVec(child->transform()->localPosition(), {0, 2, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseOrLocalPlacement) {
    auto* a = GameObject::create("a");
    a->transform()->setPosition({1, 2, 3});
    a->transform()->setEulerAngles({0, 90, 0});
    a->transform()->setLocalScale({2, 2, 2});
    auto* b = GameObject::create("b");
    b->transform()->setPosition({5, 5, 5});
    b->transform()->setEulerAngles({0, 0, 90});
    Vector3 wp = b->transform()->position();
    Quaternion wr = b->transform()->rotation();
    b->transform()->setParent(a->transform(), true);
    expectVec(b->transform()->position(), wp);
    EXPECT_TRUE(math::sameRotation(b->transform()->rotation(), wr));
    expectVec(b->transform()->lossyScale(), {1, 1, 1});

    auto* c = GameObject::create("c");
    c->transform()->setLocalPosition({1, 0, 0});
    c->transform()->setParent(a->transform(), false);
    expectVec(c->transform()->localPosition(), {1, 0, 0});
    expectVec(c->transform()->position(), {1, 2, 1});
}

TEST_F(TransformTest, RotateAboutOwnAxesAndWorldAxes) {
    auto* go = GameObject::create("a");
    go->transform()->setEulerAngles({0, 90, 0});
    go->transform()->rotate(90, 0, 0);  // about its own right axis, which now is world -z
    expectVec(go->transform()->forward(), {0, -1, 0});
    auto* w = GameObject::create("w");
    w->transform()->rotate(Vector3(0, 0, 90), Space::World);
    w->transform()->rotate(Vector3(0, 90, 0), Space::World);
    expectVec(w->transform()->right(), {0, 1, 0});
    expectVec(w->transform()->up(), {0, 0, 1});
}

TEST_F(TransformTest, SiblingOrder) {
    auto* p = GameObject::create("p");
    auto* a = GameObject::create("a", p->transform());
    auto* b = GameObject::create("b", p->transform());
    auto* c = GameObject::create("c", p->transform());
    c->transform()->setAsFirstSibling();
    EXPECT_EQ(p->transform()->getChild(0), c->transform());
    EXPECT_EQ(a->transform()->getSiblingIndex(), 1);
    a->transform()->setAsLastSibling();
    EXPECT_EQ(p->transform()->getChild(2), a->transform());
    EXPECT_EQ(b->transform()->getSiblingIndex(), 1);
    EXPECT_EQ(p->transform()->getChild(3), nullptr);
}
