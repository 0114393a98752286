#pragma once
// The scene-singleton base of the battle scene's controllers (the board, its input, the
// zone view, the decorations, the battle and map controllers). GetInstance answers the
// cached instance or, when there is none or it was destroyed, the one object of type T in
// the loaded scenes, found under a per-type lock. It never makes an object and does not
// outlive its scene: a cached controller whose object was destroyed counts as none, so
// the next scene's is found. Two in one scene are reported once, when the first of them is
// cached by a scan; a scene without one reports it at every call (FindInstance does not).
// A scene's builder hands over the instance it made (adopt), so that its first use needs
// no scan of the scene's objects (one per controller type and fight otherwise).
#include <mutex>
#include <string>

#include "foundation/DebugHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TypeName.h"

template <typename T>
class InGameControllerBase : public engine::MonoBehaviour {
public:
    static T* GetInstance() {
        std::lock_guard<std::mutex> lock(lockObject());
        engine::Ref<T>& cached = instanceRef();
        if (cached) return cached.get();
        auto found = engine::findObjectsOfType<T>(true);
        if (found.size() > 1)
            DebugHelper::LogError(
                "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning "
                "the scene might fix it.");
        if (found.empty()) {
            DebugHelper::LogError("[Singleton] An instance of " + engine::typeName<T>() + " is needed in the scene.");
            return nullptr;
        }
        cached = engine::Ref<T>(found.front());
        return found.front();
    }

    // The same instance as GetInstance, for code that goes on without one: a scene without
    // it is not reported. The cached instance is answered without a scan of the scene's
    // objects, which a battle's states would otherwise make at every turn.
    static T* FindInstance() {
        {
            std::lock_guard<std::mutex> lock(lockObject());
            if (engine::Ref<T>& cached = instanceRef()) return cached.get();
        }
        if (engine::findObjectsOfType<T>(true).empty()) return nullptr;
        return GetInstance();
    }

    // The instance a scene's builder made becomes the cached one, unless a living one is
    // cached already (that one stays the answer, as it would for GetInstance).
    static void adopt(T* instance) {
        std::lock_guard<std::mutex> lock(lockObject());
        engine::Ref<T>& cached = instanceRef();
        if (!cached && instance) cached = engine::Ref<T>(instance);
    }

protected:
    static engine::Ref<T>& instanceRef() {
        static engine::Ref<T> instance;
        return instance;
    }
    static std::mutex& lockObject() {
        static std::mutex m;
        return m;
    }
};
