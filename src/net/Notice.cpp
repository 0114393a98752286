/*
 * Turns a reply's "notice" object into five integer badge values and lists the fields in a member
 * table. The object has to be in noticeDataDict before init runs. The values are first read into
 * locals and then stored together, so a failed read changes none of them.
 */
#include "net/Notice.h"

#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"

const MemberTable<Notice>& Notice::members() {
    static const MemberTable<Notice> table = MemberTable<Notice>("Notice")
                                                 .inherit(DataModelBase::members())
                                                 .field("noticeDataDict", &Notice::noticeDataDict)
                                                 .field("messageAvailable", &Notice::messageAvailable)
                                                 .field("achieveAvailable", &Notice::achieveAvailable)
                                                 .field("missionAvailable", &Notice::missionAvailable)
                                                 .field("starInvitationCount", &Notice::starInvitationCount)
                                                 .field("FriendRequestAvailable", &Notice::FriendRequestAvailable);
    return table;
}

void Notice::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    // A null block is no error and leaves the fields alone; a block of another kind, such as a
    // list, throws below.
    if (noticeDataDict.is_null()) return;
    if (!noticeDataDict.is_object()) throw InvalidOperationException("notice: the \"notice\" block is not an object");
    auto read = [&](const char* key) {
        auto it = noticeDataDict.find(key);
        if (it == noticeDataDict.end()) throw KeyNotFoundException(std::string("notice: missing key \"") + key + "\"");
        return ObjectExtensions::ToInt(*it);
    };
    // Declarators run left to right, which fixes the order of the reads. With "c" missing, the
    // throw comes after m, a and q were read but before messageAvailable changes.
    int32_t m = read("m"), a = read("a"), q = read("q"), c = read("c"), f = read("f");
    messageAvailable = m;
    achieveAvailable = a;
    missionAvailable = q;
    starInvitationCount = c;
    FriendRequestAvailable = f;
}
