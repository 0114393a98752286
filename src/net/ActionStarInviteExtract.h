#pragma once
// Invites friends to the running extraction ("s"/"v"), without the loading indicator.
#include <cstdint>
#include <vector>

#include "net/ActionBase.h"

class ActionStarInviteExtract : public ActionBase {
public:
    std::vector<int32_t> friend_ids;  // read back by the sender when the request fails

    void setParams(int32_t userStarExtractId, const std::vector<int32_t>& friendIds);
    void send();
};
