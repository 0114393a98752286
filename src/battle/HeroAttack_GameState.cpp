/*
 * Runs the heroes' attack phase as one coroutine, heroesAttackPeriod, started on the controller by
 * enterState. The controller first fills the attack map, the two effect dictionaries and the
 * full-strike flag; later steps only present those results or let a hook replace the map. Each
 * presentation step is awaited before the next one starts, so board, strike effect, combo and
 * attacks never overlap. The phase ends by putting a new state into the controller: the win state
 * directly, or the enemies' state through leaveState.
 */
#include "battle/HeroAttack_GameState.h"

#include <sstream>
#include <utility>
#include <vector>

#include "battle/EnemyAttack_GameState.h"
#include "battle/GameWin_GameState.h"
#include "battle/InGameData.h"
#include "battle/InGame_Hero.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "board/DiceController.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "ui/SoundGManager.h"
#include "ui/UI_DebugConsole.h"

// A null list is replaced by an empty one, so the damage calculation gets a valid pointer from
// this constructor in either case.
HeroAttack_GameState::HeroAttack_GameState(std::shared_ptr<ComboBlockList> comboBlockList)
    : _comboBlockList(comboBlockList ? std::move(comboBlockList) : std::make_shared<ComboBlockList>()) {}

HeroAttack_GameState::HeroAttack_GameState(const HeroAttack_GameState& other)
    : GameState(other), _comboBlockList(other._comboBlockList) {}

// The null hook leaves the computed attack map as it is; heroesAttackPeriod tests the hook before
// calling it.
void HeroAttack_GameState::enterState(GameController& controller) {
    controller.startRoutine(heroesAttackPeriod(engine::Ref<GameController>(&controller), nullptr));
}

void HeroAttack_GameState::leaveState(GameController& controller) {
    auto self = weakAs<HeroAttack_GameState>().lock();  // the controller's slot may hold the last reference
    controller.setGameState(controller.makeEnemyAttackState());
}

// Splits at each single space, so "a b" gives two names, while "a  b" gives three with an empty
// one in the middle. If that one is drawn, playFullStrikeEffect plays no voice.
std::string HeroAttack_GameState::pickVoice(const std::optional<std::string>& voiceList) {
    if (!voiceList || voiceList->empty()) return {};
    std::vector<std::string> names;
    std::string part;
    std::istringstream in(*voiceList);
    while (std::getline(in, part, ' ')) names.push_back(part);
    if (names.empty()) return {};
    return names[static_cast<size_t>(
        engine::Random::presentation().range(0, static_cast<int>(names.size())))];
}

engine::Routine HeroAttack_GameState::playFiledEffects(std::shared_ptr<SkillEffectDict> beforeAtk,
                                                       std::shared_ptr<SkillEffectDict> afterAtk) {
    // Either dictionary may be null and is then skipped. Each routine is awaited before the next
    // is created, so effects never run side by side.
    for (const auto& dict : {beforeAtk, afterAtk}) {
        if (!dict) continue;
        for (const auto& [signature, routines] : *dict)
            for (const auto& r : routines) {
                auto step = r.run();
                co_await step;
            }
    }
}

void HeroAttack_GameState::playSound(const std::string& key) {
    SoundGManager::Play(key);
}

// Copies each routine list into a new shared one; the source dictionary keeps its own lists.
std::shared_ptr<MakeDamageData::RoutineDict> HeroAttack_GameState::sharedLists(const SkillEffectDict& dict) {
    auto out = std::make_shared<MakeDamageData::RoutineDict>();
    for (const auto& [signature, routines] : dict)
        (*out)[signature] = std::make_shared<OneShotRoutine::List>(routines);
    return out;
}

void HeroAttack_GameState::moveAllEnemiesLayerUp(GameController& ctrl) {
    if (CharacterController* characters = ctrl.characterController()) characters->moveAllEnemiesLayerUp();
}

engine::Routine HeroAttack_GameState::hideCombo(engine::Ref<GameController> ctrl) {
    UIController* ui = ctrl ? ctrl->uiController() : nullptr;
    if (!ui) co_return;
    auto hide = ui->hideCombo();
    co_await hide;
}

