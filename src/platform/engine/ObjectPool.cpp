#include "platform/engine/ObjectPool.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineCore.h"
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

// A transform hears the notices of Component, which do nothing: the walk leaves transforms out.
static_assert(std::is_same_v<decltype(&Transform::onSpawned), void (Component::*)()> &&
              std::is_same_v<decltype(&Transform::onDespawned), void (Component::*)()>);

// Types whose spawn (despawn) notice is the base one, which marks the component that heard it:
// a component of such a type is marked without the call. A few slots by type; a type that
// finds its slot taken by another is called again, which marks it all the same.
struct DeafType {
    const std::type_info* type = nullptr;
};
DeafType deafToSpawns[16], deafToDespawns[16];

DeafType& deafSlot(DeafType (&slots)[16], const std::type_info& type) {
    return slots[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % 16];
}

// The lists of a walk, kept for their capacity; a spawn inside a handler takes the next.
struct NotifyLists {
    std::vector<Component*> components;
    std::vector<Transform*> stack;
};

}  // namespace


// Tells every live component of the instance and its descendants (but transforms, and those
// known not to hear it), inactive ones included, that the instance was spawned or despawned.
void notifyPoolEvent(Transform* root, bool spawned) {
    // Whether the walk below would tell anyone: it stops at the first component it would tell.
    // Most instances have none left (every type they hold is known deaf), and need no lists.
    auto anyHears = [spawned](auto& self, const Transform* t) -> bool {
        const GameObject* go = t->gameObject();
        if (!go || !go->isAlive()) return false;
        const auto comps = go->components();
        for (size_t i = 0, n = comps.size(); i < n; ++i) {
            const Component* c = comps[i];
            if (c != t && c->isAlive() && !(spawned ? c->skipsSpawnNotice_ : c->skipsDespawnNotice_)) return true;
        }
        const auto kids = t->children();
        for (size_t i = 0, n = kids.size(); i < n; ++i)
            if (self(self, kids[i])) return true;
        return false;
    };
    if (!anyHears(anyHears, root)) return;
    static std::deque<NotifyLists> lists;
    static size_t depth = 0;
    if (depth == lists.size()) lists.emplace_back();
    NotifyLists& mine = lists[depth];
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    ++depth;
    auto& out = mine.components;
    auto& stack = mine.stack;
    out.clear();
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        if (!go || !go->isAlive()) continue;
        // By index: the views' iterators check their place against the list at every step.
        const auto comps = go->components();
        for (size_t i = 0, n = comps.size(); i < n; ++i) {
            Component* c = comps[i];
            if (c != t && c->isAlive() && !(spawned ? c->skipsSpawnNotice_ : c->skipsDespawnNotice_)) out.push_back(c);
        }
        const auto kids = t->children();
        for (size_t i = kids.size(); i-- > 0;) stack.push_back(kids[i]);
    }
    const char* what = spawned ? "onSpawned" : "onDespawned";
    DeafType(&deaf)[16] = spawned ? deafToSpawns : deafToDespawns;
    for (Component* c : out) {
        if (!c->isAlive()) continue;  // destroyed by an earlier handler: its memory waits for the frame's end
        bool& skips = spawned ? c->skipsSpawnNotice_ : c->skipsDespawnNotice_;
        const std::type_info& type = typeid(*c);
        DeafType& slot = deafSlot(deaf, type);
        if (slot.type == &type) {
            skips = true;
            continue;
        }
        Ref<Component> ref(c);
        EngineCore::guardedCall(what, [&] {
            if (!ref) return;
            if (spawned)
                ref->onSpawned();
            else
                ref->onDespawned();
        });
        if (ref && skips) slot.type = &type;
    }
}

namespace {
}  // namespace

// --- ObjectPool --------------------------------------------------------------------------

ObjectPool::ObjectPool(std::string name, Transform* parent)
    : name_(std::move(name)), holderParent_(parent), namesVersion_(PoolTemplate::namesVersion()) {}

ObjectPool::~ObjectPool() {
    for (auto& g : groups_) --g.tpl->heldByPools_;
}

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

namespace {
uint64_t poolsGeneration = 1;
}

void ObjectPool::resetForTests() {
    pools().clear();
    ++poolsGeneration;
}

uint64_t ObjectPool::generation() { return poolsGeneration; }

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

void ObjectPool::prune(size_t group) {
    auto& list = groups_[group].instances;
    // Most groups hold no destroyed instance, and need no look-ups.
    if (std::all_of(list.begin(), list.end(), [](const Instance& i) { return static_cast<bool>(i.transform); })) return;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Instance& inst = list[i];
        auto at = places_.find(inst.key);
        const bool indexedHere = at != places_.end() && at->second.group == group && at->second.instance == i;
        if (!inst.transform) {
            if (indexedHere) places_.erase(at);
            continue;
        }
        if (indexedHere) at->second.instance = kept;
        if (kept != i) list[kept] = std::move(inst);
        ++kept;
    }
    list.resize(kept);
    groups_[group].firstFree = 0;
}

void ObjectPool::prune() {
    for (size_t g = 0; g < groups_.size(); ++g) prune(g);
}

