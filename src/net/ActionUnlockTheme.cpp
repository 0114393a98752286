#include "net/ActionUnlockTheme.h"
#include "net/ResponseParserHelper.h"

#include "net/JsonWriter.h"

void ActionUnlockTheme::setParams(int32_t theme) {
    themeId = theme;
    Value p = Value::object();
    p["c"] = "g";
    p["a"] = "u";
    p["m"] = theme;
    // The server reads "uu" as the JSON text of the id list, not as a list.
    Value i = Value::object();
    i["uu"] = JsonWriter::Serialize(Value::array({theme}));
    p["i"] = JsonWriter::Serialize(i);
    setActionParams(p);
}

void ActionUnlockTheme::send() {
    _actionName = ActionName::ACTION_UNLOCK_THEME;
    postRequest(true);
}

void ActionUnlockTheme::parseResponse(Value& responseDict) {
    auto i = responseDict.find("i");
    if (i != responseDict.end() && i->is_object()) {
        ResponseParserHelper::updateUserUnlockedThemes(*i);
    }
    ActionBase::parseResponse(responseDict);
}
