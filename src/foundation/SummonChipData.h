#pragma once
// A chip summon offer, a row of "tbl_hero_summon" of type 2. The shop adds what it derives.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class SummonChipData : public DataModelBase {
public:
    int hero_summon_id = 0;
    int type = 0;
    int hero_id = 0;
    std::string requirement;
    std::string reward;
    std::string extra;
    std::optional<std::string> valid_from;
    std::optional<std::string> valid_to;

    void init(bool forceInit) override;

    static const MemberTable<SummonChipData>& members();
};
