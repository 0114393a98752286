// Scenes and templates.
#include <algorithm>

#include "platform/engine/EngineCore.h"
#include "platform/engine/Time.h"

namespace engine {

// Builds the named scene at once. False comes back only for an unregistered name: a builder that
// throws is logged, and the scene stays in the list with whatever was built before the throw.
bool EngineCore::doLoad(const std::string& name, LoadSceneMode mode) {
    auto it = sceneBuilders.find(name);
    if (it == sceneBuilders.end()) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return false;
    }
    ++activity;
    if (mode == LoadSceneMode::Single) {
        // The doomed roots are gathered before the first is queued, so the walk over objects is
        // finished when destruction starts. Objects with a parent are not queued themselves, and
        // roots in the DontDestroyOnLoad scene are passed over.
        std::vector<GameObject*> doomed;
        for (auto& [id, go] : objects)
            if (go->isAlive() && !go->transform_->parent_ && go->scene_ != SceneManager::kDontDestroyOnLoad)
                doomed.push_back(go.get());
        for (GameObject* go : doomed) queueDestroy(go);
        runDestruction();
        // Every listed scene goes, additive ones included.
        scenes.clear();
    }
    // The builder and the handlers get this local copy, so it stays valid if they load more scenes
    // and the vector grows.
    Scene scene{nextSceneHandle++, name, true};
    scenes.push_back(scene);
    if (mode == LoadSceneMode::Single) activeScene = scene.handle;
    // Saved because a builder outside a step can call loadSceneImmediately and so nest a second
    // doLoad; the outer scene must be the building one again when that returns.
    int previous = buildingScene;
    buildingScene = scene.handle;
    auto builder = it->second;  // the builder may register scenes
    try {
        builder(scene);
    } catch (const std::exception& e) {
        Log::exception("Exception while building scene '" + name + "': " + e.what());
    } catch (...) {
        Log::exception("Exception while building scene '" + name + "'");
    }
    buildingScene = previous;
    // Handlers run after buildingScene is put back, and also when the builder threw.
    sceneLoaded.invokeGuarded("a scene-loaded handler", scene, mode);
    return true;
}

// Plain loads run first, then the async operations.
void EngineCore::processLoads() {
    // Loads asked for by the handlers of a load run in the same activation step.
    for (int round = 0; !pendingLoads.empty() && round < 100; ++round) {
        // The list is moved out so that handlers can append to pendingLoads while it is walked.
        // What they add runs in the next round; after 100 rounds the rest waits for the next call,
        // so a scene that keeps reloading itself can't hang the frame.
        auto loads = std::move(pendingLoads);
        pendingLoads.clear();
        for (auto& [name, mode] : loads) doLoad(name, mode);
    }
    if (pendingAsync.empty()) return;
    int64_t frame = Time::frameCount();
    // A copy, because a builder or handler may push new operations into pendingAsync, which would
    // invalidate the iteration.
    auto ops = pendingAsync;
    for (auto& op : ops) {
        // An operation asked for in frame 7 is left alone while the count is 7 and first moves in
        // frame 8.
        if (op->done_ || frame <= op->requestedFrame_) continue;
        // With activation allowed, an operation passes 0.9 and reaches 1.0 in the same call.
        // Otherwise it parks at 0.9, and later calls skip this block until the flag is set.
        if (op->progress_ < 0.9f) {
            op->progress_ = 0.9f;
            ++activity;
            if (!op->allowSceneActivation) continue;
        }
        if (!op->allowSceneActivation) continue;
        // Operations from completeLater take the same steps but load nothing.
        if (!op->noScene_) doLoad(op->name_, op->mode_);
        op->progress_ = 1.0f;
        op->done_ = true;
        ++activity;
    }
    // Removal goes by done_, so parked operations and those added during the loop stay queued.
    pendingAsync.erase(std::remove_if(pendingAsync.begin(), pendingAsync.end(), [](auto& o) { return o->done_; }),
                       pendingAsync.end());
}


