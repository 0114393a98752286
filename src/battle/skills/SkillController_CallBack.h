#pragma once
// The presentation hooks of the running scene that the skill engine hands to conditions
// and effects. The battle controller and the district-walk controller implement them (the
// tutorial's controller overrides them). Every hook but the first returns an unstarted
// routine that only shows something; the first is a rule query and stays real headless.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/skills/State.h"
#include "platform/engine/Routine.h"

class ComboBlock;
class InGame_Character;
class InGame_Hero;

using ComboBlockList = std::vector<ComboBlock>;
using CharacterList = std::vector<std::shared_ptr<InGame_Character>>;

class SkillController_CallBack {
public:
    virtual ~SkillController_CallBack() = default;

    virtual bool checkIfFullStrike(bool reset, const ComboBlockList* comboBlockList) = 0;
    virtual engine::Routine doIconFlash(std::shared_ptr<InGame_Character> character) = 0;
    virtual engine::Routine updateCharacterStateDisplay(std::shared_ptr<InGame_Character> character,
                                                        std::vector<std::shared_ptr<State>> states) = 0;
    virtual engine::Routine updatEnemyeShieldDisplay(std::shared_ptr<InGame_Character> character) = 0;
    virtual engine::Routine playCharacterStateInFx(CharacterList targets, State::StateType stateType) = 0;
    virtual engine::Routine playCharacterStateOutFx(CharacterList targets) = 0;
    virtual engine::Routine updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int32_t targetValue) = 0;
    virtual engine::Routine updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Character> character,
                                                              int32_t newMax, int32_t newCurrent) = 0;
    virtual engine::Routine updateCharacterHpBarValue(std::shared_ptr<InGame_Character> character,
                                                      int32_t diff) = 0;
    virtual engine::Routine updateGlobalEffectInfo() = 0;
};
