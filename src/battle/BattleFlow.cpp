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
        return std::make_shared<SkillEffectOutput>();
    } catch (...) {
        DebugHelper::LogError("[BattleFlow] The skill pass " + eventName(event) + " failed.");
        return std::make_shared<SkillEffectOutput>();
    }
    return output;
}

engine::Routine guarded(engine::Routine routine, std::string what) {
    try {
        co_await routine;
    } catch (const std::exception& e) {
        DebugHelper::LogError("[BattleFlow] " + what + " failed: " + e.what());
    } catch (...) {
        DebugHelper::LogError("[BattleFlow] " + what + " failed.");
    }
}

engine::Routine playInOrder(OneShotRoutine::SharedList routines) {
    if (!routines) co_return;
    for (size_t i = 0; i < routines->size(); ++i) {
        engine::Routine played = guarded((*routines)[i].run(), "A skill effect routine");
        co_await played;
    }
}

engine::Routine playInOrder(std::vector<engine::Routine> routines) {
    for (auto& r : routines) {
        engine::Routine played = guarded(std::move(r), "A display routine");
        co_await played;
    }
}

engine::Routine passiveRoutine(engine::Ref<GameController> controller, TriggerEvent event,
                               std::shared_ptr<const ComboBlockList> blocks, std::shared_ptr<bool> produced) {
    if (!controller) co_return;
    std::shared_ptr<SkillEffectOutput> output = passivePass(*controller, event, std::move(blocks));
    OneShotRoutine::SharedList list = output->allSkillEffectFunc();
    if (produced) *produced = list && !list->empty();
    engine::Routine played = playInOrder(list);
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
    auto zones = engine::findObjectsOfType<ZoneController>(true);
    return zones.empty() ? nullptr : zones.front();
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
