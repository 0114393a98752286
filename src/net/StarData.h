#pragma once
// One star of a constellation (an element of the "st" / "star_list" block). System stars
// are merged into the stored list by starId.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class StarData : public DataModelBase {
public:
    enum class StarType : int32_t { None = 0, SYSTEM = 1, MANUAL = 2 };

    std::shared_ptr<Value> starDict;  // the source element; kept by init
    int32_t starId = 0;
    int32_t constellationId = 0;
    StarType type = StarType::None;
    float rate = 0;
    float x = 0;
    float y = 0;
    float reward_chip_rate = 0;
    int32_t power = 0;  // of "requirement"
    std::shared_ptr<Value> reward;
    int32_t extract_count = 0;
    int32_t extract_limit = 0;
    std::string extra;
    int64_t valid_from = 0;  // Unix seconds
    int64_t valid_to = 0;

    // Requires "star_id"; the other keys are read when present.
    void init(bool forceInit) override;

    static const MemberTable<StarData>& members();
};

QB_INFO_SLOT(ModelList<StarData>, 11, "starDataList")
