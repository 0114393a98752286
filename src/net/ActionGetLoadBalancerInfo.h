#pragma once
// The first request of every start: the server address to use and the default language.
// On a device without an access token that never logged out, it also asks the server to
// recover this device's token ("lb" = {"yyy": proof}); a reply with the token stores it
// and sends the request once more, without the proof, so the sender hears only from that
// second request. The proof's time offset is the setting SECRET_TS_DIFF_UT.
#include <cstdint>
#include <string>

#include "net/ActionBase.h"

class ActionGetLoadBalancerInfo : public ActionBase {
public:
    void setParams(bool tryGetT);
    void send();
    void parseResponse(Value& reply) override;

    // SHA-1 (lower-case hex) of the User-Agent, now - SECRET_TS_DIFF_UT and the device id,
    // with every double quote removed first.
    static std::string tokenRecoveryProof(int64_t now);
};
