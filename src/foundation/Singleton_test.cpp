/*
 * Runs the singleton base through its life: creation on first use, adoption of a component already
 * present, destruction, and reset. The small managers at the top record what happened in awake(),
 * and the tests compare object counts and pointers around GetInstance(). Each test needs to start
 * without a registered Manager, since both the instance and the quitting mark are static state per
 * type.
 */
#include "foundation/Singleton.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/PlainSingleton.h"
#include "platform/engine/SceneManager.h"

namespace testmanagers {
class Manager : public Singleton<Manager> {
public:
    int awakeCalls = 0;
    void awake() override { ++awakeCalls; }
};
// A manager that asks for its own instance while it is being created.
class SelfChecking : public Singleton<SelfChecking> {
public:
    bool wasSelf = false;
    // Runs inside addComponent(), before GetInstance() has registered the new component. The
    // nested call takes the recursive lock again, finds this component by its search and registers
    // it, so no second object is created.
    void awake() override { wasSelf = GetInstance() == this; }
};
}  // namespace testmanagers

namespace {
using testmanagers::Manager;
using testmanagers::SelfChecking;

class SingletonTest : public qbtest::EngineTest {};

TEST_F(SingletonTest, CreatesOneNamedSurvivingObject) {
    size_t before = engine::Engine::objectCount();
    Manager* a = Manager::GetInstance();
    Manager* b = Manager::GetInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(engine::Engine::objectCount(), before + 1);
    EXPECT_EQ(a->gameObject()->name(), "(singleton) testmanagers.Manager");
    EXPECT_EQ(a->awakeCalls, 1);
    EXPECT_EQ(a->gameObject()->scene(), engine::SceneManager::kDontDestroyOnLoad);
}

TEST_F(SingletonTest, AwakeMayAskForTheInstance) {
    SelfChecking* s = SelfChecking::GetInstance();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->wasSelf);
    EXPECT_EQ(engine::findObjectsOfType<SelfChecking>().size(), 1u);
}

TEST_F(SingletonTest, FindsTheFirstOfTwoAndCreatesNothing) {
    auto* g1 = engine::GameObject::create("first");
    auto* m1 = g1->addComponent<Manager>();
    auto* g2 = engine::GameObject::create("second");
    g2->addComponent<Manager>();
    size_t before = engine::Engine::objectCount();
    EXPECT_EQ(Manager::GetInstance(), m1);
    EXPECT_EQ(engine::Engine::objectCount(), before);
    EXPECT_NE(g1->scene(), engine::SceneManager::kDontDestroyOnLoad);  // a found instance is not marked
}

// The registered pointer stays set after the object dies, so GetInstance() stops there and never
// reaches the search that would find "other".
TEST_F(SingletonTest, DestroyedInstanceAnswersNullEvenWithAnotherPresent) {
    Manager* m = Manager::GetInstance();
    engine::GameObject::create("other")->addComponent<Manager>();
    engine::destroy(m->gameObject());
    EXPECT_EQ(Manager::GetInstance(), nullptr);  // at once, before the destruction step
    step();
    EXPECT_EQ(Manager::GetInstance(), nullptr);
    EXPECT_TRUE(Manager::applicationIsQuitting());
}

// onDestroy() sets the quitting mark only when the dying component is the registered one, and dup
// is not.
TEST_F(SingletonTest, DestroyedDuplicateChangesNothing) {
    Manager* m = Manager::GetInstance();
    auto* dup = engine::GameObject::create("dup")->addComponent<Manager>();
    engine::destroy(dup);
    step();
    EXPECT_EQ(Manager::GetInstance(), m);
    EXPECT_FALSE(Manager::applicationIsQuitting());
}

TEST_F(SingletonTest, ResetForgetsTheInstanceAndTheQuittingMark) {
    engine::destroy(Manager::GetInstance()->gameObject());
    step();
    // Confirms that the mark is set, so that the fresh instance below can only come from the
    // reset.
    ASSERT_EQ(Manager::GetInstance(), nullptr);
    engine::Engine::resetForTests();
    Manager* fresh = Manager::GetInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isAlive());
}

struct Counter : PlainSingleton<Counter> {
    int value = 0;
};

TEST_F(SingletonTest, PlainSingletonIsCreatedOnceAndResetByTheEngine) {
    Counter::GetInstance()->value = 5;
    EXPECT_EQ(Counter::GetInstance()->value, 5);
    engine::Engine::resetForTests();
    // The pointer is asked for again after the reset rather than kept; 0 is the member's initial
    // value, so the 5 is gone.
    EXPECT_EQ(Counter::GetInstance()->value, 0);
}

}  // namespace
