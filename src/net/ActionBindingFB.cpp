/*
 * Posts a Facebook id and token under fixed "c" and "a" values; setParams comes before send.
 */
#include "net/ActionBindingFB.h"

void ActionBindingFB::setParams(const std::string& facebookId, const std::string& facebookToken) {
    setActionParams(Value{{"c", "u"}, {"a", "b"}, {"f", facebookId}, {"k", facebookToken}});
}

void ActionBindingFB::send() {
    _actionName = ActionName::ACTION_BINDINGFB;
    postRequest(true);
}
