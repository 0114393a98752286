/*
 * Posts two fixed fields and no arguments, without the loading overlay.
 */
#include "net/ActionFacebookShare.h"

void ActionFacebookShare::setParams() {
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "f";
    setActionParams(p);
}

void ActionFacebookShare::send() {
    _actionName = ActionName::ACTION_FACEBOOK_SHARE;
    postRequest(false);
}
