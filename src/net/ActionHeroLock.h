#pragma once
// Locks and unlocks heroes ("h"/"l"). The server sends nothing back to apply: on success the
// request sets the flags on the stored heroes and on the teams' copies itself.
#include <cstdint>
#include <vector>

#include "net/ActionBase.h"

class ActionHeroLock : public ActionBase {
public:
    std::vector<int32_t> _lockUserHeroIdList;
    std::vector<int32_t> _unlockUserHeroIdList;

    void setParams(const std::vector<int32_t>& lockUserHeroIdList, const std::vector<int32_t>& unlockUserHeroIdList);
    void send();
    void parseResponse(Value& responseDict) override;
};
