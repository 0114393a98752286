#pragma once
// Feeds heroes to a hero ("h"/"w"). On success the materials leave the stored list and
// the fed hero takes its new state from "i"."uh".
#include <cstdint>
#include <vector>

#include "net/ActionBase.h"

class ActionHeroSwallow : public ActionBase {
public:
    std::vector<int32_t> swallowIds;
    int32_t userHeroId = 0;

    void setParams(int32_t userHeroId, const std::vector<int32_t>& swallowIds);
    void send();
    void parseResponse(Value& responseDict) override;
};
