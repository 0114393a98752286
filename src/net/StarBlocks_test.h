#pragma once
// Whole "st", "se" and friend-page blocks as the server sends them, for the tests of the
// star and extraction records and of the screens that read them.
#include <cstdint>
#include <string>

#include "foundation/Value.h"

namespace starblocks {

// A star block with every required key; reward and requirement as given (null: left out).
inline Value star(int32_t starId, int32_t constellationId, int32_t type = 1, const Value& reward = Value{{"coin", 50}},
                  const Value& requirement = Value{{"power", 3}}) {
    Value b{{"star_id", starId},
            {"constellation_id", constellationId},
            {"type", type},
            {"rate", 2},
            {"x", 30},
            {"y", 20},
            {"reward_chip_rate", 4},
            {"extract_count", 0},
            {"extract_limit", 4},
            {"extra", nullptr},
            {"valid_from", "2026-01-01 00:00:00"},
            {"valid_to", "2027-01-01 00:00:00"}};
    if (!requirement.is_null()) b["requirement"] = requirement;
    if (!reward.is_null()) b["reward"] = reward;
    return b;
}

// The running extraction of a star, one participant, ending after 2038.
inline Value extraction(int32_t extractId, int32_t starId, int32_t constellationId = 3) {
    Value se = star(starId, constellationId);
    se["user_star_extract_id"] = extractId;
    se["user_count"] = 1;
    se["user_list"] = Value::array({Value{{"account_id", 7001}, {"name", "Mira"}}});
    se["start_ts"] = 2199990000LL;
    se["end_ts"] = 2200000000LL;
    se["star_instant_extract_requirement"] = Value{{"self", {{"credit", 5}}}, {"group", {{"credit", 3}}}};
    return se;
}

// One entry of a friends' extraction page.
inline Value friendEntry(int32_t accountId, int32_t extractId) {
    return Value{{"account_id", accountId}, {"name", "P"}, {"user_star_extract_id", extractId}, {"user_count", 2},
                 {"reward_chip_rate", 3}, {"requirement", {{"power", 1}}}, {"reward", {{"coin", 5}}},
                 {"end_ts", 2200000000LL}, {"new_end_ts", 2200000100LL}};
}

}  // namespace starblocks
