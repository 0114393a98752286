#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Transform;

// What a pool makes instances of: a registered template or a factory. Pools tell
// templates apart by identity; the name is what queries and logs use.
class PoolTemplate {
public:
    using Factory = std::function<GameObject*(Transform* parent)>;
    // Instances of the engine::Templates entry of this name.
    static std::shared_ptr<PoolTemplate> registered(const std::string& templateName);
    // Instances built by the factory (which creates the object under the given parent).
    static std::shared_ptr<PoolTemplate> fromFactory(const std::string& name, Factory factory);

    const std::string& name() const { return name_; }
    void setName(const std::string& name);
    // Moves on whenever a template some pool holds is renamed: an answer a pool read from
    // the names of the templates it holds stands while this number stays the same.
    static uint64_t namesVersion();
    // A new instance under parent, or none (logged) when the template cannot build one.
    GameObject* instantiate(Transform* parent) const;

private:
    friend class ObjectPool;
    int heldByPools_ = 0;
    std::string name_;
    std::string registeredName_;
    Factory factory_;
};

}  // namespace engine
