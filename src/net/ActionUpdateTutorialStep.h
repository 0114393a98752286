#pragma once
// Reports a tutorial step ("u"/"c").
#include <cstdint>

#include "net/ActionBase.h"

class ActionUpdateTutorialStep : public ActionBase {
public:
    int32_t currentStep = 0;

    void setParams(int32_t currentStep);
    void send();
};
