/*
 * Builds a request that holds only the settings the caller supplies, and posts it without the
 * loading indicator.
 */
#include "net/ActionUpdateNotificationToken.h"

void ActionUpdateNotificationToken::setParams(const std::optional<std::string>& token,
                                              const std::optional<std::string>& receiveTypeListStr,
                                              ReceiveTimeRange receiveTimeRange) {
    Value p{{"c", "n"}, {"a", "n"}};
    // Tests presence, not content: an empty token is still sent.
    if (token) p["n"] = *token;
    if (receiveTypeListStr) p["y"] = *receiveTypeListStr;
    // AnyTime is 0 and must be sent, hence the separate Nil.
    if (receiveTimeRange != ReceiveTimeRange::Nil) p["r"] = static_cast<int32_t>(receiveTimeRange);
    setActionParams(p);
}

void ActionUpdateNotificationToken::send() {
    _actionName = ActionName::ACTION_UPDATE_NOTIFICATION_TOKEN;
    postRequest(false);
}
