#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"

namespace {

class RefTest : public qbtest::EngineTest {};

// A particle system has its own isAlive (particles still showing); a handle to it must
// follow the component's life only, whether the system plays or not.
TEST_F(RefTest, HandleToAComponentWithItsOwnIsAliveFollowsTheComponentsLife) {
    auto* go = engine::GameObject::create("Tail");
    auto* ps = go->addComponent<engine::ParticleSystem>();
    ps->stop(true, true);
    ASSERT_FALSE(ps->isAlive());  // not playing
    engine::Ref<engine::ParticleSystem> ref(ps);
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref.get(), ps);
    go->setActive(false);
    EXPECT_TRUE(ref);
    engine::destroy(go);
    EXPECT_FALSE(ref);
    step();
    EXPECT_FALSE(ref);
}

}  // namespace
