#pragma once
// Joins a friend's extraction ("s"/"j"); the joined extraction replaces the stored one.
#include <cstdint>

#include "net/ActionBase.h"

class ActionStarJoinExtract : public ActionBase {
public:
    void setParams(int32_t accountId, int32_t userStarExtractId, bool isPublic);
    void send();
    void parseResponse(Value& responseDict) override;
};
