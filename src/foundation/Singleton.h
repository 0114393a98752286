#pragma once
// The base of managers that are scene components. GetInstance() finds the one component
// of type T in the loaded scenes or, when there is none, creates an object
// "(singleton) <full type name>" that survives scene loads and adds a T to it. Once the
// registered instance has been destroyed, GetInstance() answers nullptr for the rest of
// the run (as at application quit); callers test for it.
//
//   class SoundGManager : public Singleton<SoundGManager> { ... };
//
// A subclass that overrides onDestroy() calls Singleton<T>::onDestroy() in it.
// GetInstance() may be called from any thread once the instance exists; the first call,
// which may create an object, belongs to the main thread. engine::Engine::resetForTests()
// forgets the instance and the quitting mark.
#include <atomic>
#include <mutex>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TypeName.h"

template <typename T>
class Singleton : public engine::MonoBehaviour {
public:
    static T* GetInstance() {
        State& s = state();
        if (s.applicationIsQuitting.load()) return nullptr;
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        if (!s.resetHookAdded) {
            s.resetHookAdded = true;
            engine::Engine::addResetHook([] { forget(); });
        }
        if (T* live = s.instance.get()) return live;
        if (s.registered) {
            // The registered instance was destroyed (before its destruction step ran).
            s.applicationIsQuitting = true;
            return nullptr;
        }
        auto found = engine::findObjectsOfType<T>();
        if (!found.empty()) {
            registerInstance(s, found.front());
            return found.front();
        }
        auto* go = engine::GameObject::create("(singleton) " + fullName());
        T* created = go->addComponent<T>();
        registerInstance(s, created);
        engine::dontDestroyOnLoad(go);
        return created;
    }

    // True once the registered instance has been destroyed.
    static bool applicationIsQuitting() { return state().applicationIsQuitting.load(); }

    void onDestroy() override {
        State& s = state();
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        if (s.registered == this) s.applicationIsQuitting = true;
    }

private:
    struct State {
        std::recursive_mutex lock;  // re-entered when T's awake asks for the instance
        engine::Ref<T> instance;
        const void* registered = nullptr;  // identity only, never dereferenced
        std::atomic<bool> applicationIsQuitting{false};
        bool resetHookAdded = false;
    };
    static State& state() {
        static State s;
        return s;
    }
    static void registerInstance(State& s, T* t) {
        s.instance = engine::Ref<T>(t);
        s.registered = static_cast<const Singleton<T>*>(t);
    }
    static void forget() {
        State& s = state();
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        s.instance.reset();
        s.registered = nullptr;
        s.applicationIsQuitting = false;
    }
    // The dotted full name ("QuorvelBrevint.AssetBundleManager").
    static std::string fullName() {
        std::string n = engine::fullTypeName(typeid(T));
        std::string out;
        for (size_t i = 0; i < n.size(); ++i) {
            if (n[i] == ':' && i + 1 < n.size() && n[i + 1] == ':') {
                out += '.';
                ++i;
            } else {
                out += n[i];
            }
        }
        return out;
    }
};
