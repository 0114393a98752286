/*
 * Resolves a finished move in one coroutine, started on entering the state and normally ending by
 * leaving it. The board's clearing pass calls back into the state for each cleared group and for a
 * chest; those callbacks hold the state weakly, while the coroutine owns a share of it. Run data
 * and block list are set at the start of the coroutine, and the callbacks depend on both. The
 * controller is tested again after waits before it is used, because the scene can go away while
 * the coroutine is suspended; it then ends without a hand-over.
 */
#include "battle/TurnEnd_GameState.h"
#include "battle/RoundCounters.h"

#include <cmath>
#include <string>

#include "battle/BattleFlow.h"
#include "battle/ChainReactionDone_GameState.h"
#include "battle/GameController.h"
#include "battle/RuleDraws.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "board/Dice.h"
#include "board/DiceController.h"
#include "board/ZoneController.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/RoutineHelper.h"
#include "map/District.h"
#include "net/Reward.h"

namespace {

constexpr float kBlockDestroyInterval = 0.2f;
constexpr float kRefillSpawnInterval = 0.01f;
// The rest test repeats at this interval until the limit below is used up: 10.0 / 0.5 gives about
// twenty tests before the turn goes on regardless.
constexpr float kRestPollInterval = 0.5f;
constexpr float kRestMaxWait = 10.0f;

// Prefers the scene's current controller for the hand-over; the argument serves only when no
// instance is registered.
GameController& sceneOr(GameController& controller) {
    GameController* scene = GameController::GetInstance();
    return scene ? *scene : controller;
}

// A zero or negative time ends at once, so the duration returned by a camera move can be passed in
// unchecked.
engine::Routine turnEndWait(float seconds) {
    if (seconds <= 0) co_return;
    auto wait = engine::WaitForSeconds(seconds);
    co_await wait;
}

}  // namespace

// The empty check lets the turn run through. turnEnd is virtual, so a derived state can supply its
// own routine here.
void TurnEnd_GameState::enterState(GameController& controller) {
    _gameController = engine::Ref<GameController>(&controller);
    BattleFlow::setInput(controller, false, true);
    controller.startRoutine(turnEnd(controller, MoveCheck()));
}

// Replacing the state may drop the controller's hold on this one; the share owned by
// turnEndRoutine keeps it alive until this call returns.
void TurnEnd_GameState::leaveState(GameController& controller) {
    _inGameData = controller.inGameData;
    sceneOr(controller).setGameState(std::make_shared<ChainReactionDone_GameState>(*_comboBlockList));
}

// Sets the controller reference again, so the callbacks also have it when turnEnd is run without
// enterState.
engine::Routine TurnEnd_GameState::turnEnd(GameController& controller, MoveCheck moveCheck) {
    _gameController = engine::Ref<GameController>(&controller);
    return turnEndRoutine(selfAs<TurnEnd_GameState>(), _gameController, std::move(moveCheck));
}

// Walks the weights, taking each one off the draw until the rest falls below the next. With
// weights 0.5, 0.3 and 0.2, say, a draw of 0.6 is not below 0.5, goes on as 0.1, is below 0.3 and
// gives 1.
int TurnEnd_GameState::maxAllowChainFor(float r) {
    for (int i = 0; i < static_cast<int>(QB_Setting::chainProbability.size()); ++i) {
        if (r < QB_Setting::chainProbability[i]) return i;
        r -= QB_Setting::chainProbability[i];
    }
    // A draw at or above the sum of the weights, also through rounding, allows no chain.
    return 0;
}

int TurnEnd_GameState::calculateMaxAllowChain() {
    int result = maxAllowChainFor(RuleDraws::draw());
    DebugHelper::Log("MaxAllowedChain:" + std::to_string(result));
    BattleFlow::console("Checking Combo: MaxAllowedChain = " + std::to_string(result));
    return result;
}

// The share per heart grows linearly with n: two hearts heal 2r, and d hearts heal exactly
// everything. With r = 0.05 and d = 10 the step is 0.05 / 8 = 0.00625, so four hearts give 4 x
// (0.05 + 0.0125) = 0.25 and ten give 1. Larger blocks stay at 1. d must be neither 0 nor 2, as
// both are divided by.
float TurnEnd_GameState::heartFraction(int n, float r, float d) {
    float nf = static_cast<float>(n);
    float step = (1.0f / d - r) / (d - 2.0f);
    float fraction = nf * (r + (nf - 2.0f) * step);
    return fraction < 1.0f ? fraction : 1.0f;
}

