// The per-frame anchor pass of a lobby-sized screen: 1 080 widgets, a fifth of them
// anchored to a frame widget, with the targets standing still or moving every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"

namespace {

// Lays the widget tree under one panel and keeps pointers to the two groups of sprites the benches
// touch. The pointers own nothing: the objects belong to the engine, so a Lobby must not be used
// after the next resetForTests.
struct Lobby {
    std::vector<gui::UISprite*> anchored;
    std::vector<gui::UISprite*> frames;

    explicit Lobby(int widgets) {
        auto* root = engine::GameObject::create("UI Root");
        root->addComponent<gui::UIRoot>();
        auto* panel = engine::GameObject::create("Panel", root->transform())->addComponent<gui::UIPanel>();
        // Holds the latest target. Widget 0 satisfies i % 5 == 0, so a target exists before widget
        // 1 anchors to it.
        gui::UISprite* frame = nullptr;
        for (int i = 0; i < widgets; ++i) {
            auto* group = engine::GameObject::create("group", panel->transform());
            // Rows of 40 widgets, 20 units apart: widget 85 sits at x = 5 * 20 = 100 and y = 2 *
            // 20 = 40.
            group->transform()->setLocalPosition({float(i % 40) * 20, float(i / 40) * 20, 0});
            auto* s = engine::GameObject::create("w", group->transform())->addComponent<gui::UISprite>();
            s->setDimensions(100, 40);
            // Each run of five gives one target, one sprite anchored to it and three OnStart
            // sprites: 1080 widgets make 216, 216 and 648.
            if (i % 5 == 0) {
                frame = s;
                frames.push_back(s);
            } else if (i % 5 == 1) {
                s->setAnchor(frame->transform(), 4, 4, -4, -4);
                anchored.push_back(s);
            } else {
                s->anchorUpdate = gui::UIRect::AnchorUpdate::OnStart;
            }
        }
        engine::Engine::step(1.0f / 60);  // start applies every anchor once
    }
};

void BM_AnchorPassStill(benchmark::State& state) {
    engine::Engine::resetForTests();
    Lobby lobby(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (auto* s : lobby.anchored) s->update();
    // Counts anchored sprites, not passes, so the rate reads as a cost per anchor.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lobby.anchored.size()));
    engine::Engine::resetForTests();
}
BENCHMARK(BM_AnchorPassStill)->Arg(1080);

void BM_AnchorPassTargetsMoving(benchmark::State& state) {
    engine::Engine::resetForTests();
    Lobby lobby(static_cast<int>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        x += 1;
        // The targets move before the sprites update, so each update meets a position set in the
        // same pass. The position is local to the target's own group, so the targets stay spread
        // over the grid.
        for (auto* f : lobby.frames) f->transform()->setLocalPosition({x, 0, 0});
        for (auto* s : lobby.anchored) s->update();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lobby.anchored.size()));
    engine::Engine::resetForTests();
}
BENCHMARK(BM_AnchorPassTargetsMoving)->Arg(1080);

void BM_LobbyFrame(benchmark::State& state) {
    engine::Engine::resetForTests();
    Lobby lobby(static_cast<int>(state.range(0)));
    // Times a whole engine frame, with every widget in it and no target moved by the bench.
    for (auto _ : state) engine::Engine::step(1.0f / 60);
    engine::Engine::resetForTests();
}
BENCHMARK(BM_LobbyFrame)->Arg(1080);

}  // namespace

BENCHMARK_MAIN();
