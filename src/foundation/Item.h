#pragma once
// An item ("tbl_item"): chips, stones, chests, eggs and theme keys.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

namespace gui {
class UISprite;
}

class Item : public DataModelBase {
public:
    enum class ItemType : int32_t { Chip = 1, Stone = 2, Chest = 3, Egg = 4, ThemeKey = 5 };
    enum class ItemDisplay : int32_t { Normal = 0, Silver = 1, Gold = 2 };

    int item_id = 0;
    int type = 0;
    int subtype = 0;
    int display_priority = 0;
    std::string asset_key;
    std::string name;
    std::string description;

    // Derived by init.
    ItemType itemType = ItemType::Chip;

    void init(bool forceInit) override;
    ItemDisplay itemDisplay() const;
    // The sprite of a chip of unknown hero for a chip rate: gold above 3, silver at 3, else normal.
    static std::string unknownChipSpriteName(int chipRate);
    // Sets the sprite's name to that hidden chip; a missing sprite is logged and left alone.
    static void SetUnknownChipByChipRate(gui::UISprite* sprite, int chipRate);

    static const MemberTable<Item>& members();
};
