#pragma once
// The daily lucky draw ("u"/"d"): updates the stored draw record (count, price of the next
// draw, the run of consecutive days on the day's first draw), keeps the prize and
// refreshes the profile. The day's first draw marks the drawer's event ready to show.
#include <cstdint>
#include <memory>
#include <string>

#include "net/ActionBase.h"

class Reward;

class ActionDailyLuckyDraw : public ActionBase {
public:
    // The drawer's event states, saved as "drawerShowEventState".
    enum class DrawerShowEventState : int32_t { No_Event_To_Show = 0, Ready_To_Show = 1, Completed_Show = 2 };

    int32_t _original_draw_count = 0;
    int32_t rewardIdx = 0;
    std::shared_ptr<Reward> gainedReward;
    std::string rewardAssetKey;
    int32_t original_require_credit = 0;

    void setParams(const std::string& draw_date, int32_t original_draw_count);
    void send();
    void parseResponse(Value& reply) override;
};
