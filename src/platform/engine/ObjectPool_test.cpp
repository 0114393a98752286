#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Templates.h"

using namespace engine;

namespace {

struct Trace {
    std::vector<std::string> events;
};
Trace* gTrace = nullptr;

class Hooked : public Behaviour {
public:
    void onSpawned() override { gTrace->events.push_back("spawned:" + gameObject()->name()); }
    void onDespawned() override { gTrace->events.push_back("despawned:" + gameObject()->name()); }
    void onDisable() override { gTrace->events.push_back("disable:" + gameObject()->name()); }
};

class ObjectPoolTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Templates::resetForTests();
        gTrace = &trace;
        Templates::registerTemplate("dice", [](GameObject* root) {
            root->addComponent<Hooked>();
            GameObject::create("face", root->transform())->addComponent<Hooked>();
        });
    }
    void TearDown() override {
        EngineTest::TearDown();
        Templates::resetForTests();
        gTrace = nullptr;
    }
    Trace trace;
};

TEST_F(ObjectPoolTest, SpawnDespawnAndReuse) {
    ObjectPool* pool = ObjectPool::get("InGame");
    ASSERT_EQ(ObjectPool::find("InGame"), pool);
    EXPECT_EQ(pool->holder()->name(), "InGame");
    auto* parent = GameObject::create("board")->transform();

    Transform* a = pool->spawn("dice", parent);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->gameObject()->activeInHierarchy());
    EXPECT_EQ(a->parent(), parent);
    EXPECT_TRUE(pool->isSpawned(a));
    EXPECT_EQ(trace.events, (std::vector<std::string>{"spawned:dice", "spawned:face"}));

    trace.events.clear();
    EXPECT_TRUE(pool->despawn(a));
    // Every component of the instance hears of it before the object is deactivated.
    ASSERT_GE(trace.events.size(), 2u);
    EXPECT_EQ(trace.events[0], "despawned:dice");
    EXPECT_EQ(trace.events[1], "despawned:face");
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->parent(), pool->holder()->transform());
    EXPECT_FALSE(pool->isSpawned(a));
    EXPECT_EQ(pool->despawnedCount("dice"), 1);

    Transform* b = pool->spawn("dice");
    EXPECT_EQ(b, a);  // reused
    EXPECT_TRUE(b->gameObject()->activeSelf());
    Transform* c = pool->spawn("dice");
    EXPECT_NE(c, a);
    EXPECT_EQ(pool->instanceCount("dice"), 2);
    EXPECT_EQ(pool->spawnedCount("dice"), 2);
}

// An onSpawned that spawns into the pool again: the inner notice walks its own list, and
// the outer one still reaches every component of its instance, in order, after it.
class SpawnsADice : public Behaviour {
public:
    void onSpawned() override {
        gTrace->events.push_back("spawned:" + gameObject()->name());
        if (auto* pool = ObjectPool::find("InGame")) inner = pool->spawn("dice");
    }
    void onDespawned() override {
        gTrace->events.push_back("despawned:" + gameObject()->name());
        if (auto* pool = ObjectPool::find("InGame"); pool && inner) pool->despawn(inner);
        inner = nullptr;
    }
    Transform* inner = nullptr;
};

