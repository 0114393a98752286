// The manager's index by id and target must always agree with the running list: these
// tests change ids and targets, end and kill tweens from inside callbacks, and compare
// every lookup with what a scan of all tweens would find.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

using namespace engine;
using namespace tween;

namespace {

class TweenIndexTest : public qbtest::EngineTest {
protected:
    std::vector<float> values = std::vector<float>(64, 0.0f);
    std::shared_ptr<ValueTween<float>> valueTo(int slot, float end, float d) {
        float* v = &values[static_cast<size_t>(slot)];
        return to<float>([v] { return *v; }, [v](const float& x) { *v = x; }, end, d);
    }
};

TEST_F(TweenIndexTest, MatchesByIdAndTargetComeOnceEachInStartOrder) {
    auto* go = GameObject::create("unit");
    Transform* tr = go->transform();
    std::vector<std::string> killed;
    // The same transform as id only, as target only, and as both.
    valueTo(0, 1, 1)->setId(tr)->onKill([&] { killed.push_back("id"); });
    localMoveX(tr, 5, 1)->setId("walk")->onKill([&] { killed.push_back("target"); });
    valueTo(1, 1, 1)->setId("other")->onKill([&] { killed.push_back("unrelated"); });
    localMoveY(tr, 5, 1)->setId(tr)->onKill([&] { killed.push_back("both"); });
    EXPECT_TRUE(Tweens::indexConsistent());

    EXPECT_EQ(Tweens::find(tr).size(), 3u);
    // An object id is the object itself, whatever pointer type names it.
    const Object* asObject = tr;
    const Component* asComponent = tr;
    EXPECT_EQ(Tweens::find(asObject).size(), 3u);
    EXPECT_TRUE(Tweens::isTweening(asComponent));
    EXPECT_FALSE(Tweens::isTweening(go));

    EXPECT_EQ(Tweens::kill(asObject), 3);
    EXPECT_EQ(killed, (std::vector<std::string>{"id", "target", "both"}));
    EXPECT_FALSE(Tweens::isTweening(tr));
    EXPECT_TRUE(Tweens::isTweening("other"));
    step(1);
    EXPECT_TRUE(Tweens::indexConsistent());
    EXPECT_EQ(Tweens::activeCount(), 1u);
}

TEST_F(TweenIndexTest, ChangedIdsAndTargetsAreFoundUnderTheNewKeyOnly) {
    auto* a = GameObject::create("a");
    auto* b = GameObject::create("b");
    std::vector<std::string> killed;
    auto first = valueTo(0, 1, 1)->setId("old")->onKill([&] { killed.push_back("first"); });
    auto second = valueTo(1, 1, 1)->setId("new")->onKill([&] { killed.push_back("second"); });
    auto moved = localMoveX(a->transform(), 3, 1)->setId(7);
    step(1);

    first->setId("new");  // started before "second": still comes first
    EXPECT_FALSE(Tweens::isTweening("old"));
    EXPECT_EQ(Tweens::kill("old"), 0);
    moved->setTarget(b->transform());
    EXPECT_FALSE(Tweens::isTweening(a->transform()));
    EXPECT_TRUE(Tweens::isTweening(b->transform()));
    moved->setTargetKey("material");  // not an object: found by its id only
    EXPECT_FALSE(Tweens::isTweening(b->transform()));
    EXPECT_FALSE(Tweens::isTweening("material"));
    EXPECT_TRUE(Tweens::isTweening(7));
    moved->setId(nullptr);
    EXPECT_FALSE(Tweens::isTweening(7));
    EXPECT_TRUE(Tweens::indexConsistent());

    EXPECT_EQ(Tweens::kill("new"), 2);
    EXPECT_EQ(killed, (std::vector<std::string>{"first", "second"}));
    // A killed tween is off the index once the frame drops it; renaming it then changes nothing.
    step(1);
    first->setId("again");
    EXPECT_FALSE(Tweens::isTweening("again"));
    EXPECT_TRUE(Tweens::indexConsistent());
}

TEST_F(TweenIndexTest, EndedTweensLeaveTheIndexAndKeptOnesStayFindable) {
    valueTo(0, 1, 0.5f)->setId("short");
    auto kept = valueTo(1, 1, 0.5f)->setId("kept")->setAutoKill(false);
    valueTo(2, 1, 2)->setId("long");
    step(1, 1.0f);
    EXPECT_TRUE(Tweens::indexConsistent());
    EXPECT_FALSE(Tweens::isTweening("short"));
    EXPECT_TRUE(Tweens::find("short").empty());
    // Complete but alive: not tweening, but still found, killed and restarted by id.
    EXPECT_FALSE(Tweens::isTweening("kept"));
    ASSERT_EQ(Tweens::find("kept").size(), 1u);
    EXPECT_EQ(Tweens::find("kept")[0], kept);
    kept->restart();
    EXPECT_TRUE(Tweens::isTweening("kept"));
    EXPECT_EQ(Tweens::kill("kept"), 1);
    step(2, 1.0f);
    EXPECT_FALSE(Tweens::isTweening("long"));
    EXPECT_EQ(Tweens::activeCount(), 0u);
    EXPECT_TRUE(Tweens::indexConsistent());
}

TEST_F(TweenIndexTest, KillsAndRenamesInsideCallbacksKeepTheIndexWhole) {
    auto* go = GameObject::create("unit");
    std::vector<std::string> trace;
    TweenPtr second, third, late;
    // Killing "group": the first one's onKill renames the third out of the group, kills
    // the second by its target and starts a fresh tween in the group.
    valueTo(0, 1, 1)->setId("group")->onKill([&] {
        trace.push_back("first");
        third->setId("elsewhere");
        int n = Tweens::kill(go->transform());
        trace.push_back("inner kill: " + std::to_string(n));
        late = valueTo(3, 1, 1)->setId("group");
    });
    second = localMoveX(go->transform(), 2, 1)->setId("group")->onKill([&] { trace.push_back("second"); });
    third = valueTo(2, 1, 1)->setId("group")->onKill([&] { trace.push_back("third"); });
    EXPECT_TRUE(Tweens::indexConsistent());

    // The matches are taken before any callback runs: the renamed third is still killed,
    // the second (already dead) is not counted again, the fresh one is left alone.
    EXPECT_EQ(Tweens::kill("group"), 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "inner kill: 1", "third"}));
    EXPECT_FALSE(second->isActive());
    EXPECT_FALSE(third->isActive());
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->isActive());
    EXPECT_EQ(Tweens::find("group"), (std::vector<TweenPtr>{late}));
    EXPECT_FALSE(Tweens::isTweening("elsewhere"));
    EXPECT_TRUE(Tweens::indexConsistent());
    step(1);
    EXPECT_TRUE(Tweens::indexConsistent());
    EXPECT_EQ(Tweens::activeCount(), 1u);
}

