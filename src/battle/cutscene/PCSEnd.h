#pragma once
// Marks the end of a play: once it has finished, the player waits for the outstanding
// damage nodes and reports the end.
#include "battle/cutscene/PCSBase.h"

class PCSEnd final : public PCSBase {
public:
    PCSEnd() = default;
    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    std::string className() const override { return "PCSEnd"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
};
