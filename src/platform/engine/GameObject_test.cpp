#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Routine.h"

using namespace engine;

namespace {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    int count(const std::string& s) const { return static_cast<int>(std::count(lines.begin(), lines.end(), s)); }
};

class Probe : public Behaviour {
public:
    explicit Probe(std::shared_ptr<Journal> j, std::string tag = "p") : j_(std::move(j)), tag_(std::move(tag)) {}
    void awake() override { j_->add(tag_ + ".awake"); }
    void onEnable() override { j_->add(tag_ + ".onEnable"); }
    void start() override { j_->add(tag_ + ".start"); }
    void update() override { j_->add(tag_ + ".update"); }
    void lateUpdate() override { j_->add(tag_ + ".lateUpdate"); }
    void onDisable() override { j_->add(tag_ + ".onDisable"); }
    void onDestroy() override { j_->add(tag_ + ".onDestroy"); }

private:
    std::shared_ptr<Journal> j_;
    std::string tag_;
};

class Base : public Behaviour {};
class Derived : public Base {};
// An interface beside the component hierarchy, and a component that is a Base only through it.
class Tagged {
public:
    virtual ~Tagged() = default;
};
class TaggedBase : public Base, public Tagged {};
class Plain : public Behaviour {};

class Spawner : public Behaviour {
public:
    std::shared_ptr<Journal> j;
    bool spawned = false;
    void update() override {
        if (spawned) return;
        spawned = true;
        GameObject::create("late")->addComponent<Probe>(j, "late");
    }
};

class Thrower : public Behaviour {
public:
    void update() override { throw std::runtime_error("update failed"); }
};

class SelfDestroyer : public Behaviour {
public:
    void awake() override { destroy(gameObject()); }
};

}  // namespace

class GameObjectTest : public qbtest::EngineTest {};

// Answers read from the hierarchy's shape are kept against structureVersion: every change of
// which objects, components and parents there are moves it on; changes of anything else leave it.
TEST_F(GameObjectTest, StructureVersionMovesOnWithEveryChangeOfTheHierarchyOnly) {
    auto* a = GameObject::create("a");
    auto* b = GameObject::create("b", a->transform());
    auto* c = GameObject::create("c");
    Behaviour* probe = nullptr;
    const std::vector<std::tuple<std::string, std::function<void()>, bool>> steps = {
        {"object made", [&] { GameObject::create("d"); }, true},
        {"object made under a parent", [&] { GameObject::create("e", b->transform()); }, true},
        {"component attached", [&] { probe = c->addComponent<Probe>(std::make_shared<Journal>()); }, true},
        {"parent changed", [&] { c->transform()->setParent(b->transform()); }, true},
        {"moved out", [&] { c->transform()->setParent(nullptr); }, true},
        {"component destroyed", [&] { destroy(probe); }, true},
        {"destroyed component freed", [&] { Engine::step(1.0f / 60); }, true},
        {"object destroyed", [&] { destroy(c); }, true},
        {"destroyed object freed", [&] { Engine::step(1.0f / 60); }, true},
        {"same parent again", [&] { b->transform()->setParent(a->transform()); }, false},
        {"moved and switched off", [&] {
             b->transform()->setLocalPosition({1, 2, 3});
             b->setActive(false);
             b->setActive(true);
         }, false},
        {"a frame with nothing made or freed", [&] { Engine::step(1.0f / 60); }, false},
    };
    for (const auto& [what, change, moves] : steps) {
        const uint64_t before = structureVersion();
        change();
        EXPECT_EQ(structureVersion() != before, moves) << what;
    }
}

TEST_F(GameObjectTest, LifecycleOrderAcrossFrames) {
    auto j = std::make_shared<Journal>();
    GameObject::create("a")->addComponent<Probe>(j);
    EXPECT_EQ(j->lines, (std::vector<std::string>{"p.awake", "p.onEnable"}));
    step();
    EXPECT_EQ(j->lines, (std::vector<std::string>{"p.awake", "p.onEnable", "p.start", "p.update", "p.lateUpdate"}));
    step();
    EXPECT_EQ(j->count("p.start"), 1);
    EXPECT_EQ(j->count("p.update"), 2);
}