// Registering a name again replaces its builder.
void SceneManager::registerScene(const std::string& name, Builder builder) {
    EngineCore::get().sceneBuilders[name] = std::move(builder);
}

bool SceneManager::hasScene(const std::string& name) { return EngineCore::get().sceneBuilders.count(name) > 0; }

// Only queues the load; the name is checked here so that the error appears at the call and not at
// the later activation step.
void SceneManager::loadScene(const std::string& name, LoadSceneMode mode) {
    auto& core = EngineCore::get();
    if (!core.sceneBuilders.count(name)) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    core.pendingLoads.emplace_back(name, mode);
}

// An unknown name still gives a usable operation, already done and marked failed, which is never
// queued.
std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto& core = EngineCore::get();
    auto op = std::make_shared<AsyncOperation>();
    op->name_ = name;
    op->mode_ = mode;
    op->requestedFrame_ = Time::frameCount();
    if (!core.sceneBuilders.count(name)) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not registered");
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    core.pendingAsync.push_back(op);
    return op;
}

void SceneManager::loadSceneImmediately(const std::string& name, LoadSceneMode mode) {
    auto& core = EngineCore::get();
    // Inside a frame a load would free objects the frame is still walking: it waits for
    // the frame's scene-activation step.
    if (core.inStep) {
        loadScene(name, mode);
        return;
    }
    core.doLoad(name, mode);
}

Scene SceneManager::activeScene() { return sceneByHandle(EngineCore::get().activeScene); }

std::vector<Scene> SceneManager::loadedScenes() { return EngineCore::get().scenes; }

// The DontDestroyOnLoad scene is made on the spot without searching the list; an unknown handle
// gives a default Scene.
Scene SceneManager::sceneByHandle(int handle) {
    if (handle == kDontDestroyOnLoad) return Scene{kDontDestroyOnLoad, "DontDestroyOnLoad", true};
    for (auto& s : EngineCore::get().scenes)
        if (s.handle == handle) return s;
    return Scene{};
}

std::vector<GameObject*> SceneManager::rootObjects(const Scene& scene) {
    std::vector<GameObject*> out;
    for (auto& [id, go] : EngineCore::get().objects)
        if (go->isAlive() && !go->transform()->parent() && go->scene() == scene.handle) out.push_back(go.get());
    return out;
}

// Gives an operation that finishes in a later frame than this one, once activation is allowed.
std::shared_ptr<AsyncOperation> SceneManager::completeLater() {
    auto op = std::make_shared<AsyncOperation>();
    op->requestedFrame_ = Time::frameCount();
    op->noScene_ = true;
    EngineCore::get().pendingAsync.push_back(op);
    return op;
}

Event<const Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return EngineCore::get().sceneLoaded; }

void SceneManager::processPendingLoads() { EngineCore::get().processLoads(); }

void SceneManager::resetForTests() {}

// ---------------------------------------------------------------------------------------
// Templates

void Templates::registerTemplate(const std::string& name, Factory factory) {
    EngineCore::get().templates[name] = std::move(factory);
}

bool Templates::has(const std::string& name) { return EngineCore::get().templates.count(name) > 0; }

GameObject* Templates::instantiate(const std::string& name, Transform* parent) {
    auto& t = EngineCore::get().templates;
    auto it = t.find(name);
    if (it == t.end()) {
        Log::error("Template '" + name + "' is not registered");
        return nullptr;
    }
    GameObject* root = GameObject::create(name, parent);
    // If the factory throws a std::exception, the root is still returned with what was built so
    // far; other exception types pass through to the caller.
    try {
        it->second(root);
    } catch (const std::exception& e) {
        Log::exception("Exception while building template '" + name + "': " + e.what());
    }
    return root;
}

std::vector<std::string> Templates::names() {
    std::vector<std::string> out;
    for (auto& [n, f] : EngineCore::get().templates) out.push_back(n);
    return out;
}

void Templates::resetForTests() { EngineCore::get().templates.clear(); }

}  // namespace engine