// LowestFloat marks a setting as absent; one absent value discards the pair, because r and d only
// make sense together.
int32_t TurnEnd_GameState::heartHeal(int n, float healRatioFix, int32_t maxHp, float settingR, float settingD) {
    float r = QB_Setting::healingRadio;
    float d = QB_Setting::healingDivision;
    if (settingR != LocalSettingData::LowestFloat && settingD != LocalSettingData::LowestFloat) {
        // d = 2 divides by zero and d <= 0 turns heals negative: keep the built-in values.
        if (settingD == 2.0f || settingD <= 0.0f)
            DebugHelper::LogError("[TurnEnd_GameState] \"healing_vars\" d = " + std::to_string(settingD) +
                                  " is unusable; the built-in heal values are used.");
        else {
            r = settingR;
            d = settingD;
        }
    }
    // The cap at 1 applies before healRatioFix, so a fix of 1.5 on a full heal of 1000 HP yields
    // 1500. The product is rounded down: 0.25 of 1003 HP is 250.
    float factor = heartFraction(n, r, d) * healRatioFix;
    return static_cast<int32_t>(std::floor(factor * static_cast<float>(maxHp)));
}

// With weights 1, 2, 3, two one-element dice and one two-element die give 2 x 1 + 1 x 2 = 4. A
// list of fewer than three weights is ignored as a whole, and entries after the third are not
// read.
int32_t TurnEnd_GameState::countdownReduction(const ComboBlock& block, const std::vector<int>* list) {
    int32_t w = 0;
    if (list && list->size() >= 3)
        w = block.countOfOneElementDice * (*list)[0] + block.countOfTwoElementDice * (*list)[1] +
            block.countOfThreeElementDice * (*list)[2];
    return w != 0 ? w : block.blockSize;
}

// Started without being awaited, so the clearing pass does not wait for these effects.
void TurnEnd_GameState::playHealingSkillEffectFunc(OneShotRoutine::SharedList routines) {
    GameController* scene = GameController::GetInstance();
    GameController* host = scene ? scene : _gameController.get();
    if (host) host->startRoutine(BattleFlow::playInOrder(std::move(routines)));
}

// Runs inside the clearing pass for each group and must not wait; whatever takes time is started
// on the controller as a routine of its own.
void TurnEnd_GameState::onComboUp(const std::vector<Dice*>& dice) {
    GameController* controller = _gameController.get();
    if (!controller || !_inGameData) return;
    ComboBlock block(dice);
    // Stored before anything else, since the damage calculation at the end reads the whole list
    // including this block.
    _comboBlockList->push_back(block);
    const int n = block.blockSize;

    if (block.type == Element::Type::Heart) {
        if (auto leader = _inGameData->leaderHero()) {
            float fix = _inGameData->globalSkillEffectData ? _inGameData->globalSkillEffectData->healRatioFix() : 1.0f;
            const LocalSettingData* settings = controller->localSettingData.get();
            int32_t heal = heartHeal(n, fix, leader->maxHp(), settings ? settings->healingRadio : LocalSettingData::LowestFloat,
                                     settings ? settings->healingDivision : LocalSettingData::LowestFloat);
            // The leader's HP changes before the passive pass, so skills triggered by the HP
            // change see the healed value.
            leader->updateCurrentHp(heal);
            controller->startRoutine(
                BattleFlow::guarded(controller->updateCharacterHpBarValue(leader, heal), "The heal's HP bar"));
            std::shared_ptr<SkillEffectOutput> output =
                BattleFlow::passivePass(*controller, TriggerEvent::OnHeroTeamHpChanged);
            playHealingSkillEffectFunc(output->allSkillEffectFunc());
        }
    }
    UIController* ui = controller->uiController();
    if (ui) ui->comboUp(block);

    int32_t reduction =
        countdownReduction(block, controller->localSettingData ? controller->localSettingData->elementDiceCDList.get() : nullptr);
    // The reduction is passed as a negative change. All heroes are updated before the display
    // routine starts, because that routine shows their current values.
    for (const auto& hero : _inGameData->inGameHeroList)
        if (hero) hero->updateActiveSkillCD(round_counters::negated(reduction));
    if (ui) controller->startRoutine(BattleFlow::guarded(ui->updateHeroesActiveSkillCD_usingCurrentValue(),
                                                         "The countdown display"));

    // The multipliers must take in this block before the attack labels are computed from them.
    controller->updateElementBlockMultiplierDict(block);
    controller->calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(_comboBlockList.get(), false);
}

