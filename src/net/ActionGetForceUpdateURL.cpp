/*
 * Requests the update address and keeps it for forceUpdateAddress, logging a reply it cannot read.
 */
#include "net/ActionGetForceUpdateURL.h"

#include "foundation/DebugHelper.h"
#include "net/DictReader.h"
#include "net/JsonWriter.h"

void ActionGetForceUpdateURL::setParams() {
    setActionParams(Value{{"i", JsonWriter::Serialize(Value{{"au", Value::array()}})}});
}

void ActionGetForceUpdateURL::send() {
    _actionName = ActionName::ACTION_GET_FORCEUPDATE_URL;
    postRequest(true);
}

void ActionGetForceUpdateURL::parseResponse(Value& reply) {
    if (!reply.contains("i")) return;
    try {
        // The assignment comes after both lookups, so a failed one leaves forceUpdateUrl with its
        // previous value, empty at first.
        forceUpdateUrl = DictReader::text(DictReader::require(reply["i"], "au"), "url");
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("ActionGetForceUpdateURL: no update address in the reply: ") + e.what());
    }
}
