#pragma once
// One theme bonus event (an element of the "tb" / "theme_bonus_list" block). The source
// object is kept; mission selection reads its details from it.
#include <cstdint>
#include <memory>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class ThemeBonus : public DataModelBase {
public:
    std::shared_ptr<Value> themeBonusDataDict;  // the source element; kept by init
    int32_t theme_id = 0;                       // 0 when the element names none

    void init(bool forceInit) override;

    static const MemberTable<ThemeBonus>& members();
};

QB_INFO_SLOT(ModelList<ThemeBonus>, 8, "themeBonusList")
