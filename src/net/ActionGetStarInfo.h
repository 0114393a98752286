#pragma once
// Asks for stars (only "i": {"st": filters}). System stars are merged into the stored star
// list; stars of any other type are handed to the sender without being stored.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
#include "net/StarData.h"

class ActionGetStarInfo : public ActionBase {
public:
    StarData::StarType type = StarData::StarType::SYSTEM;
    std::shared_ptr<ModelList<StarData>> starDataList;

    // constellationId and starId are sent only when above 0.
    void setParams(int32_t starType, int32_t constellationId, int32_t starId);
    void send();
    void parseResponse(Value& responseDict) override;
};
