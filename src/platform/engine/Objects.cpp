// Objects and their lifecycle: components, game objects, activation and destruction.
#include <algorithm>

#include "platform/engine/BlockCache.h"
#include "platform/engine/EngineCore.h"
#include "platform/engine/FreedTransforms.h"

namespace engine {

namespace {
TransformFreedHook& transformFreedHook() {
    static TransformFreedHook hook = nullptr;
    return hook;
}
}  // namespace

void setTransformFreedHook(TransformFreedHook hook) { transformFreedHook() = hook; }

void notifyTransformFreed(const Transform* transform) {
    if (TransformFreedHook hook = transformFreedHook()) hook(transform);
}

// ---------------------------------------------------------------------------------------
// Phase lists

void PhaseList::add(Component* c) {
    if (c->slots_[which_] >= 0) return;
    // The last member before any holes at the end decides whether the append keeps the order.
    Component* last = nullptr;
    if (!unsorted_)
        for (auto it = items_.rbegin(); it != items_.rend() && !last; ++it) last = *it;
    if (last) {
        auto lastKey = std::make_pair(last->gameObject()->instanceId(), last->instanceId());
        auto key = std::make_pair(c->gameObject()->instanceId(), c->instanceId());
        if (key < lastKey) {
            unsorted_ = true;
            firstUnsorted_ = items_.size();
        }
    }
    c->slots_[which_] = static_cast<int32_t>(items_.size());
    items_.push_back(c);
}

void PhaseList::remove(Component* c) {
    int32_t slot = c->slots_[which_];
    if (slot < 0) return;
    items_[static_cast<size_t>(slot)] = nullptr;
    c->slots_[which_] = -1;
    ++holes_;
}

std::vector<Component*>& PhaseList::compact() {
    // Members before the first that moved keep their slots.
    size_t from = items_.size();
    if (holes_) {
        // Closing the holes keeps the order: a sorted list stays sorted (add tells when an
        // append breaks it), so only the slots from the first hole on are numbered again.
        auto first = std::find(items_.begin(), items_.end(), nullptr);
        from = static_cast<size_t>(first - items_.begin());
        if (unsorted_ && firstUnsorted_ > from)
            firstUnsorted_ -= static_cast<size_t>(
                std::count(first, items_.begin() + static_cast<std::ptrdiff_t>(firstUnsorted_), nullptr));
        items_.erase(std::remove(first, items_.end(), nullptr), items_.end());
        holes_ = 0;
    }
    if (unsorted_) {
        auto less = [](Component* a, Component* b) {
            return std::make_pair(a->gameObject()->instanceId(), a->instanceId()) <
                   std::make_pair(b->gameObject()->instanceId(), b->instanceId());
        };
        const size_t mid = std::min(firstUnsorted_, items_.size());
        constexpr size_t kFewReturns = 32;
        if (items_.size() - mid <= kFewReturns) {
            // A few came back out of order: each goes to its place in the ordered front.
            for (size_t i = mid; i < items_.size(); ++i) {
                auto at = items_.begin() + static_cast<std::ptrdiff_t>(i);
                auto pos = std::upper_bound(items_.begin(), at, *at, less);
                from = std::min(from, static_cast<size_t>(pos - items_.begin()));
                std::rotate(pos, at, at + 1);
            }
        } else {
            std::stable_sort(items_.begin(), items_.end(), less);
            from = 0;
        }
        unsorted_ = false;
    }
    for (size_t i = from; i < items_.size(); ++i) items_[i]->slots_[which_] = static_cast<int32_t>(i);
    return items_;
}

void PhaseList::putBack(Component* c) {
    if (c->slots_[which_] >= 0) return;
    if (walkAt_ == kNotWalking) {
        add(c);
        return;
    }
    auto keyOf = [](const Component* m) { return std::make_pair(m->gameObject()->instanceId(), m->instanceId()); };
    const auto key = keyOf(c);
    // The walked part is in order (holes aside): a member that sorts before the one being
    // walked would already have had its turn, and comes back for the next walk.
    for (size_t i = walkAt_ + 1; i-- > 0;)
        if (Component* m = items_[i]) {
            if (key < keyOf(m)) {
                add(c);
                return;
            }
            break;
        }
    size_t pos = walkAt_ + 1;
    while (pos < walkEnd_ && (!items_[pos] || keyOf(items_[pos]) < key)) ++pos;
    const bool tail = items_.size() > walkEnd_;  // members that came during the walk
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos), c);
    ++walkEnd_;
    for (size_t i = pos; i < items_.size(); ++i)
        if (items_[i]) items_[i]->slots_[which_] = static_cast<int32_t>(i);
    if (unsorted_ && firstUnsorted_ >= pos) ++firstUnsorted_;
    // The walked part stays in order; those after it are sorted in before the next walk.
    if (tail && pos + 1 == walkEnd_ && (!unsorted_ || firstUnsorted_ > walkEnd_)) {
        unsorted_ = true;
        firstUnsorted_ = walkEnd_;
    }
}

