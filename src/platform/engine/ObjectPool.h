#pragma once
// Named object pools. A pool is a scene object (its holder, named after the pool) under
// which despawned instances wait, inactive. It keeps, per template, the instances made
// from it and whether each is spawned.
//
//   auto* pool = ObjectPool::get("FX");
//   Transform* fx = pool->spawn("Template_GFX_0007", parent);   // an engine::Templates name
//   pool->despawn(fx);   // onDespawned on its components, back under the holder, inactive
//
// Spawning prefers a despawned instance of the same template and instantiates a new one
// when none is free; either way the instance's components get onSpawned. Pools live until
// resetForTests; a holder destroyed with its scene is made again on the next use, and
// instances that died with it are forgotten.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/BlockCache.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"

namespace engine {

class ObjectPool {
public:
    // The pool of this name, made when missing (its holder goes under parentIfNew, or
    // to the root of the active scene).
    static ObjectPool* get(const std::string& name, Transform* parentIfNew = nullptr);
    // The pool of this name, or none.
    static ObjectPool* find(const std::string& name);
    static std::vector<std::string> names();
    static void resetForTests();
    // Moves on whenever the pools are dropped (resetForTests), the only time a pool goes:
    // a pool pointer taken while this number stays the same is still the pool of its name.
    static uint64_t generation();

    const std::string& name() const { return name_; }
    // The holder, made again (under the holder parent) when it was destroyed.
    GameObject* holder();
    // Where the holder goes (now, and when it is made again).
    void setHolderParent(Transform* parent);

    // An active instance of the template, under parent (or the holder when none is
    // given). None, with a logged error, for a null template or one that builds nothing.
    Transform* spawn(const std::shared_ptr<PoolTemplate>& tpl, Transform* parent = nullptr);
    // Same with an engine::Templates name.
    Transform* spawn(const std::string& templateName, Transform* parent = nullptr);
    // Takes a spawned instance back. An instance that is not a spawned one of this pool
    // is logged and left alone (false).
    bool despawn(Transform* instance);
    bool despawn(GameObject* instance) { return despawn(instance ? instance->transform() : nullptr); }
    // Makes despawned instances until the template has `count` instances in all.
    void preload(const std::shared_ptr<PoolTemplate>& tpl, int count);

    bool isSpawned(const Transform* instance) const;
    bool contains(const Transform* instance) const;  // spawned or not
    // The template registered under this name (the first one), or none.
    std::shared_ptr<PoolTemplate> templateNamed(const std::string& name) const;
    // Whether templateNamed(tpl's name) is none or tpl itself, without a search for a
    // template the pool holds.
    bool nameIsFreeFor(const PoolTemplate& tpl) const;
    int spawnedCount(const std::string& templateName) const;
    int despawnedCount(const std::string& templateName) const;
    int instanceCount(const std::string& templateName) const;

    explicit ObjectPool(std::string name, Transform* parent);
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

private:
    struct Instance {
        Ref<Transform> transform;
        bool spawned = false;
        const Transform* key = nullptr;  // the address it is indexed under
    };
    struct Group {
        std::shared_ptr<PoolTemplate> tpl;
        std::vector<Instance> instances;
        // Every instance before this place is spawned or dead: a spawn looks for a free one
        // from here. A despawn moves it back to the instance it frees.
        size_t firstFree = 0;
    };
    struct Place {
        size_t group = 0;
        size_t instance = 0;
    };
    size_t groupIndexFor(const std::shared_ptr<PoolTemplate>& tpl);
    Group& groupFor(const std::shared_ptr<PoolTemplate>& tpl) { return groups_[groupIndexFor(tpl)]; }
    void addInstance(size_t group, Transform* t, bool spawned);
    Instance* findInstance(const Transform* t, Place* where = nullptr);
    const Instance* findInstance(const Transform* t) const;
    // Forgets the instances that died (with their scene or on their own), in one group or all.
    void prune(size_t group);
    void prune();
    int count(const std::string& templateName, int which) const;

    std::string name_;
    Ref<GameObject> holder_;
    Ref<Transform> holderParent_;
    std::vector<Group> groups_;
    // The group of each template; groups are never dropped, and hold their template.
    std::unordered_map<const PoolTemplate*, size_t> groupOf_;
    // The template last looked up and its group (spawns of one template come in runs).
    const PoolTemplate* lastTemplate_ = nullptr;
    size_t lastGroup_ = 0;
    // Per group, whether it is the first of its template's name: made anew when a held
    // template is renamed, extended as groups are added.
    mutable std::vector<bool> firstOfItsName_;
    mutable size_t namesGroups_ = 0;
    mutable uint64_t namesVersion_ = 0;
    // Where each instance is, so a despawn or an isSpawned among thousands of icons is no
    // search; an address a freed instance leaves behind reads as none (its handle is dead).
    // Its nodes come from a block cache: a scene's instances are forgotten together when the
    // holder goes with it, and the next scene's fill the pool again.
    std::unordered_map<const Transform*, Place, std::hash<const Transform*>, std::equal_to<const Transform*>,
                       BlockCache<std::pair<const Transform* const, Place>>>
        places_;
    std::map<std::string, std::shared_ptr<PoolTemplate>> registeredTemplates_;
};

}  // namespace engine
