/*
 * Turns model assets into pool templates and keeps one spawned instance per loader. A load goes
 * from the key through the bundle manager to a cached template, then to an instance from the pool,
 * which gets its shader, parent and scale. The template cache is shared by all loaders, while the
 * instance, its pool type and its pooled scale belong to one loader. These three must stay
 * together until reset() has handed the instance back.
 */
#include "battle/cutscene/SkeletonLoader.h"

#include <map>

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Templates.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "ui/WidgetHelper.h"

namespace {

// One pool template per model record, so that the pool hands out reused instances.
std::map<const engine::Asset*, std::pair<std::weak_ptr<engine::Asset>, std::shared_ptr<engine::PoolTemplate>>>&
modelTemplates() {
    // The raw pointer is only a key. The weak pointer beside it shows whether that asset still
    // lives, since a new asset may get the address of a freed one.
    static std::map<const engine::Asset*, std::pair<std::weak_ptr<engine::Asset>, std::shared_ptr<engine::PoolTemplate>>> m;
    static bool hooked = false;
    if (!hooked) {
        // The hook calls this function again, so the flag is set before it is registered; the hook
        // empties the map on an engine reset.
        hooked = true;
        engine::Engine::addResetHook([] { modelTemplates().clear(); });
    }
    return m;
}

std::shared_ptr<engine::PoolTemplate> makeTemplate(const std::string& key, const std::shared_ptr<engine::Asset>& asset) {
    if (auto tpl = std::dynamic_pointer_cast<engine::TemplateAsset>(asset)) {
        if (!engine::Templates::has(tpl->factory)) {
            DebugHelper::LogError("Model " + key + " names an unknown factory: " + tpl->factory);
            return nullptr;
        }
        // The template is named after the asset key, not after the factory that builds its
        // objects.
        auto pt = engine::PoolTemplate::registered(tpl->factory);
        pt->setName(key);
        return pt;
    }
    if (auto rec = std::dynamic_pointer_cast<engine::SkeletonDataAsset>(asset)) {
        skeleton::SkeletonDataPtr data = skeleton::SkeletonData::fromAsset(*rec);
        if (!data) return nullptr;
        std::string name = rec->name.empty() ? key : rec->name;
        // The lambda keeps the data alive and shares it among the objects built, while each call
        // asks for a material of its own object.
        return engine::PoolTemplate::fromFactory(name, [data, name](engine::Transform* parent) {
            auto* go = engine::GameObject::create(name, parent);
            go->addComponent<skeleton::SkeletonAnimation>(data);
            auto* mr = go->addComponent<engine::MeshRenderer>();
            mr->setSharedMaterial(engine::Material::create(name + "_Material", SkeletonLoader::DefaultShaderName));
            return go;
        });
    }
    return nullptr;
}

// The pool template of the model under the key, or none when it cannot be loaded.
std::shared_ptr<engine::PoolTemplate> loadModel(const std::string& key) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    if (!bundles || key.empty()) return nullptr;
    auto asset = bundles->Load<engine::Asset>(key, true);
    if (!asset) return nullptr;
    auto& cache = modelTemplates();
    auto it = cache.find(asset.get());
    // An expired entry is skipped here and overwritten below. A hit returns the same template,
    // which lets the pool reuse its instances.
    if (it != cache.end() && !it->second.first.expired()) return it->second.second;
    auto pt = makeTemplate(key, asset);
    // A failed build is not stored, so the next call for this key tries again.
    if (pt) cache[asset.get()] = {asset, pt};
    return pt;
}

}  // namespace

std::shared_ptr<engine::PoolTemplate> SkeletonLoader::modelTemplate(const std::string& key) { return loadModel(key); }

const std::string& SkeletonLoader::mShader() {
    static const std::string shader = DefaultShaderName;
    return shader;
}

std::string SkeletonLoader::modelKeyOf(const std::string& assetKey) {
    return "#" + assetKey + "-spine";
}

void SkeletonLoader::awake() {
    (void)mShader();
    if (loadOnAwake && !_skeletonName.empty()) {
        // Load takes the name by reference and its reset() clears _skeletonName. Without this copy
        // the name would be empty by the time the model is looked up.
        std::string name = _skeletonName;
        _skeletonName.clear();
        Load(name, initialScale, transform(), PoolType::UI);
    }
}

