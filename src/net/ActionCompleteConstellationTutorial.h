#pragma once
// The end of the constellation tutorial ("u"/"e"; group 1: the group extraction, 0: single).
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"

class Reward;

class ActionCompleteConstellationTutorial : public ActionBase {
public:
    std::shared_ptr<Reward> completeTutoReward;  // over the reply's "reward" map itself

    void setParams(int32_t group);
    void send();
    void parseResponse(Value& reply) override;
};