TEST_F(TweenIndexTest, ATweenKilledByAnotherTweensCompletionIsGoneAtOnce) {
    auto victim = valueTo(1, 1, 5)->setId("victim");
    bool victimKilled = false;
    victim->onKill([&] { victimKilled = true; });
    valueTo(0, 1, 0.5f)->onComplete([&] {
        EXPECT_TRUE(Tweens::isTweening("victim"));
        EXPECT_EQ(Tweens::kill("victim"), 1);
        EXPECT_FALSE(Tweens::isTweening("victim"));
        EXPECT_EQ(Tweens::kill("victim"), 0);
    });
    step(1, 1.0f);
    EXPECT_TRUE(victimKilled);
    EXPECT_TRUE(Tweens::indexConsistent());
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST_F(TweenIndexTest, CompleteByIdRunsCallbacksThatStartTweensUnderTheSameId) {
    std::vector<int> completed;
    for (int i = 0; i < 3; ++i)
        valueTo(i, 1, 1)->setId("chain")->onComplete([&, i] {
            completed.push_back(i);
            valueTo(10 + i, 1, 1)->setId("chain");
        });
    EXPECT_EQ(Tweens::complete("chain"), 3);
    EXPECT_EQ(completed, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Tweens::find("chain").size(), 3u);  // the three started by the callbacks
    EXPECT_TRUE(Tweens::indexConsistent());
    step(1);
    EXPECT_TRUE(Tweens::indexConsistent());
    EXPECT_EQ(Tweens::complete("chain"), 3);
    EXPECT_EQ(Tweens::find("chain").size(), 0u);
}

TEST_F(TweenIndexTest, NestedTweensAreReachedThroughTheirSequence) {
    auto* go = GameObject::create("s");
    auto inner = localMoveX(go->transform(), 4, 1)->setId("inner");
    auto seq = Sequence::create();
    seq->setId("outer");
    seq->append(inner);
    EXPECT_FALSE(Tweens::isTweening("inner"));
    EXPECT_FALSE(Tweens::isTweening(go->transform()));
    EXPECT_TRUE(Tweens::isTweening("outer"));
    step(1);
    EXPECT_TRUE(Tweens::indexConsistent());
    inner->setId("renamed");  // off the running list: changes no index
    EXPECT_FALSE(Tweens::isTweening("renamed"));
    EXPECT_EQ(Tweens::complete("outer"), 1);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 4);
    EXPECT_TRUE(Tweens::indexConsistent());
}