size_t ObjectPool::groupIndexFor(const std::shared_ptr<PoolTemplate>& tpl) {
    // A group holds its template, so the address names that template while the pool lives.
    if (tpl.get() == lastTemplate_) return lastGroup_;
    auto [at, added] = groupOf_.try_emplace(tpl.get(), groups_.size());
    lastTemplate_ = tpl.get();
    lastGroup_ = at->second;
    if (!added) return at->second;
    // Whether the new group is first of its name follows from the names before it.
    if (namesGroups_ == groups_.size() && namesVersion_ == PoolTemplate::namesVersion()) {
        firstOfItsName_.push_back(templateNamed(tpl->name()) == nullptr);
        ++namesGroups_;
    }
    groups_.push_back({tpl, {}});
    ++tpl->heldByPools_;
    return at->second;
}

void ObjectPool::addInstance(size_t group, Transform* t, bool spawned) {
    Group& g = groups_[group];
    auto& list = g.instances;
    if (spawned && g.firstFree == list.size()) ++g.firstFree;
    list.push_back({Ref<Transform>(t), spawned, t});
    places_[t] = Place{group, list.size() - 1};
}

ObjectPool::Instance* ObjectPool::findInstance(const Transform* t, Place* where) {
    if (!t) return nullptr;
    auto at = places_.find(t);
    if (at == places_.end()) return nullptr;
    const Place& p = at->second;
    if (p.group >= groups_.size() || p.instance >= groups_[p.group].instances.size()) return nullptr;
    Instance& i = groups_[p.group].instances[p.instance];
    if (i.transform != t) return nullptr;
    if (where) *where = p;
    return &i;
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
    const size_t gi = groupIndexFor(tpl);
    // The first free instance in the order they were made; those before firstFree are all
    // spawned or dead. Only this template's instances are pruned, and only when the search
    // meets a dead one: the list grows only after a search that found every instance it
    // looked at alive and spawned.
    Transform* t = nullptr;
    bool metDead = false;
    {
        Group& g = groups_[gi];
        auto& list = g.instances;
        size_t at = g.firstFree;
        for (; at < list.size(); ++at) {
            Instance& i = list[at];
            if (!i.transform) {
                metDead = true;
            } else if (!i.spawned) {
                i.spawned = true;
                t = i.transform.get();
                break;
            }
        }
        // Everything before the one taken (or the whole list) is spawned or dead now.
        g.firstFree = t ? at + 1 : list.size();
    }
    if (metDead) prune(gi);
    if (!t) {
        GameObject* go = tpl->instantiate(h->transform());
        if (!go) return nullptr;
        t = go->transform();
        // Looked up again: a factory that spawned into this pool may have added groups.
        addInstance(groupIndexFor(tpl), t, true);
    }
    Ref<Transform> ref(t);
    if (parent && t->parent() != parent) t->setParent(parent, false);
    t->gameObject()->setActive(true);
    if (ref) notifyPoolEvent(t, true);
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
    Place place;
    Instance* i = findInstance(instance, &place);
    if (!i) {
        Log::error("ObjectPool '" + name_ + "': '" + instance->name() + "' was not spawned by this pool");
        return false;
    }
    if (!i->spawned) {
        Log::warning("ObjectPool '" + name_ + "': '" + instance->name() + "' is already despawned");
        return false;
    }
    i->spawned = false;
    Group& g = groups_[place.group];
    g.firstFree = std::min(g.firstFree, place.instance);
    Ref<Transform> ref(instance);
    notifyPoolEvent(instance, false);
    if (!ref) return true;  // destroyed by its own onDespawned
    GameObject* h = holder();
    if (instance->parent() != h->transform()) instance->setParent(h->transform(), false);
    instance->gameObject()->setActive(false);
    return true;
}

void ObjectPool::preload(const std::shared_ptr<PoolTemplate>& tpl, int count) {
    if (!tpl) return;
    GameObject* h = holder();
    prune(groupIndexFor(tpl));
    while (static_cast<int>(groupFor(tpl).instances.size()) < count) {
        GameObject* go = tpl->instantiate(h->transform());
        if (!go) return;
        go->setActive(false);
        addInstance(groupIndexFor(tpl), go->transform(), false);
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

bool ObjectPool::nameIsFreeFor(const PoolTemplate& tpl) const {
    size_t group = lastGroup_;
    if (&tpl != lastTemplate_) {
        auto held = groupOf_.find(&tpl);
        if (held == groupOf_.end()) return templateNamed(tpl.name()) == nullptr;
        group = held->second;
    }
    if (namesGroups_ != groups_.size() || namesVersion_ != PoolTemplate::namesVersion()) {
        firstOfItsName_.assign(groups_.size(), false);
        std::unordered_map<std::string_view, size_t> first;
        for (size_t g = 0; g < groups_.size(); ++g)
            if (first.try_emplace(groups_[g].tpl->name(), g).second) firstOfItsName_[g] = true;
        namesGroups_ = groups_.size();
        namesVersion_ = PoolTemplate::namesVersion();
    }
    return firstOfItsName_[group];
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
