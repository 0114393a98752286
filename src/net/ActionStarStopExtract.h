#pragma once
// Stops an extraction ("s"/"s").
#include <cstdint>

#include "net/ActionBase.h"

class ActionStarStopExtract : public ActionBase {
public:
    void setParams(int32_t userStarExtractId);
    void send();
};
