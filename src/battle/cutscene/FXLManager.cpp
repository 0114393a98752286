#include "battle/cutscene/FXLManager.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Templates.h"
#include "ui/WidgetHelper.h"

std::string FXLManager::templateNameOf(const std::string& fxId) { return TemplateGManager::effectTemplateName(fxId); }

FXLManager* FXLManager::playGFX(const std::string& fxId, engine::GameObject* parent, int layer) {
    const std::string name = templateNameOf(fxId);
    TemplateGManager* registry = TemplateGManager::GetInstance();
    std::shared_ptr<engine::PoolTemplate> tpl =
        registry ? registry->getTemplate<engine::PoolTemplate>(name) : std::shared_ptr<engine::PoolTemplate>();
    if (!tpl && engine::Templates::has(name)) {
        tpl = engine::PoolTemplate::registered(name);
        if (registry) registry->addTemplate(name, tpl);
    }
    if (!tpl) {
        DebugHelper::LogWarning("FXLManager: no effect for " + fxId);
        return nullptr;
    }
    engine::Transform* fx = PoolHelper::QuickSpawn(PoolHelper::PoolType::FX, tpl, nullptr);
    if (!fx) return nullptr;
    if (parent) WidgetHelper::AddChild(parent, fx->gameObject(), layer);
    else if (layer != -1) WidgetHelper::setLayerRecursively(fx, layer);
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
    if (PoolHelper::pool(PoolHelper::PoolType::FX)->isSpawned(transform()))
        PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, transform());
    else
        engine::destroy(gameObject());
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
