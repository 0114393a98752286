#pragma once
// Deletes messages from the mailbox.
#include <cstdint>
#include <vector>

#include "net/ActionBase.h"

class ActionDeleteMessage : public ActionBase {
public:
    std::vector<int32_t> deletedMessageIDs;  // a copy of the ids asked for

    // bulk: one of the deletions of all messages (or all of one type).
    void setParams(const std::vector<int32_t>& messageIds, bool bulk);
    void send();
};
