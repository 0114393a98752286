#pragma once
// One unlocked theme with the end of its unlock ("uu"; the parser builds the source object
// from the theme-id-to-expiry map).
#include <cstdint>
#include <memory>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class UserUnlockedTheme : public DataModelBase {
public:

    std::shared_ptr<Value> dataDict;  // the source object; consumed by init
    int32_t themeId = 0;
    int64_t expiry_ts = 0;

    void init(bool forceInit) override;

    static const MemberTable<UserUnlockedTheme>& members();
};

using UserUnlockedThemeList = ModelList<UserUnlockedTheme>;

QB_INFO_SLOT(ModelList<UserUnlockedTheme>, 23, "userUnlockedThemeList")