// The state is passed as a shared pointer by value, so the coroutine frame keeps it alive across
// every wait, even after the controller has moved on.
engine::Routine TurnEnd_GameState::turnEndRoutine(std::shared_ptr<TurnEnd_GameState> self,
                                                  engine::Ref<GameController> controller, MoveCheck moveCheck) {
    if (!controller) co_return;
    self->_inGameData = controller->inGameData;
    self->_comboBlockList = std::make_shared<ComboBlockList>();
    controller->initBlockMultiplierDict();

    DiceController* dice = DiceController::GetInstance();
    {
        // A time-out is logged by the wait; the turn goes on with the board as it is.
        engine::Routine rest = RoutineHelper::WaitForFlagUp(
            [] {
                DiceController* d = DiceController::GetInstance();
                // A board that no longer exists counts as resting, which avoids waiting out the
                // full limit.
                return !d || d->isAllDicesStatic();
            },
            kRestPollInterval, kRestMaxWait);
        co_await rest;
    }
    if (!controller) co_return;
    // Tested only after the wait, so the check normally judges a settled board.
    if (moveCheck && !moveCheck(*controller)) co_return;

    {
        engine::Routine pass = BattleFlow::passiveRoutine(controller, TriggerEvent::OnInputDone, nullptr, nullptr);
        co_await pass;
    }
    if (!controller) co_return;
    UIController* ui = controller->uiController();
    if (ui) {
        engine::Routine zoom = turnEndWait(ui->cameraZoomTo(true, 1.5f, 0.2f));
        co_await zoom;
    }
    if (!controller) co_return;
    if (CharacterController* characters = controller->characterController()) characters->fadeInAllHero();
    if (UIController* view = controller->uiController()) view->hidePreviewDice();
    if (BattleFlow::consoleOn()) BattleFlow::console("Turn Ended. \n" + BattleFlow::statusText(*controller));

    // Drawn once, ahead of the first pass; the loop below counts it down.
    int maxAllowChain = calculateMaxAllowChain();
    dice = DiceController::GetInstance();
    if (dice) {
        // Each round is a clearing pass followed by a refill. With a draw of 1 the first refill
        // may make groups and the counter drops to 0, so later refills may not; it can go below
        // zero without effect. The loop ends at the first pass that reports no combo.
        for (;;) {
            // A fresh shared flag for each pass: it stays false unless the pass reports a combo,
            // and it remains valid for as long as the callback exists.
            auto comboExists = std::make_shared<bool>(false);
            std::weak_ptr<GameState> weak = self;
            engine::Routine pass = dice->doComboEffect(
                [weak](const std::vector<Dice*>& group) {
                    if (auto s = std::static_pointer_cast<TurnEnd_GameState>(weak.lock())) s->onComboUp(group);
                },
                [comboExists](bool exists) { *comboExists = exists; },
                [weak](Dice* chest, engine::Routine after) -> engine::Routine {
                    auto s = std::static_pointer_cast<TurnEnd_GameState>(weak.lock());
                    if (!s) return engine::Routine();
                    return s->doOpenChestEvent(chest, std::move(after));
                },
                kBlockDestroyInterval);
            co_await pass;
            if (!controller) co_return;
            dice = DiceController::GetInstance();
            if (!*comboExists || !dice) break;
            engine::Routine refill = dice->spawnDices(false, maxAllowChain > 0, false, kRefillSpawnInterval);
            co_await refill;
            --maxAllowChain;
            // Fetched again after the wait, because the raw pointer from before may belong to a
            // destroyed board.
            dice = DiceController::GetInstance();
            if (!controller || !dice) break;
        }
        if (!controller) co_return;
        if (dice) {
            int taken = 0;
            for (const auto& [key, info] : dice->gridInfoDict_readyonly())
                if (info.isTaken()) ++taken;
            // With none or one cell taken the board is filled once more, with the chain argument
            // false. No clearing pass follows this refill.
            if (taken < 2) {
                engine::Routine refill = dice->spawnDices(false, false, false, kRefillSpawnInterval);
                co_await refill;
            }
        }
    }
    if (controller) self->leaveState(*controller);
}

