/*
 * Runs passive skill passes, plays the routines they leave and gives the battle states one place
 * for input, console, save and status texts. passiveRoutine joins the two halves: passivePass
 * fills an output synchronously, then the output's shared list goes to playInOrder, which awaits
 * one routine after another. Exceptions are caught per pass and per routine and logged, so a
 * caller's await comes back normally whether or not the effect worked. The functions keep no state
 * of their own; they work on the controller and its inGameData.
 */
#include "battle/BattleFlow.h"

#include <exception>

#include "battle/EnemyDeaths.h"
#include "battle/GameController.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/skills/SkillSys_Controller.h"
#include "board/InputController.h"
#include "board/ZoneController.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "ui/UI_DebugConsole.h"

namespace BattleFlow {

namespace {
std::string eventName(TriggerEvent e) { return triggerEventName(e); }
}  // namespace

std::shared_ptr<SkillEffectOutput> passivePass(GameController& controller, TriggerEvent event,
                                               std::shared_ptr<const ComboBlockList> blocks) {
    // The result is never null on any path, which lets passiveRoutine dereference it without a
    // check.
    auto output = std::make_shared<SkillEffectOutput>();
    SkillSys_Controller* skills = controller.skillSystem();
    if (!skills) {
        DebugHelper::LogError("[BattleFlow] No skill system for the pass " + eventName(event) + ".");
        return output;
    }
    try {
        skills->checkIfPassiveSkillTrigger(event, controller.inGameData, nullptr, std::move(blocks), nullptr,
                                           &controller, *output);
    } catch (const std::exception& e) {
        DebugHelper::LogError("[BattleFlow] The skill pass " + eventName(event) + " failed: " + e.what());
        // A fresh output is returned rather than the one being filled: routines added before the
        // throw are dropped, so half of a failed pass never plays.
        return std::make_shared<SkillEffectOutput>();
    } catch (...) {
        DebugHelper::LogError("[BattleFlow] The skill pass " + eventName(event) + " failed.");
        return std::make_shared<SkillEffectOutput>();
    }
    return output;
}

namespace {
// `error` is null when the thrown object was no std::exception and so carries no text to log.
void logFailure(const char* what, const char* error) {
    if (error) DebugHelper::LogError(std::string("[BattleFlow] ") + what + " failed: " + error);
    else DebugHelper::LogError(std::string("[BattleFlow] ") + what + " failed.");
}
}  // namespace

engine::Routine guarded(engine::Routine routine, const char* what) {
    try {
        co_await routine;
    } catch (const std::exception& e) {
        logFailure(what, e.what());
    } catch (...) {
        logFailure(what, nullptr);
    }
}

// The lists await each routine inside their own guard rather than through `guarded`: one
// routine frame less per routine played, the same frames and order (a nested routine runs
// at once and its caller goes on in the step it ends in).
engine::Routine playInOrder(OneShotRoutine::SharedList routines) {
    if (!routines) co_return;
    for (size_t i = 0; i < routines->size(); ++i) {
        try {
            // run() stands inside the try, so a failure while the routine is being made is logged
            // like one during play. The list is indexed and its size read again on each pass, so
            // no reference into it is held across the await.
            engine::Routine played = (*routines)[i].run();
            co_await played;
        } catch (const std::exception& e) {
            logFailure("A skill effect routine", e.what());
        } catch (...) {
            logFailure("A skill effect routine", nullptr);
        }
    }
}

engine::Routine playInOrder(std::vector<engine::Routine> routines) {
    for (auto& r : routines) {
        try {
            // Moving the routine into a local ends its life at the close of this pass, before the
            // next one starts, instead of keeping every finished routine until the vector goes.
            engine::Routine played = std::move(r);
            co_await played;
        } catch (const std::exception& e) {
            logFailure("A display routine", e.what());
        } catch (...) {
            logFailure("A display routine", nullptr);
        }
    }
}

engine::Routine passiveRoutine(engine::Ref<GameController> controller, TriggerEvent event,
                               std::shared_ptr<const ComboBlockList> blocks, std::shared_ptr<bool> produced) {
    // With the controller gone `produced` is left as the caller set it, so a caller that reads it
    // has to initialise it.
    if (!controller) co_return;
    std::shared_ptr<SkillEffectOutput> output = passivePass(*controller, event, std::move(blocks));
    OneShotRoutine::SharedList list = output->allSkillEffectFunc();
    const bool any = list && !list->empty();
    // Set before the first routine plays: a caller sharing the flag can read it while the effects
    // are still running. An output whose list is null counts as no routine, the same as an empty
    // list.
    if (produced) *produced = any;
    if (!any) co_return;
    engine::Routine played = playInOrder(std::move(list));
    co_await played;
}

void setInput(GameController& controller, bool board, bool ui) {
    if (InputController* input = controller.inputController())
        input->enableInput(InputController::EnableMode::Set_3D_2D, {board, ui});
}

void setInput(GameController* controller, bool board, bool ui) {
    if (controller) setInput(*controller, board, ui);
}

ZoneController* existingZone() {
    // The battle's zone view is cached by its start: a scan of the scene's objects only
    // when that one is gone.
    return ZoneController::FindInstance();
}

void console(const std::string& text) {
    if (QB_Setting::enabled_DebugConsole) UI_DebugConsole::updateConsoleWithString(text);
}

bool consoleOn() { return QB_Setting::enabled_DebugConsole; }

void save(GameController& controller, bool backup) {
    if (!controller.inGameData) return;
    EnemyDeaths::settleAll(*controller.inGameData);  // the save holds every death settled
    if (auto* saves = SerializationGManager::GetInstance()) saves->SerializeInGameData(controller.inGameData, backup);
}

std::string statusText(const GameController& controller) {
    return controller.inGameData ? controller.inGameData->getAllCharacterStatusString(true) : std::string();
}

std::string detailText(const GameController& controller) {
    return controller.inGameData ? controller.inGameData->getAllCharacterDetailString(true) : std::string();
}

}  // namespace BattleFlow
