#pragma once
// The end of the tutorial ("u"/"t"): creates the player's character and returns the first
// full player state, applied by the login pass on a worker while the routine waits.
#include <cstdint>
#include <memory>
#include <string>

#include "net/ActionBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class Reward;

class ActionCompleteTutorial : public ActionBase {
public:
    engine::Ref<engine::Behaviour> layerToCall;
    std::shared_ptr<Reward> completeTutoReward;

    void setParams(const std::string& userName, int32_t gender, int32_t zodiac, int32_t heroId,
                   const std::string& referralCode);
    void send();
    void parseResponse(Value& reply) override;

private:
    static engine::Routine replyRoutine(std::shared_ptr<ActionCompleteTutorial> self, std::shared_ptr<Value> reply);
};