void PhaseList::clear() {
    for (Component* c : items_)
        if (c) c->slots_[which_] = -1;
    items_.clear();
    holes_ = 0;
    unsorted_ = false;
    walkEnd_ = 0;
}

// ---------------------------------------------------------------------------------------
// Activation

void EngineCore::enableComponent(Component* c) {
    if (!c->isAlive()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        call(c, "awake", [c] { c->awake(); });
    }
    if (c->isAlive() && c->enabled_ && !c->live_ && c->gameObject_->activeInHierarchy()) {
        c->live_ = true;
        if (!c->started_) starters.add(c);
        if (!c->skipsUpdate_) updaters.add(c);
        if (!c->skipsLateUpdate_) lateUpdaters.add(c);
        call(c, "onEnable", [c] { c->onEnable(); });
    }
}

void EngineCore::disableComponent(Component* c) {
    if (c->live_) {
        c->live_ = false;
        starters.remove(c);
        updaters.remove(c);
        lateUpdaters.remove(c);
        call(c, "onDisable", [c] { c->onDisable(); });
    }
}

void EngineCore::refreshActive(GameObject* go) {
    Transform* p = go->transform_->parent_;
    const bool now = go->isAlive() && go->activeSelf_ && (!p || p->gameObject_->activeInHierarchy_);
    // Every object's flag is its own state and its parent's flag: one that stays as it was
    // leaves its whole subtree as it was (a re-parented icon under an active list).
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = now;
    for (Transform* t : go->transform_->children_) refreshActive(t->gameObject());
}

// Delivers awake/onEnable or onDisable through the subtree after its effective active
// state changed (the cached flags are already up to date).
void EngineCore::propagate(GameObject* go, bool nowActive) {
    if (!go->isAlive()) return;
    if (nowActive && !go->activeInHierarchy_) return;  // stays inactive, and so does its subtree
    ShortList<Component*, 8> comps;
    for (auto& c : go->components_) comps.push_back(c.get());
    for (Component* c : comps) nowActive ? enableComponent(c) : disableComponent(c);
    // The children as they are once the components have heard it (most objects have none).
    if (go->transform_->children_.empty()) return;
    ShortList<Transform*, 8> kids;
    for (Transform* t : go->transform_->children_) kids.push_back(t);
    for (Transform* t : kids) propagate(t->gameObject(), nowActive);
}

// Stops the routines of every component in the subtree whose object is no longer active
// (or alive): a walk of the subtree, never of every routine.
void EngineCore::stopRoutinesBelow(GameObject* go) {
    if (go->activeInHierarchy_ && go->isAlive()) return;  // stayed active: so did its subtree
    for (auto& c : go->components_)
        if (!c->routines_.empty()) stopAll(c.get());
    ShortList<Transform*, 8> kids;
    for (Transform* t : go->transform_->children_) kids.push_back(t);
    for (Transform* t : kids) stopRoutinesBelow(t->gameObject());
}

