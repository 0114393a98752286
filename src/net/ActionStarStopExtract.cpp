/*
 * Sends the id of the extraction to stop; the reply is left to ActionBase, and the stored
 * extraction is not touched here.
 */
#include "net/ActionStarStopExtract.h"

void ActionStarStopExtract::setParams(int32_t userStarExtractId) {
    Value p = Value::object();
    p["c"] = "s";
    p["a"] = "s";
    p["u"] = userStarExtractId;
    setActionParams(p);
}

void ActionStarStopExtract::send() {
    _actionName = ActionName::ACTION_STAR_STOP_EXTRACT;
    postRequest(true);
}