TEST_F(GameObjectTest, AwakeWaitsForFirstActivation) {
    auto j = std::make_shared<Journal>();
    auto* go = GameObject::create("a");
    go->setActive(false);
    go->addComponent<Probe>(j);
    step();
    EXPECT_TRUE(j->lines.empty());
    go->setActive(true);
    EXPECT_EQ(j->lines, (std::vector<std::string>{"p.awake", "p.onEnable"}));
    go->setActive(false);
    go->setActive(true);
    EXPECT_EQ(j->count("p.awake"), 1);
    EXPECT_EQ(j->count("p.onEnable"), 2);
    EXPECT_EQ(j->count("p.onDisable"), 1);
}

TEST_F(GameObjectTest, ActiveInHierarchyFollowsParents) {
    auto j = std::make_shared<Journal>();
    auto* parent = GameObject::create("parent");
    auto* child = GameObject::create("child", parent->transform());
    child->addComponent<Probe>(j, "c");
    parent->setActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(j->count("c.onDisable"), 1);
    // A child that is itself inactive stays inactive when the parent comes back.
    child->setActive(false);
    parent->setActive(true);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(j->count("c.onEnable"), 1);
    child->setActive(true);
    EXPECT_EQ(j->count("c.onEnable"), 2);
}

TEST_F(GameObjectTest, DisabledComponentGetsNoUpdateButKeepsObjectActive) {
    auto j = std::make_shared<Journal>();
    auto* p = GameObject::create("a")->addComponent<Probe>(j);
    p->setEnabled(false);
    step(2);
    EXPECT_EQ(j->count("p.update"), 0);
    EXPECT_EQ(j->count("p.onDisable"), 1);
    p->setEnabled(true);
    step();
    EXPECT_EQ(j->count("p.start"), 1);
    EXPECT_EQ(j->count("p.update"), 1);
}

TEST_F(GameObjectTest, HandleReadsNoneRightAfterDestroyAndMemoryIsFreedAtFrameEnd) {
    auto j = std::make_shared<Journal>();
    auto* go = GameObject::create("a");
    auto* p = go->addComponent<Probe>(j);
    Ref<GameObject> ref(go);
    Ref<Probe> pref(p);
    std::weak_ptr<Liveness> life = go->liveness();
    size_t before = Engine::objectCount();
    destroy(go);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_FALSE(pref);
    EXPECT_EQ(Engine::objectCount(), before - 1);
    EXPECT_EQ(j->count("p.onDestroy"), 0);  // not yet: at the frame's destruction step
    step();
    EXPECT_EQ(j->count("p.onDisable"), 1);
    EXPECT_EQ(j->count("p.onDestroy"), 1);
    EXPECT_EQ(j->count("p.update"), 0);  // destroyed before the frame: never updated
    ref.reset();
    pref.reset();
    EXPECT_TRUE(life.expired());  // the object and its record are gone
}

using qbtest::OnceInUpdate;

TEST_F(GameObjectTest, AComponentDestroyedInAFrameGetsNoLaterCallOfThatFrame) {
    enum class What { Object, Component, Parent, Immediate };
    for (What what : {What::Object, What::Component, What::Parent, What::Immediate})
        for (bool fromRoutine : {false, true}) {
            SCOPED_TRACE(testing::Message() << "what " << static_cast<int>(what) << (fromRoutine ? " from a routine" : " from an update"));
            Engine::resetForTests();
            auto j = std::make_shared<Journal>();
            auto* killer = GameObject::create("killer")->addComponent<OnceInUpdate>();
            auto* parent = GameObject::create("parent");
            auto* go = GameObject::create("a", parent->transform());
            auto* p = go->addComponent<Probe>(j);
            step(1);
            ASSERT_EQ(j->count("p.update"), 1);
            // Enabled now, started in the next frame's first phase: it goes before its first update.
            go->addComponent<Probe>(j, "fresh");
            j->lines.clear();
            const std::function<void()> kill = [=] {
                switch (what) {
                    case What::Object: destroy(go); break;
                    case What::Component: destroy(p); break;
                    case What::Parent: destroy(parent); break;
                    case What::Immediate: destroyImmediate(go); break;
                }
            };
            if (fromRoutine)
                Engine::startRoutine(qbtest::callAfter(0.001f, kill));  // within the next frame, after its updates
            else
                killer->once = kill;
            step(1);
            step(2);
            EXPECT_EQ(j->count("p.update"), fromRoutine ? 1 : 0);
            EXPECT_EQ(j->count("p.lateUpdate"), 0);
            EXPECT_EQ(j->count("p.onDestroy"), 1);
            if (what != What::Component) {
                EXPECT_EQ(j->count("fresh.start"), 1);  // started before the killer's update
                EXPECT_EQ(j->count("fresh.update"), fromRoutine ? 1 : 0);
                EXPECT_EQ(j->count("fresh.lateUpdate"), 0);
            }
        }
}

