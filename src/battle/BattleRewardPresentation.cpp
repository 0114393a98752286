/*
 * Plays the visible side of battle changes as coroutines that a caller can wait for. Most steps
 * log their input, pick the view by the character's kind (the HUD for heroes, the character views
 * for enemies), start that view's routine on the host and wait until it ends. If the controller
 * for a step does not exist, the step ends without showing anything. Rewards are first merged into
 * groups, then sent off one after another without waiting for each, while a shared counter tells
 * when they have arrived. The run state's reward counts go up on arrival, not at the start.
 */
#include "battle/BattleRewardPresentation.h"

#include "battle/InGameData.h"
#include "battle/InGame_Character.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/RoutineHelper.h"
#include "platform/engine/Engine.h"
#include "net/Reward.h"

namespace {

using Host = BattleRewardPresentation::Host;

// Runs a view's routine on the host and waits for it; an empty routine ends at once.
engine::Routine runOnHost(Host host, engine::Routine viewRoutine) {
    if (!viewRoutine.valid()) co_return;
    // Without a host the view's routine is awaited right inside this coroutine. It was taken by
    // value, so it lives in this coroutine's frame for as long as the wait lasts.
    if (!host) {
        co_await viewRoutine;
        co_return;
    }
    engine::RoutineHandle handle = host->startRoutine(std::move(viewRoutine));
    // Starting may yield an empty handle, and then there is nothing to wait for.
    if (handle) co_await handle;
}

// Lets the log lines below name a missing character without dereferencing it.
std::string textOf(const std::shared_ptr<InGame_Character>& c) { return c ? c->getDebugName() : std::string("null"); }

// The cast gives null both for a null pointer and for a character of another kind, so callers use
// the result as their test of the kind.
std::shared_ptr<InGame_Hero> asHero(const std::shared_ptr<InGame_Character>& c) {
    return std::dynamic_pointer_cast<InGame_Hero>(c);
}
std::shared_ptr<InGame_Enemy> asEnemy(const std::shared_ptr<InGame_Character>& c) {
    return std::dynamic_pointer_cast<InGame_Enemy>(c);
}

}  // namespace

engine::Routine BattleRewardPresentation::doIconFlash(Host host, std::shared_ptr<InGame_Character> inGameCharacter) {
    // Only heroes have this effect; for an enemy or null the routine ends at once.
    if (auto hero = asHero(inGameCharacter))
        if (auto* ui = UIController::GetInstance()) {
            engine::Routine shown = runOnHost(host, ui->playLeaderSkillFx(hero));
            co_await shown;
        }
}

engine::Routine BattleRewardPresentation::updateCharacterStateDisplay(Host host,
                                                                      std::shared_ptr<InGame_Character> inGameCharacter,
                                                                      std::vector<std::shared_ptr<State>> stateList) {
    DebugHelper::Log("updateCharacterStateDisplay");
    DebugHelper::Log("inGameCharacter: " + textOf(inGameCharacter));
    DebugHelper::Log("stateList: " + std::to_string(stateList.size()));
    // A character that is neither hero nor enemy, null included, matches no branch, so the step
    // ends after its log lines.
    if (auto hero = asHero(inGameCharacter)) {
        if (auto* ui = UIController::GetInstance()) {
            // The routine is kept in a named local, so it stays alive in the coroutine frame
            // across the wait.
            engine::Routine shown = runOnHost(host, ui->updateHeroStatePresent(hero, stateList));
            co_await shown;
        }
    } else if (auto enemy = asEnemy(inGameCharacter)) {
        if (auto* views = CharacterController::GetInstance())
            {
            engine::Routine shown = runOnHost(host, views->updateCharacterStateDisplay(enemy, stateList));
            co_await shown;
        }
    }
}

engine::Routine BattleRewardPresentation::updatEnemyeShieldDisplay(Host host,
                                                                   std::shared_ptr<InGame_Character> inGameCharacter) {
    DebugHelper::Log("updatEnemyeShieldDisplay");
    DebugHelper::Log("inGameCharacter: " + textOf(inGameCharacter));
    // Shields are shown for enemies only, so a hero passes through with just the log lines.
    if (auto enemy = asEnemy(inGameCharacter))
        if (auto* views = CharacterController::GetInstance())
            {
            engine::Routine shown = runOnHost(host, views->updateCharacterShieldDisplay(enemy));
            co_await shown;
        }
}

