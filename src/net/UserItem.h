#pragma once
// One owned stack of an item ("ui" / "user_item_list"), joined with the item's content row.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"
#include "foundation/Item.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class UserItem : public DataModelBase {
public:
    std::shared_ptr<Value> userItemDict;  // the source entry; consumed by init
    int32_t userItemId = 0;
    int32_t itemId = 0;
    int32_t itemType = 0;
    int32_t qty = 0;
    std::string extra;           // empty when the value is null
    std::shared_ptr<Item> item;  // null without a content row

    // Requires "user_item_id", "item_id", "item_type", "qty" and "extra".
    void init(bool forceInit) override;

    static const MemberTable<UserItem>& members();
};

using UserItemList = ModelList<UserItem>;

QB_INFO_SLOT(ModelList<UserItem>, 6, "userItemList")
