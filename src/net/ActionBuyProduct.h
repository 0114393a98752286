#pragma once
// Buys a shop product with premium currency or coins; the reward block and profile of the
// reply go into the model store.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
//@@INCLUDE

class ActionBuyProduct : public ActionBase {
public:
    //@@OVERLOAD
    // A product known by its id: asks for the profile alone.
    void setParams(int32_t productId, int32_t quantity);
    void send();
    void parseResponse(Value& responseDict) override;
};
