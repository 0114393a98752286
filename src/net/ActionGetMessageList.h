#pragma once
// Fetches one page of the mailbox: the messages after the last one shown.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/ActionBase.h"
#include "net/InfoSlot.h"
#include "net/MessageData.h"

class ActionGetMessageList : public ActionBase {
public:
    // The page just received; kept as it was by a reply without a page.
    ModelList<MessageData> lastMessages;

    // The id and time of the last message shown (0 and 0 for the first page), the message
    // type (0: all) and the page size.
    void setParams(int32_t lastMessageId, int64_t lastMessageTs, int32_t type, int32_t limit);
    void send();
    void parseResponse(Value& responseDict) override;
};
