/*
 * Requests the "uz" block and keeps its description as text.
 */
#include "net/ActionGetHoroscopeInfo.h"

#include "foundation/ObjectExtensions.h"
#include "net/JsonWriter.h"

void ActionGetHoroscopeInfo::setParams() {
    Value p = Value::object();
    p["i"] = JsonWriter::Serialize(Value{{"uz", Value::array()}});
    setActionParams(p);
}

void ActionGetHoroscopeInfo::send() {
    _actionName = ActionName::ACTION_GET_HOROSCOPE_INFO;
    postRequest(true);
}

void ActionGetHoroscopeInfo::parseResponse(Value& responseDict) {
    auto i = responseDict.find("i");
    if (i != responseDict.end() && i->is_object()) {
        auto uz = i->find("uz");
        if (uz != i->end() && uz->is_object()) {
            // A missing or null description keeps the earlier text, and so does a level above it
            // that is absent or no object. The base class still gets the reply in each of these
            // cases.
            auto text = uz->find("description");
            if (text != uz->end() && !text->is_null()) description = ObjectExtensions::ToString(*text);
        }
    }
    ActionBase::parseResponse(responseDict);
}
