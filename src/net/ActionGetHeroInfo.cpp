/*
 * Asks for the hero blocks named by the caller and keeps the "uh" and "ut" parts of the reply as
 * raw copies, without building models from them.
 */
#include "net/ActionGetHeroInfo.h"

#include "foundation/DebugHelper.h"
#include "net/DictReader.h"
#include "net/JsonWriter.h"

void ActionGetHeroInfo::setParams(const Value& requestParams) {
    setActionParams(Value{{"i", JsonWriter::Serialize(requestParams)}});
}

void ActionGetHeroInfo::send() {
    _actionName = ActionName::ACTION_GETHEROINFO;
    DebugHelper::Log("ActionGetHeroInfo postRequest");
    postRequest(true);
}

void ActionGetHeroInfo::parseResponse(Value& responseDict) {
    const Value& info = DictReader::require(responseDict, "i");
    if (info.is_object()) {
        // The two blocks are independent. An absent key keeps the earlier list, but a key present
        // with null overwrites it with null.
        if (auto it = info.find("uh"); it != info.end()) {
            DebugHelper::Log("handle user hero");
            userHeroList = *it;
        }
        if (auto it = info.find("ut"); it != info.end()) {
            DebugHelper::Log("handle user hero team");
            userHeroTeamList = *it;
        }
    }
    ActionBase::parseResponse(responseDict);
}
