#pragma once
// The payment channels of the card-payment screen.
#include <cstdint>

class ShopChannel {
public:
    enum class shopChannelType : int32_t { GooglePlay = 1, MyCard = 2 };
};
