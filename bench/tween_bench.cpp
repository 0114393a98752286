// Updating many running tweens per frame: transform moves, value tweens and sequences.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

namespace {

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
    std::vector<float> values(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        tween::to<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 1.0f)->setLoops(-1);
    }
    for (auto _ : state) tween::Tweens::update(1.0f / 60, 1.0f / 60);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::resetForTests();
}
BENCHMARK(BM_ValueTweens)->Arg(1000)->Arg(10000);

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
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::resetForTests();
}
BENCHMARK(BM_Sequences)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
