#include <gtest/gtest.h>

#include "platform/engine/Rotations.h"

using namespace engine;

namespace {

void expectRotationsVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(RotationsTest, LookRotationPointsForwardAndKeepsUpUp) {
    struct Case {
        Vector3 forward;
        Quaternion expected;
    } cases[] = {
        {{0, 0, 1}, math::identity()},
        {{1, 0, 0}, math::euler(0, 90, 0)},
        {{0, 0, -3}, math::euler(0, 180, 0)},
        {{0, -1, 1}, math::euler(45, 0, 0)},  // positive pitch looks down
        {{1, 1, 0}, math::euler(-45, 90, 0)},
    };
    for (const auto& c : cases) {
        Quaternion q = math::lookRotation(c.forward);
        expectRotationsVec(q * math::forward(), glm::normalize(c.forward));
        EXPECT_TRUE(math::sameRotation(q, c.expected)) << c.forward.x << "," << c.forward.y << "," << c.forward.z;
        EXPECT_NEAR((q * math::right()).y, 0, 1e-5) << "no roll";
    }
    // Straight up or down there is no up to keep; the forward axis is still right.
    for (Vector3 f : {Vector3(0, 6, 0), Vector3(0, -6, 0)}) {
        Quaternion q = math::lookRotation(f);
        expectRotationsVec(q * math::forward(), glm::normalize(f));
        EXPECT_NEAR(glm::length(q), 1, 1e-5);
    }
    EXPECT_TRUE(math::sameRotation(math::lookRotation({0, 0, 0}), math::identity()));
}

TEST(RotationsTest, NlerpBlendsComponentsAndNormalises) {
    Quaternion a = math::identity();
    Quaternion b = math::euler(0, 90, 0);
    EXPECT_TRUE(math::sameRotation(math::nlerp(a, b, 0), a));
    EXPECT_TRUE(math::sameRotation(math::nlerp(a, b, 1), b));
    Quaternion half = math::nlerp(a, b, 0.5f);
    EXPECT_NEAR(glm::length(half), 1, 1e-6);
    EXPECT_TRUE(math::sameRotation(half, math::euler(0, 45, 0))) << "halfway between two rotations of one axis";
    // Not a constant-speed turn: a quarter of the blend is less than a quarter of the angle.
    float quarter = math::angle(a, math::nlerp(a, b, 0.25f));
    EXPECT_GT(quarter, 21.0f);
    EXPECT_LT(quarter, 22.0f);
    // The same rotation with the other sign blends the short way.
    Quaternion negB = -b;
    EXPECT_TRUE(math::sameRotation(math::nlerp(a, negB, 0.5f), math::euler(0, 45, 0)));
    EXPECT_TRUE(math::sameRotation(math::nlerp(a, b, 3), b)) << "t is clamped";
}

}  // namespace
