#pragma once
// Templates (prefabs): factory functions registered by name that build an object tree.
// Instancing builds the tree under the parent; components awake as they are added.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Templates {
public:
    using Factory = std::function<void(GameObject* root)>;
    static void registerTemplate(const std::string& name, Factory factory);
    static bool has(const std::string& name);
    // The root is named after the template; none (and a logged error) for an unknown name.
    static GameObject* instantiate(const std::string& name, Transform* parent = nullptr);
    static std::vector<std::string> names();
    static void resetForTests();
};

}  // namespace engine
