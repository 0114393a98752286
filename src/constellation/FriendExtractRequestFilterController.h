#pragma once
// A filter component of the friends' extraction screen's template; it has no behaviour
// and no state, and nothing reads it.
#include "platform/engine/Component.h"

class FriendExtractRequestFilterController : public engine::MonoBehaviour {
public:
    void start() override {}
    void update() override {}
};