TEST_F(TweenIndexTest, DestroyedTargetsAndResetsEmptyTheIndex) {
    auto* go = GameObject::create("gone");
    localMoveX(go->transform(), 4, 1)->setId("walk");
    valueTo(0, 1, 1)->setId(go->transform());
    destroy(go);
    step(1);
    EXPECT_FALSE(Tweens::isTweening("walk"));
    EXPECT_TRUE(Tweens::indexConsistent());

    auto kept = valueTo(1, 1, 1)->setId("kept");
    Tweens::resetForTests();
    EXPECT_FALSE(Tweens::isTweening("kept"));
    kept->setId("renamed");
    EXPECT_FALSE(Tweens::isTweening("renamed"));
    EXPECT_TRUE(Tweens::indexConsistent());
}

TEST_F(TweenIndexTest, AddingARunningTweenAgainDoesNotRunItTwice) {
    auto t = valueTo(0, 10, 1)->setId("once");
    Tweens::add(t);
    step(5, 0.1f);
    EXPECT_NEAR(values[0], 5, 1e-3);
    EXPECT_EQ(Tweens::find("once").size(), 1u);
    EXPECT_EQ(Tweens::kill("once"), 1);
    EXPECT_TRUE(Tweens::indexConsistent());
}

// Queries on a key that many running tweens share act on each of them once, in start order,
// whatever their callbacks start under the same key meanwhile.
TEST_F(TweenIndexTest, AQueryOnAKeySharedByManyTweensActsOnEachOnceInStartOrder) {
    for (int n : {1, 4, 5, 9}) {
        engine::Engine::resetForTests();
        auto* go = GameObject::create("many");
        std::vector<int> order;
        for (int i = 0; i < n; ++i)
            localMoveX(go->transform(), 1, 1.0f + static_cast<float>(i))->setId("many")->onKill([&order, i] {
                order.push_back(i);
            });
        EXPECT_EQ(Tweens::pause("many"), n) << n;
        EXPECT_FALSE(Tweens::isTweening("many", true)) << n;
        EXPECT_EQ(Tweens::play(go->transform()), n) << n;
        EXPECT_TRUE(Tweens::isTweening("many", true)) << n;
        EXPECT_EQ(Tweens::kill("many"), n) << n;
        std::vector<int> expected;
        for (int i = 0; i < n; ++i) expected.push_back(i);
        EXPECT_EQ(order, expected) << n;
        // Each completion starts another under the key; those are not among the ones completed.
        for (int i = 0; i < n; ++i)
            valueTo(i, 1, 1.0f)->setId("many")->onComplete([this, i] { valueTo(32 + i, 1, 1.0f)->setId("many"); });
        EXPECT_EQ(Tweens::complete("many"), n) << n;
        EXPECT_EQ(Tweens::find("many").size(), static_cast<size_t>(n)) << n;
        EXPECT_EQ(Tweens::kill("many"), n) << n;
        EXPECT_TRUE(Tweens::indexConsistent()) << n;
    }
}

