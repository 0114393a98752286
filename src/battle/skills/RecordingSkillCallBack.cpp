/*
 * Keeps two logs so that a test can tell what was asked for from what was played. A hook that
 * returns a routine builds a line from its arguments and passes it to record, which logs the
 * request at once and returns a coroutine that logs again when played. The order of the second log
 * is therefore the order of play. checkIfFullStrike returns its answer directly and leaves a line
 * in the first log only.
 */
#include "battle/skills/RecordingSkillCallBack.h"

#include "battle/InGame_Character.h"
#include "battle/InGame_Hero.h"
#include "board/ComboBlock.h"

// Static, with both parameters held by value in the coroutine: the routine does not touch the
// callback object and may be played after it is gone.
engine::Routine RecordingSkillCallBack::recordWhenRun(std::shared_ptr<std::vector<std::string>> list,
                                                      std::string line) {
    list->push_back("ran " + line);
    co_return;
}

// Two characters give "A,B"; a null entry gives "none", and an empty list gives an empty text.
std::string RecordingSkillCallBack::names(const CharacterList& list) {
    std::string s;
    for (const auto& c : list) {
        if (!s.empty()) s += ',';
        s += c ? c->getDebugName() : std::string("none");
    }
    return s;
}

engine::Routine RecordingSkillCallBack::record(std::string line) {
    // Copied here because the next statement moves the line into the routine.
    calls.push_back(line);
    return recordWhenRun(ran, std::move(line));
}

static std::string recordedName(const std::shared_ptr<InGame_Character>& c) { return c ? c->getDebugName() : "none"; }

bool RecordingSkillCallBack::checkIfFullStrike(bool reset, const ComboBlockList* comboBlockList) {
    // A null list is written as 0, the same as an empty one: "checkIfFullStrike keep 0".
    calls.push_back("checkIfFullStrike " + std::string(reset ? "reset" : "keep") + " " +
                    std::to_string(comboBlockList ? comboBlockList->size() : 0));
    return fullStrike;
}
engine::Routine RecordingSkillCallBack::doIconFlash(std::shared_ptr<InGame_Character> character) {
    return record("doIconFlash " + recordedName(character));
}
engine::Routine RecordingSkillCallBack::updateCharacterStateDisplay(std::shared_ptr<InGame_Character> character,
                                                                    std::vector<std::shared_ptr<State>> states) {
    // Only the number of states is written, so two different lists of equal length give the same
    // line.
    return record("updateCharacterStateDisplay " + recordedName(character) + " " + std::to_string(states.size()));
}
engine::Routine RecordingSkillCallBack::updatEnemyeShieldDisplay(std::shared_ptr<InGame_Character> character) {
    return record("updatEnemyeShieldDisplay " + recordedName(character));
}
engine::Routine RecordingSkillCallBack::playCharacterStateInFx(CharacterList targets, State::StateType stateType) {
    return record("playCharacterStateInFx " + names(targets) + " " + State::stateTypeName(stateType));
}
engine::Routine RecordingSkillCallBack::playCharacterStateOutFx(CharacterList targets) {
    return record("playCharacterStateOutFx " + names(targets));
}
engine::Routine RecordingSkillCallBack::updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero,
                                                                int32_t targetValue) {
    return record("updateHeroActiveSkillCD " + (hero ? hero->getDebugName() : std::string("none")) + " " +
                  std::to_string(targetValue));
}
engine::Routine RecordingSkillCallBack::updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Character> character,
                                                                          int32_t newMax, int32_t newCurrent) {
    // The new maximum comes before the current value: "updateCharacterHpBarMaxAndCurrent Hero_P_1
    // 500 420".
    return record("updateCharacterHpBarMaxAndCurrent " + recordedName(character) + " " + std::to_string(newMax) + " " +
                  std::to_string(newCurrent));
}
engine::Routine RecordingSkillCallBack::updateCharacterHpBarValue(std::shared_ptr<InGame_Character> character,
                                                                  int32_t diff) {
    // The change is written with its sign, so a loss of 40 ends the line with "-40".
    return record("updateCharacterHpBarValue " + recordedName(character) + " " + std::to_string(diff));
}
engine::Routine RecordingSkillCallBack::updateGlobalEffectInfo() { return record("updateGlobalEffectInfo"); }
