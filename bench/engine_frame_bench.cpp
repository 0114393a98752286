// The cost of an engine frame: updating components, sleeping routines, and deactivating
// an object while many routines run elsewhere.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

namespace {

class Spinner : public engine::Behaviour {
public:
    int ticks = 0;
    void update() override { ++ticks; }
};

// A component that does not override update: it costs nothing a frame.
class Quiet : public engine::Behaviour {};

engine::Routine sleepLong() { co_await engine::WaitForSeconds(1e9f); }

void quietLogs() {
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
}

// A frame with n objects whose component overrides update, beside as many quiet ones.
void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    engine::Engine::resetForTests();
    quietLogs();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* go = engine::GameObject::create("spinner");
        go->addComponent<Spinner>();
        go->addComponent<Quiet>();
    }
    engine::Engine::step(1.0f / 60);
    engine::Engine::step(1.0f / 60);
    for (auto _ : state) engine::Engine::step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::resetForTests();
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Arg(5000);

// An empty frame with n routines asleep in a long wait (0 gives the frame's own cost).
void BM_FrameWithSleepingRoutines(benchmark::State& state) {
    engine::Engine::resetForTests();
    quietLogs();
    const int n = static_cast<int>(state.range(0));
    auto* host = engine::GameObject::create("host")->addComponent<Quiet>();
    std::vector<engine::RoutineHandle> handles;
    for (int i = 0; i < n; ++i) handles.push_back(host->startRoutine(sleepLong()));
    engine::Engine::step(1.0f / 60);
    for (auto _ : state) engine::Engine::step(1.0f / 60);
    engine::Engine::resetForTests();
}
BENCHMARK(BM_FrameWithSleepingRoutines)->Arg(0)->Arg(10000);

// Deactivating (and reactivating) one object with one routine while n routines run on
// other objects.
void BM_DeactivateWithRoutinesElsewhere(benchmark::State& state) {
    engine::Engine::resetForTests();
    quietLogs();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* other = engine::GameObject::create("other")->addComponent<Quiet>();
        other->startRoutine(sleepLong());
    }
    auto* target = engine::GameObject::create("target");
    auto* host = target->addComponent<Quiet>();
    for (auto _ : state) {
        host->startRoutine(sleepLong());
        target->setActive(false);
        target->setActive(true);
    }
    engine::Engine::resetForTests();
}
BENCHMARK(BM_DeactivateWithRoutinesElsewhere)->Arg(10)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
