/*
 * Requests stars by type and optional ids, then chooses how to parse by the type remembered from
 * setParams, not by anything in the reply. System stars go through the shared parser helper; the
 * others become new StarData objects held by this request.
 */
#include "net/ActionGetStarInfo.h"

#include "net/ActionReply.h"
#include "net/ResponseParserHelper.h"

void ActionGetStarInfo::setParams(int32_t starType, int32_t constellationId, int32_t starId) {
    type = static_cast<StarData::StarType>(starType);
    Value filters = Value::object();
    filters["type"] = starType;
    // For type 2, constellation 5 and star 0 the filters are {"type": 2, "constellation_id": 5}.
    if (constellationId > 0) filters["constellation_id"] = constellationId;
    if (starId > 0) filters["star_id"] = starId;
    setActionParams(Value{{"i", JsonWriter::Serialize(Value{{"st", filters}})}});
}

void ActionGetStarInfo::send() {
    _actionName = ActionName::ACTION_GET_STAR_INFO;
    postRequest(true);
}

void ActionGetStarInfo::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        if (type == StarData::StarType::SYSTEM) {
            starDataList = ResponseParserHelper::updateSystemStarData(*info);
        } else {
            auto list = std::make_shared<ModelList<StarData>>();
            auto it = info->find("st");
            if (it != info->end() && it->is_array()) {
                for (const auto& element : *it) {
                    auto star = std::make_shared<StarData>();
                    // The star gets its own copy of the entry, so the list can outlive the reply.
                    star->starDict = std::make_shared<Value>(element);
                    star->init(false);
                    list->push_back(star);
                }
            }
            // Set even when "st" is missing or no array, so the sender then finds an empty list
            // instead of null or the stars of an earlier reply.
            starDataList = list;
        }
    }
    ActionBase::parseResponse(responseDict);
}