TEST_F(ObjectPoolTest, ANoticeThatSpawnsAgainLeavesTheOuterWalkWhole) {
    Templates::registerTemplate("launcher", [](GameObject* root) {
        root->addComponent<SpawnsADice>();
        GameObject::create("barrel", root->transform())->addComponent<Hooked>();
        GameObject::create("sight", root->transform())->addComponent<Hooked>();
    });
    ObjectPool* pool = ObjectPool::get("InGame");
    const std::vector<std::string> spawned{"spawned:launcher", "spawned:dice", "spawned:face", "spawned:barrel",
                                           "spawned:sight"};
    const std::vector<std::string> despawned{"despawned:launcher", "despawned:dice", "despawned:face",
                                             "despawned:barrel", "despawned:sight"};
    // Twice: the second round reuses both instances (and the kept lists of the first).
    for (int round = 0; round < 2; ++round) {
        trace.events.clear();
        Transform* a = pool->spawn("launcher");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(trace.events, spawned) << "round " << round;
        trace.events.clear();
        EXPECT_TRUE(pool->despawn(a));
        std::vector<std::string> notices;
        for (auto& e : trace.events)
            if (e.rfind("despawned:", 0) == 0) notices.push_back(e);
        EXPECT_EQ(notices, despawned) << "round " << round;
    }
    EXPECT_EQ(pool->instanceCount("launcher"), 1);
    EXPECT_EQ(pool->instanceCount("dice"), 1);
}

TEST_F(ObjectPoolTest, DespawnOfAStrangerIsLoggedAndLeftAlone) {
    ObjectPool* pool = ObjectPool::get("FX");
    auto* stranger = GameObject::create("stranger");
    EXPECT_FALSE(pool->despawn(stranger));
    EXPECT_TRUE(logs.contains("was not spawned by this pool", LogLevel::Error));
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(stranger->transform()->parent(), nullptr);

    Transform* a = pool->spawn("dice");
    EXPECT_TRUE(pool->despawn(a));
    EXPECT_FALSE(pool->despawn(a));
    EXPECT_TRUE(logs.contains("already despawned", LogLevel::Warning));
    EXPECT_FALSE(pool->despawn(static_cast<Transform*>(nullptr)));
}

TEST_F(ObjectPoolTest, UnknownTemplateAndFailingFactoryGiveNone) {
    ObjectPool* pool = ObjectPool::get("UI");
    EXPECT_EQ(pool->spawn("missing"), nullptr);
    EXPECT_TRUE(logs.contains("'missing' is not registered", LogLevel::Error));
    auto broken = PoolTemplate::fromFactory("broken", [](Transform*) -> GameObject* { throw std::runtime_error("x"); });
    EXPECT_EQ(pool->spawn(broken), nullptr);
    EXPECT_TRUE(logs.contains("built no object", LogLevel::Error));
    EXPECT_EQ(pool->spawn(std::shared_ptr<PoolTemplate>()), nullptr);
}

TEST_F(ObjectPoolTest, TemplatesWithTheSameNameArePooledApart) {
    ObjectPool* pool = ObjectPool::get("UI");
    auto first = PoolTemplate::fromFactory("popup", [](Transform* p) { return GameObject::create("first", p); });
    auto second = PoolTemplate::fromFactory("popup", [](Transform* p) { return GameObject::create("second", p); });
    Transform* a = pool->spawn(first);
    pool->despawn(a);
    Transform* b = pool->spawn(second);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->gameObject()->name(), "second");
    EXPECT_EQ(pool->templateNamed("popup"), first);
    EXPECT_EQ(pool->spawn(first), a);
}

TEST_F(ObjectPoolTest, PreloadIsIdempotentAndDestroyedHolderIsRebuilt) {
    ObjectPool* pool = ObjectPool::get("UI");
    auto tpl = PoolTemplate::registered("dice");
    pool->preload(tpl, 3);
    pool->preload(tpl, 3);
    EXPECT_EQ(pool->despawnedCount("dice"), 3);
    for (auto& e : trace.events) EXPECT_EQ(e.rfind("disable:", 0), 0u) << e;  // no spawn notices

    destroy(pool->holder());
    step();
    EXPECT_EQ(pool->instanceCount("dice"), 0);
    Transform* a = pool->spawn(tpl);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(pool->holder()->isAlive());
    EXPECT_EQ(pool->instanceCount("dice"), 1);
}

