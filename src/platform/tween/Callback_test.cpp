#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Callback.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenBlocks.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

using namespace engine;
using namespace tween;

namespace {

void plainFunction() {}

// Every way of making nothing gives an empty callback, and calling one throws as an empty
// std::function does; everything callable is called, and a copy holds what it holds apart.
TEST(CallbackTest, EmptyOnesAreEmptyAndFullOnesCallWhatTheyHold) {
    void (*nullPointer)() = nullptr;
    std::function<void()> emptyFunction;
    const std::vector<std::pair<const char*, Callback>> empties = {
        {"default", Callback()},
        {"nullptr", Callback(nullptr)},
        {"null pointer", Callback(nullPointer)},
        {"empty std::function", Callback(emptyFunction)},
    };
    for (const auto& [name, c] : empties) {
        EXPECT_FALSE(c) << name;
        EXPECT_TRUE(c == nullptr) << name;
        EXPECT_THROW(c(), std::bad_function_call) << name;
    }

    auto held = std::make_shared<int>(0);
    std::array<char, 200> big{};
    big[199] = 1;
    std::function<void()> function = [held] { *held += 1000; };
    struct Case {
        const char* name;
        Callback callback;
        int adds;
    };
    std::vector<Case> cases;
    cases.push_back({"small lambda holding a handle", [held] { *held += 1; }, 1});
    cases.push_back({"lambda bigger than the room inside", [held, big] { *held += big[199] * 10; }, 10});
    cases.push_back({"std::function", function, 1000});
    cases.push_back({"function pointer", &plainFunction, 0});
    for (auto& c : cases) {
        ASSERT_TRUE(c.callback) << c.name;
        const long owners = held.use_count();
        Callback copy = c.callback;
        EXPECT_EQ(held.use_count(), owners + (c.adds ? 1 : 0)) << c.name;
        int before = *held;
        copy();
        c.callback();
        EXPECT_EQ(*held - before, 2 * c.adds) << c.name;
        Callback moved = std::move(copy);
        EXPECT_FALSE(copy) << c.name;  // NOLINT: a moved-from callback is empty
        EXPECT_EQ(held.use_count(), owners + (c.adds ? 1 : 0)) << c.name;
        moved = nullptr;
        EXPECT_FALSE(moved) << c.name;
        EXPECT_EQ(held.use_count(), owners) << c.name;  // what it held is let go at once
        std::function<void()> back = c.callback;       // and it goes where a std::function goes
        before = *held;
        back();
        EXPECT_EQ(*held - before, c.adds) << c.name;
    }
    cases.clear();
    function = nullptr;
    EXPECT_EQ(held.use_count(), 1);
}

// A callback is called as itself, not as a copy: what a mutable one changes stays.
TEST(CallbackTest, AMutableCallableKeepsWhatItChanges) {
    std::vector<int> seen;
    Callback c = [&seen, n = 0]() mutable { seen.push_back(++n); };
    c();
    c();
    Callback copy = c;
    copy();
    c();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 3}));
}

class RunningCallbackTest : public qbtest::EngineTest {};

// Only the running callback holds this; it must live until its run ends, whatever replaces or
// drops it meanwhile.
std::weak_ptr<int> watched;

// Each way a running callback's place is given a new one or emptied while it runs: by itself,
// by a run of the same place nested inside it, by another callback it sets off.
TEST_F(RunningCallbackTest, ACallbackReplacedOrDroppedWhileItRunsLivesUntilItsRunEnds) {
    enum class Way { ReplacesItself, NestedRunReplacesIt, ItsKillEmptiesIt };
    const std::vector<std::pair<const char*, Way>> ways = {
        {"replaces itself", Way::ReplacesItself},
        {"a nested run of its place replaces it", Way::NestedRunReplacesIt},
        {"the kill callback it sets off empties its place", Way::ItsKillEmptiesIt},
    };
    for (const auto& [name, wayOf] : ways) {
        SCOPED_TRACE(name);
        const Way way = wayOf;  // a plain local, for the callbacks to capture
        Engine::resetForTests();
        auto* go = GameObject::create("t");
        auto sentinel = std::make_shared<int>(7);
        watched = sentinel;
        std::vector<std::string> log;
        bool aliveAtItsEnd = false;
        int runs = 0;
        TweenPtr tw = localMoveX(go->transform(), 1, 0.1f)->setLoops(3);
        tw->onKill([&] {
            log.push_back("killed");
            tw->onStepComplete(nullptr);
        });
        // Only the callback holds the sentinel.
        tw->onStepComplete([&, held = std::move(sentinel)] {
            const int depth = ++runs;
            log.push_back("run " + std::to_string(depth));
            if (way == Way::ReplacesItself) tw->onStepComplete([&log] { log.push_back("replacement"); });
            if (way == Way::NestedRunReplacesIt) {
                if (depth == 1)
                    tw->complete();  // runs this place again, inside this run
                else
                    tw->onStepComplete([&log] { log.push_back("replacement"); });
            }
            if (way == Way::ItsKillEmptiesIt) tw->kill();
            aliveAtItsEnd = !watched.expired() && *held == 7;
            log.push_back("end " + std::to_string(depth));
        });
        Engine::step(0.15f);
        EXPECT_TRUE(aliveAtItsEnd);
        EXPECT_TRUE(watched.expired());  // and is let go once that run ends
        switch (way) {
            case Way::ReplacesItself:
                EXPECT_EQ(log, (std::vector<std::string>{"run 1", "end 1"}));
                Engine::step(0.1f);  // the next loop runs what took its place
                EXPECT_EQ(log, (std::vector<std::string>{"run 1", "end 1", "replacement"}));
                break;
            case Way::NestedRunReplacesIt:
                // The last loop's end, inside the second run's caller, runs the replacement.
                EXPECT_EQ(log, (std::vector<std::string>{"run 1", "run 2", "end 2", "replacement", "killed", "end 1"}));
                break;
            case Way::ItsKillEmptiesIt:
                EXPECT_EQ(log, (std::vector<std::string>{"run 1", "killed", "end 1"}));
                break;
        }
    }
}

