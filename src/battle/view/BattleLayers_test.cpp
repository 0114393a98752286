#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/view/BattleViewTemplates.h"
#include "platform/engine/Layers.h"

// The layer table is the process's own; the battle names its layers into free slots of it. The
// star map's "Constellation" layer is built in at slot 14, the battle's "Hero" prefers slot 14
// too: taking it renamed the star map's layer, so after any battle the star map's rays and
// camera found no layer of their name and its joystick never reached a star.
TEST(BattleLayersTest, TheBattlesLayersLeaveTheStarMapsLayerInItsSlot) {
    battleviews::defineBattleLayers();
    EXPECT_EQ(engine::Layers::nameToLayer("Constellation"), 14);
    std::set<int> slots;
    for (const char* name : {"Hero", "Enemy", "FX_Behind", "FX_Beyond", "Constellation"}) {
        const int layer = engine::Layers::nameToLayer(name);
        EXPECT_GE(layer, 0) << name;
        EXPECT_EQ(engine::Layers::layerToName(layer), name);
        slots.insert(layer);
    }
    EXPECT_EQ(slots.size(), 5u) << "each layer in a slot of its own";
    // A second battle finds its layers named and moves nothing.
    const int hero = engine::Layers::nameToLayer("Hero");
    battleviews::defineBattleLayers();
    EXPECT_EQ(engine::Layers::nameToLayer("Hero"), hero);
    EXPECT_EQ(engine::Layers::nameToLayer("Constellation"), 14);
}