// Instances that die on their own, ahead of a free one: the spawn still takes the first free
// live instance, and every instance after the dead ones is still found where it moved to.
TEST_F(ObjectPoolTest, InstancesThatDieAloneAreForgottenAndTheRestStayFound) {
    ObjectPool* pool = ObjectPool::get("InGame");
    auto tpl = PoolTemplate::registered("dice");
    std::vector<Transform*> made;
    for (int i = 0; i < 5; ++i) made.push_back(pool->spawn(tpl));
    ASSERT_EQ(pool->instanceCount("dice"), 5);
    destroy(made[0]->gameObject());
    destroy(made[2]->gameObject());
    step();
    EXPECT_TRUE(pool->despawn(made[3]));
    EXPECT_TRUE(pool->despawn(made[1]));
    EXPECT_EQ(pool->instanceCount("dice"), 3);
    EXPECT_EQ(pool->despawnedCount("dice"), 2);

    EXPECT_EQ(pool->spawn(tpl), made[1]);  // the first free one, past a dead one
    EXPECT_EQ(pool->spawn(tpl), made[3]);
    for (Transform* t : {made[1], made[3], made[4]}) {
        EXPECT_TRUE(pool->isSpawned(t)) << t->name();
        EXPECT_TRUE(pool->despawn(t)) << t->name();
        EXPECT_FALSE(pool->isSpawned(t)) << t->name();
        EXPECT_TRUE(pool->contains(t)) << t->name();
    }
    EXPECT_EQ(pool->despawnedCount("dice"), 3);
    EXPECT_EQ(pool->spawn(tpl), made[1]);
    EXPECT_EQ(pool->spawn(tpl), made[3]);
    EXPECT_EQ(pool->spawn(tpl), made[4]);
    Transform* fresh = pool->spawn(tpl);
    EXPECT_EQ(std::count(made.begin(), made.end(), fresh), 0);
    EXPECT_EQ(pool->instanceCount("dice"), 4);
    EXPECT_EQ(pool->spawnedCount("dice"), 4);
    EXPECT_TRUE(pool->despawn(fresh));
    EXPECT_EQ(pool->spawn(tpl), fresh);
}

// A factory that spawns another template into the same pool adds a group while its own
// instance is being built: each instance goes to its own template's group.
TEST_F(ObjectPoolTest, AFactoryThatSpawnsIntoItsPoolKeepsTheGroupsApart) {
    ObjectPool* pool = ObjectPool::get("InGame");
    auto inner = PoolTemplate::fromFactory("inner", [](Transform* p) { return GameObject::create("inner", p); });
    Transform* innerMade = nullptr;
    auto outer = PoolTemplate::fromFactory("outer", [&](Transform* p) {
        innerMade = ObjectPool::find("InGame")->spawn(inner);
        return GameObject::create("outer", p);
    });
    Transform* a = pool->spawn(outer);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(innerMade, nullptr);
    EXPECT_EQ(pool->instanceCount("outer"), 1);
    EXPECT_EQ(pool->instanceCount("inner"), 1);
    EXPECT_EQ(pool->templateNamed("outer"), outer);
    EXPECT_EQ(pool->templateNamed("inner"), inner);
    EXPECT_TRUE(pool->despawn(a));
    EXPECT_TRUE(pool->despawn(innerMade));
    EXPECT_EQ(pool->spawn(inner), innerMade);
    EXPECT_EQ(pool->spawn(outer), a);
    EXPECT_EQ(pool->instanceCount("outer"), 1);
    EXPECT_EQ(pool->instanceCount("inner"), 1);
}

