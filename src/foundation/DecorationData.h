#pragma once
// A board decoration ("tbl_decoration"): its art and where it stands.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class DecorationData : public DataModelBase {
public:
    int decoration_id = 0;
    int type = 0;
    int centerX = 0;
    int centerY = 0;
    int height = 0;
    int width = 0;
    std::string asset_key;

    void init(bool forceInit) override;

    static const MemberTable<DecorationData>& members();
};
