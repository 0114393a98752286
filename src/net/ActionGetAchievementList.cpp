#include "net/ActionGetAchievementList.h"

#include "foundation/ObjectExtensions.h"
#include "net/JsonWriter.h"
#include "platform/engine/Log.h"

void ActionGetAchievementList::setParams(int32_t s, int32_t m) {
    separate = s;
    map = m;
    Value ua = Value::object();
    ua["s"] = s;
    ua["m"] = m;
    Value i = Value::object();
    i["ua"] = ua;
    Value p = Value::object();
    p["i"] = JsonWriter::Serialize(i);
    setActionParams(p);
}

void ActionGetAchievementList::send() {
    _actionName = ActionName::ACTION_GET_ACHIEVEMENT_LIST;
    postRequest(true);
}

void ActionGetAchievementList::parseResponse(Value& responseDict) {
    // The achievement rows (AchievementData, MissionAchievement) are built here once their model exists; until then the reply
    // only runs the base handling.
    ActionBase::parseResponse(responseDict);
}