// Whether a template's name is free in the pool (none or itself holds it first) follows each
// group added and each rename of any template, and always agrees with templateNamed.
TEST_F(ObjectPoolTest, ANameIsFreeForTheFirstTemplateHeldUnderIt) {
    ObjectPool* pool = ObjectPool::get("UI");
    auto make = [](const std::string& n) {
        return PoolTemplate::fromFactory(n, [](Transform* p) { return GameObject::create("x", p); });
    };
    auto a = make("popup"), b = make("badge"), c = make("popup"), d = make("toast"), e = make("banner");
    const std::vector<std::shared_ptr<PoolTemplate>> all{a, b, c, d, e};
    struct Step {
        std::function<void()> change;
        std::string free;  // the templates whose name is free, by letter
    };
    const std::vector<Step> steps{
        {[] {}, "abcde"},  // nothing held yet
        {[&] { pool->spawn(a); }, "abde"},
        {[&] { pool->spawn(b); }, "abde"},
        {[&] { pool->spawn(c); }, "abde"},  // a later group of a's name: a keeps it
        {[&] { pool->spawn(d); }, "abde"},
        {[&] { b->setName("popup"); }, "ade"},
        {[&] { a->setName("banner"); }, "abd"},  // b is now the first "popup"; e is not held
        {[&] { b->setName("badge"); }, "abcd"},
        {[&] { a->setName("popup"); }, "abde"},  // a is before c
        {[&] { d->setName("popup"); }, "abe"},
        {[&] { c->setName("toast"); }, "abce"},
        {[&] { e->setName("badge"); }, "abc"},  // a template no pool holds
        {[&] { pool->spawn(e); }, "abc"},
        {[&] { b->setName("popup"); }, "ace"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].change();
        std::string free;
        for (size_t t = 0; t < all.size(); ++t) {
            const bool isFree = pool->nameIsFreeFor(*all[t]);
            if (isFree) free += static_cast<char>('a' + t);
            auto first = pool->templateNamed(all[t]->name());
            EXPECT_EQ(isFree, first == nullptr || first == all[t]) << "step " << i << ", template " << t;
        }
        EXPECT_EQ(free, steps[i].free) << "step " << i;
    }
}

}  // namespace

namespace {
// Components of many types, some hearing spawns, some despawns, some both and some neither:
// more types than a small memo of the types that hear nothing has slots, so they share slots.
struct Heard {
    std::vector<int> spawns, despawns;
};
template <int N>
class PoolNoticeProbe : public Behaviour {
public:
    explicit PoolNoticeProbe(Heard* heard) : heard_(heard) {}
    void onSpawned() override {
        if (N % 4 == 1 || N % 4 == 3) ++heard_->spawns[N];
        else
            Behaviour::onSpawned();  // hears nothing, and says so as the base does
    }
    void onDespawned() override {
        if (N % 4 >= 2) ++heard_->despawns[N];
    }

private:
    Heard* heard_;
};
// Deaf to both, and a type derived from it that hears both.
class DeafToPools : public Behaviour {};
class HearsPoolsOfDeafBase : public DeafToPools {
public:
    explicit HearsPoolsOfDeafBase(Heard* heard) : heard_(heard) {}
    void onSpawned() override { ++heard_->spawns.back(); }
    void onDespawned() override { ++heard_->despawns.back(); }

private:
    Heard* heard_;
};
constexpr int kPoolProbeTypes = 24;

template <int... N>
void addPoolProbes(GameObject* go, Heard* heard, std::integer_sequence<int, N...>) {
    go->addComponent<DeafToPools>();
    (go->addComponent<PoolNoticeProbe<N>>(heard), ...);
    go->addComponent<HearsPoolsOfDeafBase>(heard);
}
}  // namespace

