/*
 * Turns one triggered skill into an entry of the battle-wide store and takes entries out again. A
 * trigger reads its arguments, builds a stamped entry, drops the entries it replaces, appends the
 * new one and files a refresh routine in the output. Regeneration pools have their own entry type
 * with a rounded integer and an element, so most steps exist twice: once for them and once for the
 * lists found through generalList. Entries leave either because their own skill's check failed or
 * because an event they are bound to occurred, and a refresh is filed just when something left.
 */
#include "battle/skills/GlobalStatsChange_Effect.h"

#include "battle/InGameData.h"
#include "battle/InGame_Character.h"
#include "battle/skills/EffectArgCheck.h"
#include "battle/skills/InGame_SkillData.h"
#include "battle/skills/SkillArgs.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"

namespace Skill {

using namespace skill_args;
using ET = Effect::EffectType;
using G = InGameGlobalSkillEffectData;

// The result points into the store passed in, so it is borrowed and lasts no longer than that
// store. ElementRegenPoolChange gives nullptr as well, because its entries are of another type;
// callers branch on it first.
GlobalStatsChange_Effect::FixList* GlobalStatsChange_Effect::generalList(G& g, ET type) {
    switch (type) {
        case ET::HealRatioChange: return &g.healRatioFixList;
        case ET::InputTimeChange: return &g.inputTimeFixList;
        case ET::HeartDropChange: return &g.heartDropFixList;
        case ET::FullStrikeTrigger: return &g.fullStrikeTriggerList;
        default: return nullptr;
    }
}

// Null without battle data or without a store in it; each caller tests the result before use.
G* GlobalStatsChange_Effect::store() const {
    return _inGameData ? _inGameData->globalSkillEffectData.get() : nullptr;
}

// Filed under the skill's id, beside the other routines of the same trigger. Without a delegate
// nothing is filed.
void GlobalStatsChange_Effect::fileInfoUpdate(SkillEffectOutput& output) const {
    if (_delegate) output.addSkillEffectFunc(_skill_id, OneShotRoutine(_delegate->updateGlobalEffectInfo()));
}

namespace {

std::string fs(float v) { return ObjectExtensions::ToString(v); }

// Reads the combined getters, not the single entries, so the trace shows what the rest of the
// battle sees after the change.
std::string summary(const G& g) {
    return "  InputTimeFix: " + fs(g.inputTimeFix()) + " \n HealRatioFix: " + fs(g.healRatioFix()) +
           " \n HeartDropFix: " + fs(g.heartDropFix()) +
           " \n FullStrike: " + std::to_string(g.fullStrikeTriggerCount()) +
           " \n FirePool: " + std::to_string(g.getElementRegenPoolFix(Element::Type::Fire)) +
           " \n WaterPool: " + std::to_string(g.getElementRegenPoolFix(Element::Type::Water)) +
           " \n WoodPool: " + std::to_string(g.getElementRegenPoolFix(Element::Type::Wood)) +
           " \n ThunderPool: " + std::to_string(g.getElementRegenPoolFix(Element::Type::Thunder)) +
           " \n HeartPool: " + std::to_string(g.getElementRegenPoolFix(Element::Type::Heart)) + " \n";
}

}  // namespace

void GlobalStatsChange_Effect::doSkillEffect(SkillEffectOutput& output) {
    G* g = store();
    const bool regen = _effect.type == ET::ElementRegenPoolChange;
    FixList* list = g ? generalList(*g, _effect.type) : nullptr;
    // A pool change has no general list by design, so a null list counts as an error for the other
    // types alone.
    if (!g || (!regen && !list)) {
        DebugHelper::LogError("Skill " + _skillSignature + ": no battle-wide store for the " +
                              Effect::typeName(_effect.type) + " effect; it changes nothing.");
        return;
    }
    // Leaves before any list is touched, so an earlier entry of this skill also survives a
    // definition without "element".
    if (regen && lacksArgument(args(), {"element"}, _skillSignature, _effect.type)) return;

    // Every argument is read before anything changes.
    const float s = has(args(), "add") ? (toInt(args(), "add") == 1 ? 1.0f : -1.0f) : 0.0f;
    const float p = has(args(), "percentage") ? toFloat(args(), "percentage") : 0.0f;
    const bool accumulate = intOr(args(), "accumulate", 0) == 1;
    // -1, also the default, marks an entry that lasts until something removes it; any other number
    // is a timed one.
    const int32_t duration = intOr(args(), "duration", -1);
    const TriggerEvent resetEvent = has(args(), "resetByEvent")
                                        ? InGame_SkillData::parseTriggerEvent(toText(args(), "resetByEvent"))
                                        : TriggerEvent::Nil;
    const int32_t elementCode = regen ? toInt(args(), "element") : 0;

    bool fresh = false;
    // "add" 1 with 0.5 gives 0.5, and "add" 0 or 2 gives -0.5. Without "add" the sign is 0, so an
    // entry is still written but its fix is 0.
    const float fix = s * p;  // the trace shows the unrounded value for every type
    if (regen) {
        auto entry = std::make_shared<G::ElementRegenPoolFixData>();
        // The stamp lets later passes tell whose entry this is; renewal and the failed-check reset
        // both depend on it.
        markMaker(*entry);
        entry->duration = duration;
        entry->lastForever = duration == -1;
        entry->resetEvent = resetEvent;
        // Rounded per entry, before the pools are summed: two stacked entries of 3.5 become 4 + 4
        // = 8, not 7. Halves go to the even number, so 2.5 becomes 2.
        entry->fix = InGame_Character::roundToInt(fix);
        entry->element = Element(elementCode);  // an unknown code is logged and gives Other
        // A copy of the pointers: the check narrows it down to the entries to be replaced, while
        // the store's own list stays whole until removeEntries.
        auto gone = g->elementRegenPoolFixList;
        fresh = initEffectData_And_Check_TriggerSuc(gone, _skillSignature, accumulate, _triggerEvent);
        removeEntries(g->elementRegenPoolFixList, gone);
        // Appended after the copy was taken. Added earlier, the new entry would carry the same
        // maker as those being replaced and could go with them.
        g->elementRegenPoolFixList.push_back(entry);
    } else {
        auto entry = std::make_shared<G::GeneralFixData>();
        markMaker(*entry);
        entry->duration = duration;
        entry->lastForever = duration == -1;
        entry->resetEvent = resetEvent;
        entry->generalFix = fix;
        // Same copy, check, remove and append order as for the pools.
        auto gone = *list;
        fresh = initEffectData_And_Check_TriggerSuc(gone, _skillSignature, accumulate, _triggerEvent);
        removeEntries(*list, gone);
        list->push_back(entry);
    }
    if (QB_Setting::enabled_DebugConsole) {
        logDebugStr("  EffectTriggered: " + Effect::typeName(_effect.type) + " fix:" + fs(fix) + "\n");
        logDebugStr(summary(*g));
    }
    // The flash is filed ahead of the refresh; fresh comes from the check above, so a renewal may
    // pass without one.
    addIconFlash(output, fresh);
    fileInfoUpdate(output);
}

void GlobalStatsChange_Effect::resetSkillEffect(SkillEffectOutput& output) {
    if (_targetList.empty()) return;
    G* g = store();
    if (!g) return;
    // Off unless the definition sets it to 1. It is read from the effect doing the check; the
    // stored entries do not carry it.
    const bool conditionFailReset = intOr(args(), "conditionFailReset", 0) == 1;
    using RT = SkillEffectBase::ResetType;
    if (_effect.type == ET::ElementRegenPoolChange) {
        // Matches by signature and by the reset kind, so timed and event-bound entries of the same
        // skill stay.
        auto gone = checkIfEffectShouldReset(g->elementRegenPoolFixList, RT::By_TriggerFail, _skillSignature,
                                             conditionFailReset, TriggerEvent::Nil);
        if (gone.empty()) return;
        fileInfoUpdate(output);
        removeEntries(g->elementRegenPoolFixList, gone);
        return;
    }
    FixList* list = generalList(*g, _effect.type);
    // Types without a list end quietly here, whereas doSkillEffect logs an error for them.
    if (!list) return;
    auto gone = checkIfEffectShouldReset(*list, RT::By_TriggerFail, _skillSignature, conditionFailReset,
                                         TriggerEvent::Nil);
    if (gone.empty()) return;
    fileInfoUpdate(output);
    removeEntries(*list, gone);
}

// Ignores this effect's own type and signature: it goes through all five lists and removes
// whatever is bound to _triggerEvent, whoever made it. Timed entries stay even when bound to that
// event.
void GlobalStatsChange_Effect::resetSkillEffectByTriggerEvent(SkillEffectOutput& output) {
    G* g = store();
    if (!g) return;
    using RT = SkillEffectBase::ResetType;
    bool removedAny = false;
    // The console's header is made only while the console is on (most events remove nothing).
    std::string log;
    if (QB_Setting::enabled_DebugConsole) log = "  Reset For TriggerEvent:\n";
    // Sets removedAny whether or not the console is on, since the refresh at the end depends on
    // the flag and not on the log text.
    auto note = [&](ET type, const std::vector<std::string>& lines) {
        removedAny = true;
        log += "   GlobalData removed: \n    " + Effect::typeName(type) + ": ";
        for (const auto& l : lines) log += "GeneralFixData:" + l + "\n";
    };
    // generalList has a list for each of these three types, so the pointer needs no null test.
    for (ET type : {ET::HealRatioChange, ET::InputTimeChange, ET::HeartDropChange}) {
        FixList* list = generalList(*g, type);
        auto gone = checkIfEffectShouldReset(*list, RT::By_Event, std::string(), true, _triggerEvent);
        if (gone.empty()) continue;
        removeEntries(*list, gone);
        std::vector<std::string> lines;
        // gone still shares ownership of the removed entries, which keeps them readable here.
        for (const auto& e : gone) lines.push_back(e->getDebugStr());
        note(type, lines);
    }
    {
        // Handled apart from the loop because pool entries keep an integer fix and print it
        // themselves.
        auto gone = checkIfEffectShouldReset(g->elementRegenPoolFixList, RT::By_Event, std::string(), true,
                                             _triggerEvent);
        if (!gone.empty()) {
            removeEntries(g->elementRegenPoolFixList, gone);
            std::vector<std::string> lines;
            for (const auto& e : gone)
                lines.push_back("fix:" + std::to_string(e->fix) + "|" + e->getDetailDebugStr());
            note(ET::ElementRegenPoolChange, lines);
        }
    }
    {
        auto gone = checkIfEffectShouldReset(g->fullStrikeTriggerList, RT::By_Event, std::string(), true,
                                             _triggerEvent);
        if (!gone.empty()) {
            removeEntries(g->fullStrikeTriggerList, gone);
            std::vector<std::string> lines;
            for (const auto& e : gone) lines.push_back(e->getDebugStr());
            note(ET::FullStrikeTrigger, lines);
        }
    }
    // One refresh covers the whole pass, however many lists lost entries.
    if (removedAny) fileInfoUpdate(output);
    if (QB_Setting::enabled_DebugConsole) logDebugStr(log);
}

}  // namespace Skill
