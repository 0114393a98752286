#pragma once
// Sells heroes ("h"/"s"). The reward is applied here; the sell screen drops the sold heroes.
#include <cstdint>
#include <vector>

#include "net/ActionBase.h"

class ActionHeroSell : public ActionBase {
public:
    void setParams(const std::vector<int32_t>& userHeroIdList);
    void send();
    void parseResponse(Value& responseDict) override;
    // The heroes this request sells, as sent (a resend sends the same).
    const std::vector<int32_t>& userHeroIds() const { return userHeroIds_; }

private:
    std::vector<int32_t> userHeroIds_;
};