// Components whose spawn or despawn notice is the base one are passed over once seen: every
// component that hears one still hears it at each spawn or despawn, on the instance and below,
// on instances built before and after the deaf types were known.
TEST_F(ObjectPoolTest, EveryComponentThatHearsASpawnOrDespawnHearsEachOne) {
    std::vector<Heard> heard(4, Heard{std::vector<int>(kPoolProbeTypes + 1), std::vector<int>(kPoolProbeTypes + 1)});
    int built = 0;
    auto tpl = PoolTemplate::fromFactory("probes", [&](Transform* parent) {
        Heard* mine = &heard.at(static_cast<size_t>(built++));
        auto* root = GameObject::create("probes", parent);
        auto* below = GameObject::create("below", root->transform());
        addPoolProbes(root, mine, std::make_integer_sequence<int, kPoolProbeTypes>());
        addPoolProbes(below, mine, std::make_integer_sequence<int, kPoolProbeTypes>());
        return root;
    });
    ObjectPool* pool = ObjectPool::get("InGame");
    auto expectHeard = [&](int instance, int spawns, int despawns) {
        const Heard& h = heard[static_cast<size_t>(instance)];
        for (int n = 0; n < kPoolProbeTypes; ++n) {
            // Two probes of each type: the instance's and the one below it.
            EXPECT_EQ(h.spawns[n], n % 4 == 1 || n % 4 == 3 ? 2 * spawns : 0) << "instance " << instance << " type " << n;
            EXPECT_EQ(h.despawns[n], n % 4 >= 2 ? 2 * despawns : 0) << "instance " << instance << " type " << n;
        }
        EXPECT_EQ(h.spawns.back(), 2 * spawns) << "instance " << instance;
        EXPECT_EQ(h.despawns.back(), 2 * despawns) << "instance " << instance;
    };
    for (int round = 1; round <= 4; ++round) {
        Transform* first = pool->spawn(tpl);
        ASSERT_NE(first, nullptr);
        expectHeard(0, round, round - 1);
        ASSERT_TRUE(pool->despawn(first));
        expectHeard(0, round, round);
    }
    // Two at once: the second is built after the deaf types are known.
    Transform* a = pool->spawn(tpl);
    Transform* b = pool->spawn(tpl);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(built, 2);
    expectHeard(0, 5, 4);
    expectHeard(1, 1, 0);
    pool->despawn(b);
    pool->despawn(a);
    expectHeard(0, 5, 5);
    expectHeard(1, 1, 1);
}

// A spawn takes the first free live instance of its template in the order they were made, and
// makes one only when there is none. Long runs of spawns, despawns and deaths over three
// templates (two of one name), in one pool and through the same templates in a second, are
// checked against a plain list of every instance made.
TEST_F(ObjectPoolTest, EverySpawnTakesTheFirstFreeInstanceOfItsTemplate) {
    auto make = [](const std::string& n) {
        return PoolTemplate::fromFactory(n, [n](Transform* p) { return GameObject::create(n, p); });
    };
    const std::vector<std::shared_ptr<PoolTemplate>> tpls{make("chip"), make("chip"), make("spark")};
    struct Made {
        Ref<Transform> t;
        bool spawned = true;
    };
    struct Model {
        ObjectPool* pool;
        std::vector<std::vector<Made>> made;  // per template, in the order made
    };
    std::vector<Model> models{{ObjectPool::get("InGame"), std::vector<std::vector<Made>>(tpls.size())},
                              {ObjectPool::get("FX"), std::vector<std::vector<Made>>(tpls.size())}};
    std::mt19937 draw(20240611);
    for (int op = 0; op < 3000; ++op) {
        Model& m = models[draw() % 2];
        const size_t k = draw() % tpls.size();
        auto& list = m.made[k];
        const unsigned what = draw() % 10;
        if (what < 5) {
            Transform* expected = nullptr;
            for (auto& i : list)
                if (i.t && !i.spawned) {
                    expected = i.t.get();
                    break;
                }
            Transform* got = m.pool->spawn(tpls[k]);
            ASSERT_NE(got, nullptr) << "op " << op;
            if (expected) {
                ASSERT_EQ(got, expected) << "op " << op << " template " << k;
                for (auto& i : list)
                    if (i.t.get() == got) i.spawned = true;
            } else {
                for (auto& i : list) ASSERT_NE(i.t.get(), got) << "op " << op << ": a made instance came back spawned";
                list.push_back({Ref<Transform>(got), true});
            }
        } else if (!list.empty()) {
            Made& i = list[draw() % list.size()];
            if (!i.t) continue;
            if (what < 9) {
                ASSERT_EQ(m.pool->despawn(i.t.get()), i.spawned) << "op " << op;
                i.spawned = false;
            } else {
                destroy(i.t->gameObject());
                step();
            }
        }
        if (op % 100 == 99)
            for (auto& mm : models)
                for (size_t t = 0; t < tpls.size(); ++t) {
                    int live = 0, spawned = 0;
                    for (auto& i : mm.made[t])
                        if (i.t) {
                            ++live;
                            spawned += i.spawned;
                            ASSERT_EQ(mm.pool->isSpawned(i.t.get()), i.spawned) << "op " << op;
                        }
                    if (t == 2) {
                        EXPECT_EQ(mm.pool->instanceCount("spark"), live) << "op " << op;
                        EXPECT_EQ(mm.pool->spawnedCount("spark"), spawned) << "op " << op;
                    }
                }
    }
}

