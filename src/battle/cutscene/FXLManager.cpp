#include "battle/cutscene/FXLManager.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Templates.h"

namespace {
const char* const kFxPool = "FX";

void setLayerRecursively(engine::Transform* root, int layer) {
    root->gameObject()->setLayer(layer);
    for (engine::Transform* child : root->children()) setLayerRecursively(child, layer);
}
}  // namespace

std::string FXLManager::templateNameOf(const std::string& fxId) {
    std::string digits = fxId.size() > 4 ? fxId.substr(fxId.size() - 4) : fxId;
    return "Template_GFX_" + digits;
}

FXLManager* FXLManager::playGFX(const std::string& fxId, engine::GameObject* parent, int layer) {
    const std::string name = templateNameOf(fxId);
    if (!engine::Templates::has(name)) {
        DebugHelper::LogWarning("FXLManager: no effect for " + fxId);
        return nullptr;
    }
    engine::Transform* parentT = parent ? parent->transform() : nullptr;
    engine::Transform* fx = engine::ObjectPool::get(kFxPool)->spawn(name, parentT);
    if (!fx) return nullptr;
    fx->setLocalPosition({0, 0, 0});
    fx->setLocalRotation(engine::math::identity());
    fx->setLocalScale({1, 1, 1});
    if (layer != -1) setLayerRecursively(fx, layer);
    auto* manager = fx->gameObject()->getOrAddComponent<FXLManager>();
    manager->fxId_ = fxId;
    manager->playFX(PlayType::Default);
    return manager;
}

void FXLManager::playFX(PlayType playType, OnFXEnd onEnd) {
    engine::ParticleSystem::PlayMode mode = playType == PlayType::Once   ? engine::ParticleSystem::PlayMode::Once
                                            : playType == PlayType::Loop ? engine::ParticleSystem::PlayMode::Loop
                                                                         : engine::ParticleSystem::PlayMode::Default;
    for (auto* ps : gameObject()->getComponentsInChildren<engine::ParticleSystem>(true)) ps->play(mode, false);
    if (onEnd) {
        engine::Ref<FXLManager> self(this);
        invoke("OnFXEnd", [self, onEnd] {
            if (self) onEnd(self.get());
        }, duration());
    }
}

float FXLManager::duration() const {
    float longest = 0;
    for (auto* ps : gameObject()->getComponentsInChildren<engine::ParticleSystem>(true))
        longest = std::max(longest, ps->startDelay + ps->duration);
    return longest;
}

void FXLManager::despanwnFXImmediately() {
    cancelInvoke();
    engine::ObjectPool* pool = engine::ObjectPool::find(kFxPool);
    if (pool && pool->isSpawned(transform())) pool->despawn(transform());
    else engine::destroy(gameObject());
}

void FXLManager::setEmissionEnabled(bool enabled) {
    for (auto* ps : gameObject()->getComponentsInChildren<engine::ParticleSystem>(true)) ps->emission().enabled = enabled;
}

void FXLManager::setSortingOrder(int order, bool relative) {
    for (auto* r : gameObject()->getComponentsInChildren<engine::Renderer>(true)) {
        auto [it, fresh] = firstSortingOrders_.emplace(r->instanceId(), r->sortingOrder());
        (void)fresh;
        r->setSortingOrder(relative ? it->second + order : order);
    }
}
