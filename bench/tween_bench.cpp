// Updating many running tweens per frame: transform moves, value tweens and sequences;
// and finding them by id or target among many running ones.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

namespace {

// The tweens loop without end, so all n are still running however many iterations the library
// chooses. The loop calls Tweens::update directly and not a whole engine step, which leaves the
// rest of the frame out of the measurement.
void BM_TransformTweens(benchmark::State& state) {
    engine::Engine::resetForTests();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* go = engine::GameObject::create("t");
        tween::localMove(go->transform(), {10, 5, 0}, 2.0f)->setLoops(-1, tween::LoopType::Yoyo)->setEase(
            tween::Ease::OutCubic);
    }
    for (auto _ : state) tween::Tweens::update(1.0f / 60, 1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::resetForTests();
}
BENCHMARK(BM_TransformTweens)->Arg(100)->Arg(1000)->Arg(10000);

void BM_ValueTweens(benchmark::State& state) {
    engine::Engine::resetForTests();
    const int n = static_cast<int>(state.range(0));
    // Sized in full before the first tween starts and never resized, because the tweens keep raw
    // pointers to its elements and growth would leave those dangling.
    std::vector<float> values(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        // The pointer is captured by value, so each getter and setter stays bound to its own
        // element after the loop variable is gone.
        tween::to<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 1.0f)->setLoops(-1);
    }
    for (auto _ : state) tween::Tweens::update(1.0f / 60, 1.0f / 60);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * n);
    // Resets the engine while values still exists, as the tweens' getters and setters point into
    // it.
    engine::Engine::resetForTests();
}
BENCHMARK(BM_ValueTweens)->Arg(1000)->Arg(10000);

// In each sequence a move and a scale run side by side for 0.3 s, then comes the callback, then a
// 0.2 s pause. One round takes 0.5 s, or 30 updates of 1/60 s, so the callback is reached in only
// a small share of the frames.
void BM_Sequences(benchmark::State& state) {
    engine::Engine::resetForTests();
    const int n = static_cast<int>(state.range(0));
    int calls = 0;
    for (int i = 0; i < n; ++i) {
        auto* go = engine::GameObject::create("s");
        auto s = tween::Sequence::create();
        s->append(tween::localMoveY(go->transform(), 1, 0.3f));
        s->join(tween::scale(go->transform(), 2, 0.3f));
        s->appendCallback([&calls] { ++calls; });
        s->appendInterval(0.2f);
        s->setLoops(-1);
    }
    for (auto _ : state) tween::Tweens::update(1.0f / 60, 1.0f / 60);
    // Makes the callbacks' count observable, so that their work cannot be optimised away.
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::resetForTests();
}
BENCHMARK(BM_Sequences)->Arg(1000);

// n running tweens, each with its own id and its own target: a lookup should cost the
// same with 100 or 10 000 of them.
struct ManyTweens {
    // The object at index i is the target of the tween with id i, so the benchmarks can use one
    // index for either kind of lookup.
    std::vector<engine::GameObject*> objects;
    explicit ManyTweens(int n) {
        engine::Engine::resetForTests();
        for (int i = 0; i < n; ++i) {
            auto* go = engine::GameObject::create("t");
            objects.push_back(go);
            // The lookup benchmarks never call update, so these tweens neither advance nor finish
            // while they are being searched for.
            tween::localMoveX(go->transform(), 10, 100.0f)->setId(i);
        }
    }
    ~ManyTweens() { engine::Engine::resetForTests(); }
};

void BM_IsTweeningById(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ManyTweens many(n);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tween::Tweens::isTweening(i));
        // Jumps through the ids instead of asking for neighbours in turn. 7919 is prime and
        // divides neither 100 nor 10000, so every id comes up once before any repeats: with n =
        // 100 the order is 0, 19, 38, 57, 76, 95, 14.
        i = (i + 7919) % n;
    }
}
BENCHMARK(BM_IsTweeningById)->Arg(100)->Arg(10000);

void BM_IsTweeningByTarget(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ManyTweens many(n);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tween::Tweens::isTweening(many.objects[i]->transform()));
        i = (i + 7919) % many.objects.size();
    }
}
BENCHMARK(BM_IsTweeningByTarget)->Arg(100)->Arg(10000);

// Kills the running tweens one by one by id; once all are dead, the frame drops them and
// they are started again outside the timing.
void BM_KillById(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ManyTweens many(n);
    int i = 0;
    for (auto _ : state) {
        // Ids are taken in order and each is killed once per round, so every call finds a live
        // tween and none measures a miss.
        benchmark::DoNotOptimize(tween::Tweens::kill(i));
        if (++i == n) {
            state.PauseTiming();
            // Passes zero time, so the frame clears out the killed tweens without advancing
            // anything. It comes before the restart because the new tweens take the same ids 0 to
            // n - 1.
            tween::Tweens::update(0, 0);
            for (int k = 0; k < n; ++k)
                tween::localMoveX(many.objects[static_cast<size_t>(k)]->transform(), 10, 100.0f)->setId(k);
            i = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_KillById)->Arg(100)->Arg(10000);

// A lookup that matches nothing.
void BM_IsTweeningMiss(benchmark::State& state) {
    ManyTweens many(static_cast<int>(state.range(0)));
    // The running tweens have integer ids, so a string id cannot match one of them.
    for (auto _ : state) benchmark::DoNotOptimize(tween::Tweens::isTweening("nobody"));
}
BENCHMARK(BM_IsTweeningMiss)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