TEST_F(GameObjectTest, DestroyingAParentDestroysChildren) {
    auto j = std::make_shared<Journal>();
    auto* parent = GameObject::create("parent");
    auto* child = GameObject::create("child", parent->transform());
    child->addComponent<Probe>(j, "c");
    Ref<GameObject> c(child);
    destroy(parent);
    EXPECT_FALSE(c);
    step();
    EXPECT_EQ(j->count("c.onDestroy"), 1);
}

TEST_F(GameObjectTest, DestroyingAComponentKeepsTheObject) {
    auto j = std::make_shared<Journal>();
    auto* go = GameObject::create("a");
    auto* p = go->addComponent<Probe>(j);
    destroy(p);
    EXPECT_EQ(go->getComponent<Probe>(), nullptr);
    step();
    EXPECT_EQ(j->count("p.onDestroy"), 1);
    EXPECT_TRUE(go->isAlive());
    destroy(go->transform());
    EXPECT_TRUE(logs.contains("transform", LogLevel::Error));
}

TEST_F(GameObjectTest, DestroyInsideAwakeIsSafe) {
    auto* go = GameObject::create("a");
    Ref<GameObject> ref(go);
    go->addComponent<SelfDestroyer>();
    EXPECT_FALSE(ref);
    step();
    EXPECT_EQ(Engine::objectCount(), 0u);
}

TEST_F(GameObjectTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    auto j = std::make_shared<Journal>();
    GameObject::create("spawner")->addComponent<Spawner>()->j = j;
    step();
    // Not started yet, so no lateUpdate either in the frame it was made.
    EXPECT_EQ(j->lines, (std::vector<std::string>{"late.awake", "late.onEnable"}));
    step();
    EXPECT_EQ(j->count("late.start"), 1);
    EXPECT_EQ(j->count("late.update"), 1);
}

TEST_F(GameObjectTest, ExceptionInUpdateIsLoggedAndFrameGoesOn) {
    auto j = std::make_shared<Journal>();
    GameObject::create("bad")->addComponent<Thrower>();
    GameObject::create("good")->addComponent<Probe>(j);
    step();
    EXPECT_EQ(j->count("p.update"), 1);
    EXPECT_EQ(logs.count("update failed", LogLevel::Exception), 1);
}

// A lookup remembers the component types that are not the asked type: what it remembers must
// follow each component's own type, whatever was asked and met before.
TEST_F(GameObjectTest, LookupsAnswerByEachComponentsOwnTypeWhateverCameBefore) {
    auto* go = GameObject::create("mixed");
    go->addComponent<Plain>();
    go->addComponent<Base>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(go->getComponent<Derived>(), nullptr) << "a Base is no Derived";
        EXPECT_EQ(go->getComponent<Tagged>(), nullptr);
        EXPECT_NE(go->getComponent<Base>(), nullptr);
        EXPECT_NE(go->getComponent<Plain>(), nullptr);
    }
    auto* derived = go->addComponent<Derived>();
    auto* tagged = go->addComponent<TaggedBase>();
    EXPECT_EQ(go->getComponent<Derived>(), derived) << "found once one is added, after misses on the others";
    EXPECT_EQ(go->getComponent<Tagged>(), static_cast<Tagged*>(tagged)) << "a cross-cast to the interface";
    EXPECT_EQ(go->getComponents<Base>().size(), 3u);
    EXPECT_EQ(go->getComponents<Behaviour>().size(), 4u);
    EXPECT_EQ(go->getComponents<Component>().size(), 5u) << "the transform too";
    std::thread other([go, derived] {
        // Another thread remembers on its own and answers the same.
        EXPECT_EQ(go->getComponent<Derived>(), derived);
        EXPECT_EQ(go->getComponents<Tagged>().size(), 1u);
    });
    other.join();
}