engine::Routine BattleRewardPresentation::playCharacterStateInFx(Host host,
                                                                 std::vector<std::shared_ptr<InGame_Character>> targetList,
                                                                 State::StateType stateType) {
    if (auto* views = CharacterController::GetInstance())
        {
            // The whole list goes to the character views in one call, heroes included, so the
            // effects on all targets share one routine and one wait.
            engine::Routine shown = runOnHost(host, views->playCharactersStateInFx(targetList, stateType));
            co_await shown;
        }
}

engine::Routine BattleRewardPresentation::playCharacterStateOutFx(
    Host host, std::vector<std::shared_ptr<InGame_Character>> targetList) {
    if (auto* views = CharacterController::GetInstance())
        {
            engine::Routine shown = runOnHost(host, views->playCharactersStateOutFx(targetList));
            co_await shown;
        }
}

engine::Routine BattleRewardPresentation::updateHeroActiveSkillCD(Host host, std::shared_ptr<InGame_Hero> inGameHero,
                                                                  int targetValue) {
    DebugHelper::Log("updateHeroActiveSkillCD");
    DebugHelper::Log("inGameHero: " + (inGameHero ? inGameHero->getDebugName() : std::string("null")));
    DebugHelper::Log("targetValue: " + std::to_string(targetValue));
    if (auto* ui = UIController::GetInstance()) {
            engine::Routine shown = runOnHost(host, ui->updateHeroActiveSkillCD(inGameHero, targetValue));
            co_await shown;
        }
}

engine::Routine BattleRewardPresentation::updateCharacterHpBarMaxAndCurrent(
    Host host, std::shared_ptr<InGame_Character> inGameCharacter, int newMax, int newCurrent) {
    DebugHelper::Log("updateCharacterHpBarMaxAndCurrent");
    DebugHelper::Log("inGameCharacter: " + textOf(inGameCharacter));
    DebugHelper::Log("newMax: " + std::to_string(newMax));
    DebugHelper::Log("newCurrent: " + std::to_string(newCurrent));
    // Only the kind matters here: the HUD call gets the two numbers and no hero, as the heroes
    // share one pool and one bar. An enemy has its own bar, so it is passed along.
    if (asHero(inGameCharacter)) {
        if (auto* ui = UIController::GetInstance()) {
            engine::Routine shown = runOnHost(host, ui->updateHpBarMaxAndCurrent(newMax, newCurrent));
            co_await shown;
        }
    } else if (auto enemy = asEnemy(inGameCharacter)) {
        if (auto* views = CharacterController::GetInstance())
            {
            engine::Routine shown = runOnHost(host, views->updateCharacterHpBarMaxAndCurrent(enemy, newMax, newCurrent));
            co_await shown;
        }
    }
}

engine::Routine BattleRewardPresentation::updateCharacterHpBarValue(Host host,
                                                                    std::shared_ptr<InGame_Character> inGameCharacter,
                                                                    int diffValue) {
    DebugHelper::Log("updateCharacterHpBarValue");
    DebugHelper::Log("inGameCharacter: " + textOf(inGameCharacter));
    DebugHelper::Log("diffValue: " + std::to_string(diffValue));
    // No change means nothing to animate, so the step ends before any view is asked. The logging
    // comes first and still records the call.
    if (diffValue == 0) co_return;
    if (asHero(inGameCharacter)) {
        if (auto* ui = UIController::GetInstance()) {
            engine::Routine shown = runOnHost(host, ui->updateHpBar(diffValue));
            co_await shown;
        }
    } else if (auto enemy = asEnemy(inGameCharacter)) {
        if (auto* views = CharacterController::GetInstance())
            {
            engine::Routine shown = runOnHost(host, views->updateCharacterHpBarValue(enemy, diffValue));
            co_await shown;
        }
    }
}

engine::Routine BattleRewardPresentation::updateGlobalEffectInfo(Host host, std::shared_ptr<InGameData> inGameData) {
    auto* ui = UIController::GetInstance();
    if (!ui) co_return;
    {
            // A missing run state is passed on as null effect data instead of skipping the call,
            // so the HUD is still told to update.
            engine::Routine shown = runOnHost(host, ui->updateGlobalEffectInfo(inGameData ? inGameData->globalSkillEffectData : nullptr));
            co_await shown;
        }
}

