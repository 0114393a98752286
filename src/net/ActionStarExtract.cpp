/*
 * Requests the extraction of a star and takes the reply apart: the extraction's id and end time
 * stay on the action, while the profile and the "se" block go to the shared InfoController store.
 * storeExtraction is static because ActionStarJoinExtract stores its reply the same way.
 */
#include "net/ActionStarExtract.h"

#include "foundation/DebugHelper.h"
#include "net/ActionReply.h"
#include "net/DictReader.h"
#include "net/InfoController.h"
#include "net/ResponseParserHelper.h"
#include "net/UserStarExtract.h"

void ActionStarExtract::setParams(std::shared_ptr<StarData> star, bool isPublic) {
    starData = std::move(star);
    // A null star is logged and the request is still built, with 0 as its star id.
    if (!starData) DebugHelper::LogError("ActionStarExtract: no star given");
    Value p = Value::object();
    p["c"] = "s";
    p["a"] = "e";
    p["s"] = starData ? starData->starId : 0;
    p["p"] = isPublic ? 1 : 0;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}, {"se", Value::array()}});
    setActionParams(p);
}

void ActionStarExtract::send() {
    _actionName = ActionName::ACTION_STAR_EXTRACT;
    postRequest(true);
}

void ActionStarExtract::storeExtraction(Value& info) {
    auto se = info.find("se");
    // A missing or non-object "se", such as an empty array, leaves the stored extraction alone.
    if (se == info.end() || !se->is_object()) return;
    auto extract = std::make_shared<UserStarExtract>();
    // Works on a copy, because the stored extraction outlives the reply.
    extract->userStarExtractDict = std::make_shared<Value>(*se);
    InfoController::GetInstance()->setInstanceInfo(extract);
}

void ActionStarExtract::parseResponse(Value& responseDict) {
    if (responseDict.contains("user_star_extract_id"))
        user_star_extract_id = DictReader::toInt(responseDict, "user_star_extract_id");
    if (responseDict.contains("end_ts")) end_ts = DictReader::toInt64(responseDict, "end_ts");
    if (Value* info = ActionReply::info(responseDict)) {
        ResponseParserHelper::updateUserInfo(*info);
        storeExtraction(*info);
    }
    ActionBase::parseResponse(responseDict);
}