namespace lookup_sets {
template <int N>
struct Kind : Component {};

template <int... N>
std::vector<const std::type_info*> kindTypes(std::integer_sequence<int, N...>) {
    return {&typeid(Kind<N>)...};
}

template <int... N>
void addKind(GameObject* go, int which, std::integer_sequence<int, N...>) {
    ((N == which ? (go->addComponent<Kind<N>>(), 0) : 0), ...);
}

template <int... N>
Component* findKind(GameObject* go, int which, std::integer_sequence<int, N...>) {
    Component* found = nullptr;
    ((N == which ? (found = go->getComponent<Kind<N>>(), 0) : 0), ...);
    return found;
}
}  // namespace lookup_sets

// Two component types that meet in one set of the lookup table both stay remembered: a walk
// over an object holding both asks dynamic_cast only the first time, however often it runs.
TEST_F(GameObjectTest, TwoTypesMeetingInOneLookupSetAreBothRemembered) {
    using namespace lookup_sets;
    using Kinds = std::make_integer_sequence<int, 64>;
    const auto types = kindTypes(Kinds{});
    const std::size_t transformSet = detail::lookupSet(&typeid(Transform));
    int a = -1, b = -1;
    for (int i = 0; i < 64 && b < 0; ++i)
        for (int j = i + 1; j < 64 && b < 0; ++j)
            if (detail::lookupSet(types[i]) == detail::lookupSet(types[j]) &&
                detail::lookupSet(types[i]) != transformSet) {
                a = i;
                b = j;
            }
    ASSERT_GE(b, 0) << "64 types over 16 sets: two share one";
    auto* go = GameObject::create("two kinds");
    addKind(go, a, Kinds{});
    addKind(go, b, Kinds{});
    // The walk meets the transform, then a, then b.
    ASSERT_NE(findKind(go, b, Kinds{}), nullptr);
    const std::uint64_t before = detail::lookupCasts;
    for (int i = 0; i < 100; ++i) {
        ASSERT_NE(findKind(go, b, Kinds{}), nullptr);
        ASSERT_NE(findKind(go, a, Kinds{}), nullptr);
    }
    // Only the first walk for a meets anything new: the transform and a, once each.
    EXPECT_LE(detail::lookupCasts - before, 2u);
    EXPECT_EQ(findKind(go, b, Kinds{})->gameObject(), go);
}

TEST_F(GameObjectTest, QueriesMatchDerivedTypesAndRespectActivity) {
    auto* a = GameObject::create("a");
    a->addComponent<Derived>();
    auto* b = GameObject::create("b");
    b->addComponent<Base>();
    auto* c = GameObject::create("c", a->transform());
    c->addComponent<Derived>();
    c->setActive(false);
    EXPECT_EQ(findObjectsOfType<Base>().size(), 2u);
    EXPECT_EQ(findObjectsOfType<Base>(true).size(), 3u);
    EXPECT_EQ(findObjectsOfType<Derived>().size(), 1u);
    EXPECT_EQ(a->getComponentsInChildren<Base>().size(), 1u);
    EXPECT_EQ(a->getComponentsInChildren<Base>(true).size(), 2u);
    EXPECT_NE(c->getComponentInParent<Derived>(), nullptr);
    EXPECT_EQ(GameObject::find("b"), b);
    EXPECT_EQ(GameObject::find("c"), nullptr);  // inactive objects are not found
    c->setActive(true);
    EXPECT_EQ(GameObject::find("a/c"), c);
    EXPECT_EQ(a->transform()->find("c"), c->transform());
}

TEST_F(GameObjectTest, RenderLayersByName) {
    auto* go = GameObject::create("a");
    go->setLayer(Layers::nameToLayer("Dice"));
    EXPECT_EQ(Layers::layerToName(go->layer()), "Dice");
    for (const char* n : {"Default", "Dice", "Indicator", "FX_Beyond", "Dialog", "UI"}) EXPECT_GE(Layers::nameToLayer(n), 0) << n;
    EXPECT_EQ(Layers::nameToLayer("NoSuchLayer"), -1);
}

