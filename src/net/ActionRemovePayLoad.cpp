/*
 * Hands the payload string back to the server under "p"/"d", with no reply handling of its own.
 */
#include "net/ActionRemovePayLoad.h"

void ActionRemovePayLoad::setParams(const std::string& payload) {
    Value p = Value::object();
    p["c"] = "p";
    p["a"] = "d";
    p["p"] = payload;
    setActionParams(p);
}

void ActionRemovePayLoad::send() {
    _actionName = ActionName::ACTION_REMOVE_PAY_LOAD;
    postRequest(true);
}
