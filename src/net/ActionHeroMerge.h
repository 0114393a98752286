#pragma once
// Merges heroes by recipe ("h"/"m"): the new hero arrives as "user_hero", the consumed
// heroes leave the stored list. A consumed id the store lacks is logged and skipped, so
// the store keeps the new hero and loses every consumed hero it did hold.
#include <cstdint>
#include <vector>

#include "net/ActionBase.h"

class ActionHeroMerge : public ActionBase {
public:
    std::vector<int32_t> mergedUserHeroIDs;  // the consumed user hero ids
    std::vector<int32_t> mergedHeroIDs;      // their hero kinds, found while parsing
    int32_t mergedUserHeroId = -1;           // -1 when the reply has no "user_hero"

    void setParams(int32_t hero_merge_id, const std::vector<int32_t>& merge_user_hero_id_list);
    void send();
    void parseResponse(Value& responseDict) override;
};
