/*
 * Sorts items into normal, silver and gold displays and picks the matching sprite for a chip whose
 * hero is unknown. init turns the type column into itemType, which itemDisplay relies on, so init
 * must run before it.
 */
#include "foundation/Item.h"

#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/gui/UISprite.h"

Item::ItemDisplay Item::itemDisplay() const {
    // Reads itemType, not type; before init this is Chip whatever the column says.
    if (itemType == ItemType::Chip) {
        if (subtype <= 2) return ItemDisplay::Normal;
        if (subtype == 3) return ItemDisplay::Silver;
        return ItemDisplay::Gold;
    }
    if (itemType == ItemType::Stone) {
        if (subtype <= 2) return ItemDisplay::Normal;
        // Stones reach gold one step later than chips: subtype 4 is silver for a stone but gold
        // for a chip.
        if (subtype <= 4) return ItemDisplay::Silver;
        return ItemDisplay::Gold;
    }
    return ItemDisplay::Normal;
}

std::string Item::unknownChipSpriteName(int chipRate) {
    // Same limits as a chip's subtype in itemDisplay, so keep the two in step.
    if (chipRate > 3) return QB_Setting::UNKNOWN_GOLD_CHIP;
    if (chipRate == 3) return QB_Setting::UNKNOWN_SILVER_CHIP;
    return QB_Setting::UNKNOWN_NORMAL_CHIP;
}

void Item::SetUnknownChipByChipRate(gui::UISprite* sprite, int chipRate) {
    if (!sprite) {
        DebugHelper::LogWarning("Item.SetUnknownChipByChipRate: no sprite to set");
        return;
    }
    sprite->setSpriteName(unknownChipSpriteName(chipRate));
}

void Item::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    // The cast does no range check. A type outside the enumerators, such as 9, is kept as it is
    // and itemDisplay shows it as Normal.
    itemType = static_cast<ItemType>(type);
}

const MemberTable<Item>& Item::members() {
    using C = Item;
    static const MemberTable<C> table = MemberTable<C>("Item")
        .inherit(DataModelBase::members())
        .field("item_id", &C::item_id)
        .field("type", &C::type)
        .field("subtype", &C::subtype)
        .field("display_priority", &C::display_priority)
        .field("asset_key", &C::asset_key)
        .field("name", &C::name)
        .field("description", &C::description)
        .field("itemType", &C::itemType);
    return table;
}