engine::Transform* SkeletonLoader::Load(const std::string& name, const engine::Vector3& size,
                                        engine::Transform* container, PoolType poolType) {
    // Size, container and pool type are ignored on this path. After a fallback the requested name
    // is the one kept, so asking for it again returns the fallback instance and success stays
    // false.
    if (name == _skeletonName && _skeletonTrans) return _skeletonTrans.get();
    // Must come before the new pool type is stored, because the old instance goes back to the pool
    // it was spawned from.
    reset();
    _skeletonName = name;
    _poolType = poolType;
    auto tpl = loadModel(name);
    success_ = true;
    if (!tpl) {
        // Only the fallback key is composed here; the name passed in must already be a full model
        // key.
        tpl = loadModel(modelKeyOf(QB_Setting::unknownHero_assetKey));
        success_ = false;
        if (!tpl) {
            DebugHelper::LogError("Model not found: " + name + " (nor the unknown-hero model)");
            return nullptr;
        }
    }
    engine::Transform* inst = PoolHelper::QuickSpawn(poolType, tpl);
    if (!inst) {
        success_ = false;
        return nullptr;
    }
    _skeletonTrans = inst;
    // Read before the scale is changed below, so that reset() can give the pool back the scale it
    // handed out.
    originalScale_ = inst->localScale();
    // reset() does not restore the shader, so a reused instance gets the default one here.
    SetShader(mShader());
    if (container) {
        Bright();
        WidgetHelper::AddChild(container->gameObject(), inst->gameObject());
    }
    // Set after the parenting, so that size is the final local scale under the container.
    inst->setLocalScale(size);
    return inst;
}

// Cleans the instance while it is still held, then despawns it. A second call finds no instance
// and changes nothing more.
void SkeletonLoader::reset() {
    success_ = false;
    if (engine::Transform* inst = _skeletonTrans.get()) {
        inst->setLocalScale(originalScale_);
        if (auto* mr = firstMeshRenderer()) mr->setSortingOrder(0);
        if (auto* anim = skeletonAnimation()) {
            anim->reset();
            anim->timeScale = 1;
        }
        PoolHelper::QuickDespawn(_poolType, inst);
    }
    _skeletonTrans.reset();
    _skeletonName.clear();
}

skeleton::SkeletonAnimation* SkeletonLoader::skeletonAnimation() const {
    engine::Transform* inst = _skeletonTrans.get();
    return inst ? inst->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true) : nullptr;
}

engine::MeshRenderer* SkeletonLoader::firstMeshRenderer() const {
    engine::Transform* inst = _skeletonTrans.get();
    return inst ? inst->gameObject()->getComponentInChildren<engine::MeshRenderer>(true) : nullptr;
}

void SkeletonLoader::Bright() {
    if (auto* anim = skeletonAnimation()) anim->skeleton().color = {1, 1, 1, 1};
}

void SkeletonLoader::Dim() {
    // The colour channels drop to 50/255, about 0.196, and alpha stays 1, so the model darkens
    // without turning transparent.
    if (auto* anim = skeletonAnimation()) anim->skeleton().color = {50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
}

void SkeletonLoader::SetShader(const std::string& shader) {
    if (auto* mr = firstMeshRenderer()) SetShader(shader, mr);
}

void SkeletonLoader::resetShader() { SetShader(mShader()); }

void SkeletonLoader::SetShader(const std::string& shader, engine::Component* component) {
    if (!component || !component->gameObject()) return;
    auto* mr = component->gameObject()->getComponentInChildren<engine::MeshRenderer>(true);
    if (!mr) return;
    for (auto& m : mr->materials())
        if (m) m->setShader(shader);
}

void SkeletonLoader::setInitialScale(const engine::Vector3& scale) {
    // An equal scale leaves the instance alone. With initialScale 45 and a model loaded at size
    // 10, setting 45 keeps it at 10, while setting 30 rescales it to 30.
    if (scale == initialScale) return;
    initialScale = scale;
    if (engine::Transform* inst = _skeletonTrans.get()) inst->setLocalScale(scale);
}

int SkeletonLoader::sortingOrder() const {
    auto* mr = firstMeshRenderer();
    return mr ? mr->sortingOrder() : 0;
}

void SkeletonLoader::setSortingOrder(int order) {
    if (auto* mr = firstMeshRenderer()) mr->setSortingOrder(order);
}
