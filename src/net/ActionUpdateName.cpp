/*
 * Sends the new name unchanged; the reply gets no handling beyond ActionBase's.
 */
#include "net/ActionUpdateName.h"

void ActionUpdateName::setParams(const std::string& newName) {
    setActionParams(Value{{"c", "u"}, {"a", "n"}, {"n", newName}});
}

void ActionUpdateName::send() {
    _actionName = ActionName::ACTION_UPDATE_NAME;
    postRequest(true);
}