// Random starts, renames, re-targets, kills, completes and frames; every lookup is checked
// against a scan of all the tweens made.
TEST_F(TweenIndexTest, LookupsAgreeWithAScanUnderRandomChanges) {
    std::mt19937 rng(1234);
    std::vector<GameObject*> objects;
    for (const char* name : {"o0", "o1", "o2", "o3"}) objects.push_back(GameObject::create(name));
    std::vector<TweenPtr> made;
    const std::string texts[] = {"k0", "k1", "k2"};
    auto randomKey = [&]() -> TweenId {
        switch (rng() % 4) {
            case 0: return TweenId(static_cast<int64_t>(rng() % 3));
            case 1: return TweenId(texts[rng() % 3]);
            case 2: return TweenId(objects[rng() % objects.size()]->transform());
            default: return TweenId();
        }
    };
    auto scan = [&](const TweenId& key) {
        std::vector<TweenPtr> out;
        if (key.empty()) return out;
        for (auto& t : made)
            if (t->isActive() && !t->isNested() && (t->id() == key || (key.isObject() && t->target() == key)))
                out.push_back(t);
        return out;
    };
    for (int round = 0; round < 2000; ++round) {
        unsigned op = rng() % 8;
        if (op <= 1 || made.empty()) {
            TweenPtr t;
            bool move = rng() % 2 == 0;
            unsigned which = rng();
            float duration = 0.05f + static_cast<float>(rng() % 10) * 0.05f;
            if (move)
                t = localMoveX(objects[which % objects.size()]->transform(), 1, duration);
            else
                t = valueTo(static_cast<int>(which % 8), 1, duration);
            t->setId(randomKey());
            if (rng() % 3 == 0) t->onComplete([&rng, &made] { made.back()->setId(static_cast<int64_t>(rng() % 3)); });
            made.push_back(t);
        } else {
            auto& t = made[rng() % made.size()];
            switch (op) {
                case 2: t->setId(randomKey()); break;
                case 3:
                    if (rng() % 2)
                        t->setTarget(objects[rng() % objects.size()]->transform());
                    else
                        t->setTargetKey(randomKey());
                    break;
                case 4: {
                    TweenId key = randomKey();
                    bool completeFirst = rng() % 2 == 0;
                    int expected = static_cast<int>(scan(key).size());  // before the kill
                    EXPECT_EQ(Tweens::kill(key, completeFirst), expected);
                    break;
                }
                case 5: {
                    TweenId key = randomKey();
                    size_t expected = 0;
                    for (auto& s : scan(key)) expected += s->isComplete() ? 0 : 1;
                    EXPECT_EQ(Tweens::complete(key), static_cast<int>(expected));
                    break;
                }
                default: step(1, 0.05f); break;
            }
        }
        ASSERT_TRUE(Tweens::indexConsistent()) << "round " << round;
        TweenId key = randomKey();
        EXPECT_EQ(Tweens::find(key), scan(key)) << "round " << round << " key " << key.text();
        bool tweening = false;
        for (auto& t : scan(key)) tweening = tweening || !t->isComplete();
        EXPECT_EQ(Tweens::isTweening(key), tweening) << "round " << round;
    }
}

}  // namespace

namespace {

// Hundreds of keys come and go (each tween under an id of its own) while two long tweens
// stay, one under a key the short ones share: the lists left empty are reused by the next
// tween under the same key and dropped together once they outnumber the others, and no
// lookup loses a running tween.
TEST_F(TweenIndexTest, KeysEveryTweenLeftAreReusedAndDroppedTogether) {
    auto alone = valueTo(60, 1, 100)->setId("long");
    auto shared = valueTo(61, 1, 100)->setId(7);
    for (int round = 0; round < 3; ++round) {
        std::vector<TweenPtr> shortOnes;
        for (int i = 0; i < 300; ++i) shortOnes.push_back(valueTo(i % 8, 1, 0.1f)->setId(i % 50 == 7 ? 7 : 1000 + i));
        ASSERT_TRUE(Tweens::indexConsistent()) << round;
        EXPECT_EQ(Tweens::find(7).size(), 1u + 6u) << round;
        step(1, 0.2f);  // every short one ends and leaves
        ASSERT_TRUE(Tweens::indexConsistent()) << round;
        EXPECT_EQ(Tweens::find("long"), std::vector<TweenPtr>{alone}) << round;
        EXPECT_EQ(Tweens::find(7), std::vector<TweenPtr>{shared}) << round;
        EXPECT_FALSE(Tweens::isTweening(1005)) << round;
        // A key used before serves the next tween under it.
        auto again = valueTo(0, 1, 1)->setId(1005);
        EXPECT_EQ(Tweens::find(1005), std::vector<TweenPtr>{again}) << round;
        ASSERT_TRUE(Tweens::indexConsistent()) << round;
        EXPECT_EQ(Tweens::kill(1005), 1) << round;
    }
    step(1, 0.2f);
    ASSERT_TRUE(Tweens::indexConsistent());
    EXPECT_EQ(Tweens::kill("long"), 1);
    EXPECT_EQ(Tweens::kill(7), 1);
}

}  // namespace
