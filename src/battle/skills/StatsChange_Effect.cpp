/*
 * Puts one stat entry on each target when a skill fires and takes entries off again after a failed
 * condition or a trigger event. doSkillEffect clears a passive skill's earlier entries, stores a
 * new one and lets writeValue fill the field chosen by the effect type. The passes all edit the
 * same list, the target's skillEffectDataList, so hit points are recomputed only after the list
 * has changed. That recompute is filed in the output under the skill id, for the characters
 * hpSubjects picks or, after an event, for everyone the pass looked at.
 */
#include "battle/skills/StatsChange_Effect.h"

#include <algorithm>

#include "battle/InGameData.h"
#include "battle/InGame_Character.h"
#include "battle/skills/InGame_SkillData.h"
#include "battle/skills/SkillArgs.h"
#include "battle/skills/SkillBattleServices.h"
#include "foundation/QB_Setting.h"

namespace Skill {

using namespace skill_args;
using ET = Effect::EffectType;
using Entry = InGameSkillEffectData::EffectData;

// p is the share from the arguments, already multiplied where a multiplier applies, and s is the
// sign, 1 or -1. Hit points, attack and critical turn into whole amounts of the target's own stat:
// 0.25 of an attack of 130 is 32.5, stored as 32 because halves round to even.
void StatsChange_Effect::writeValue(Entry& e, const InGame_Character& t, float p, float s) const {
    const float v = s * p;
    switch (_effect.type) {
        case ET::HpChange:
        case ET::MaxHpChange: e.hp_fix = InGame_Character::roundToInt(p * s * t.realHp()); break;
        case ET::AtkChange: e.attack_fix = InGame_Character::roundToInt(p * s * t.realAtk()); break;
        case ET::CriticalChange: e.critical_fix = InGame_Character::roundToInt(p * s * t.realCritical()); break;
        case ET::CriticalChanceChange: e.criticalChance_fix = 0 + v; break;
        case ET::DefenseChange: e.defense_fix = 0 + v; break;
        // Final damage and healing are factors around 1, so lowering by 0.2 stores 0.8, while
        // critical chance and defence are offsets around 0.
        case ET::FinalDamageChange: e.final_damage_fix = 1 + v; break;
        case ET::HealingSkillChange: e.skill_healing_fix = 1 + v; break;
        case ET::ProtectChange: {
            // baseOn 1, the default, stores a fraction and 0 a rounded amount, so 12.5 becomes 12.
            // An element outside -1 and 1 to 4, or another baseOn, writes nothing, yet the entry
            // stays in the target's list.
            int32_t element = toInt(args(), "element");
            int32_t baseOn = intOr(args(), "baseOn", 1);
            if (baseOn == 1) {
                float* f = element == -1  ? &e.protection_all_fix
                           : element == 1 ? &e.protection_fire_fix
                           : element == 2 ? &e.protection_water_fix
                           : element == 3 ? &e.protection_wood_fix
                           : element == 4 ? &e.protection_thunder_fix
                                          : nullptr;
                if (f) *f = 0 + v;
            } else if (baseOn == 0) {
                int32_t* f = element == -1  ? &e.protection_all_value
                             : element == 1 ? &e.protection_fire_value
                             : element == 2 ? &e.protection_water_value
                             : element == 3 ? &e.protection_wood_value
                             : element == 4 ? &e.protection_thunder_value
                                            : nullptr;
                if (f) *f = InGame_Character::roundToInt(v);
            }
            break;
        }
        default: break;
    }
}

CharacterList StatsChange_Effect::hpSubjects() const {
    if (_target != Target::HeroTeam) return _targetList;
    // The heroes share one pool: one hero's update recomputes it. An enemy owner's change
    // on the heroes goes through the first hero target, so the heroes' pool is the one
    // recomputed.
    if (_skillOwningCharacter && _skillOwningCharacter->isHero()) return {_skillOwningCharacter};
    for (const auto& t : _targetList)
        if (t && t->isHero()) return {t};
    // Without a hero among the targets there is no pool to recompute.
    return {};
}

void StatsChange_Effect::doSkillEffect(SkillEffectOutput& output) {
    const int32_t add = toInt(args(), "add");
    const bool accumulate = intOr(args(), "accumulate", 0) == 1;
    const int32_t duration = intOr(args(), "duration", -1);
    const bool hasResetEvent = has(args(), "resetByEvent");
    const TriggerEvent resetEvent =
        hasResetEvent ? InGame_SkillData::parseTriggerEvent(toText(args(), "resetByEvent")) : TriggerEvent::Nil;
    const auto subset = getEffectMultiplierTarget();
    // Only 1 raises the stat; 0, 2 or another number lowers it.
    const float s = add == 1 ? 1.0f : -1.0f;

    bool anyFresh = false;
    for (const auto& target : _targetList) {
        if (!target) continue;
        // Read again for each target, so a multiplier applied to one does not carry over to the
        // next.
        float p = toFloat(args(), "percentage");
        if (subset && std::find(subset->begin(), subset->end(), target) != subset->end())
            p *= _effectMultiplier->multiplier;
        auto& store = target->skillEffectData->skillEffectDataList;
        if (_isPassiveSkill) {
            auto entries = store;
            // Works on a copy, which the call narrows to the entries to be removed. The call must
            // stay left of the ||: once anyFresh is true, the other order would skip it, and the
            // copy, still holding the target's whole list, would go to removeEntries.
            anyFresh = initEffectData_And_Check_TriggerSuc(entries, _skillSignature, accumulate, _triggerEvent) ||
                       anyFresh;
            removeEntries(store, entries);
        }
        auto entry = std::make_shared<Entry>();
        markMaker(*entry);
        // A duration of -1, also the default, marks the entry as lasting.
        entry->duration = duration;
        entry->lastForever = duration == -1;
        entry->resetEvent = resetEvent;
        store.push_back(entry);
        writeValue(*entry, *target, p, s);
        if (QB_Setting::enabled_DebugConsole)
            logDebugStr("  EffectTriggered: " + target->getDebugName() + " " + Effect::typeName(_effect.type) +
                        " fix:" + entry->getDebugStr() + "\n");
    }
    addIconFlash(output, anyFresh);
    output.addSkillEffectFunc(_skill_id, group(_behaviour, {}));

    const int code = static_cast<int>(_effect.type);
    if (code >= 3 && code <= 9 && !_isPassiveSkill && _services)
        output.addSkillEffectFunc(_skill_id, OneShotRoutine(_services->playCharacterActiveSkillEffectFX(
                                                 _targetList, _effect.type, add == 1)));
    // The flag is true only for code 1, where current hit points scale with the new maximum; code
    // 2 moves the maximum and leaves the current value.
    if (code == 1 || code == 2)
        output.addSkillEffectFunc(_skill_id, hpChange_DataUpdate_With_effectFunc(hpSubjects(), code == 1));
    if (_effect.type == ET::MaxHpChange && _target == Target::HeroTeam)
        output.derivativeTriggerData.emplace_back(TriggerEvent::OnHeroTeamHpChanged, nullptr);
}

void StatsChange_Effect::resetSkillEffect(SkillEffectOutput& output) {
    if (_targetList.empty()) return;
    if (intOr(args(), "conditionFailReset", 0) == 1) {
        for (const auto& target : _targetList) {
            if (!target) continue;
            auto& store = target->skillEffectData->skillEffectDataList;
            auto gone = checkIfEffectShouldReset(store, SkillEffectBase::ResetType::By_TriggerFail, _skillSignature,
                                                 true, TriggerEvent::Nil);
            removeEntries(store, gone);
        }
    }
    // Filed even if nothing was removed above. The flag is false for both codes, so a reset does
    // not scale current hit points.
    const int code = static_cast<int>(_effect.type);
    if (code == 1 || code == 2)
        output.addSkillEffectFunc(_skill_id, hpChange_DataUpdate_With_effectFunc(hpSubjects(), false));
}

void StatsChange_Effect::resetSkillEffectByTriggerEvent(SkillEffectOutput& output) {
    if (!_inGameData) return;
    // The heroes, then the living enemies, taken before any entry goes.
    CharacterList all;
    all.reserve(_inGameData->inGameHeroList.size() + _inGameData->inGameEnemyList.size());
    for (const auto& h : _inGameData->inGameHeroList) all.push_back(h);
    // Heroes are taken whatever their hit points, enemies only while alive.
    for (const auto& e : _inGameData->inGameEnemyList)
        if (e && e->currentHp() > 0) all.push_back(e);
    bool removedAny = false;
    // The console's text is built only while the console is on (most events remove nothing).
    const bool logging = QB_Setting::enabled_DebugConsole;
    std::string log;
    if (logging) log = "  Reset For TriggerEvent:\n";
    for (const auto& c : all) {
        if (!c) continue;
        auto& store = c->skillEffectData->skillEffectDataList;
        // The returned pointers keep the removed entries alive, so the log below can still read
        // them.
        auto gone = checkIfEffectShouldReset(store, SkillEffectBase::ResetType::By_Event, std::string(), true,
                                             _triggerEvent);
        if (gone.empty()) continue;
        removedAny = true;
        removeEntries(store, gone);
        if (!logging) continue;
        log += "   " + c->getDebugName() + " removed: \n";
        for (const auto& e : gone) log += "    EffectData: " + e->getDebugStr();
    }
    if (!removedAny) return;
    // Runs whatever this effect's own type is, because the removed entries may come from other
    // skills and hold hit points.
    output.addSkillEffectFunc(_skill_id, hpChange_DataUpdate_With_effectFunc(all, false));
    if (logging) logDebugStr(log);
}

}  // namespace Skill
