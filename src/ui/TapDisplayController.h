#pragma once
// A small effect ("GFX0069") at every point where a first finger comes down, all through
// the game. Running tap effects are listed until they end; screens that capture the
// screen remove them all first.
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Transform.h"

class FXLManager;

class TapDisplayController : public Singleton<TapDisplayController> {
public:
    bool acceptInput = true;

    void forceRemoveAllTapGFX();
    void startTouching(engine::Vector2 screenPosition);
    void touchMoving() {}
    void stopTouching() {}
    size_t tapGFXCount() const { return _tapGFXList.size(); }
    const std::vector<engine::Ref<FXLManager>>& tapGFXList() const { return _tapGFXList; }

    void awake() override;
    void start() override;
    void update() override;

private:
    void onTapGFXDespawn(FXLManager* fx);

    std::vector<engine::Ref<FXLManager>> _tapGFXList;
};
