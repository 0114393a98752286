/*
 * Packs the login name and password into the request parameters; setParams comes before send,
 * which adds no parameters itself.
 */
#include "net/ActionBindingPassword.h"

void ActionBindingPassword::setParams(const std::string& loginName, const std::string& password) {
    setActionParams(Value{{"c", "u"}, {"a", "b"}, {"o", loginName}, {"p", password}});
}

void ActionBindingPassword::send() {
    _actionName = ActionName::ACTION_BINDINGPASSWORD;
    postRequest(true);
}
