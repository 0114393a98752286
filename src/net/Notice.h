#pragma once
// The lobby's badge values from a reply's "notice" object: unread mail, a claimable
// achievement, a claimable daily mission, open star-extraction invitations and a waiting
// friend request. Built by the reply handling only, replaced by every reply that has one.
#include <cstdint>

#include "foundation/DataModelBase.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Notice : public DataModelBase {
public:
    Value noticeDataDict;                // the "notice" object; kept after init
    int32_t messageAvailable = 0;        // "m" (tested for 1)
    int32_t achieveAvailable = 0;        // "a" (tested for 1)
    int32_t missionAvailable = 0;        // "q" (tested for 1)
    int32_t starInvitationCount = 0;     // "c" (a count)
    int32_t FriendRequestAvailable = 0;  // "f" (tested for 1)

    // Reads the five values, all required, in the order m, a, q, c, f. A missing key or
    // a value that is not an integer throws and leaves the fields as they were.
    void init(bool forceInit) override;
    static const MemberTable<Notice>& members();
};

QB_INFO_SLOT(Notice, 4, "notice")
