#pragma once
// Scenes registered by name with a builder that creates their objects.
//
// A single load destroys every object not marked to survive (dontDestroyOnLoad) and
// builds the new scene; an additive load builds it beside the others. Loads happen at
// the frame's scene-activation step. An asynchronous load reaches progress 0.9 on the
// first activation step after it was asked for and holds there while activation is held
// back; once allowed it activates at the next activation step (progress 1, isDone).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

struct Scene {
    int handle = 0;
    std::string name;
    bool isLoaded = false;
    bool isValid() const { return handle != 0; }
};

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    friend class EngineCore;
    std::string name_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    bool noScene_ = false;
    int64_t requestedFrame_ = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(const Scene&)>;
    static constexpr int kDontDestroyOnLoad = -1;

    static void registerScene(const std::string& name, Builder builder);
    static bool hasScene(const std::string& name);

    // Queues a load for this frame's activation step. An unknown name is logged as an
    // error and nothing changes.
    static void loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name,
                                                         LoadSceneMode mode = LoadSceneMode::Single);
    // Builds the scene now; for tests and the client's first scene.
    static void loadSceneImmediately(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    static Scene activeScene();
    static std::vector<Scene> loadedScenes();
    static Scene sceneByHandle(int handle);
    // The live root objects of a loaded scene, in creation order.
    static std::vector<GameObject*> rootObjects(const Scene& scene);
    // An operation with no work of its own that completes at the next activation step.
    static std::shared_ptr<AsyncOperation> completeLater();

    // Raised after a scene was built: the scene and the mode it was loaded with.
    static Event<const Scene&, LoadSceneMode>& sceneLoaded();

    // Called by the engine at the activation step.
    static void processPendingLoads();
    static void resetForTests();
};

}  // namespace engine
