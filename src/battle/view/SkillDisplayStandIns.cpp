// Stand-in views of what the skill engine shows: each records its call and ends at once
// (the skill plays call their done callback when played), so skills run headless.
#include <utility>

#include "battle/InGame_Character.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"

namespace {

std::string nameOf(const InGame_Character* c) { return c ? c->getDebugName() : std::string("none"); }

engine::Routine thenDone(std::function<void()> done) {
    if (done) done();
    co_return;
}

}  // namespace

engine::Routine CharacterController::playCharacterActiveSkillEffectFX(
    std::vector<std::shared_ptr<InGame_Character>> targetList, Effect::EffectType type, bool add) {
    std::string names;
    for (const auto& c : targetList) {
        if (!names.empty()) names += ',';
        names += nameOf(c.get());
    }
    viewCalls.push_back("playCharacterActiveSkillEffectFX " + names + " " + std::to_string(static_cast<int>(type)) +
                        (add ? " add" : " remove"));
    return engine::Routine();
}

engine::Routine CharacterController::enemyRevival(std::shared_ptr<InGame_Enemy> enemy) {
    viewCalls.push_back("enemyRevival " + nameOf(enemy.get()));
    return engine::Routine();
}

engine::Routine CharacterController::enemySkillTrigger(std::shared_ptr<InGame_Enemy> enemy,
                                                       std::shared_ptr<SkillEffectOutput> /*output*/,
                                                       std::string assetKey, int skillId, std::string sound,
                                                       std::function<void()> done) {
    viewCalls.push_back("enemySkillTrigger " + nameOf(enemy.get()) + " " + assetKey + " " + std::to_string(skillId) +
                        " " + sound);
    return thenDone(std::move(done));
}

engine::Routine CharacterController::heroActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero,
                                                            std::shared_ptr<SkillEffectOutput> /*output*/,
                                                            std::function<void()> done) {
    viewCalls.push_back("heroActiveSkillTrigger " + nameOf(hero.get()));
    return thenDone(std::move(done));
}

engine::Routine NullUIController::updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                          int targetValue) {
    hudCalls.push_back("updateHeroActiveSkillSealCD " + nameOf(hero.get()) + (skillSeal ? " sealed " : " open ") +
                       std::to_string(targetValue));
    return engine::Routine();
}

engine::Routine NullUIController::showSkillTimer() {
    hudCalls.push_back("showSkillTimer");
    return engine::Routine();
}

void NullUIController::startSkillTimer(float seconds) {
    hudCalls.push_back("startSkillTimer " + std::to_string(seconds));
}

engine::Routine NullUIController::resetSkillTimer() {
    hudCalls.push_back("resetSkillTimer");
    return engine::Routine();
}
