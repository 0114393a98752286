#include "platform/engine/ObjectPool.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"

namespace engine {

namespace {

std::map<std::string, std::unique_ptr<ObjectPool>>& pools() {
    static std::map<std::string, std::unique_ptr<ObjectPool>> p;
    return p;
}

void hookReset() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Engine::addResetHook([] { ObjectPool::resetForTests(); });
}

// Every live component of the instance and its descendants, inactive ones included.
std::vector<Component*> componentsOf(Transform* root) {
    std::vector<Component*> out;
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        if (!go || !go->isAlive()) continue;
        for (Component* c : go->components())
            if (c->isAlive()) out.push_back(c);
        auto kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

void notify(Transform* root, bool spawned) {
    for (Component* c : componentsOf(root)) {
        Ref<Component> ref(c);
        Engine::guarded(spawned ? "onSpawned" : "onDespawned", [&] {
            if (!ref) return;
            if (spawned)
                ref->onSpawned();
            else
                ref->onDespawned();
        });
    }
}

}  // namespace

// --- ObjectPool --------------------------------------------------------------------------

ObjectPool::ObjectPool(std::string name, Transform* parent) : name_(std::move(name)), holderParent_(parent) {}

ObjectPool* ObjectPool::get(const std::string& name, Transform* parentIfNew) {
    hookReset();
    auto& p = pools();
    auto it = p.find(name);
    if (it != p.end()) return it->second.get();
    auto pool = std::make_unique<ObjectPool>(name, parentIfNew);
    ObjectPool* raw = pool.get();
    p.emplace(name, std::move(pool));
    raw->holder();
    return raw;
}

ObjectPool* ObjectPool::find(const std::string& name) {
    auto it = pools().find(name);
    return it == pools().end() ? nullptr : it->second.get();
}

std::vector<std::string> ObjectPool::names() {
    std::vector<std::string> out;
    for (auto& [n, p] : pools()) out.push_back(n);
    return out;
}

void ObjectPool::resetForTests() { pools().clear(); }

GameObject* ObjectPool::holder() {
    if (!holder_) {
        holder_ = GameObject::create(name_, holderParent_.get());
        prune();
    }
    return holder_.get();
}

void ObjectPool::setHolderParent(Transform* parent) {
    holderParent_ = parent;
    if (holder_ && holder_->transform()->parent() != parent) holder_->transform()->setParent(parent, false);
}

void ObjectPool::prune() {
    for (auto& g : groups_)
        g.instances.erase(std::remove_if(g.instances.begin(), g.instances.end(),
                                         [](const Instance& i) { return !i.transform; }),
                          g.instances.end());
}

ObjectPool::Group& ObjectPool::groupFor(const std::shared_ptr<PoolTemplate>& tpl) {
    for (auto& g : groups_)
        if (g.tpl == tpl) return g;
    groups_.push_back({tpl, {}});
    return groups_.back();
}

ObjectPool::Instance* ObjectPool::findInstance(const Transform* t) {
    if (!t) return nullptr;
    for (auto& g : groups_)
        for (auto& i : g.instances)
            if (i.transform == t) return &i;
    return nullptr;
}

const ObjectPool::Instance* ObjectPool::findInstance(const Transform* t) const {
    return const_cast<ObjectPool*>(this)->findInstance(t);
}

Transform* ObjectPool::spawn(const std::shared_ptr<PoolTemplate>& tpl, Transform* parent) {
    if (!tpl) {
        Log::error("ObjectPool '" + name_ + "': spawn of a null template");
        return nullptr;
    }
    GameObject* h = holder();
    prune();
    Group& g = groupFor(tpl);
    Transform* t = nullptr;
    for (auto& i : g.instances)
        if (!i.spawned && i.transform) {
            i.spawned = true;
            t = i.transform.get();
            break;
        }
    if (!t) {
        GameObject* go = tpl->instantiate(h->transform());
        if (!go) return nullptr;
        t = go->transform();
        // groupFor may have been invalidated if a factory spawned into this pool.
        groupFor(tpl).instances.push_back({Ref<Transform>(t), true});
    }
    Ref<Transform> ref(t);
    if (parent && t->parent() != parent) t->setParent(parent, false);
    t->gameObject()->setActive(true);
    if (ref) notify(t, true);
    return ref.get();
}

Transform* ObjectPool::spawn(const std::string& templateName, Transform* parent) {
    auto it = registeredTemplates_.find(templateName);
    if (it == registeredTemplates_.end()) {
        if (!Templates::has(templateName)) {
            Log::error("ObjectPool '" + name_ + "': template '" + templateName + "' is not registered");
            return nullptr;
        }
        it = registeredTemplates_.emplace(templateName, PoolTemplate::registered(templateName)).first;
    }
    return spawn(it->second, parent);
}

bool ObjectPool::despawn(Transform* instance) {
    if (!instance || !instance->isAlive()) {
        Log::warning("ObjectPool '" + name_ + "': despawn of a missing object ignored");
        return false;
    }
    Instance* i = findInstance(instance);
    if (!i) {
        Log::error("ObjectPool '" + name_ + "': '" + instance->name() + "' was not spawned by this pool");
        return false;
    }
    if (!i->spawned) {
        Log::warning("ObjectPool '" + name_ + "': '" + instance->name() + "' is already despawned");
        return false;
    }
    i->spawned = false;
    Ref<Transform> ref(instance);
    notify(instance, false);
    if (!ref) return true;  // destroyed by its own onDespawned
    GameObject* h = holder();
    if (instance->parent() != h->transform()) instance->setParent(h->transform(), false);
    instance->gameObject()->setActive(false);
    return true;
}

void ObjectPool::preload(const std::shared_ptr<PoolTemplate>& tpl, int count) {
    if (!tpl) return;
    GameObject* h = holder();
    prune();
    while (static_cast<int>(groupFor(tpl).instances.size()) < count) {
        GameObject* go = tpl->instantiate(h->transform());
        if (!go) return;
        go->setActive(false);
        groupFor(tpl).instances.push_back({Ref<Transform>(go->transform()), false});
    }
}

bool ObjectPool::isSpawned(const Transform* instance) const {
    const Instance* i = findInstance(instance);
    return i && i->spawned && i->transform;
}

bool ObjectPool::contains(const Transform* instance) const { return findInstance(instance) != nullptr; }

std::shared_ptr<PoolTemplate> ObjectPool::templateNamed(const std::string& name) const {
    for (auto& g : groups_)
        if (g.tpl->name() == name) return g.tpl;
    return nullptr;
}

int ObjectPool::count(const std::string& templateName, int which) const {
    int n = 0;
    for (auto& g : groups_) {
        if (g.tpl->name() != templateName) continue;
        for (auto& i : g.instances) {
            if (!i.transform) continue;
            if (which == 0 || (which == 1 && i.spawned) || (which == 2 && !i.spawned)) ++n;
        }
    }
    return n;
}

int ObjectPool::spawnedCount(const std::string& n) const { return count(n, 1); }
int ObjectPool::despawnedCount(const std::string& n) const { return count(n, 2); }
int ObjectPool::instanceCount(const std::string& n) const { return count(n, 0); }

}  // namespace engine