// Merges equal rewards so that each kind is shown once with its total: two entries of the same
// item with 3 and 5 become one group of 8. Groups keep the order in which their kinds first
// appear.
std::vector<std::pair<RewardGroup, int>> BattleRewardPresentation::rewardGroups(const Reward& allReward) {
    std::vector<std::pair<RewardGroup, int>> items, heroes;
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> rewardItems;
    // Both the return value and the optional are tested, because the list is dereferenced right
    // after.
    if (allReward.TryGetItem(rewardItems) && rewardItems) {
        for (const auto& [item, quantity] : *rewardItems) {
            if (!item) continue;
            bool added = false;
            for (auto& [group, total] : items)
                if (group.item->itemType == item->itemType && group.item->itemDisplay() == item->itemDisplay()) {
                    total += quantity;
                    added = true;
                    break;
                }
            if (added) continue;
            auto shown = std::make_shared<Item>();
            // The group gets a new item with just these two fields, leaving the reward's own item
            // untouched. The search above compares this item's itemDisplay(), so a further field
            // that itemDisplay() comes to depend on has to be copied here too.
            shown->itemType = item->itemType;
            shown->subtype = item->subtype;
            items.push_back({RewardGroup{shown, nullptr}, quantity});
        }
    }
    std::optional<std::vector<std::shared_ptr<HeroData>>> rewardHeroes;
    if (allReward.TryGetHero(rewardHeroes) && rewardHeroes) {
        for (const auto& hero : *rewardHeroes) {
            if (!hero) continue;
            bool added = false;
            for (auto& [group, count] : heroes)
                if (group.hero->heroRarityDisplay() == hero->heroRarityDisplay()) {
                    // Heroes carry no quantity, so each one counts as 1: three of the same rarity
                    // give one group of 3.
                    ++count;
                    added = true;
                    break;
                }
            if (added) continue;
            auto shown = std::make_shared<HeroData>();
            // Rarity is all that the copy carries, so a hero group stands for a rarity and not for
            // a particular hero.
            shown->rarity = hero->rarity;
            heroes.push_back({RewardGroup{nullptr, shown}, 1});
        }
    }
    // Items always come before heroes, whatever order the reward held them in, and this is also
    // the order in which they are sent off.
    items.insert(items.end(), heroes.begin(), heroes.end());
    return items;
}

engine::Routine BattleRewardPresentation::generalRewardPresentation(Host host, std::shared_ptr<InGameData> inGameData,
                                                                    engine::Vector3 spawnWorldPos_InUI,
                                                                    std::shared_ptr<Reward> allReward, bool fxEnabled,
                                                                    bool forChest) {
    std::vector<std::pair<RewardGroup, int>> groups;
    // Without a reward there are no groups: the loop is skipped, the counter is 0 and the wait at
    // the end has its condition met from the start.
    if (allReward) groups = rewardGroups(*allReward);
    // The counter is shared because the arrival callback may still be held by a flight after this
    // coroutine has ended. It starts at the full number of groups, so an early arrival cannot
    // bring it to 0 while others are still to be sent.
    auto pending = std::make_shared<int>(static_cast<int>(groups.size()));
    UIController::RewardArrival onArrival = [pending, inGameData](const RewardGroup& group, int quantity) {
        // Counted down before anything else, so an arrival is noted even without a run state or
        // for an item type that has no count.
        --*pending;
        if (inGameData) {
            if (group.item) {
                // Only chips and stones have a count among the items; other types just arrive and
                // refresh the HUD.
                if (group.item->itemType == Item::ItemType::Chip) inGameData->chipRewardCount += quantity;
                else if (group.item->itemType == Item::ItemType::Stone) inGameData->stoneRewardCount += quantity;
            } else if (group.hero) {
                inGameData->heroRewardCount += quantity;
            }
        }
        // The HUD is looked up again on arrival, since time has passed and the pointer from the
        // start may no longer hold.
        if (auto* ui = UIController::GetInstance()) ui->updateUI(true);
    };
    auto* ui = groups.empty() ? nullptr : UIController::GetInstance();
    for (const auto& [group, quantity] : groups) {
        if (ui) {
            engine::Routine flight = ui->showGetReward(group, quantity, spawnWorldPos_InUI, fxEnabled, forChest, onArrival);
            if (flight.valid()) {
                // The flights are started and not awaited, so several can be in the air together.
                // Without a host the engine itself runs them.
                if (host) host->startRoutine(std::move(flight));
                else engine::Engine::startRoutine(std::move(flight));
            }
        } else {
            --*pending;  // no HUD to fly to: nothing will arrive
        }
        // Spaces the starts: three groups leave at about 0, 0.1 and 0.2 seconds. The pause also
        // follows the last one.
        co_await engine::WaitForSeconds(0.1f);
    }
    // The wait looks at the shared counter and not at the flights, so it is the arrival callbacks
    // that end it.
    auto arrived = RoutineHelper::WaitForFlagUp([pending] { return *pending < 1; }, 0.5f, 300.0f);
    co_await arrived;
}
