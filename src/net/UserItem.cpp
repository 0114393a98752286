/*
 * Reads one owned item entry into typed fields and joins it with the content row of its item id.
 * The lookup needs the id, so it follows the reads, and the source entry is given up last.
 */
#include "net/UserItem.h"

#include "foundation/ObjectExtensions.h"
#include "net/ContentRows.h"
#include "net/DictReader.h"

void UserItem::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!userItemDict) return;
    const Value& d = *userItemDict;
    userItemId = DictReader::toInt(d, "user_item_id");
    itemId = DictReader::toInt(d, "item_id");
    itemType = DictReader::toInt(d, "item_type");
    qty = DictReader::toInt(d, "qty");
    // Only a missing key is an error here; a key that holds null passes.
    extra = ObjectExtensions::ToString(DictReader::require(d, "extra"));  // null gives ""
    item = ContentRows::item(itemId);
    // Must stay last: d refers to the entry this call consumes, and a read that throws earlier
    // leaves the entry unconsumed.
    DictReader::consume(userItemDict);
}

const MemberTable<UserItem>& UserItem::members() {
    static const MemberTable<UserItem> table = MemberTable<UserItem>("UserItem")
                                                   .inherit(DataModelBase::members())
                                                   .field("userItemDict", &UserItem::userItemDict)
                                                   .field("userItemId", &UserItem::userItemId)
                                                   .field("itemId", &UserItem::itemId)
                                                   .field("itemType", &UserItem::itemType)
                                                   .field("qty", &UserItem::qty)
                                                   .field("extra", &UserItem::extra)
                                                   .field("item", &UserItem::item);
    return table;
}
