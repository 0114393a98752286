// The star map's camera and joystick frames: a frame of the camera while it turns (the
// velocity applied and the centre ray cast over 500 stars and 2 portals), the nearest-star
// search over those 500, and a joystick frame whose 20-segment guide line stays as it is.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "constellation/ConstellationController.h"
#include "constellation/UI_ConstellationControlMarker.h"
#include "constellation/UI_ConstellationStarNode.h"
#include "net/StarData.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"

namespace {

// Both pointers refer to components in the engine's scene, so a copy of this struct is cheap but
// goes stale at the next resetForTests.
struct CameraBenchSky {
    engine::Camera* camera = nullptr;
    ConstellationController2* controller = nullptr;
};

// 500 stars spread over the sphere of radius 10, the two portals above and below.
CameraBenchSky cameraBenchSky() {
    // Starts from an empty scene, so objects of an earlier benchmark can't add to the search or
    // the ray cast.
    engine::Engine::resetForTests();
    // Log messages are dropped, which keeps the cost of writing them out of the timings.
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    CameraBenchSky sky;
    sky.camera = engine::GameObject::create("StarCamera")->addComponent<engine::Camera>();
    sky.controller = engine::GameObject::create("InputController")->addComponent<ConstellationController2>();
    sky.controller->setTargetCamera(sky.camera);
    for (int i = 0; i < 500; ++i) {
        engine::GameObject* go = engine::GameObject::create("Star");
        // The template puts the star node component on the object, so it has to run before
        // getComponent can find it.
        UI_ConstellationStarNode::buildTemplate(go);
        auto* node = go->getComponent<UI_ConstellationStarNode>();
        auto star = std::make_shared<StarData>();
        star->starId = i;
        star->rate = 1 + i % 3;
        node->init(star);
        // Longitude runs from -180 to 179 and latitude from -80 to 79; star 10 lands at -170 and
        // 30. The pair repeats only after 1440 stars, the least common multiple of 360 and 160, so
        // no two of the 500 share a place.
        float lon = static_cast<float>((i * 37) % 360) - 180;
        float lat = static_cast<float>((i * 11) % 160) - 80;
        go->transform()->setPosition(ConstellationController::coordinateDirection({lon, lat}) * 10.0f);
        sky.controller->starList.emplace_back(node);
    }
    // At 6 from the centre the portals lie inside the star sphere. The layer and the collider are
    // there for the centre ray.
    for (float y : {6.0f, -6.0f}) {
        engine::GameObject* portal = engine::GameObject::create("Portal");
        portal->setLayer(engine::Layers::nameToLayer("Constellation"));
        portal->addComponent<engine::BoxCollider>();
        portal->transform()->setPosition({0, y, 0});
        sky.controller->portalList.emplace_back(portal->transform());
    }
    // The first frame after creation is spent here, before any timing starts.
    engine::Engine::step(1.0f / 60);
    return sky;
}

void BM_CameraFrameWhileTurning(benchmark::State& state) {
    CameraBenchSky sky = cameraBenchSky();
    for (auto _ : state) {
        // Set again on each round, so every update starts with the same turn whatever the last one
        // left in velocity.
        sky.controller->velocity = {0.7f, 0.2f};
        // Called directly and not through Engine::step, so the rest of the engine's frame is not
        // measured.
        sky.controller->update();
        benchmark::DoNotOptimize(sky.controller->longitude);
    }
    engine::Engine::resetForTests();
}

void BM_SnapToNearestStar(benchmark::State& state) {
    CameraBenchSky sky = cameraBenchSky();
    sky.controller->snapThreshold = 0;  // the whole search, no turn started
    for (auto _ : state) {
        sky.controller->SnapToNearestStar();
        // Makes the compiler treat the result as used, so the search can't be dropped as dead
        // work.
        benchmark::DoNotOptimize(sky.controller->snapTarget);
    }
    engine::Engine::resetForTests();
}

void BM_JoystickFrameWithAnUnchangedGuideLine(benchmark::State& state) {
    engine::Engine::resetForTests();
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    auto* root = engine::GameObject::create("UI Root");
    root->addComponent<gui::UIRoot>();
    // The marker's template takes this pool template as an argument, so it is made first. The
    // factory builds one segment under the parent it is handed.
    auto segment = engine::PoolTemplate::fromFactory("GuideLineSegment", [](engine::Transform* p) {
        engine::GameObject* go = engine::GameObject::create("GuideLineSegment", p);
        go->addComponent<gui::UISprite>();
        return go;
    });
    engine::GameObject* go = engine::GameObject::create("ControlMarker", root->transform());
    UI_ConstellationControlMarker::buildTemplate(go, segment);
    auto* marker = go->getComponent<UI_ConstellationControlMarker>();
    // 400 over 20 segments is 20 units a segment, so moving the tail changes the count checked
    // below.
    marker->tail->transform()->setLocalPosition({430, 0, 0});  // 400 from the grid: 20 segments
    engine::Engine::step(1.0f / 60);
    // Lays the line out once before the loop, so the timed frames find it already in place.
    marker->UpdateGuideLine();
    // After SkipWithError the loop below runs no rounds, so a wrong set-up gives an error and not
    // a misleading time.
    if (marker->guideLines.size() != 20) state.SkipWithError("the guide line is not 20 segments");
    for (auto _ : state) {
        marker->update();
        benchmark::DoNotOptimize(marker->guideLines.size());
    }
    engine::Engine::resetForTests();
}

}  // namespace

BENCHMARK(BM_CameraFrameWhileTurning)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapToNearestStar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JoystickFrameWithAnUnchangedGuideLine)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
