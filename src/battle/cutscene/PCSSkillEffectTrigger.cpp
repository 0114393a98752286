/*
 * Looks up the routines stored under this node's skill id in the player's map and plays them in
 * list order. onPresent finishes at once when there is no player or no routine; otherwise the
 * player runs effectRoutine, whose self pointer keeps the node alive meanwhile. onFinished follows
 * the last routine.
 */
#include "battle/cutscene/PCSSkillEffectTrigger.h"

#include <limits>

#include "battle/cutscene/PCSController.h"
#include "foundation/DebugHelper.h"

bool PCSSkillEffectTrigger::readSettings(const Value& node, std::string& error) {
    if (!node.contains("skill_id")) return true;
    const Value& v = node["skill_id"];
    if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
        v.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        error = "\"skill_id\" is not a 32-bit integer";
        return false;
    }
    skill_id = static_cast<int32_t>(v.get<int64_t>());
    return true;
}

void PCSSkillEffectTrigger::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Skill Effect Trigger";
}

void PCSSkillEffectTrigger::onPresent() {
    logPresent();
    if (!pcsController || !pcsController->_skillEffectFuncDict || pcsController->_skillEffectFuncDict->empty()) {
        onFinished();
        return;
    }
    pcsController->startRoutine(doSkillEffect());
}

void PCSSkillEffectTrigger::onFinished() {
    logFinished();
    PCSBase::onFinished();
}

engine::Routine PCSSkillEffectTrigger::doSkillEffect() { return effectRoutine(shared_from_this()); }

engine::Routine PCSSkillEffectTrigger::effectRoutine(std::shared_ptr<PCSSkillEffectTrigger> self) {
    engine::Ref<PCSController> player = self->pcsController;
    OneShotRoutine::SharedList list;
    if (player && player->_skillEffectFuncDict) {
        const auto* entry = player->_skillEffectFuncDict->get(self->skill_id);
        // An id without an entry leaves list null, and the node goes straight to onFinished.
        if (entry) list = *entry;
    }
    if (list) {
        // A copy: a routine may add to the shared list while it plays.
        const OneShotRoutine::List routines = *list;
        for (const auto& r : routines) {
            // Tested before each start, since the wait for the previous routine may outlast the
            // player; the node then ends without onFinished.
            if (!player) co_return;
            engine::RoutineHandle h = player->startRoutine(r.run());
            // A routine that ended inside startRoutine needs no wait, so the next one starts in
            // the same step.
            if (h.isDone()) continue;
            co_await h;
        }
    }
    self->onFinished();
}