namespace {
class CountsPoolNotices : public Behaviour {
public:
    CountsPoolNotices(int* spawns, int* despawns) : spawns_(spawns), despawns_(despawns) {}
    void onSpawned() override { ++*spawns_; }
    void onDespawned() override { ++*despawns_; }

private:
    int* spawns_;
    int* despawns_;
};
class DeafToPoolNotices : public Behaviour {};
}  // namespace

// An instance whose only listener sits anywhere in its tree (or that has none) is told of each
// spawn and despawn, once its deaf components are known as such; and a listener added to an
// instance that had none hears the next ones.
TEST_F(ObjectPoolTest, AListenerAnywhereBelowAnInstanceOfDeafComponentsHearsEachNotice) {
    // root -> a -> a1, root -> b -> b1 -> b2: each with a deaf component.
    const std::vector<std::string> names{"root", "a", "a1", "b", "b1", "b2"};
    const std::vector<int> parentOf{-1, 0, 1, 0, 3, 4};
    struct Case {
        const char* what;
        int listenerAt;  // an index in names, or -1 for none
    };
    const std::vector<Case> cases{{"on the root", 0},      {"on the first child", 1}, {"on a grandchild", 2},
                                  {"on the second child", 3}, {"at the end of the deep chain", 5}, {"nowhere", -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        int spawns = 0, despawns = 0;
        std::vector<GameObject*> made;
        auto tpl = PoolTemplate::fromFactory(k.what, [&](Transform* parent) {
            made.clear();
            for (size_t i = 0; i < names.size(); ++i) {
                Transform* under = parentOf[i] < 0 ? parent : made[static_cast<size_t>(parentOf[i])]->transform();
                made.push_back(GameObject::create(names[i], under));
                made.back()->addComponent<DeafToPoolNotices>();
                if (static_cast<int>(i) == k.listenerAt) made.back()->addComponent<CountsPoolNotices>(&spawns, &despawns);
            }
            return made.front();
        });
        ObjectPool* pool = ObjectPool::get("InGame");
        const int heard = k.listenerAt < 0 ? 0 : 1;
        Transform* first = nullptr;
        for (int round = 1; round <= 3; ++round) {
            Transform* t = pool->spawn(tpl);
            ASSERT_NE(t, nullptr);
            if (!first) first = t;
            ASSERT_EQ(t, first);
            EXPECT_EQ(spawns, heard * round);
            ASSERT_TRUE(pool->despawn(t));
            EXPECT_EQ(despawns, heard * round);
        }
        // A listener added while the instance waits in the pool, on the deepest object: both
        // hear the next notices.
        made.back()->addComponent<CountsPoolNotices>(&spawns, &despawns);
        Transform* again = pool->spawn(tpl);
        ASSERT_EQ(again, first);
        EXPECT_EQ(spawns, heard * 4 + 1);
        ASSERT_TRUE(pool->despawn(again));
        EXPECT_EQ(despawns, heard * 4 + 1);
    }
}