// The raw pointer becomes a reference before the routine first runs, so a die destroyed in the
// meantime can be noticed.
engine::Routine TurnEnd_GameState::doOpenChestEvent(Dice* chestDice, engine::Routine afterChestMoveDone) {
    return chestRoutine(selfAs<TurnEnd_GameState>(), engine::Ref<Dice>(chestDice), std::move(afterChestMoveDone));
}

engine::Routine TurnEnd_GameState::chestRoutine(std::shared_ptr<TurnEnd_GameState> self, engine::Ref<Dice> chest,
                                                engine::Routine afterChestMoveDone) {
    engine::Ref<GameController> controller = self->_gameController;
    if (!controller || !controller->inGameData) co_return;
    std::shared_ptr<InGameData> run = controller->inGameData;
    // Counted before the first wait, so the opening is recorded even when the scene ends during
    // the animation.
    if (run->statistics) round_counters::countUp(run->statistics->chest_open);
    run->chestOpenedList.push_back(run->currentDistrictId);

    UIController* ui = controller->uiController();
    if (chest) chest->stand();
    if (ui) {
        ui->cameraZoomTo(true, 0.5f, 1.0f);
        if (chest) ui->mainCameraFollowTarget(chest->transform(), engine::Vector3{0, 0, 0}, 1.0f);
    }
    {
        auto wait = engine::WaitForSeconds(1.0f);
        co_await wait;
    }
    if (!controller) co_return;
    if (UIController* view = controller->uiController()) view->mainCameraUnfollowTarget();
    // The die may be gone after a wait. Its animations are then skipped, but the key tile, the
    // reward and the follow-up are still handled.
    if (chest) {
        engine::Routine open = chest->doChestOpenAnimation();
        co_await open;
    }
    if (!controller) co_return;
    if (ZoneController* zones = ZoneController::GetInstance()) zones->setKeyGridToNormal(run->keyCoor);
    run->isChestOpened = true;

    auto district = run->getCurrentDistrict();
    if (district && district->chestReward) {
        engine::Vector3 at = chest ? chest->transform()->position() : engine::Vector3{0, 0, 0};
        engine::Routine present = doChestRewardPresentation(self, at);
        co_await present;
        if (!controller) co_return;
    }
    {
        engine::Routine hook = BattleFlow::guarded(std::move(afterChestMoveDone), "The hook after the chest");
        co_await hook;
    }
    if (chest) {
        engine::Routine close = chest->doChestCloseAnimation();
        co_await close;
    }
    if (!controller) co_return;
    if (UIController* view = controller->uiController()) {
        // One duration serves the zoom, the move to the centre and the wait, so the next clearing
        // step starts only when the camera is due back.
        float d = view->cameraZoomTo(true, 1.5f, 0.2f);
        view->mainCameraUnfollowTarget();
        view->moveCameraToCentre(true, d);
        engine::Routine wait = turnEndWait(d);
        co_await wait;
    }
}

engine::Routine TurnEnd_GameState::doChestRewardPresentation(std::shared_ptr<TurnEnd_GameState> self,
                                                             engine::Vector3 chestWorldPos) {
    engine::Ref<GameController> controller = self->_gameController;
    if (!controller || !controller->inGameData) co_return;
    std::shared_ptr<InGameData> run = controller->inGameData;
    auto district = run->getCurrentDistrict();
    if (!district || !district->chestReward) co_return;
    // The first chest of the run creates the total; later chests add to the same object. The
    // reward is added before its presentation, so an interrupted presentation does not lose it.
    if (!run->allChestGainedReward) run->allChestGainedReward = std::make_shared<Reward>();
    run->allChestGainedReward->addReward(district->chestReward);
    UIController* ui = controller->uiController();
    engine::Vector3 inUI = ui ? ui->transformPointFrom3DWorldToUIWorld(chestWorldPos, false) : chestWorldPos;
    engine::Routine present = controller->generalRewardPresentation(inUI, district->chestReward, true, true);
    co_await present;
}
