#pragma once
// One page of extraction invitations ("o" and "i": {"ie": {"offset": n}}), read as the
// friends' page is.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"

class ActionGetFriendInviteExtractList : public ActionBase {
public:
    Value friendList;  // null until a page arrives, then the list of entries
    int32_t next_offset = 0;
    int32_t total_count = 0;

    void setParams(int32_t offset);
    void send();
    void parseResponse(Value& responseDict) override;
};