// ---------------------------------------------------------------------------------------
// Destruction

// A destroyed component leaves the frame's lists at once: their walks call only live ones.
void EngineCore::leavePhases(Component* c) {
    c->markDestroyed();
    starters.remove(c);
    updaters.remove(c);
    lateUpdaters.remove(c);
}

void EngineCore::queueDestroy(GameObject* go) {
    if (!go || go->destroyQueued_) return;
    go->destroyQueued_ = true;
    ShortList<GameObject*, 16> tree;
    ShortList<GameObject*, 16> todo;
    todo.push_back(go);
    while (!todo.empty()) {
        GameObject* o = todo.back();
        todo.pop_back();
        tree.push_back(o);
        o->markDestroyed();
        for (auto& c : o->components_) leavePhases(c.get());
        for (Transform* t : o->transform_->children_) todo.push_back(t->gameObject());
    }
    for (GameObject* o : tree) o->activeInHierarchy_ = false;
    go->transform_->subtreeChanged();
    destroyedObjects.push_back(go);
    for (GameObject* o : tree)
        for (auto& c : o->components_)
            if (!c->routines_.empty()) stopAll(c.get());
}

void EngineCore::queueDestroy(Component* c) {
    if (c->destroyQueued_) return;
    c->destroyQueued_ = true;
    leavePhases(c);
    if (c->gameObject_) c->gameObject_->transform_->subtreeChanged();
    destroyedComponents.push_back(c);
    stopAll(c);
}

void EngineCore::detach(Transform* t) { t->detachFromParent(); }

void EngineCore::dropInvokes(Component* c) {
    for (auto& inv : c->invokes_) inv->cancelled = true;
    c->invokes_.clear();
}

void EngineCore::freeComponent(Component* c) {
    disableComponent(c);
    call(c, "onDestroy", [c] { c->onDestroy(); });
    stopAll(c);
    dropInvokes(c);
    auto& list = c->gameObject_->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
    structureChanged();
}

void EngineCore::freeObject(GameObject* go) {
    // Kept for the erase at the end: handlers may add objects (which moves no entry), and only
    // this step, which does not nest, takes any away.
    const auto self = objects.find(go->instanceId());
    if (self == objects.end()) return;  // freed with an ancestor already
    ShortList<GameObject*, 16> tree;
    ShortList<GameObject*, 16> todo;
    todo.push_back(go);
    while (!todo.empty()) {
        GameObject* o = todo.back();
        todo.pop_back();
        tree.push_back(o);
        for (Transform* t : o->transform_->children_) todo.push_back(t->gameObject());
    }
    for (GameObject* o : tree)
        for (auto& c : o->components_) disableComponent(c.get());
    for (GameObject* o : tree)
        for (auto& c : o->components_) {
            Component* raw = c.get();
            call(raw, "onDestroy", [raw] { raw->onDestroy(); });
        }
    // onDestroy may have moved objects around: whatever is freed here leaves a parent
    // that survives, and a survivor that was under a freed object is a root now.
    ShortList<uint64_t, 16> freed;
    for (GameObject* o : tree) freed.push_back(o->instanceId());
    std::sort(freed.begin(), freed.end());
    auto isFreed = [&](const GameObject* o) { return std::binary_search(freed.begin(), freed.end(), o->instanceId()); };
    for (GameObject* o : tree) {
        Transform* p = o->transform_->parent_;
        if (p && !isFreed(p->gameObject())) o->transform_->detachFromParent();
        ShortList<Transform*, 8> kids;
        for (Transform* k : o->transform_->children_) kids.push_back(k);
        for (Transform* k : kids)
            if (!isFreed(k->gameObject())) {
                int scene = o->scene();
                k->detachFromParent();
                k->gameObject()->scene_ = scene;
            }
    }
    // Most components have neither routines nor invokes left: both steps would find nothing.
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            if (!c->routines_.empty()) stopAll(c.get());
            if (!c->invokes_.empty()) dropInvokes(c.get());
        }
    }
    if (TransformFreedHook hook = transformFreedHook())
        for (GameObject* o : tree) hook(o->transform_);
    // In the tree's order, one look-up each (an erase by key looks for the range of equal
    // keys), none for the root.
    for (GameObject* o : tree) {
        if (o == go) {
            objects.erase(self);
        } else if (auto at = objects.find(o->instanceId()); at != objects.end()) {
            objects.erase(at);
        }
    }
}