// A tween block freed is reused for the next tween, which starts as a new one would: nothing
// of the tween that was there before shows through, whatever the two were.
TEST_F(RunningCallbackTest, ATweenInAReusedBlockStartsAfresh) {
    auto* go = GameObject::create("t");
    auto* other = GameObject::create("o");
    float value = 0;
    using Make = std::function<TweenPtr()>;
    const std::vector<std::pair<const char*, Make>> makers = {
        {"float", [&] { return to<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 1.0f); }},
        {"move", [&] { return move(go->transform(), {1, 2, 3}, 1.0f); }},
        {"punch", [&] { return punchScale(go->transform(), Vector3(-0.1f), 1.0f, 1, 1); }},
        {"shake", [&] { return shakePosition(go->transform(), 1.0f, 1.0f); }},
        {"rotate", [&] { return localRotate(go->transform(), {0, 90, 0}, 1.0f); }},
        {"sequence", [&] { return Sequence::create(); }},
        {"delayed call", [&] { return delayedCall(1.0f, [] {}, false); }},
    };
    int oldCalls = 0;
    for (const auto& [oldName, makeOld] : makers)
        for (const auto& [newName, makeNew] : makers) {
            SCOPED_TRACE(std::string(oldName) + " then " + newName);
            TweenPtr old = makeOld();
            old->setId("old")->setTarget(other)->setDelay(0.25f)->setLoops(4, LoopType::Yoyo)->setEase(Ease::OutCubic);
            old->setUpdate(true)->setAutoKill(false)->setTimeScale(3)->setSnapping()->setRelative();
            old->onStart([&] { ++oldCalls; })->onUpdate([&] { ++oldCalls; })->onStepComplete([&] { ++oldCalls; });
            old->onComplete([&] { ++oldCalls; })->onKill([&] { ++oldCalls; });
            Engine::step(0.5f);
            old->pause();
            const void* oldBlock = old.get();
            std::weak_ptr<Tween> weak = old;
            old->kill();
            old.reset();
            Engine::step(0.01f);  // the pass lets the killed tween go
            ASSERT_TRUE(weak.expired());
            weak.reset();
            const int callsBefore = oldCalls;
            TweenPtr fresh = makeNew();
            EXPECT_NE(fresh.get(), nullptr);
            EXPECT_TRUE(fresh->id().empty());
            EXPECT_FALSE(fresh->target() == TweenId(other));
            EXPECT_EQ(fresh->delay(), 0.0f);
            EXPECT_EQ(fresh->loops(), 1);
            EXPECT_EQ(fresh->loopType(), LoopType::Restart);
            EXPECT_EQ(fresh->ease(), Ease::Linear);
            EXPECT_FALSE(fresh->ignoresTimeScale());
            EXPECT_TRUE(fresh->isActive());
            EXPECT_TRUE(fresh->isPlaying());
            EXPECT_FALSE(fresh->hasStarted());
            EXPECT_FALSE(fresh->isComplete());
            EXPECT_EQ(fresh->completedLoops(), 0);
            EXPECT_EQ(fresh->elapsed(), 0.0);
            EXPECT_TRUE(Tweens::find("old").empty());
            EXPECT_TRUE(Tweens::find(other).empty());
            fresh->complete();
            fresh->kill();
            EXPECT_EQ(oldCalls, callsBefore);  // nothing of the old tween's callbacks runs
            if (std::string(oldName) == newName && tween::detail::blocksKept()) {
                EXPECT_EQ(fresh.get(), oldBlock);
            }
            Engine::step(0.01f);
        }
    EXPECT_TRUE(Tweens::indexConsistent());
}

// A block goes back to be reused only when nothing holds its tween any more, shared or weak.
TEST_F(RunningCallbackTest, ABlockIsReusedOnlyOnceNothingHoldsItsTween) {
    auto* go = GameObject::create("t");
    auto make = [&] { return localMoveX(go->transform(), 1, 1.0f); };
    TweenPtr first = make();
    const void* block = first.get();
    std::weak_ptr<Tween> weak = first;
    first->kill();
    Engine::step(0.01f);
    std::vector<TweenPtr> made;
    // Held by a shared pointer: never handed out again.
    for (int i = 0; i < 8; ++i) made.push_back(make());
    for (auto& t : made) EXPECT_NE(t.get(), block);
    // Held by a weak one only: the tween is gone, its block still is not free.
    first.reset();
    EXPECT_TRUE(weak.expired());
    for (int i = 0; i < 8; ++i) made.push_back(make());
    for (auto& t : made) EXPECT_NE(t.get(), block);
    weak.reset();
    TweenPtr next = make();
    if (tween::detail::blocksKept()) {
        EXPECT_EQ(next.get(), block);
    }
    // Two tweens alive at once never share a block.
    made.push_back(next);
    for (size_t i = 0; i < made.size(); ++i)
        for (size_t j = i + 1; j < made.size(); ++j) EXPECT_NE(made[i].get(), made[j].get());
}

}  // namespace
