#include "battle/cutscene/FXLManager.h"

#include <map>
#include <set>

#include "battle/view/PresentationPace.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/Templates.h"
#include "ui/WidgetHelper.h"

namespace {

std::set<std::string>& shaders() {
    static std::set<std::string> s;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Engine::addResetHook([] { shaders().clear(); });
    }
    return s;
}

// A pool template for an effect asset out of a content bundle.
std::shared_ptr<engine::PoolTemplate> templateFromAsset(const std::string& templateName,
                                                         const std::shared_ptr<engine::Asset>& asset) {
    if (auto tpl = std::dynamic_pointer_cast<engine::TemplateAsset>(asset)) {
        if (!engine::Templates::has(tpl->factory)) {
            DebugHelper::LogError("Effect template " + templateName + " names an unknown factory: " + tpl->factory);
            return nullptr;
        }
        auto pt = engine::PoolTemplate::registered(tpl->factory);
        pt->setName(templateName);
        return pt;
    }
    if (auto fx = std::dynamic_pointer_cast<engine::ParticleEffectAsset>(asset)) {
        auto record = fx;  // the record outlives the bundle
        return engine::PoolTemplate::fromFactory(templateName, [record, templateName](engine::Transform* parent) {
            engine::GameObject* root = nullptr;
            if (!record->factory.empty() && engine::Templates::has(record->factory))
                root = engine::Templates::instantiate(record->factory, parent);
            if (!root) {
                root = engine::GameObject::create(templateName, parent);
                root->addComponent<engine::ParticleSystemRenderer>();
            }
            auto* ps = root->getOrAddComponent<engine::ParticleSystem>();
            ps->configure(*record);
            root->getOrAddComponent<FXLManager>();
            return root;
        });
    }
    return nullptr;
}

}  // namespace

std::string FXLManager::templateNameOf(const std::string& fxId) {
    std::string out = fxId;
    auto pos = out.find("GFX");
    if (pos != std::string::npos) out.replace(pos, 3, "Template_GFX_");
    return out;
}

std::string FXLManager::assetKeyOf(const std::string& fxId) {
    std::string digits = fxId;
    auto pos = digits.find("GFX");
    if (pos != std::string::npos) digits.erase(pos, 3);
    return "#gfx_" + digits;
}

void FXLManager::registerApplicationShader(const std::string& shaderName) { shaders().insert(shaderName); }
bool FXLManager::hasApplicationShader(const std::string& shaderName) { return shaders().count(shaderName) != 0; }

namespace {

// The templates found in the registry, by effect id. The registry only ever adds a name, so
// a template found there stays the name's for the registry's life: the list is kept while
// the same registry lives.
struct FoundTemplates {
    engine::Ref<TemplateGManager> registry;
    std::map<std::string, std::shared_ptr<engine::PoolTemplate>, std::less<>> byId;  // a few dozen ids
};

FoundTemplates& foundTemplates(TemplateGManager* registry) {
    static FoundTemplates found;
    if (found.registry.get() != registry) {
        found.byId.clear();
        found.registry = engine::Ref<TemplateGManager>(registry);
    }
    return found;
}

}  // namespace

std::shared_ptr<engine::PoolTemplate> FXLManager::templateOf(const std::string& fxId) {
    TemplateGManager* registry = TemplateGManager::GetInstance();
    FoundTemplates* found = registry ? &foundTemplates(registry) : nullptr;
    if (found)
        if (auto it = found->byId.find(fxId); it != found->byId.end()) return it->second;
    const std::string templateName = templateNameOf(fxId);
    std::shared_ptr<engine::PoolTemplate> tpl;
    if (registry) tpl = registry->getTemplate<engine::PoolTemplate>(templateName);
    if (!tpl && engine::Templates::has(templateName)) {
        // A factory registered after the template registry was filled.
        tpl = engine::PoolTemplate::registered(templateName);
        if (tpl && registry) registry->addTemplate(templateName, tpl);
    }
    if (!tpl) {
        if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance()) {
            auto asset = bundles->Load<engine::Asset>(assetKeyOf(fxId), true);
            if (asset) {
                tpl = templateFromAsset(templateName, asset);
                if (tpl && registry) registry->addTemplate(templateName, tpl);
            }
        }
    }
    // Kept only when it is what the registry holds under the name (it may have kept another).
    if (tpl && found && registry->getTemplate<engine::PoolTemplate>(templateName) == tpl) found->byId.emplace(fxId, tpl);
    return tpl;
}

FXLManager* FXLManager::playGFX(const std::string& fxId, engine::GameObject* parent, int layer) {
    std::shared_ptr<engine::PoolTemplate> tpl = templateOf(fxId);
    if (!tpl) return nullptr;
    FXLManager* fx = playGFX(tpl, parent, layer);
    if (fx) fx->fxId_ = fxId;
    return fx;
}

