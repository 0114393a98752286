#pragma once
// Components: behaviour attached to a GameObject, with the engine's lifecycle.
//
// awake      once, when the component first finds its object active in the hierarchy
// onEnable   each time it becomes active and enabled
// start      once, before its first update (in the frame after it became active)
// update, lateUpdate   every frame while active and enabled
// onDisable  each time it stops being active and enabled (also before destruction)
// onDestroy  at the frame's destruction step, after destroy() was called
// onDespawned  when an object pool takes the object back
// onSpawned    each time an object pool hands the object out
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
namespace detail {
struct PendingInvoke;
}

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    // Kept beside the object pointer: the UI asks for it several times per widget and frame.
    Transform* transform() const { return transform_; }
    const std::string& name() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The engine keeps lists of the components that override update and lateUpdate: the
    // base versions only note that they need not be called again.
    virtual void update() { skipsUpdate_ = true; }
    virtual void lateUpdate() { skipsLateUpdate_ = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // The base versions of these three only note that the component does not hear the notice
    // (an override never calls them): later walks pass over it and every component of its type.
    virtual void onDespawned() { skipsDespawnNotice_ = true; }
    virtual void onSpawned() { skipsSpawnNotice_ = true; }
    virtual void onTransformParentChanged() { skipsParentNotice_ = true; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <typename T>
    T* getComponent() const;

    // Routines on this component. Starting one on an inactive object is refused with a
    // warning and gives a finished handle.
    RoutineHandle startRoutine(Routine routine);
    RoutineHandle startRoutine(const std::string& name, Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopRoutine(const std::string& name);
    void stopAllRoutines();

    // A delayed call in game time, cancelled when this component is destroyed.
    void invoke(const std::string& name, std::function<void()> fn, float delaySeconds);
    void invokeRepeating(const std::string& name, std::function<void()> fn, float delaySeconds, float rate);
    void cancelInvoke(const std::string& name);
    void cancelInvoke();
    bool isInvoking(const std::string& name) const;

protected:
    // Puts a component whose update left the frame's update list (by calling the base
    // update) back on it; it is updated again from the next update phase on.
    void resumeUpdates();

private:
    friend class GameObject;
    friend class EngineCore;
    friend class PhaseList;
    // These read and set the skips…Notice_ flags.
    friend void notifyParentChanged(Transform* moved);
    friend void notifyPoolEvent(Transform* root, bool spawned);
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's transform, set with gameObject_
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // onEnable delivered and onDisable not since
    bool destroyQueued_ = false;
    bool skipsUpdate_ = false;
    bool skipsLateUpdate_ = false;
    bool skipsParentNotice_ = false;
    bool skipsSpawnNotice_ = false;
    bool skipsDespawnNotice_ = false;
    int32_t slots_[3] = {-1, -1, -1};  // places in the start, update and lateUpdate lists
    std::vector<std::shared_ptr<RoutineState>> routines_;  // started on this component
    std::vector<std::shared_ptr<detail::PendingInvoke>> invokes_;
};

// Script components. The engine does not distinguish them from other components; the
// name is kept because the game's classes read naturally with it.
class Behaviour : public Component {};
using MonoBehaviour = Behaviour;

}  // namespace engine
