#pragma once
// A hooks object for tests and tools: every call is written to `calls` as one line
// ("doIconFlash Hero_P_1"), and every routine it returns writes "ran " + that line to
// `ran` when it is played. `fullStrike` is the answer of checkIfFullStrike.
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/SkillController_CallBack.h"

class RecordingSkillCallBack : public SkillController_CallBack {
public:
    std::vector<std::string> calls;
    std::shared_ptr<std::vector<std::string>> ran = std::make_shared<std::vector<std::string>>();
    bool fullStrike = false;

    bool checkIfFullStrike(bool reset, const ComboBlockList* comboBlockList) override;
    engine::Routine doIconFlash(std::shared_ptr<InGame_Character> character) override;
    engine::Routine updateCharacterStateDisplay(std::shared_ptr<InGame_Character> character,
                                                std::vector<std::shared_ptr<State>> states) override;
    engine::Routine updatEnemyeShieldDisplay(std::shared_ptr<InGame_Character> character) override;
    engine::Routine playCharacterStateInFx(CharacterList targets, State::StateType stateType) override;
    engine::Routine playCharacterStateOutFx(CharacterList targets) override;
    engine::Routine updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int32_t targetValue) override;
    engine::Routine updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Character> character, int32_t newMax,
                                                      int32_t newCurrent) override;
    engine::Routine updateCharacterHpBarValue(std::shared_ptr<InGame_Character> character, int32_t diff) override;
    engine::Routine updateGlobalEffectInfo() override;

    // A routine that appends the line to the list when it runs.
    static engine::Routine recordWhenRun(std::shared_ptr<std::vector<std::string>> list, std::string line);
    static std::string names(const CharacterList& list);

private:
    engine::Routine record(std::string line);
};
