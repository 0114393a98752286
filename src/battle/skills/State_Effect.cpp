/*
 * Puts states and shields on characters, changes or removes them, and files the routines that show
 * the result. The effects change their targets at once while walking the target list; the routines
 * go into the output afterwards. StateDisplays links the two steps: it copies a character's list
 * when noted, so a note has to follow the change it should show. State effects that found nothing
 * to do file no display, while a shield effect files its group regardless. StateIn also queues a
 * follow-up trigger per affected target and can be undone by a failed check or by an event.
 */
#include "battle/skills/State_Effect.h"
#include "battle/RoundCounters.h"

#include <algorithm>

#include "battle/GamePlayStatistics.h"
#include "battle/InGameData.h"
#include "battle/InGame_Character.h"
#include "battle/InGame_Hero.h"
#include "battle/skills/EffectArgCheck.h"
#include "battle/skills/InGameTalentData.h"
#include "battle/skills/InGame_SkillData.h"
#include "battle/skills/SkillArgs.h"
#include "battle/skills/StateShield.h"
#include "foundation/QB_Setting.h"

namespace Skill {

using namespace skill_args;
using RT = SkillEffectBase::ResetType;

// Copies the list but shares the State objects, so entries added or erased later do not alter the
// snapshot, while a later change to a state's field does.
void StateDisplays::note(const std::shared_ptr<InGame_Character>& c) { _shown.emplace_back(c, c->stateList); }

OneShotRoutine::List StateDisplays::routines(SkillController_CallBack* d) const {
    OneShotRoutine::List out;
    // Without a delegate there is nobody to draw, and callers then file an empty group.
    if (!d) return out;
    for (const auto& [c, states] : _shown) out.emplace_back(d->updateCharacterStateDisplay(c, states));
    return out;
}

namespace {

void logTargetLine(const InGame_Character& target, Effect::EffectType type, State::StateType state) {
    // The flag is tested first so that the text is not built for each target while the console is
    // off.
    if (QB_Setting::enabled_DebugConsole)
        SkillTriggeredEffectBase::logDebugStr("  EffectTriggered: " + target.getDebugName() + " " +
                                              Effect::typeName(type) + " state:" + State::stateTypeName(state) + "\n");
}

void countStatistics(InGameData* run, State::StateType type) {
    if (!run || !run->statistics) return;
    auto& s = *run->statistics;
    switch (type) {
        case State::StateType::Stun: round_counters::countUp(s.enemy_stun); break;
        case State::StateType::Exhaustion: round_counters::countUp(s.enemy_exhaust); break;
        case State::StateType::Poison: round_counters::countUp(s.enemy_poison); break;
        // Angry has no counter and ends here.
        default: break;
    }
}

}  // namespace

// --- StateIn ---

void StateIn_Effect::doSkillEffect(SkillEffectOutput& output) {
    if (lacksArgument(args(), {"state"}, _skillSignature, _effect.type)) return;
    const int32_t code = toInt(args(), "state");
    const State::StateType shownType = State::intCodeToStateType(code);
    // Poison needs its share of attack as well. Checking before the loop means a missing argument
    // leaves every target untouched.
    if (shownType == State::StateType::Poison &&
        lacksArgument(args(), {"toxicPercentage"}, _skillSignature, _effect.type))
        return;
    // A missing duration becomes -1, which below means a state that lasts forever.
    const int32_t duration = intOr(args(), "duration", -1);
    const TriggerEvent resetEvent = has(args(), "resetByEvent")
                                        ? InGame_SkillData::parseTriggerEvent(toText(args(), "resetByEvent"))
                                        : TriggerEvent::Nil;
    const float toxic = shownType == State::StateType::Poison ? toFloat(args(), "toxicPercentage") : 0.0f;
    const auto subset = getEffectMultiplierTarget();

    StateDisplays displays;
    std::vector<DerivativeTriggerData> followUps;
    bool show = false;
    for (const auto& target : _targetList) {
        if (!target) continue;
        // Each target gets its own object, because StateChange later edits the duration in place
        // and must not affect the other targets.
        auto state = std::make_shared<State>(code);
        // The shield is asked before the talents, so a shielded hero never reaches the talent
        // check, which can use up a random roll.
        if (target->isInStateShield(state->stateType)) continue;
        if (target->isHero()) {
            const auto* hero = static_cast<const InGame_Hero*>(target.get());
            if (InGameTalentData::checkIf_State_Immune(hero->talentDataList, *state)) continue;
        }
        markMaker(*state);
        state->duration = duration;
        // Any negative duration lasts forever. A duration of 0 makes a timed state with no rounds
        // left.
        state->lastForever = duration < 0;
        state->resetEvent = resetEvent;
        if (state->stateType == State::StateType::Poison) {
            float share = toxic;
            // The multiplier applies only to targets in the subset: with toxicPercentage 0.25,
            // multiplier 2 and attack 1000, such a target takes 500 and the others 250.
            if (subset && std::find(subset->begin(), subset->end(), target) != subset->end())
                share *= _effectMultiplier->multiplier;
            const float atk = _skillOwningCharacter ? _skillOwningCharacter->realAtk() : 0.0f;
            state->stateDamage = InGame_Character::roundToInt(share * atk);
        }
        if (!_isPassiveSkill) {
            show = true;
        } else {
            // Has to run before the push_back below, or the new permanent state would be found as
            // its own predecessor and a passive skill's first application would stay hidden.
            const bool heldBefore = std::any_of(target->stateList.begin(), target->stateList.end(), [&](const auto& s) {
                return s && s->lastForever && isOwnEntry(*s, _skillSignature);
            });
            if (!heldBefore) show = true;
        }
        target->stateList.push_back(state);
        displays.note(target);
        followUps.emplace_back(TriggerEvent::OnHeroTeamStateIn, target);
        // Only states that a hero puts on a non-hero are counted, once per target that received
        // one.
        if (_skillOwningCharacter && _skillOwningCharacter->isHero() && !target->isHero())
            countStatistics(_inGameData.get(), state->stateType);
        logTargetLine(*target, _effect.type, state->stateType);
    }
    // The states are already on the targets here; only the display, the icon flash and the
    // follow-up triggers are dropped.
    if (!show) return;

    auto routines = displays.routines(_delegate);
    if (_isPassiveSkill && _skillOwningCharacter && _skillOwningCharacter->isHero() && !output.isIconFlashed &&
        _delegate)
        routines.emplace_back(_delegate->doIconFlash(_skillOwningCharacter));
    // The effect gets the whole target list, including targets that a shield or talent kept the
    // state from.
    if (_delegate)
        output.addSkillEffectFunc(_skill_id, OneShotRoutine(_delegate->playCharacterStateInFx(_targetList, shownType)));
    output.addSkillEffectFunc(_skill_id, group(_behaviour, std::move(routines)));
    output.derivativeTriggerData.insert(output.derivativeTriggerData.end(), followUps.begin(), followUps.end());
}

void StateIn_Effect::resetSkillEffect(SkillEffectOutput& output) {
    StateDisplays displays;
    for (const auto& target : _targetList) {
        if (!target) continue;
        auto gone = checkIfEffectShouldReset(target->stateList, RT::By_TriggerFail, _skillSignature, true,
                                             TriggerEvent::Nil);
        if (gone.empty()) continue;
        // Entries go before the note, so the snapshot holds what is left.
        removeEntries(target->stateList, gone);
        displays.note(target);
    }
    if (displays.empty()) return;
    output.addSkillEffectFunc(_skill_id, group(_behaviour, displays.routines(_delegate)));
}

void StateIn_Effect::resetSkillEffectByTriggerEvent(SkillEffectOutput& output) {
    if (!_inGameData) return;
    // The heroes, then the living enemies, taken before any state goes.
    CharacterList all;
    // An upper bound, since dead enemies are skipped below.
    all.reserve(_inGameData->inGameHeroList.size() + _inGameData->inGameEnemyList.size());
    for (const auto& h : _inGameData->inGameHeroList) all.push_back(h);
    for (const auto& e : _inGameData->inGameEnemyList)
        if (e && e->currentHp() > 0) all.push_back(e);
    StateDisplays displays;
    // The console's text is built only while the console is on (most events remove nothing).
    const bool logging = QB_Setting::enabled_DebugConsole;
    std::string log;
    if (logging) log = "  Reset For TriggerEvent:\n";
    for (const auto& c : all) {
        if (!c) continue;
        auto gone = checkIfEffectShouldReset(c->stateList, RT::By_Event, std::string(), true, _triggerEvent);
        if (gone.empty()) continue;
        removeEntries(c->stateList, gone);
        displays.note(c);
        if (!logging) continue;
        log += "    State: ";
        for (const auto& s : gone) log += State::stateTypeName(s->stateType);
        log += "\n";
    }
    if (!displays.empty()) output.addSkillEffectFunc(_skill_id, group(_behaviour, displays.routines(_delegate)));
    if (logging) logDebugStr(log);
}

// --- StateOut ---

void StateOut_Effect::doSkillEffect(SkillEffectOutput& output) {
    if (lacksArgument(args(), {"state"}, _skillSignature, _effect.type)) return;
    const State::StateType type = State::intCodeToStateType(toInt(args(), "state"));
    StateDisplays displays;
    bool removed = false;
    for (const auto& target : _targetList) {
        if (!target) continue;
        // The erase stands left of the || on purpose: with removed first, short-circuiting would
        // skip the erase for every target after the first hit.
        removed = std::erase_if(target->stateList, [&](const auto& s) { return s && s->stateType == type; }) > 0 ||
                  removed;
        // Noted even if this target lost nothing, so one hit anywhere refreshes all targets.
        displays.note(target);
        logTargetLine(*target, _effect.type, type);
    }
    addIconFlash(output, removed);
    if (!removed) return;
    if (_delegate) output.addSkillEffectFunc(_skill_id, OneShotRoutine(_delegate->playCharacterStateOutFx(_targetList)));
    output.addSkillEffectFunc(_skill_id, group(_behaviour, displays.routines(_delegate)));
}

// --- StateChange ---

void StateChange_Effect::doSkillEffect(SkillEffectOutput& output) {
    if (lacksArgument(args(), {"state"}, _skillSignature, _effect.type)) return;
    const State::StateType type = State::intCodeToStateType(toInt(args(), "state"));
    // A missing "add" or the value 1 lengthens; any other value shortens.
    const int32_t sign = (!has(args(), "add") || toInt(args(), "add") == 1) ? 1 : -1;
    const int32_t amount = intOr(args(), "duration", 0);
    StateDisplays displays;
    bool found = false;
    for (const auto& target : _targetList) {
        if (!target) continue;
        // Permanent states are left out; their negative duration would otherwise meet the erase
        // condition below.
        auto timedOfType = [&](const std::shared_ptr<State>& s) { return s && s->stateType == type && !s->lastForever; };
        for (const auto& s : target->stateList)
            if (timedOfType(s)) {
                found = true;
                // Shortening by 5 turns 3 into -2 and 6 into 1, so the erase below removes the
                // first and keeps the second.
                s->duration += sign * amount;
            }
        std::erase_if(target->stateList, [&](const auto& s) { return timedOfType(s) && s->duration < 1; });
        displays.note(target);
        logTargetLine(*target, _effect.type, type);
    }
    addIconFlash(output, found);
    if (found) output.addSkillEffectFunc(_skill_id, group(_behaviour, displays.routines(_delegate)));
}

// --- AllStateOut ---

void AllStateOut_Effect::doSkillEffect(SkillEffectOutput& output) {
    StateDisplays displays;
    bool cleared = false;
    for (const auto& target : _targetList) {
        if (!target) continue;
        // Has to be read before the clear, which empties the list.
        cleared = cleared || !target->stateList.empty();
        target->stateList.clear();
        displays.note(target);
        if (QB_Setting::enabled_DebugConsole)
            logDebugStr("  EffectTriggered: " + target->getDebugName() + " " + Effect::typeName(_effect.type) + "\n");
    }
    addIconFlash(output, cleared);
    if (!cleared) return;
    if (_delegate) output.addSkillEffectFunc(_skill_id, OneShotRoutine(_delegate->playCharacterStateOutFx(_targetList)));
    output.addSkillEffectFunc(_skill_id, group(_behaviour, displays.routines(_delegate)));
}

// --- StateShield ---

void StateShield_Effect::doSkillEffect(SkillEffectOutput& output) {
    if (lacksArgument(args(), {"duration"}, _skillSignature, _effect.type)) return;
    std::vector<State::StateType> types;
    // "stateList" wins and "state" is then not read. With neither, types stays empty and no shield
    // is made.
    if (has(args(), "stateList"))
        types = stateList(args(), "stateList");
    else if (has(args(), "state"))
        types.push_back(State::intCodeToStateType(toInt(args(), "state")));
    const int32_t duration = toInt(args(), "duration");
    // Only exactly -1 is endless here, unlike StateIn, where every negative duration is.
    const bool endless = duration == -1;
    OneShotRoutine::List routines;
    for (const auto& target : _targetList) {
        if (!target) continue;
        for (State::StateType type : types) {
            // One routine per shield, so two types on two targets give four.
            if (_delegate) routines.emplace_back(_delegate->updatEnemyeShieldDisplay(target));
            target->stateShieldList.push_back(std::make_shared<StateShield>(type, duration, endless));
            if (QB_Setting::enabled_DebugConsole)
                logDebugStr("  Enemy EffectTriggered: " + target->getDebugName() + " " +
                            Effect::typeName(_effect.type) + " state:" + State::stateTypeName(type) + "\n");
        }
    }
    output.addSkillEffectFunc(_skill_id, group(_behaviour, std::move(routines)));
}

}  // namespace Skill