FXLManager* FXLManager::playGFX(const std::shared_ptr<engine::PoolTemplate>& tpl, engine::GameObject* parent,
                                int layer) {
    if (!tpl) return nullptr;
    engine::Transform* inst = PoolHelper::QuickSpawn(PoolHelper::PoolType::FX, tpl);
    if (!inst) return nullptr;
    WidgetHelper::AddChild(parent, inst->gameObject());
    reassignParticleSystemShader(inst);
    if (layer != -1) WidgetHelper::setLayerRecursively(inst, layer);
    auto* fx = inst->gameObject()->getComponent<FXLManager>();
    if (!fx) {
        DebugHelper::LogError("Effect template " + tpl->name() + " has no FXLManager on its root");
        PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, inst);
        return nullptr;
    }
    fx->playFX(PlayType::Default, nullptr);
    return fx;
}

void FXLManager::reassignParticleSystemShader(engine::Transform* fx) {
    // Most builds register no shader of their own: then no renderer can match, and the walk
    // over the effect's renderers is left out.
    if (!fx || shaders().empty()) return;
    for (auto* r : fx->gameObject()->getComponentsInChildren<engine::ParticleSystemRenderer>(true)) {
        auto m = r->sharedMaterial();
        if (m && hasApplicationShader(m->shader())) m->setShader(m->shader());
    }
}

void FXLManager::init() {
    if (ps_head_) return;
    if (!gameObject()) return;
    ps_head_ = gameObject()->getComponentInChildren<engine::ParticleSystem>(false);
    psList_.clear();
    for (auto* ps : gameObject()->getComponentsInChildren<engine::ParticleSystem>(true)) psList_.emplace_back(ps);
    psListKnown_ = true;
    duration_ = ps_head_ ? ps_head_->duration : 0;
}

void FXLManager::start() {
    init();
    // Before its first update: an effect placed in a scene by hand (or in another pool's
    // object) is known at once, so that a looping one is not looked at every frame it plays.
    // A pool's instance is marked spawned before its first frame.
    if (!cameFromPool()) notFromPool_ = true;
}
void FXLManager::onSpawned() {
    notFromPool_ = false;  // a pool's spawn: asked again once its play is over
    resumeUpdates();
    init();
}

void FXLManager::playFX(PlayType playType, OnFXEnd onFXEnd) {
    init();
    engine::ParticleSystem* head = ps_head_.get();
    if (head) {
        if (playType == PlayType::Once) head->loop = false;
        if (playType == PlayType::Loop) head->loop = true;
        head->play(true);
    }
    _onFXEnd = std::move(onFXEnd);
    stopRoutine("waitForEnd");
    if (_onFXEnd) {
        waitingForEnd_ = true;
        startRoutine("waitForEnd", waitForEnd(duration_));
    } else {
        waitingForEnd_ = false;
    }
}

engine::Routine FXLManager::waitForEnd(float seconds) {
    // Display time: at the instant pace the effect ends at once.
    const float s = PresentationPace::seconds(seconds);
    if (s > 0) {
        engine::WaitForSeconds wait(s);
        co_await wait;
    }
    if (_onFXEnd) {
        OnFXEnd cb = _onFXEnd;
        cb(this);
        // The callback may already have sent the effect back.
        if (gameObject() && gameObject()->activeInHierarchy()) despanwnFXImmediately();
    }
}

bool FXLManager::cameFromPool() const {
    // A pool goes only when the pools are dropped, which moves their generation on.
    static engine::ObjectPool* known = nullptr;
    static uint64_t knownGeneration = 0;
    const uint64_t generation = engine::ObjectPool::generation();
    if (!known || knownGeneration != generation) {
        known = engine::ObjectPool::find(PoolHelper::poolName(PoolHelper::PoolType::FX));
        knownGeneration = generation;
    }
    return known && known->isSpawned(transform());
}

void FXLManager::update() {
    // Nothing more to look for until a pool hands it out: off the frame's update list.
    if (notFromPool_) return engine::Component::update();
    engine::ParticleSystem* head = ps_head_.get();
    if (!head || waitingForEnd_) return;
    if (head->isPlaying() || head->isPaused() || head->isAlive(true)) return;
    // An effect placed in a scene by hand is not the pool's to take.
    if (!cameFromPool()) {
        notFromPool_ = true;
        return engine::Component::update();
    }
    PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, transform());
}

void FXLManager::pauseFX() {
    if (auto* head = ps_head_.get()) head->pause(true);
}

void FXLManager::stopAndDespawnFX() {
    if (auto* head = ps_head_.get()) head->stop(true, false);
}

void FXLManager::despanwnFXImmediately() {
    if (!gameObject()) return;
    if (cameFromPool())
        PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, transform());
    else
        engine::destroy(gameObject());
}

void FXLManager::setEmissionEnabled(bool enabled) {
    if (!psListKnown_) init();
    if (!psListKnown_) return;
    for (auto& ps : psList_)
        if (ps) ps->emission().enabled = enabled;
}

void FXLManager::setSortingOrder(int targetSortingOrder, bool relative) {
    if (!gameObject()) return;
    for (auto* r : gameObject()->getComponentsInChildren<engine::Renderer>(true)) {
        auto it = sortingOrderCache.find(r->instanceId());
        if (it == sortingOrderCache.end()) it = sortingOrderCache.emplace(r->instanceId(), r->sortingOrder()).first;
        r->setSortingOrder(relative ? it->second + targetSortingOrder : targetSortingOrder);
    }
}
