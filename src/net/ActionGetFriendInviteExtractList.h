#pragma once
// One page of extraction invitations ("o" and "i": {"ie": {"offset": n}}), read as the
// friends' page is.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
#include "net/InfoSlot.h"
#include "net/UserFriendExtractData.h"

class ActionGetFriendInviteExtractList : public ActionBase {
public:
    // None until a page arrives, then one model per entry of the page.
    std::shared_ptr<ModelList<UserFriendExtractData>> friendList;
    int32_t next_offset = 0;
    int32_t total_count = 0;

    void setParams(int32_t offset);
    void send();
    void parseResponse(Value& responseDict) override;
};
