#pragma once
// The asynchronous loads of the asset-bundle manager. Each is a waitable: a routine waits
// for one with `co_await engine::waitFor(op)`, which ends once isDone() holds.
//   Update()  true while the operation must be driven further (the manager calls it
//             every frame until it answers false);
//   IsDone()  whether the caller may take the result.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/AssetBundle.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Object.h"

namespace QuorvelBrevint {
class AssetBundleManager;
}

class AssetBundleLoadOperation {
public:
    virtual ~AssetBundleLoadOperation() = default;

    // The routine interface: no current value; a step answers "not yet" while not done.
    const void* Current() const { return nullptr; }
    bool MoveNext() { return !IsDone(); }
    void Reset() {}

    virtual bool Update() = 0;
    virtual bool IsDone() = 0;
    bool isDone() const { return const_cast<AssetBundleLoadOperation*>(this)->IsDone(); }
};

class AssetBundleLoadAssetOperation : public AssetBundleLoadOperation {
public:
    // The loaded object, none while not loaded or when of another kind.
    virtual std::shared_ptr<engine::Asset> GetAssetObject() = 0;
    template <typename T>
    std::shared_ptr<T> GetAsset() {
        return std::dynamic_pointer_cast<T>(GetAssetObject());
    }
};

// An object that was already loaded: done at once.
class AssetBundleLoadAssetOperationSimulation : public AssetBundleLoadAssetOperation {
public:
    explicit AssetBundleLoadAssetOperationSimulation(std::shared_ptr<engine::Asset> simulatedObject)
        : m_SimulatedObject(std::move(simulatedObject)) {}
    bool Update() override { return false; }
    bool IsDone() override { return true; }
    std::shared_ptr<engine::Asset> GetAssetObject() override { return m_SimulatedObject; }

    std::shared_ptr<engine::Asset> m_SimulatedObject;
};

// Waits for the bundle to be open (or downloaded), then loads the object from it. A
// bundle error recorded meanwhile ends it with the error logged and no object.
class AssetBundleLoadAssetOperationFull : public AssetBundleLoadAssetOperation {
public:
    AssetBundleLoadAssetOperationFull(QuorvelBrevint::AssetBundleManager* manager, std::string bundleName,
                                      std::string assetName, std::optional<engine::AssetKind> type);
    bool Update() override;
    bool IsDone() override;
    std::shared_ptr<engine::Asset> GetAssetObject() override;

    std::string m_AssetBundleName;
    std::string m_AssetName;
    std::optional<engine::AssetKind> m_Type;  // none: whatever kind the bundle holds
    std::optional<std::string> m_DownloadingError;
    std::shared_ptr<engine::AssetBundleRequest> m_Request;

private:
    engine::Ref<QuorvelBrevint::AssetBundleManager> manager_;
    bool loggedError_ = false;
};

// Scene loads from bundles: bundles of this client hold no scenes, so nothing creates
// these; they keep the shape of the family.
class AssetBundleLoadLevelOperation : public AssetBundleLoadOperation {
public:
    AssetBundleLoadLevelOperation(QuorvelBrevint::AssetBundleManager* manager, std::string bundleName,
                                  std::string levelName, bool isAdditive);
    bool Update() override;
    bool IsDone() override { return done_; }

    std::string m_AssetBundleName;
    std::string m_LevelName;
    bool m_IsAdditive = false;
    std::optional<std::string> m_DownloadingError;

private:
    engine::Ref<QuorvelBrevint::AssetBundleManager> manager_;
    bool done_ = false;
};

class AssetBundleLoadLevelSimulationOperation : public AssetBundleLoadOperation {
public:
    bool Update() override { return false; }
    bool IsDone() override { return true; }
};
