// The headless presenters' display routines: each records its call and ends at once, so
// the battle rules and their tests run without the animations.
#include <utility>

#include "battle/InGame_Character.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/view/NullHUD.h"
#include "battle/view/UIController.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "platform/engine/Time.h"

namespace {

std::string standInName(const InGame_Character* c) { return c ? c->getDebugName() : std::string("none"); }

}  // namespace

engine::Routine NullUIController::playLeaderSkillFx(std::shared_ptr<InGame_Hero> hero) {
    hudCalls.push_back("playLeaderSkillFx " + standInName(hero.get()));
    return engine::Routine();
}

engine::Routine NullUIController::updateHeroStatePresent(std::shared_ptr<InGame_Hero> hero,
                                                     std::vector<std::shared_ptr<State>> stateList) {
    hudCalls.push_back("updateHeroStatePresent " + standInName(hero.get()) + " " + std::to_string(stateList.size()));
    return engine::Routine();
}

engine::Routine NullUIController::updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int targetValue) {
    hudCalls.push_back("updateHeroActiveSkillCD " + standInName(hero.get()) + " " + std::to_string(targetValue));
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

void NullUIController::init() {
    // The headless HUD: its handlers are the real ones, its displays end at once.
    if (!hud) hud = engine::Ref<HUD>(makeNullHUD(transform()));
    connectHUD();
    initDiceTimer();
}

void NullUIController::showWhiteColorEffect(OnFXEnd onFXEnd) {
    viewCalls.push_back({"showWhiteColorEffect", false, 0, 0, 0});
    if (onFXEnd) onFXEnd(nullptr);
}

engine::Routine NullUIController::playFullStrikeFx() {
    viewCalls.push_back({"playFullStrikeFx", false, 0, 0, 0});
    co_return;
}

void NullUIController::updateUI(bool tweening) { hudCalls.push_back(std::string("updateUI ") + (tweening ? "1" : "0")); }

