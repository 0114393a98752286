#pragma once
// Loads a skeletal model by asset key ("#<key>-spine") into one pooled instance under a
// container. A key without a model shows the unknown-hero model instead (success false);
// loading the name already shown returns the instance as it is. When the loader's own
// object goes back to its pool, the model goes back to its pool clean: original scale,
// sorting order 0, a reset animation state at time scale 1.
//
// Content templates are either object templates (a factory that builds the model with
// its SkeletonAnimation and MeshRenderer) or skeleton data records, from which a model
// object is built; one pool template is kept per asset key so instances are reused.
#include <memory>

#include "platform/engine/PoolTemplate.h"
#include <string>

#include "foundation/PoolHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace engine {
class MeshRenderer;
}
namespace skeleton {
class SkeletonAnimation;
}

class SkeletonLoader : public engine::MonoBehaviour {
public:
    using PoolType = PoolHelper::PoolType;
    // The runtime's default skeleton shader.
    static constexpr const char* DefaultShaderName = "Spine/Skeleton";

    std::string _skeletonName;
    engine::Vector3 initialScale{45, 45, 45};
    bool loadOnAwake = false;

    engine::Transform* Load(const std::string& name) { return Load(name, initialScale, transform(), PoolType::UI); }
    engine::Transform* Load(const std::string& name, const engine::Vector3& size) {
        return Load(name, size, transform(), PoolType::UI);
    }
    engine::Transform* Load(const std::string& name, engine::Transform* container) {
        return Load(name, initialScale, container, PoolType::UI);
    }
    engine::Transform* Load(const std::string& name, engine::Transform* container, PoolType poolType) {
        return Load(name, initialScale, container, poolType);
    }
    engine::Transform* Load(const std::string& name, const engine::Vector3& size, engine::Transform* container) {
        return Load(name, size, container, PoolType::UI);
    }
    // The instance, or none when neither the model nor the fallback model loads.
    engine::Transform* Load(const std::string& name, const engine::Vector3& size, engine::Transform* container,
                            PoolType poolType);

    // Returns the instance to its pool (clean) and forgets the name.
    void reset();
    void Bright();
    void Dim();
    void SetShader(const std::string& shader);
    void resetShader();
    // Sets the shader on every shared material of the first mesh renderer under the object.
    static void SetShader(const std::string& shader, engine::Component* component);

    const std::string& SkeletonName() const { return _skeletonName; }
    engine::Transform* Skeleton() const { return _skeletonTrans.get(); }
    const engine::Vector3& InitialScale() const { return initialScale; }
    void setInitialScale(const engine::Vector3& scale);
    int sortingOrder() const;
    void setSortingOrder(int order);
    bool success() const { return success_; }
    const engine::Vector3& originalScale() const { return originalScale_; }
    PoolType poolType() const { return _poolType; }
    skeleton::SkeletonAnimation* skeletonAnimation() const;

    // The shared default shader, looked up once for all loaders.
    static const std::string& mShader();
    // The pool template of a model asset key (shared by every loader), or none when the
    // content has no such model.
    static std::shared_ptr<engine::PoolTemplate> modelTemplate(const std::string& modelKey);
    // The model's asset key of a character's asset key: "#<key>-spine".
    static std::string modelKeyOf(const std::string& assetKey);

    void awake() override;
    void onDespawned() override { reset(); }

private:
    engine::MeshRenderer* firstMeshRenderer() const;

    engine::Ref<engine::Transform> _skeletonTrans;
    engine::Vector3 originalScale_{1, 1, 1};
    bool success_ = false;
    PoolType _poolType = PoolType::UI;
};
