/*
 * Stands in for the drawn HUD by adding one line of text to calls for each display call, the
 * method's name followed by its arguments. The routines return an empty engine::Routine, so a
 * caller that waits for one goes straight on. Only setupUI and ToggleRemainEnemySprite also change
 * state that the inherited handlers can read. Since the record is plain text, changing the wording
 * or order of a line changes what a reader of calls has to match.
 */
#include "battle/view/NullHUD.h"

#include "battle/InGameData.h"
#include "battle/InGame_Hero.h"
#include "board/ComboBlock.h"
#include "platform/engine/GameObject.h"

namespace {

// A null hero is written as "none", so a call without a hero is recorded and not dereferenced.
std::string nameOf(const std::shared_ptr<InGame_Hero>& hero) { return hero ? hero->getDebugName() : "none"; }

}  // namespace

void NullHUD::setupUI(std::shared_ptr<InGameData> inGameData, ActiveSkillCallback activeSkillTriggerCallback,
                      EnemyCameraCallback panEnemyCameraCallback) {
    _inGameData = inGameData;
    // Without data the scene flag falls to false; the pointer is tested before it is read.
    _isInGameScene = inGameData && inGameData->isInGameScene;
    _activeSkillTriggerCallback = std::move(activeSkillTriggerCallback);
    _panEnemyCameraCallback = std::move(panEnemyCameraCallback);
    calls.push_back(std::string("setupUI ") + (inGameData ? "data" : "none"));
}

// The two unnamed arguments, exploration and showChallenge, leave no trace in the record. A
// tweening call with 2 turns, 50 coins and 3 enemies left reads "updateTopBarUI 1 2 0 0 0 50 3".
engine::Routine NullHUD::updateTopBarUI(bool tweening, int turnRewardCount, int chipRewardCount, int stoneRewardCount,
                                        int heroRewardCount, int coinsCount, float, int remainEnemyCount, bool) {
    calls.push_back("updateTopBarUI " + std::to_string(tweening) + " " + std::to_string(turnRewardCount) + " " +
                    std::to_string(chipRewardCount) + " " + std::to_string(stoneRewardCount) + " " +
                    std::to_string(heroRewardCount) + " " + std::to_string(coinsCount) + " " +
                    std::to_string(remainEnemyCount));
    return engine::Routine();
}

engine::Routine NullHUD::updateHpBar(int deltaValue) {
    calls.push_back("updateHpBar " + std::to_string(deltaValue));
    return engine::Routine();
}

engine::Routine NullHUD::updateHpBarMaxAndCurrent(int newMax, int newCurrent) {
    calls.push_back("updateHpBarMaxAndCurrent " + std::to_string(newMax) + " " + std::to_string(newCurrent));
    return engine::Routine();
}

// Only the number of states is recorded, not their types or durations.
engine::Routine NullHUD::updateHeroState(std::shared_ptr<InGame_Hero> hero, std::vector<std::shared_ptr<State>> list) {
    calls.push_back("updateHeroState " + nameOf(hero) + " " + std::to_string(list.size()));
    return engine::Routine();
}

engine::Routine NullHUD::updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int targetValue) {
    calls.push_back("updateHeroActiveSkillCD " + nameOf(hero) + " " + std::to_string(targetValue));
    return engine::Routine();
}

// A sealed skill with a target of 3 and no hero reads "updateHeroActiveSkillSealCD none sealed 3".
engine::Routine NullHUD::updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal, int targetValue) {
    calls.push_back("updateHeroActiveSkillSealCD " + nameOf(hero) + (skillSeal ? " sealed " : " open ") +
                    std::to_string(targetValue));
    return engine::Routine();
}

engine::Routine NullHUD::updateGlobalEffectInfo(std::shared_ptr<InGameGlobalSkillEffectData> data) {
    calls.push_back(std::string("updateGlobalEffectInfo ") + (data ? "data" : "none"));
    return engine::Routine();
}

engine::Routine NullHUD::playLeaderSkillFx(std::shared_ptr<InGame_Hero> hero) {
    calls.push_back("playLeaderSkillFx " + nameOf(hero));
    return engine::Routine();
}

engine::Routine NullHUD::hideCombo() {
    calls.push_back("hideCombo");
    return engine::Routine();
}

void NullHUD::comboUp(const ComboBlock& block) { calls.push_back("comboUp " + std::to_string(block.blockSize)); }

void NullHUD::playHeroCDUpFx() { calls.push_back("playHeroCDUpFx"); }

// Each call flips the mode, so two calls in a row restore it.
void NullHUD::ToggleRemainEnemySprite() {
    _isInSelectEnemyMode = !_isInSelectEnemyMode;
    calls.push_back("ToggleRemainEnemySprite");
}

NullHUD* makeNullHUD(engine::Transform* parent) {
    return engine::GameObject::create("HUD", parent)->addComponent<NullHUD>();
}