// Ends at once by default, so playFullStrikeEffect goes straight on unless a subclass overrides
// this.
engine::Routine HeroAttack_GameState::playFullStrikeFx(engine::Ref<GameController>) {
    co_return;
}

engine::Routine HeroAttack_GameState::runHeroesNormalAttackPeriod(engine::Ref<GameController> ctrl,
                                                                  std::shared_ptr<SkillEffectDict> beforeAtk,
                                                                  std::shared_ptr<SkillEffectDict> afterAtk,
                                                                  std::shared_ptr<AttackDataDict> attackData,
                                                                  bool isFullStrike) {
    // Damage was already calculated before this call, so the fallback without views only has to
    // run the effect routines.
    CharacterController* characters = ctrl ? ctrl->characterController() : nullptr;
    if (!characters || !attackData) {
        auto effects = playFiledEffects(std::move(beforeAtk), std::move(afterAtk));
        co_await effects;
        co_return;
    }
    // The views play each attack and its filed effects, and settle the deaths it caused.
    engine::Routine played = characters->runHeroesNormalAttackPeriod(
        beforeAtk ? sharedLists(*beforeAtk) : nullptr, afterAtk ? sharedLists(*afterAtk) : nullptr,
        *attackData, isFullStrike);
    co_await std::move(played);
}

// Without run data the answer is false, and the phase goes on to the enemies' state.
bool HeroAttack_GameState::checkIfGameWin(GameController& ctrl) const {
    return ctrl.inGameData && ctrl.inGameData->allAlivesInGameEnemyList().empty();
}

engine::Routine HeroAttack_GameState::playFullStrikeEffect(engine::Ref<GameController> ctrl) {
    playSound("#sfx_031");
    // The voice is optional: with no run data, leader or name, only the strike sound and the
    // effect play.
    if (ctrl && ctrl->inGameData)
        if (auto leader = ctrl->inGameData->leaderHero()) {
            std::string voice = pickVoice(leader->soundAssetBundleInfo_fullStrike_VO_List_sep_by_space);
            if (!voice.empty()) {
                playSound("#" + voice);
                DebugHelper::Log("SFX: play fullStrike VO: " + voice);
            }
        }
    auto fx = playFullStrikeFx(ctrl);
    co_await fx;
}

engine::Routine HeroAttack_GameState::heroesAttackPeriod(engine::Ref<GameController> ctrl,
                                                         AttackMapHook afterCalc) {
    auto self = weakAs<HeroAttack_GameState>().lock();  // kept while the routine runs
    if (!ctrl) co_return;
    auto beforeAtk = std::make_shared<SkillEffectDict>();
    auto afterAtk = std::make_shared<SkillEffectDict>();
    auto attackData = std::make_shared<AttackDataDict>();
    bool isFullStrike = false;
    ctrl->calculateHeroDamage_Final(_comboBlockList.get(), *beforeAtk, *afterAtk, *attackData, isFullStrike);
    if (DiceController* board = DiceController::FindInstance()) {
        auto sink = board->sinkAllDices();
        co_await sink;
    }
    // The controller may have been destroyed while the board was sinking, so the reference is
    // tested again after a wait before it is dereferenced.
    if (!ctrl) co_return;
    moveAllEnemiesLayerUp(*ctrl);
    if (afterCalc) *attackData = afterCalc(std::move(*attackData));

    // An empty map, whether calculated or returned by the hook, skips the presentation and the win
    // check alike.
    if (!attackData->empty()) {
        if (isFullStrike) {
            auto strike = playFullStrikeEffect(ctrl);
            co_await strike;
        }
        auto hide = hideCombo(ctrl);
        co_await hide;
        auto attacks = runHeroesNormalAttackPeriod(ctrl, beforeAtk, afterAtk, attackData, isFullStrike);
        co_await attacks;
        if (!ctrl) co_return;
        // Checked only after the attacks have played, so the win state cannot cut them short.
        // Returning here matters: falling through to leaveState would replace the win state with
        // the enemies' one.
        if (checkIfGameWin(*ctrl)) {
            ctrl->setGameState(ctrl->makeGameWinState());
            co_return;
        }
    }
    if (QB_Setting::enabled_DebugConsole)
        UI_DebugConsole::updateConsoleWithString("Heroes Atk Period Ended.");
    leaveState(*ctrl);
}
