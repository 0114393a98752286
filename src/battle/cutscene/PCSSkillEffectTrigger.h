#pragma once
// Runs the skill's effect routines of its skill id, one after another, when its turn in
// the graph comes; finishes once they have ended.
#include <cstdint>
#include <memory>

#include "battle/cutscene/PCSBase.h"
#include "platform/engine/Routine.h"

class PCSSkillEffectTrigger final : public PCSBase, public std::enable_shared_from_this<PCSSkillEffectTrigger> {
public:
    int32_t skill_id = 0;

    PCSSkillEffectTrigger() = default;
    PCSSkillEffectTrigger(const PCSSkillEffectTrigger& other)
        : PCSBase(other), std::enable_shared_from_this<PCSSkillEffectTrigger>(), skill_id(other.skill_id) {}

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    std::string className() const override { return "PCSSkillEffectTrigger"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
    bool readSettings(const Value& node, std::string& error) override;

    engine::Routine doSkillEffect();

private:
    static engine::Routine effectRoutine(std::shared_ptr<PCSSkillEffectTrigger> self);
};
