#pragma once
// The steps every battle state shares: a passive skill pass with its effect routines
// played one after another, board and UI input, the debug console, the save.
//
// A failure inside a skill pass or inside a routine the flow plays is logged and counts
// as a pass or routine that produced nothing: the state still hands on, so a battle never
// stalls with input switched off.
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/OneShotRoutine.h"
#include "battle/skills/TriggerEvent.h"
#include "board/ComboBlock.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

using ComboBlockList = std::vector<ComboBlock>;

class GameController;
class ZoneController;
class SkillEffectOutput;

namespace BattleFlow {

// One passive pass of `event` over the run state (no attack data, no character), with
// the controller as the dispatcher's hooks. An absent dispatcher or a failing pass gives
// an empty output.
std::shared_ptr<SkillEffectOutput> passivePass(GameController& controller, TriggerEvent event,
                                               std::shared_ptr<const ComboBlockList> blocks = nullptr);

// Plays the routines one after another; a routine that fails is logged and the next one
// plays.
engine::Routine playInOrder(OneShotRoutine::SharedList routines);
engine::Routine playInOrder(std::vector<engine::Routine> routines);
// Awaits one routine; a failure is logged under `what` (a text that outlives the routine:
// a literal, so that no text is built for the many guarded routines that never fail).
engine::Routine guarded(engine::Routine routine, const char* what);
// The pass and then its routines; `produced` (when given) is set to whether the pass
// left any routine.
engine::Routine passiveRoutine(engine::Ref<GameController> controller, TriggerEvent event,
                               std::shared_ptr<const ComboBlockList> blocks, std::shared_ptr<bool> produced);

// Board (3D) and UI (2D) input, through the scene's board input.
void setInput(GameController& controller, bool board, bool ui);
// The same for a controller that may be gone (nothing then).
void setInput(GameController* controller, bool board, bool ui);
// The battle scene's zone view when one is still there (none, without an error, when gone).
ZoneController* existingZone();
// Writes to the debug console when it is switched on.
void console(const std::string& text);
// Whether console writes show: callers skip building the status texts (every character's
// figures, several times a turn) when they would be thrown away.
bool consoleOn();
// The run state to the save file (and its backup).
void save(GameController& controller, bool backup);
// The status text of every character, as the console lines end with.
std::string statusText(const GameController& controller);
std::string detailText(const GameController& controller);

}  // namespace BattleFlow
