#pragma once
// The base of engine objects and the weak handle to them.
//
// An object reads as none from the moment it is destroyed: its liveness record is
// cleared at once, while its memory is freed later, at the frame's destruction step.
// Ref<T> holds the liveness record, never a bare pointer that could dangle.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

// Moves on whenever an object is made or destroyed, a component is attached or removed, or a
// transform's parent changes: an answer read from the shape of the hierarchy (which objects and
// components there are, and under which parents) holds while this number stays the same.
uint64_t structureVersion();
void structureChanged();

struct Liveness {
    Object* object = nullptr;  // none once destroyed
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return id_; }
    // Read from the object itself (walks over thousands of objects ask it of every component):
    // the same answer as the liveness record's, which handles read.
    bool isAlive() const { return alive_; }
    const std::shared_ptr<Liveness>& liveness() const { return liveness_; }

protected:
    // Marks the object dead for every handle; the owner frees it later.
    void markDestroyed() {
        alive_ = false;
        liveness_->object = nullptr;
        structureChanged();
    }

private:
    uint64_t id_;
    bool alive_ = true;  // liveness_->object != nullptr, kept beside the object's other fields
    std::shared_ptr<Liveness> liveness_;
};

// A weak handle: compares equal to none once the object is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        // Object::isAlive, not a same-named member of T (a particle system has its own).
        if (p && static_cast<const Object*>(p)->isAlive()) {
            life_ = p->liveness();
            ptr_ = p;
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* p) { return a.get() == p; }

private:
    std::shared_ptr<Liveness> life_;
    T* ptr_ = nullptr;
};

// Dynamic cast through a handle.
template <typename T, typename U>
Ref<T> refCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
