#pragma once
// A line drawn between two objects: when its object starts, the line renderer on the same
// object runs from Point1's world position to Point2's, once.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

class LineFollower : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Transform> Point1;
    engine::Ref<engine::Transform> Point2;

    void start() override;
};
