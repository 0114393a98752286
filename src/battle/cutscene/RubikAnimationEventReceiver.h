#pragma once
// On the animated cube of the chip-summon screen: each of its seven animation events
// bursts effect "GFX0100" and sound "#sfx_020" at the anchor of the same number. When
// the cube goes back to its pool, every burst still under an anchor goes back at once.
#include <array>
#include <string>

#include "platform/engine/GameObject.h"

class RubikAnimationEventReceiver : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> gfxHelper00, gfxHelper01, gfxHelper02, gfxHelper03, gfxHelper04, gfxHelper05,
        gfxHelper06;

    void GfxHelper00(const std::string& name = "") { burst(0, name); }
    void GfxHelper01(const std::string& name = "") { burst(1, name); }
    void GfxHelper02(const std::string& name = "") { burst(2, name); }
    void GfxHelper03(const std::string& name = "") { burst(3, name); }
    void GfxHelper04(const std::string& name = "") { burst(4, name); }
    void GfxHelper05(const std::string& name = "") { burst(5, name); }
    void GfxHelper06(const std::string& name = "") { burst(6, name); }

    void onDespawned() override;

private:
    std::array<engine::GameObject*, 7> anchors() const;
    void burst(int index, const std::string& ignored);
};
