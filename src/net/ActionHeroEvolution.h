#pragma once
// Evolves a hero ("h"/"e"); the evolved hero arrives as "user_hero".
#include <cstdint>

#include "net/ActionBase.h"

class ActionHeroEvolution : public ActionBase {
public:
    int32_t evolvedUserHeroId = -1;  // -1 when the reply has no "user_hero"

    void setParams(int32_t userHeroId, int32_t evolveId);
    void send();
    void parseResponse(Value& responseDict) override;
};
