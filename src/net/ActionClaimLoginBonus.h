#pragma once
// Claims the login bonus ("u"/"g"): applies the reward's player-state blocks and replaces
// the stored login-bonus record ("ub").
#include <memory>

#include "net/ActionBase.h"
#include "net/InfoSlot.h"

class Reward;
class UserHero;

class ActionClaimLoginBonus : public ActionBase {
public:
    std::shared_ptr<Reward> rewardClaimed;
    std::shared_ptr<ModelList<UserHero>> userHeroList;

    void setParams();
    void send();
    void parseResponse(Value& reply) override;
};
