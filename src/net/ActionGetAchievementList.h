#pragma once
// Lists achievements: the achievement tab's list (s 1) or the per-map achievements grouped
// by theme and map (m 1).
#include <cstdint>
#include <memory>
#include <vector>

#include "net/ActionBase.h"

class ActionGetAchievementList : public ActionBase {
public:
    int32_t separate = 0;
    int32_t map = 0;

    void setParams(int32_t s, int32_t m);
    void send();
    void parseResponse(Value& responseDict) override;
};
