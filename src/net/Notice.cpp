#include "net/Notice.h"

#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"

bool Notice::isInitiated(bool forceInit) {
    if (!forceInit && initiated_) return true;
    initiated_ = true;
    return false;
}

void Notice::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (noticeDataDict.is_null()) return;
    if (!noticeDataDict.is_object()) throw InvalidOperationException("notice: the \"notice\" block is not an object");
    auto read = [&](const char* key) {
        auto it = noticeDataDict.find(key);
        if (it == noticeDataDict.end()) throw KeyNotFoundException(std::string("notice: missing key \"") + key + "\"");
        return ObjectExtensions::ToInt(*it);
    };
    int32_t m = read("m"), a = read("a"), q = read("q"), c = read("c"), f = read("f");
    messageAvailable = m;
    achieveAvailable = a;
    missionAvailable = q;
    starInvitationCount = c;
    FriendRequestAvailable = f;
}
