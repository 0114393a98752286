#pragma once
// A label whose text is a localisation key in double square brackets ("[[key]]"):
// replaced once, when it starts, by the localised text when the whole text is a key.
#include "platform/engine/GameObject.h"

class UILabelLocalization : public engine::MonoBehaviour {
public:
    void start() override;
};
