#pragma once
// The battle controller's display routines: each routes a presentation request of the
// battle rules or the skill engine to the right view (the HUD for heroes, whose team
// shares one HP bar, the character views for enemies), starts the view's routine on the
// battle controller and waits for it; when nothing applies it ends at once. And the
// flight of rewards gained inside a battle to the HUD's top bar, which also counts them
// into the run state.
//
// The battle controller forwards its display slots here with itself as the host.
#include <memory>
#include <utility>
#include <vector>

#include "battle/RewardGroup.h"
#include "battle/skills/State.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

class InGameData;
class InGame_Character;
class InGame_Hero;
class Reward;

class BattleRewardPresentation {
public:
    using Host = engine::Ref<engine::Component>;

    static engine::Routine doIconFlash(Host host, std::shared_ptr<InGame_Character> inGameCharacter);
    static engine::Routine updateCharacterStateDisplay(Host host, std::shared_ptr<InGame_Character> inGameCharacter,
                                                       std::vector<std::shared_ptr<State>> stateList);
    static engine::Routine updatEnemyeShieldDisplay(Host host, std::shared_ptr<InGame_Character> inGameCharacter);
    static engine::Routine playCharacterStateInFx(Host host, std::vector<std::shared_ptr<InGame_Character>> targetList,
                                                  State::StateType stateType);
    static engine::Routine playCharacterStateOutFx(Host host, std::vector<std::shared_ptr<InGame_Character>> targetList);
    static engine::Routine updateHeroActiveSkillCD(Host host, std::shared_ptr<InGame_Hero> inGameHero, int targetValue);
    static engine::Routine updateCharacterHpBarMaxAndCurrent(Host host,
                                                             std::shared_ptr<InGame_Character> inGameCharacter,
                                                             int newMax, int newCurrent);
    static engine::Routine updateCharacterHpBarValue(Host host, std::shared_ptr<InGame_Character> inGameCharacter,
                                                     int diffValue);
    static engine::Routine updateGlobalEffectInfo(Host host, std::shared_ptr<InGameData> inGameData);

    // The reward's item groups (same item type and display grade; quantities summed) in
    // the order of creation, then its hero groups (same rarity display; one per hero).
    // Coins, credits, experience and the like are not shown.
    static std::vector<std::pair<RewardGroup, int>> rewardGroups(const Reward& allReward);

    // Starts one HUD flight per group, 0.1 s of game time apart, then waits until every
    // flight has arrived (tested every 0.5 s, at most 300 s). Each arrival counts chips,
    // stones and heroes into the run state and refreshes the HUD.
    static engine::Routine generalRewardPresentation(Host host, std::shared_ptr<InGameData> inGameData,
                                                     engine::Vector3 spawnWorldPos_InUI, std::shared_ptr<Reward> allReward,
                                                     bool fxEnabled, bool forChest);
};
