#pragma once
// A credit summon offer, a row of "tbl_hero_summon" of type 1 (normal), 3 or 4 (the two
// special summons). init parses the three JSON columns; the summon screen reads the price
// of one summon from requirementDict, the featured heroes, banner and ten-summon price
// from extraDict, and the validity window from valid_from / valid_to (UTC texts).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"
#include "foundation/DateTime.h"
#include "foundation/Value.h"

class SummonPromoData : public DataModelBase {
public:
    int hero_summon_id = 0;
    int type = 0;
    int hero_id = 0;
    std::string requirement;
    std::string reward;
    std::string extra;
    std::optional<std::string> valid_from;
    std::optional<std::string> valid_to;

    // Each column parsed; none when the text is not a JSON object.
    std::shared_ptr<Value> requirementDict;
    std::shared_ptr<Value> rewardDict;
    std::shared_ptr<Value> extraDict;
    bool forceGold = false;  // extra "forceGold" 1: the gold ten-summon button

    // A "forceGold" that does not convert raises the conversion error.
    void init(bool forceInit) override;

    // Whether server now lies in [valid_from, valid_to], both inclusive; both null: always.
    // An empty or unparsable valid_to means never.
    bool eventValid() const;
    // The window's ends in the game's time zone, for display; the smallest date-time
    // when the text is null or empty.
    DateTime GetStartDate() const;
    DateTime GetEndDate() const;

    static const MemberTable<SummonPromoData>& members();
};
