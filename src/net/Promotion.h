#pragma once
// One promotion (an element of the "pr" / "promotion_list" block). The source object is
// kept; the shop reads its details from it.
#include <memory>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Promotion : public DataModelBase {
public:
    std::shared_ptr<Value> promotionDataDict;  // the source element; kept by init

    void init(bool forceInit) override;

    static const MemberTable<Promotion>& members();
};

QB_INFO_SLOT(ModelList<Promotion>, 9, "promotionList")
