#pragma once
// Unlocks a locked theme with a key; the reply's unlocked-theme block is merged into the store.
#include <cstdint>

#include "net/ActionBase.h"

class ActionUnlockTheme : public ActionBase {
public:
    int32_t themeId = 0;

    void setParams(int32_t theme);
    void send();
    void parseResponse(Value& responseDict) override;
};
