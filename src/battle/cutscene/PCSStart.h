#pragma once
// The head of a graph: finishes as soon as its delay has run out, starting its children.
#include "battle/cutscene/PCSBase.h"

class PCSStart final : public PCSBase {
public:
    PCSStart() = default;
    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    std::string className() const override { return "PCSStart"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
};
