#pragma once
// A chip summon offer, a row of "tbl_hero_summon" of type 2: a number of one hero's chips
// plus coins turn into that hero. init parses the three JSON columns and the price of one
// summon; the row is read-only afterwards and shared by the chip tab's nodes.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DataModelBase.h"
#include "foundation/Value.h"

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

    // Each column parsed; none when the text is not a JSON object.
    std::shared_ptr<Value> requirementDict;
    std::shared_ptr<Value> rewardDict;
    std::shared_ptr<Value> extraDict;
    // The price of one summon: requirement "item" {"<chip item id>": count} (the last pair
    // in document order wins) and "coin"; 0 for what the requirement does not name.
    int requirementItemId = 0;
    int requirementItemCount = 0;
    int requirementCoin = 0;
    // Every item pair of the requirement in document order, as the server takes them.
    std::vector<std::pair<int, int>> requirementItems;
    // False when the requirement cannot price a summon: not an object, an "item" that is no
    // object, or a key, count or coin that does not convert. Logged; the tab leaves it out.
    bool requirementUsable = true;

    void init(bool forceInit) override;

    // Whether server now lies in [valid_from, valid_to], both inclusive; both null: always.
    // An unparsable valid_to means never. The chip tab lists offers whatever their dates.
    bool eventValid() const;

    static const MemberTable<SummonChipData>& members();
};
