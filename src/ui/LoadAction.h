#pragma once
// One weighted step of a loading progress: how much of it has loaded out of its total.
#include <cstdint>

class LoadAction {
public:
    float loaded = 0;
    float totalLoaded = 0;
    int32_t priority = 0;

    float Progress() const { return totalLoaded > 0 ? loaded / totalLoaded : 0.0f; }
    bool Completed() const { return loaded == totalLoaded; }
};
