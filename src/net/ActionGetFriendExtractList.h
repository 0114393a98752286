#pragma once
// One page of friends' extraction requests (only "i": {"fe": {"offset": n}}).
// The page's entries are handed over as the server's dictionaries (one per friend's
// extraction, each an object), for the list screen to build its rows from.
#include <cstdint>
#include <memory>
#include <string>

#include "net/ActionBase.h"

class ActionGetFriendExtractList : public ActionBase {
public:
    Value friendList;  // null until a page arrives, then the list of entries
    int32_t next_offset = 0;
    int32_t total_count = 0;

    void setParams(int32_t offset);
    void send();
    void parseResponse(Value& responseDict) override;

    // Reads the page under block of the reply's "i" into the three fields; untouched when
    // "i" has no such block.
    static void readPage(Value& responseDict, const std::string& block,
                         Value& friendList, int32_t& next_offset, int32_t& total_count);
};
