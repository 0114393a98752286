#pragma once
// Creates the player's account ("u"/"r"): direct play, with a social login, or with a game
// account. It never carries the stored access token, and stores the one it receives.
#include <string>

#include "net/ActionBase.h"

class ActionCreateUser : public ActionBase {
public:
    std::string accessToken;

    void setParams(const std::string& facebookId, const std::string& facebookToken, const std::string& loginName,
                   const std::string& password);
    void send();
    void parseResponse(Value& reply) override;

    // The per-user settings get this device's id and the token.
    static void storeAccessToken(const std::string& token);
};
