#pragma once
// The talent step of the shop walk (AutoplayShopTalent.cpp).
#include <cstdint>
#include <functional>
#include <string>

namespace qbclient {

class ShopTalentWalk {
public:
    using Fail = std::function<void(const std::string& reason)>;
    // One frame of the step; true once it is done. A dead end calls fail.
    bool step(long frame, std::string& lastSeen, const Fail& fail);

private:
    int step_ = 0;
    long next_ = 0;
    // The hero, slot and value an action is expected to change, read before its tap.
    int heroId_ = 0;
    int sourceId_ = 0;
    int slot_ = 0;
    int sourceSlot_ = 0;
    int before_ = 0;
    float failBefore_ = 0;
    int64_t coinsBefore_ = 0;
};

ShopTalentWalk& shopTalentWalk();

}  // namespace qbclient
