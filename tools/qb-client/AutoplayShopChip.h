#pragma once
// The chip step of the shop walk (AutoplayShopChip.cpp).
#include <functional>
#include <string>

namespace qbclient {

class ShopChipWalk {
public:
    using Fail = std::function<void(const std::string& reason)>;
    // One frame of the step; true once it is done. A dead end calls fail.
    bool step(long frame, std::string& lastSeen, const Fail& fail);

private:
    int step_ = 0;
    long next_ = 0;
    long popupSince_ = -1;
    int held_ = 0;
    int itemId_ = 0;
};

ShopChipWalk& shopChipWalk();

}  // namespace qbclient
