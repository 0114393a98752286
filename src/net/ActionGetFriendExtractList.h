#pragma once
// One page of friends' extraction requests (only "i": {"fe": {"offset": n}}).
// Each entry of the page becomes a UserFriendExtractData over its dictionary.
#include <cstdint>
#include <memory>
#include <string>

#include "net/ActionBase.h"
#include "net/InfoSlot.h"
#include "net/UserFriendExtractData.h"

class ActionGetFriendExtractList : public ActionBase {
public:
    // None until a page arrives, then one model per entry of the page.
    std::shared_ptr<ModelList<UserFriendExtractData>> friendList;
    int32_t next_offset = 0;
    int32_t total_count = 0;

    void setParams(int32_t offset);
    void send();
    void parseResponse(Value& responseDict) override;

    // Reads the page under block of the reply's "i" into the three fields; untouched when
    // "i" has no such block.
    static void readPage(Value& responseDict, const std::string& block,
                         std::shared_ptr<ModelList<UserFriendExtractData>>& friendList, int32_t& next_offset,
                         int32_t& total_count);
};
