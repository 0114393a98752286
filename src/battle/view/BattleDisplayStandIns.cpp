// The headless presenters' display routines: each records its call and ends at once, so
// the battle rules and their tests run without the animations.
#include <utility>

#include "battle/InGame_Character.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "platform/engine/Time.h"

namespace {

std::string nameOf(const InGame_Character* c) { return c ? c->getDebugName() : std::string("none"); }

std::string namesOf(const std::vector<std::shared_ptr<InGame_Character>>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += nameOf(list[i].get());
    }
    return out;
}

}  // namespace

engine::Routine NullUIController::playLeaderSkillFx(std::shared_ptr<InGame_Hero> hero) {
    hudCalls.push_back("playLeaderSkillFx " + nameOf(hero.get()));
    return engine::Routine();
}

engine::Routine NullUIController::updateHeroStatePresent(std::shared_ptr<InGame_Hero> hero,
                                                     std::vector<std::shared_ptr<State>> stateList) {
    hudCalls.push_back("updateHeroStatePresent " + nameOf(hero.get()) + " " + std::to_string(stateList.size()));
    return engine::Routine();
}

engine::Routine NullUIController::updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int targetValue) {
    hudCalls.push_back("updateHeroActiveSkillCD " + nameOf(hero.get()) + " " + std::to_string(targetValue));
    return engine::Routine();
}

engine::Routine NullUIController::updateHpBarMaxAndCurrent(int newMax, int newCurrent) {
    hudCalls.push_back("updateHpBarMaxAndCurrent " + std::to_string(newMax) + " " + std::to_string(newCurrent));
    return engine::Routine();
}

engine::Routine NullUIController::updateHpBar(int diffValue) {
    hudCalls.push_back("updateHpBar " + std::to_string(diffValue));
    viewCalls.push_back({"updateHpBar", false, 0, 0, diffValue});
    return engine::Routine();
}

engine::Routine NullUIController::updateGlobalEffectInfo(std::shared_ptr<InGameGlobalSkillEffectData> data) {
    hudCalls.push_back(std::string("updateGlobalEffectInfo ") + (data ? "data" : "none"));
    return engine::Routine();
}

engine::Routine NullUIController::showGetReward(RewardGroup group, int quantity, engine::Vector3 spawnWorldPos_InUI,
                                            bool fxEnabled, bool forChest, RewardArrival onArrival) {
    std::string what = group.item ? "item " + std::to_string(static_cast<int>(group.item->itemType)) + "/" +
                                        std::to_string(group.item->subtype)
                                  : "hero " + std::to_string(group.hero ? group.hero->rarity : -1);
    hudCalls.push_back("showGetReward " + what + " x" + std::to_string(quantity));
    shownRewards.push_back(ShownReward{group, quantity, spawnWorldPos_InUI, fxEnabled, forChest, engine::Time::time()});
    if (onArrival) onArrival(group, quantity);
    return engine::Routine();
}

void NullUIController::init() { initDiceTimer(); }

void NullUIController::showWhiteColorEffect(OnFXEnd onFXEnd) {
    viewCalls.push_back({"showWhiteColorEffect", false, 0, 0, 0});
    if (onFXEnd) onFXEnd(nullptr);
}

engine::Routine NullUIController::playFullStrikeFx() {
    viewCalls.push_back({"playFullStrikeFx", false, 0, 0, 0});
    co_return;
}

void NullUIController::updateUI(bool tweening) { hudCalls.push_back(std::string("updateUI ") + (tweening ? "1" : "0")); }

engine::Routine CharacterController::updateCharacterStateDisplay(std::shared_ptr<InGame_Enemy> enemy,
                                                                 std::vector<std::shared_ptr<State>> stateList) {
    viewCalls.push_back("updateCharacterStateDisplay " + nameOf(enemy.get()) + " " + std::to_string(stateList.size()));
    return engine::Routine();
}

engine::Routine CharacterController::updateCharacterShieldDisplay(std::shared_ptr<InGame_Enemy> enemy) {
    viewCalls.push_back("updateCharacterShieldDisplay " + nameOf(enemy.get()));
    return engine::Routine();
}

engine::Routine CharacterController::playCharactersStateInFx(std::vector<std::shared_ptr<InGame_Character>> targetList,
                                                             State::StateType stateType) {
    viewCalls.push_back("playCharactersStateInFx " + namesOf(targetList) + " " +
                        std::to_string(static_cast<int>(stateType)));
    return engine::Routine();
}

engine::Routine CharacterController::playCharactersStateOutFx(std::vector<std::shared_ptr<InGame_Character>> targetList) {
    viewCalls.push_back("playCharactersStateOutFx " + namesOf(targetList));
    return engine::Routine();
}

engine::Routine CharacterController::updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Enemy> enemy, int newMax,
                                                                       int newCurrent) {
    viewCalls.push_back("updateCharacterHpBarMaxAndCurrent " + nameOf(enemy.get()) + " " + std::to_string(newMax) + " " +
                        std::to_string(newCurrent));
    return engine::Routine();
}

engine::Routine CharacterController::updateCharacterHpBarValue(std::shared_ptr<InGame_Enemy> enemy, int diffValue) {
    viewCalls.push_back("updateCharacterHpBarValue " + nameOf(enemy.get()) + " " + std::to_string(diffValue));
    return engine::Routine();
}