void EngineCore::runDestruction() {
    if (inDestruction) return;
    inDestruction = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } resetFlag{inDestruction};
    // The queues trade places with scratch lists (this step does not nest), so a frame
    // like the last allocates none.
    auto& comps = destroyedComponentsRun;
    auto& objs = destroyedObjectsRun;
    comps.clear();
    objs.clear();
    while (!destroyedComponents.empty() || !destroyedObjects.empty()) {
        comps.swap(destroyedComponents);
        for (Component* c : comps)
            if (objects.count(c->gameObject_->instanceId())) freeComponent(c);
        comps.clear();
        objs.swap(destroyedObjects);
        for (GameObject* go : objs) freeObject(go);
        objs.clear();
    }
}

// ---------------------------------------------------------------------------------------
// Component

Component::~Component() = default;

const std::string& Component::name() const {
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (gameObject_) gameObject_->transform()->subtreeChanged();
    if (!isAlive() || !gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (e)
        EngineCore::get().enableComponent(this);
    else
        EngineCore::get().disableComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return isAlive() && enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::resumeUpdates() {
    if (!skipsUpdate_) return;
    skipsUpdate_ = false;
    if (live_ && isAlive()) EngineCore::get().updaters.add(this);
}

// ---------------------------------------------------------------------------------------
// GameObject

namespace {
// The component lists of freed objects, emptied, with their room kept for the next objects (a
// scene's thousands of objects go at once and the next scene's come): per thread, as objects are
// made on workers too.
using ComponentList = std::vector<std::unique_ptr<Component>>;
constexpr size_t kKeptComponentLists = 8192;
bool& freedComponentListsGone() {
    thread_local bool gone = false;
    return gone;
}
struct FreedComponentLists {
    std::vector<ComponentList> lists;
    ~FreedComponentLists() { freedComponentListsGone() = true; }  // objects freed later keep nothing
};
// None once the thread's lists are gone, or under the address sanitizer (every list lets go of
// its room there, as the block caches do).
FreedComponentLists* freedComponentLists() {
#ifdef QB_BLOCK_CACHE_OFF
    return nullptr;
#else
    if (freedComponentListsGone()) return nullptr;
    thread_local FreedComponentLists kept;
    return &kept;
#endif
}
}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    Transform* t = &ownTransform_;
    t->gameObject_ = this;
    t->transform_ = t;
    t->awoken_ = true;
    t->live_ = true;
    t->skipsUpdate_ = true;
    t->skipsLateUpdate_ = true;
    t->skipsParentNotice_ = true;
    transform_ = t;
    FreedComponentLists* freed = freedComponentLists();
    if (freed && !freed->lists.empty()) {
        components_ = std::move(freed->lists.back());  // empty, with room for the usual few
        freed->lists.pop_back();
    } else {
        components_.reserve(4);  // the transform and the usual few: no regrowth as they are added
    }
    components_.emplace_back(t);
}

GameObject::~GameObject() {
    // The transform is a member: the list only names it.
    if (!components_.empty() && components_.front().get() == &ownTransform_) components_.front().release();
    // The components go first and in order, as the list's own destruction would take them.
    components_.clear();
    FreedComponentLists* freed = freedComponentLists();
    if (freed && freed->lists.size() < kKeptComponentLists && components_.capacity() >= 4 &&
        components_.capacity() <= 16)
        freed->lists.push_back(std::move(components_));
}

namespace {
struct alignas(GameObject) GameObjectBlock {
    unsigned char bytes[sizeof(GameObject)];
};
}  // namespace

void* GameObject::operator new(std::size_t size) {
    if (size == sizeof(GameObject)) return BlockCache<GameObjectBlock>{}.allocate(1);
    return ::operator new(size);
}

void GameObject::operator delete(void* p, std::size_t size) noexcept {
    if (size == sizeof(GameObject))
        BlockCache<GameObjectBlock>{}.deallocate(static_cast<GameObjectBlock*>(p), 1);
    else
        ::operator delete(p);
}

GameObject* GameObject::create(std::string name, Transform* parent) {
    auto& core = EngineCore::get();
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    raw->scene_ = core.creationScene();
    core.objects.emplace_hint(core.objects.end(), raw->instanceId(), std::move(go));
    if (parent && parent->isAlive()) {
        raw->transform_->parent_ = parent;
        // Room for a few at the first: most parents get two to four, one by one.
        if (parent->children_.capacity() == 0) parent->children_.reserve(4);
        parent->children_.push_back(raw->transform_);
        parent->childrenChanged();
        structureChanged();
        raw->scene_ = parent->gameObject()->scene();
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    }
    return raw;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    bool before = activeInHierarchy_;
    activeSelf_ = active;
    transform_->subtreeChanged();
    EngineCore::refreshActive(this);
    bool after = activeInHierarchy_;
    if (before == after) return;
    auto& core = EngineCore::get();
    core.propagate(this, after);
    if (!after) core.stopRoutinesBelow(this);
}

void GameObject::setActiveInternal(bool active) {
    activeSelf_ = active;
    transform_->subtreeChanged();
    EngineCore::refreshActive(this);
}

int GameObject::scene() const {
    const Transform* t = transform_;
    while (t->parent_) t = t->parent_;
    return t->gameObject_->scene_;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    if (!isAlive()) raw->markDestroyed();
    components_.push_back(std::move(c));
    transform_->subtreeChanged();
    structureChanged();
    if (isAlive() && activeInHierarchy()) EngineCore::get().enableComponent(raw);
}

GameObject* GameObject::find(const std::string& name) {
    auto& core = EngineCore::get();
    if (name.find('/') != std::string::npos) {
        std::string path = name[0] == '/' ? name.substr(1) : name;
        size_t slash = path.find('/');
        std::string rootName = path.substr(0, slash);
        for (auto& [id, go] : core.objects) {
            if (!go->isAlive() || go->transform_->parent_ || go->name_ != rootName) continue;
            Transform* t = slash == std::string::npos ? go->transform_ : go->transform_->find(path.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    for (auto& [id, go] : core.objects)
        if (go->isAlive() && go->name_ == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

void destroy(GameObject* object) {
    if (!object) return;
    EngineCore::get().queueDestroy(object);
}

void destroy(Component* component) {
    if (!component || !component->isAlive()) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::error("Destroying the transform component is not allowed; destroy its game object instead");
        return;
    }
    EngineCore::get().queueDestroy(component);
}

void destroyImmediate(GameObject* object) {
    destroy(object);
    // Inside a frame the memory may still be referenced by the frame's iteration, so the
    // free waits for the destruction step; outside a frame it happens now.
    if (!EngineCore::get().inStep) EngineCore::get().runDestruction();
}

void dontDestroyOnLoad(GameObject* object) {
    if (!object || !object->isAlive()) return;
    Transform* t = object->transform();
    if (t->parent()) {
        Log::warning("DontDestroyOnLoad only works for root GameObjects; applied to the root of '" + object->name() + "'");
        t = t->root();
    }
    EngineCore::setScene(t->gameObject(), SceneManager::kDontDestroyOnLoad);
}

std::vector<GameObject*> allObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    for (auto& [id, go] : EngineCore::get().objects)
        if (go->isAlive() && (includeInactive || go->activeInHierarchy())) out.push_back(go.get());
    return out;
}

}  // namespace engine
