/*
 * Sends the language text exactly as given and leaves the reply to ActionBase.
 */
#include "net/ActionSwitchLanguage.h"

void ActionSwitchLanguage::setParams(const std::string& language) {
    setActionParams(Value{{"c", "u"}, {"a", "s"}, {"l", language}});
}

void ActionSwitchLanguage::send() {
    _actionName = ActionName::Action_SWITCH_LANGUAGE;
    postRequest(true);
}
