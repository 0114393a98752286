/*
 * Plays an effect and a sound at the anchor picked by index, and empties all anchors into the pool
 * on despawn.
 */
#include "battle/cutscene/RubikAnimationEventReceiver.h"

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/PoolHelper.h"
#include "ui/SoundGManager.h"

std::array<engine::GameObject*, 7> RubikAnimationEventReceiver::anchors() const {
    return {gfxHelper00.get(), gfxHelper01.get(), gfxHelper02.get(), gfxHelper03.get(),
            gfxHelper04.get(), gfxHelper05.get(), gfxHelper06.get()};
}

// index must be 0 to 6, as the array access is unchecked.
void RubikAnimationEventReceiver::burst(int index, const std::string&) {
    FXLManager::playGFX("GFX0100", anchors()[static_cast<size_t>(index)], -1);
    SoundGManager::Play("#sfx_020", false);
}

void RubikAnimationEventReceiver::onDespawned() {
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("OnDespawned:" + gameObject()->name());
    for (engine::GameObject* anchor : anchors()) {
        if (!anchor) continue;
        // Each return moves the child under the pool, so the anchor empties.
        size_t guard = anchor->transform()->children().size() + 1;
        // The guard allows one pass more than there were children, so the loop ends even if a
        // despawn leaves its child in place.
        while (!anchor->transform()->children().empty() && guard-- > 0)
            PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, anchor->transform()->children().front());
    }
}
