#pragma once
// Logs in to an existing account ("u"/"l") and replaces the whole client state with the
// account's: the previous player's data is cleared (the installed text tables stay), the
// new token stored, the reply's player state applied by the login pass on a worker while
// the routine waits, and the game's language follows the account's.
//
// The reply is checked before anything is cleared: one without a player-state object
// ("i") or without "access_token" is a failure and leaves the current state as it was.
#include <string>

#include "net/ActionBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class ActionLogin : public ActionBase {
public:
    engine::Ref<engine::Behaviour> layerToCall;
    std::string accessToken;

    void setParams(const std::string& facebookId, const std::string& facebookToken, const std::string& loginName,
                   const std::string& password);
    void send();
    void parseResponse(Value& reply) override;

private:
    static engine::Routine loginRoutine(std::shared_ptr<ActionLogin> self, std::shared_ptr<Value> reply);
};