TEST_F(GameObjectTest, ReparentingUnderInactiveParentDisables) {
    auto j = std::make_shared<Journal>();
    auto* hidden = GameObject::create("hidden");
    hidden->setActive(false);
    auto* go = GameObject::create("a");
    go->addComponent<Probe>(j);
    go->transform()->setParent(hidden->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(j->count("p.onDisable"), 1);
    // A cycle is refused.
    hidden->transform()->setParent(go->transform());
    EXPECT_EQ(hidden->transform()->parent(), nullptr);
    EXPECT_TRUE(logs.contains("descendant", LogLevel::Error));
}

namespace {

// Updates run in the order the objects and components were made, whatever was switched off,
// on again or destroyed in between (the list closes its holes without sorting again, and
// sorts when a component comes back out of order).
TEST_F(GameObjectTest, UpdatesKeepTheOrderObjectsWereMadeInAcrossRemovalsAndReturns) {
    auto j = std::make_shared<Journal>();
    std::vector<Probe*> probes;
    for (const char* tag : {"a", "b", "c", "d"}) probes.push_back(GameObject::create(tag)->addComponent<Probe>(j, tag));
    auto updates = [&] {
        j->lines.clear();
        Engine::step(0.01f);
        std::string out;
        for (const auto& l : j->lines)
            if (l.size() > 7 && l.substr(l.size() - 7) == ".update") out += l.substr(0, l.size() - 7);
        return out;
    };
    EXPECT_EQ(updates(), "abcd");
    struct Case {
        const char* change;
        std::function<void()> make;
        const char* order;
    };
    GameObject* late = nullptr;
    const Case cases[] = {
        {"b off", [&] { probes[1]->setEnabled(false); }, "acd"},
        {"d off", [&] { probes[3]->setEnabled(false); }, "ac"},
        {"a new object", [&] { late = GameObject::create("e"); late->addComponent<Probe>(j, "e"); }, "ace"},
        {"b on again", [&] { probes[1]->setEnabled(true); }, "abce"},
        {"a destroyed", [&] { destroy(probes[0]->gameObject()); }, "bce"},
        {"d on again", [&] { probes[3]->setEnabled(true); }, "bcde"},
        {"c off and on", [&] {
             probes[2]->setEnabled(false);
             probes[2]->setEnabled(true);
         },
         "bcde"},
        // A member appended behind a hole at the end is ordered by the member before it.
        {"e off and a new object f", [&] {
             late->getComponent<Probe>()->setEnabled(false);
             GameObject::create("f")->addComponent<Probe>(j, "f");
         },
         "bcdf"},
        {"e on again behind f", [&] { late->getComponent<Probe>()->setEnabled(true); }, "bcdef"},
        // Closing holes renumbers only the members after the first one: each slot still
        // names its member when that member goes.
        {"c off", [&] { probes[2]->setEnabled(false); }, "bdef"},
        {"b off, before the closed hole", [&] { probes[1]->setEnabled(false); }, "def"},
        {"e off, after the closed holes", [&] { late->getComponent<Probe>()->setEnabled(false); }, "df"},
        {"b and c on again", [&] {
             probes[2]->setEnabled(true);
             probes[1]->setEnabled(true);
         },
         "bcdf"},
        // Returns out of order behind a hole: each still finds its place.
        {"f off, then d, e, c back in reverse", [&] {
             probes[2]->setEnabled(false);
             probes[3]->setEnabled(false);
             GameObject::find("f")->getComponent<Probe>()->setEnabled(false);
             late->getComponent<Probe>()->setEnabled(true);
             probes[3]->setEnabled(true);
             probes[2]->setEnabled(true);
         },
         "bcde"},
    };
    for (const Case& c : cases) {
        c.make();
        updates();  // the frame a change is made in (a new component starts in it)
        EXPECT_EQ(updates(), c.order) << c.change;
    }
}

}  // namespace

// Freed objects' memory goes to the next objects made: each new one starts as a new object,
// with nothing of the one before it, and handles to the freed ones stay none.
TEST_F(GameObjectTest, AnObjectMadeAfterOthersWereFreedStartsAfresh) {
    auto journal = std::make_shared<Journal>();
    std::vector<Ref<GameObject>> oldObjects;
    std::vector<Ref<Transform>> oldTransforms;
    auto* holder = GameObject::create("holder");
    for (int i = 0; i < 4; ++i) {
        auto* go = GameObject::create("old" + std::to_string(i), holder->transform());
        go->addComponent<Probe>(journal, "old" + std::to_string(i));
        go->transform()->setLocalPosition({1.0f + static_cast<float>(i), 2, 3});
        go->transform()->setLocalScale({2, 2, 2});
        go->setLayer(5);
        go->setTag("Old");
        GameObject::create("child", go->transform());
        oldObjects.emplace_back(go);
        oldTransforms.emplace_back(go->transform());
    }
    for (auto& o : oldObjects) destroyImmediate(o.get());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(journal->count("old" + std::to_string(i) + ".onDestroy"), 1);
    EXPECT_EQ(holder->transform()->childCount(), 0);
    for (int i = 0; i < 8; ++i) {
        auto* fresh = GameObject::create("a name long enough to be kept outside the object " + std::to_string(i));
        EXPECT_EQ(fresh->name(), "a name long enough to be kept outside the object " + std::to_string(i));
        EXPECT_EQ(fresh->tag(), "Untagged");
        EXPECT_EQ(fresh->layer(), 0);
        EXPECT_TRUE(fresh->activeSelf());
        EXPECT_TRUE(fresh->activeInHierarchy());
        Transform* t = fresh->transform();
        EXPECT_EQ(t->gameObject(), fresh);
        EXPECT_EQ(t->parent(), nullptr);
        EXPECT_EQ(t->childCount(), 0);
        EXPECT_EQ(t->localPosition(), Vector3(0, 0, 0));
        EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
        EXPECT_EQ(t->position(), Vector3(0, 0, 0));
        ASSERT_EQ(fresh->components().size(), 1u);
        EXPECT_EQ(fresh->components()[0], t);
        EXPECT_EQ(fresh->getComponent<Probe>(), nullptr);
    }
    for (auto& o : oldObjects) EXPECT_FALSE(o);
    for (auto& t : oldTransforms) EXPECT_FALSE(t);
    EXPECT_EQ(GameObject::find("old0"), nullptr);
    EXPECT_EQ(GameObject::find("child"), nullptr);
}

namespace {
// Makes objects while it is destroyed, and destroys another root.
class MakesObjectsWhenDestroyed : public Behaviour {
public:
    MakesObjectsWhenDestroyed(std::vector<Ref<GameObject>>* made, GameObject* alsoDestroy)
        : made_(made), alsoDestroy_(alsoDestroy) {}
    void onDestroy() override {
        for (int i = 0; i < 40; ++i) made_->emplace_back(GameObject::create("made in onDestroy"));
        if (alsoDestroy_) destroy(alsoDestroy_);
    }

private:
    std::vector<Ref<GameObject>>* made_;
    GameObject* alsoDestroy_;
};
}  // namespace

// Objects made by onDestroy handlers while a tree is freed (each one an entry in the engine's
// store beside the ones going) live on, and the whole tree, and a root a handler destroyed,
// are gone after the step.
TEST_F(GameObjectTest, ObjectsMadeWhileATreeIsFreedLiveOnAndTheTreeIsGone) {
    std::vector<Ref<GameObject>> made;
    GameObject* other = GameObject::create("other");
    GameObject::create("other's child", other->transform());
    GameObject* root = GameObject::create("root");
    std::vector<GameObject*> tree{root};
    for (int i = 0; i < 3; ++i) tree.push_back(GameObject::create("child", tree.back()->transform()));
    root->addComponent<MakesObjectsWhenDestroyed>(&made, other);
    tree[2]->addComponent<MakesObjectsWhenDestroyed>(&made, nullptr);
    const size_t before = allObjects(true).size();
    destroy(root);
    step();
    EXPECT_EQ(made.size(), 80u);
    for (const auto& m : made) EXPECT_TRUE(m);
    // The tree's four and the other root's two went; the eighty made came.
    const auto after = allObjects(true);
    EXPECT_EQ(after.size(), before - 6 + 80);
    for (GameObject* go : after) {
        EXPECT_NE(go->name(), "child");
        EXPECT_NE(go->name(), "other");
        EXPECT_NE(go->name(), "root");
    }
}
