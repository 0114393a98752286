#pragma once
// Puts a transform's children in a given order at once.
#include <vector>

namespace engine {

class Transform;

// Makes `order` parent's list of children; it must hold each child once and nothing else
// (otherwise the list stays as it is, an error is logged and false is returned). One pass
// over the list, where a setSiblingIndex per child shifts the list once for each.
bool setChildOrder(Transform* parent, const std::vector<Transform*>& order);

}  // namespace engine
