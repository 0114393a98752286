#pragma once
// Game objects: a name, an active flag, a render layer, a Transform and components.
// The engine owns every object; a parent's destruction destroys its children. Keep
// Ref<GameObject> (never a bare pointer) across frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace engine {

// A component as T, or null. A dynamic_cast walks the component type's bases and compares
// type names, and lookups up a hierarchy and per-frame lookups of one type meet the same few
// types again and again. The answer depends on the component's type alone: where in an object
// of that type its T part sits (or that it has none). A small table remembers it per type (per
// thread: lookups also run on workers). Each set holds two types, the last one looked up first,
// so two types that meet in one set (an object's Transform and its renderer, say) do not push
// each other out on every lookup; which types meet depends only on where the linker put them.
namespace detail {
inline constexpr std::size_t kLookupSets = 16;
inline std::size_t lookupSet(const std::type_info* type) {
    // The addresses are 16-aligned and close together: mix them before taking the set.
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9E3779B97F4A7C15ull >> 60) %
           kLookupSets;
}
// How many lookups had to ask dynamic_cast, on this thread (for tests of the table).
inline thread_local std::uint64_t lookupCasts = 0;
}  // namespace detail

template <typename T>
T* componentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        constexpr std::ptrdiff_t notT = PTRDIFF_MIN;
        struct Seen {
            const std::type_info* type;
            std::ptrdiff_t offset;  // from the component to its T part, or notT
        };
        thread_local Seen seen[detail::kLookupSets][2] = {};
        const std::type_info* type = &typeid(*c);
        Seen* set = seen[detail::lookupSet(type)];
        std::ptrdiff_t offset;
        if (set[0].type == type) {
            offset = set[0].offset;
        } else if (set[1].type == type) {
            offset = set[1].offset;
        } else {
            ++detail::lookupCasts;
            T* t = dynamic_cast<T*>(c);
            offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : notT;
            set[1] = set[0];
            set[0] = {type, offset};
        }
        return offset == notT ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
}

class GameObject final : public Object {
public:
    // A new active object at the origin, under parent or as a root of the active scene.
    static GameObject* create(std::string name = "New Game Object", Transform* parent = nullptr);
    ~GameObject() override;
    // An object and its transform are one block, and a freed block is kept for the next object
    // (objects are made and freed by the thousand as pools fill and scenes go).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    std::string tag() const { return tag_; }
    void setTag(const std::string& t) { tag_ = t; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // Cached: kept up to date by setActive, setParent and destruction.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform* transform() const { return transform_; }
    // The scene handle of the root (see SceneManager).
    int scene() const;

    template <typename T, typename... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }

    // The first live component of type T or derived from it.
    template <typename T>
    T* getComponent() const {
        for (auto& c : components_)
            if (c->isAlive())
                if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->isAlive())
                if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first from this object, children in order.
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(this, includeInactive, out);
        return out;
    }
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const {
        auto all = getComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    template <typename T>
    T* getComponentInParent() const;
    template <typename T>
    T* getOrAddComponent() {
        if (auto* c = getComponent<T>()) return c;
        return addComponent<T>();
    }
    // The components, the transform first (read-only and live, like Transform::children).
    ListView<Component, std::unique_ptr<Component>> components() const {
        return ListView<Component, std::unique_ptr<Component>>(components_);
    }

    // The first live, active-in-hierarchy object with this name (a "/"-path is searched
    // from the roots down).
    static GameObject* find(const std::string& name);

private:
    friend class EngineCore;
    friend class Transform;
    explicit GameObject(std::string name);
    void attach(std::unique_ptr<Component> c);
    void setActiveInternal(bool active);

    template <typename T>
    static void collect(const GameObject* go, bool includeInactive, std::vector<T*>& out) {
        if (!go->isAlive() || (!includeInactive && !go->activeInHierarchy())) return;
        for (auto& c : go->components_)
            if (c->isAlive())
                if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        for (Transform* child : go->transform_->children()) collect<T>(child->gameObject(), includeInactive, out);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    int scene_ = 0;
    bool destroyQueued_ = false;
    Transform* transform_ = nullptr;
    // Listed first among the components, but owned here (the list lets go of it unfreed);
    // destroyed after the other components.
    Transform ownTransform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::getComponent() const {
    return gameObject_ ? gameObject_->getComponent<T>() : nullptr;
}

template <typename T>
T* GameObject::getComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject()->getComponent<T>()) return c;
    return nullptr;
}

// Destroys the object (and its children) or the component. Handles read none at once;
// onDestroy runs and memory is freed at the frame's destruction step. A destroyed
// Transform is refused: destroy its object.
void destroy(GameObject* object);
void destroy(Component* component);
void destroyImmediate(GameObject* object);
// Moves the object's root to the scene that survives scene loads.
void dontDestroyOnLoad(GameObject* object);

// Every live component of type T or derived from it, in objects of loaded scenes.
std::vector<GameObject*> allObjects(bool includeInactive);
template <typename T>
std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* go : allObjects(includeInactive))
        for (Component* c : go->components())
            if (c->isAlive())
                if (auto* t = componentAs<T>(c)) out.push_back(t);
    return out;
}
template <typename T>
T* findObjectOfType(bool includeInactive = false) {
    auto all = findObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
