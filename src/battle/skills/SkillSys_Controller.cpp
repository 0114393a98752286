/*
 * Turns an event, a hero's active skill or an enemy's turn into fired skills, and gathers what
 * they do in a SkillEffectOutput. The passive pass first removes entries bound to the event, then
 * copies the matching skills of each owner and sends them one by one through checkIfSkillTrigger,
 * which finds targets, tests conditions, draws a chance and runs the effect. A fired skill can
 * raise follow-up events, which re-enter the passive pass with the same output, so the signatures
 * stored there stop a skill from firing twice. Hero and enemy skills use the same trigger without
 * a condition context.
 */
#include "battle/skills/SkillSys_Controller.h"

#include <algorithm>
#include <exception>

#include "battle/InGameAttackData.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/RoundCounters.h"
#include "battle/skills/CompleteEnemySkillData.h"
#include "battle/skills/EnemySkillPool.h"
#include "battle/skills/InGame_SkillData.h"
#include "battle/skills/StatsChange_Effect.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Random.h"
#include "ui/UI_DebugConsole.h"

using Skill::SkillTriggeredEffectBase;

void SkillSys_Controller::init(SkillBattleServices* services) {
    SkillGetTargetBase::setupHandlerLinkage();
    // The fallback is a member of this controller, so the pointer stays valid as long as the
    // controller does. resetSkill_forTriggerEvent hands _services on without a fallback of its
    // own, which is why this has to run before a pass.
    _services = services ? services : &_nullServices;
}

void SkillSys_Controller::logDebugStr(const std::string& text) {
    if (QB_Setting::enabled_DebugConsole) UI_DebugConsole::updateConsoleWithString(text);
}

// Heroes are taken as they stand in the list, with no check of their health. Any other side,
// GameBoard included, gets the living enemies, so with none left such a skill has no target and
// checkIfSkillTrigger stops early.
CharacterList SkillSys_Controller::candidates(Target side, const InGameData& run) {
    CharacterList out;
    if (side == Target::HeroTeam) {
        for (const auto& h : run.inGameHeroList) out.push_back(h);
    } else {
        for (const auto& e : run.allAlivesInGameEnemyList()) out.push_back(e);
    }
    return out;
}

std::shared_ptr<InGame_Character> SkillSys_Controller::markedTarget(const InGameData& run) {
    if (!run.isInGameScene) return nullptr;
    // With several marked enemies the first in list order wins. A mark on a dead enemy is not
    // seen, since the search covers the living ones.
    for (const auto& e : run.allAlivesInGameEnemyList())
        if (e && e->isTargeted) return e;
    return nullptr;
}

// --- passive pass ---

void SkillSys_Controller::checkIfPassiveSkillTrigger(TriggerEvent e, std::shared_ptr<InGameData> inGameData,
                                                     std::shared_ptr<InGameAttackData> inGameAttackData,
                                                     std::shared_ptr<const ComboBlockList> comboBlockList,
                                                     std::shared_ptr<InGame_Character> skillTriggeringCharacter,
                                                     SkillController_CallBack* d, SkillEffectOutput& output) {
    if (!inGameData) return;
    // The switch is tested here as well as in logDebugStr, so the text is not even put together
    // while the console is off.
    if (QB_Setting::enabled_DebugConsole)
        logDebugStr("TriggerEvent: " + triggerEventName(e) + "\n");
    // This has to come before the skills play: entries that a skill stores below for the same
    // event would otherwise be removed by this reset at once.
    resetSkill_forTriggerEvent(e, inGameData, d, output);

    struct OwnerSkills {
        std::shared_ptr<InGame_Character> owner;
        InGame_SkillData::List skills;
    };
    // Each owner's skills as they are before any of them plays. Most owners hold no skill of
    // this event: theirs are not copied (an empty list plays nothing, as theirs would).
    auto ofEvent = [e](const InGame_SkillData::List& skills) {
        return std::any_of(skills.begin(), skills.end(), [e](const auto& s) { return s && s->triggerEvent == e; });
    };
    auto snapshot = [&](const InGame_SkillData::List* skills) {
        // A null list, as for a dying enemy without passive skills, becomes an empty one. When one
        // skill matches, the whole list is copied, so the play loop still has to test the event of
        // each skill.
        return skills && ofEvent(*skills) ? *skills : InGame_SkillData::List{};
    };
    // The shared pointers keep an owner alive even if a skill takes it out of the run's lists.
    // Order matters: heroes come first, then living enemies, then dying ones, and this order
    // decides who draws random numbers first.
    std::vector<OwnerSkills> owners;
    // Enough room for all: the two enemy loops split on health above zero or not, so an enemy is
    // added at most once.
    owners.reserve(inGameData->inGameHeroList.size() + inGameData->inGameEnemyList.size());
    std::vector<std::shared_ptr<InGame_Enemy>> deathMarked;
    for (const auto& h : inGameData->inGameHeroList)
        if (h && (h->pos == InGame_Character::Hero_Pos::Leader || h->pos == InGame_Character::Hero_Pos::Friend))
            owners.push_back({h, snapshot(&h->leaderSkillDataList)});
    if (inGameData->isInGameScene) {
        for (const auto& en : inGameData->inGameEnemyList)
            if (en && en->currentHp() > 0 && en->passiveSkillDataList)
                owners.push_back({en, snapshot(&*en->passiveSkillDataList)});
        if (e == TriggerEvent::OnEnemyDeath)
            for (const auto& en : inGameData->inGameEnemyList)
                if (en && en->currentHp() <= 0 && en->isAttackBeforeDeath) {
                    deathMarked.push_back(en);
                    owners.push_back({en, snapshot(en->passiveSkillDataList ? &*en->passiveSkillDataList : nullptr)});
                }
    }

    for (auto& [owner, skills] : owners) {
        // Cleared per owner and set again by checkIfSkillTrigger when a skill fires. If an owner
        // has two skills and the first fires without follow-ups, the first effect sees false and
        // the second sees true.
        output.isIconFlashed = false;
        // An owner with no skill of this event needs no condition context.
        if (skills.empty()) continue;
        // One context serves all skills of this owner. The ids that checkIfSkillTrigger adds to
        // successTriggeredSkillId are therefore still there when the conditions of the owner's
        // later skills are tested.
        ISkillCondition_DataRequred context(owner, skillTriggeringCharacter, comboBlockList, d, inGameData,
                                            inGameAttackData, std::make_shared<std::vector<int32_t>>(), nullptr);
        for (const auto& skill : skills) {
            if (!skill || skill->triggerEvent != e) continue;
            checkIfSkillTrigger(true, *skill, owner, skillTriggeringCharacter, nullptr, inGameData, inGameAttackData, d,
                                &context, output);
        }
    }
    // Cleared after the play loop, so the mark stays readable while the skills run, and also for
    // an enemy that had no matching skill. An enemy that dies during the loop is not in
    // deathMarked, so its mark is left alone here.
    for (const auto& en : deathMarked) en->isAttackBeforeDeath = false;
}

void SkillSys_Controller::resetSkill_forTriggerEvent(TriggerEvent e, std::shared_ptr<InGameData> inGameData,
                                                     SkillController_CallBack* d, SkillEffectOutput& output) {
    // Stat entries, battle-wide entries, then states, in this order.
    const Effect::EffectType kinds[] = {Effect::EffectType::AtkChange, Effect::EffectType::HealRatioChange,
                                        Effect::EffectType::StateIn};
    for (Effect::EffectType kind : kinds) {
        // The try sits inside the loop so that a failure in one kind still lets the remaining
        // kinds be reset.
        try {
            // The record carries just a kind, enough to get the matching effect class. No skill
            // stands behind it, hence initForResetByEvent instead of init.
            auto effect = SkillTriggeredEffectBase::getSkillTriggeredEffectBase(Effect(kind, nullptr));
            if (!effect) continue;
            effect->initForResetByEvent(this, e, inGameData, d, _services);
            effect->resetSkillEffectByTriggerEvent(output);
        } catch (const std::exception& ex) {
            DebugHelper::LogError("Reset for " + triggerEventName(e) + " failed: " + ex.what());
        }
    }
}

// --- the single-skill trigger ---

TargetResult SkillSys_Controller::getTarget(const std::vector<TargetFilter>* filters, const CharacterList& candidates,
                                            std::shared_ptr<InGameData> inGameData,
                                            std::shared_ptr<InGameAttackData> inGameAttackData,
                                            std::shared_ptr<InGame_Character> owner,
                                            std::shared_ptr<InGame_Character> triggering,
                                            std::shared_ptr<InGame_Character> manual) {
    // Without filters the whole side is the target. With filters the result may be missing or
    // empty, and callers treat both as no target.
    if (!filters || filters->empty()) return candidates;
    return SkillGetTargetBase::getTarget(*filters, candidates, std::move(inGameData), std::move(inGameAttackData),
                                         std::move(owner), std::move(triggering), std::move(manual));
}

bool SkillSys_Controller::checkIfAllConditionsIsPassed(const std::vector<Condition>* conditions,
                                                       const ISkillCondition_DataRequred& context) {
    // No condition list means passed, and so does an empty one, because the loops below then have
    // nothing to do.
    if (!conditions) return true;
    std::vector<std::unique_ptr<ISkillCondition>> objects;
    objects.reserve(conditions->size());
    // All conditions are built before the first is tested. One that throws while being built
    // therefore fails the skill in the caller's catch, even when an earlier condition would have
    // said no.
    for (const auto& c : *conditions) objects.push_back(SkillConditionBase::getISkillCondition(c, &context));
    for (auto& o : objects)
        if (!o->checkIfConditionIsSatisfied()) return false;
    return true;
}

std::unique_ptr<SkillTriggeredEffectBase> SkillSys_Controller::initEffect(bool isPassiveSkill,
                                                                          std::shared_ptr<InGame_Character> owner,
                                                                          const InGame_SkillData& skillData,
                                                                          std::shared_ptr<InGameData> inGameData,
                                                                          CharacterList targetList,
                                                                          SkillController_CallBack* d) {
    // A skill without an effect record gets a default one, and the lookup below decides whether an
    // effect object exists for it. The caller must be ready for null.
    Effect record = skillData.effect ? *skillData.effect : Effect();
    auto effect = SkillTriggeredEffectBase::getSkillTriggeredEffectBase(record);
    if (effect)
        effect->init(this, isPassiveSkill, std::move(owner), skillData, std::move(targetList), std::move(inGameData),
                     d, _services ? _services : &_nullServices);
    return effect;
}

bool SkillSys_Controller::checkIfSkillTrigger(bool isPassiveSkill, const InGame_SkillData& skill,
                                              std::shared_ptr<InGame_Character> owner,
                                              std::shared_ptr<InGame_Character> triggering,
                                              std::shared_ptr<InGame_Character> manualSelectedTarget,
                                              std::shared_ptr<InGameData> inGameData,
                                              std::shared_ptr<InGameAttackData> inGameAttackData,
                                              SkillController_CallBack* d, ISkillCondition_DataRequred* context,
                                              SkillEffectOutput& output) {
    if (!inGameData || !owner) return false;
    const std::string signature = skill.skillSignature();
    if (QB_Setting::enabled_DebugConsole)
        logDebugStr(" Checking " + owner->getDebugName() + " skillData:" + skill.id + "\n");
    // This ends loops of follow-up events: if skill A fires on an event and its follow-up raises
    // that event again, the nested pass finds A's signature and skips it. A skill that did not
    // fire leaves no signature, so a nested pass may try it again with a new draw.
    if (output.hasTriggered(signature)) {
        if (QB_Setting::enabled_DebugConsole)
            logDebugStr(" Checking " + owner->getDebugName() + " skillSignature:" + signature +
                        " is triggered before, cannot triggered again this time. \n");
        return false;
    }

    // Results are collected apart and merged after the try block, so a skill that throws halfway
    // adds nothing to the shared output.
    SkillEffectOutput local;
    bool fired = false;
    try {
        TargetResult targets = getTarget(skill.targetFilterList.get(), candidates(skill.target, *inGameData),
                                         inGameData, inGameAttackData, owner, triggering, manualSelectedTarget);
        if (!targets || targets->empty()) return false;
        // Without a context the conditions count as passed. Enemy pool records had theirs tested
        // in getPassedCompleteSkillData, and a hero's active skills are fired without this test.
        const bool passed = !context || checkIfAllConditionsIsPassed(skill.conditionList.get(), *context);
        auto effect = initEffect(isPassiveSkill, owner, skill, inGameData, *targets, d);
        local.isIconFlashed = output.isIconFlashed;
        // The chance is worked out from the usage count before this firing, as the count goes up
        // further down.
        const float chance = isPassiveSkill ? skill.passiveTriggerChance(owner->passiveSkillUsageCount)
                                            : skill.activeTriggerChance();
        // Drawn on its own line on purpose: inside the && below, a failed condition would skip the
        // draw and shift all later random results. The comparison is strict, so a draw equal to
        // the chance does not fire.
        const float draw = engine::Random::value();
        fired = passed && draw < chance;
        if (fired) {
            // A skill whose type has no effect object still counts as fired: its signature is
            // stored and its usage count goes up.
            if (effect) effect->doSkillEffect(local);
        } else if (effect) {
            // A failed condition and a missed draw both end here, so an effect can take back what
            // it gave earlier.
            effect->resetSkillEffect(local);
        }
    } catch (const std::exception& ex) {
        DebugHelper::LogError("Skill " + signature + " of " + owner->getDebugName() + " failed: " + ex.what());
        return false;
    }

    // Merged whether or not the skill fired, since the reset branch writes to local too.
    output.mergeSkillEffectDict(*local.skillEffectFuncDict);
    output.makeDamageDataList.insert(output.makeDamageDataList.end(), local.makeDamageDataList.begin(),
                                     local.makeDamageDataList.end());
    if (fired) {
        if (context && context->successTriggeredSkillId) {
            int32_t id = 0;
            // An id that is not an integer is left out of the list, but the skill remains fired.
            if (ObjectExtensions::tryParseInt32(skill.id, id)) context->successTriggeredSkillId->push_back(id);
        }
        output.isIconFlashed = true;
        output.addTriggeredSignature(signature);
        if (isPassiveSkill)
            round_counters::countUp(owner->passiveSkillUsageCount);
        else
            round_counters::countUp(owner->activeSkillUsageCount);
    }
    // Runs last, after the signature is stored and the results are merged. The nested passes then
    // cannot fire this skill again, and their damage entries come after its own.
    for (const auto& follow : local.derivativeTriggerData)
        checkIfPassiveSkillTrigger(follow.derivativeEvent, inGameData, nullptr, nullptr,
                                   follow.derivativeTriggerCharacter, d, output);
    return fired;
}

// --- hero active skills ---

bool SkillSys_Controller::checkIfHeroActiveSkillReady(std::shared_ptr<InGame_Hero> hero,
                                                      std::shared_ptr<InGameData> inGameData) {
    if (!hero || !inGameData) return false;
    auto manual = markedTarget(*inGameData);
    if (hero->activeSkillDataList.empty()) return true;
    // True when each active skill has a Single_Target filter, in which case the hero is ready
    // without a target search. A null skill or one without filters makes it false.
    bool allSingleTarget = true;
    for (const auto& s : hero->activeSkillDataList) {
        bool single = false;
        if (s && s->targetFilterList)
            for (const auto& f : *s->targetFilterList) single = single || f.type == TargetFilter::FilterType::Single_Target;
        allSingleTarget = allSingleTarget && single;
    }
    if (allSingleTarget) return true;
    // For a mixed list the first skill alone decides. Its conditions are not tested here, just
    // whether it finds a target.
    const auto& first = hero->activeSkillDataList.front();
    if (!first) return false;
    // Must precede the search, because candidates would return living enemies for the board and
    // could leave it without a target.
    if (first->target == Target::GameBoard) return true;
    try {
        auto r = getTarget(first->targetFilterList.get(), candidates(first->target, *inGameData), inGameData, nullptr,
                           hero, nullptr, manual);
        return r && !r->empty();
    } catch (const std::exception& ex) {
        DebugHelper::LogError("Skill " + first->skillSignature() + " of " + hero->getDebugName() +
                              " failed: " + ex.what());
        return false;
    }
}

void SkillSys_Controller::checkIfHeroActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero,
                                                        std::shared_ptr<InGameData> inGameData,
                                                        SkillController_CallBack* d,
                                                        std::function<void()> onActiveSkillTriggerDone) {
    auto output = std::make_shared<SkillEffectOutput>();
    if (hero && inGameData) {
        // Loops over a copy, so an effect that changes the hero's skill list cannot upset the
        // iteration.
        for (const auto& skill : InGame_SkillData::List(hero->activeSkillDataList)) {
            if (!skill) continue;
            // Looked up again for each skill, as an earlier one may have killed the marked enemy.
            auto manual = markedTarget(*inGameData);
            checkIfSkillTrigger(false, *skill, hero, nullptr, manual, inGameData, nullptr, d, nullptr, *output);
        }
    }
    // The callback goes one way or the other: moved into the skill play here, or called directly
    // below.
    if (output->hasAnything() && hero) {
        SkillBattleServices* services = _services ? _services : &_nullServices;
        startRoutine("heroActiveSkillTrigger",
                     services->heroActiveSkillTrigger(hero, output, std::move(onActiveSkillTriggerDone)));
        return;
    }
    DebugHelper::Log("Active Skill Direct End");
    if (onActiveSkillTriggerDone) onActiveSkillTriggerDone();
}

// --- enemy pool skills ---

std::shared_ptr<CompleteEnemySkillData> SkillSys_Controller::getPassedCompleteSkillData(
    const std::shared_ptr<InGame_Enemy>&, const std::shared_ptr<CompleteEnemySkillData>& entry,
    ISkillCondition_DataRequred& context) {
    if (!entry) return nullptr;
    // The caller's context is changed in place so that conditions can read the entry under test.
    context.completeEnemySkillData = entry;
    // The copy shares the record pointers but has its own counters, so changes to totalTriggered
    // or lastTriggeredTurn must be made on the pool's entry.
    auto copy = std::make_shared<CompleteEnemySkillData>();
    copy->skill_id = entry->skill_id;
    copy->asset_key = entry->asset_key;
    copy->priority = entry->priority;
    copy->soundAssetBundleInfo_activeSkill = entry->soundAssetBundleInfo_activeSkill;
    copy->totalTriggered = entry->totalTriggered;
    copy->lastTriggeredTurn = entry->lastTriggeredTurn;
    for (const auto& record : entry->enemySkillDataList) {
        if (!record) continue;
        try {
            if (checkIfAllConditionsIsPassed(record->conditionList.get(), context))
                copy->enemySkillDataList.push_back(record);
        } catch (const std::exception& ex) {
            DebugHelper::LogError("Skill " + record->skillSignature() + " of enemy skill " +
                                  std::to_string(entry->skill_id) + " failed: " + ex.what());
        }
    }
    if (copy->enemySkillDataList.empty()) return nullptr;
    return copy;
}

bool SkillSys_Controller::checkIfEnemyActiveSkillTrigger(TriggerEvent e, std::shared_ptr<InGame_Enemy> enemy,
                                                         std::shared_ptr<InGameData> inGameData,
                                                         SkillController_CallBack* d,
                                                         OneShotRoutine::List& enemySkillTriggerFunc) {
    if (!enemy || !inGameData || !enemy->enemySkillPoolList || enemy->enemySkillPoolList->empty()) return false;
    auto& pools = *enemy->enemySkillPoolList;
    ISkillCondition_DataRequred context(enemy, nullptr, nullptr, d, inGameData, nullptr,
                                        std::make_shared<std::vector<int32_t>>(), nullptr);

    // Find or advance the current pool.
    int idx = enemy->currentSkillPoolIdx;
    // An index outside the list means no pool is chosen yet. A preemptive event looks for the
    // first Preemptive pool and leaves -1 if there is none, so the next call with another event
    // starts at pool 0.
    if (idx < 0 || idx >= static_cast<int>(pools.size())) {
        idx = -1;
        if (e == TriggerEvent::OnEnemyPreemptive) {
            for (size_t i = 0; i < pools.size(); ++i)
                if (pools[i] && pools[i]->triggerEvent == EnemySkillPool::TriggerEvent::Preemptive) {
                    idx = static_cast<int>(i);
                    break;
                }
        } else {
            idx = 0;
        }
        enemy->currentSkillPoolIdx = idx;
        if (idx < 0) return false;
    } else {
        auto& pool = pools[static_cast<size_t>(idx)];
        if (pool && pool->isInfinityPool) {
            if (pool->currentPhase >= static_cast<int32_t>(pool->skillList.size())) pool->currentPhase = 0;
        } else if (pool && pool->currentPhase >= pool->duration) {
            if (idx + 1 >= static_cast<int>(pools.size())) return false;
            enemy->currentSkillPoolIdx = ++idx;
        }
    }
    auto pool = pools[static_cast<size_t>(idx)];
    if (!pool) return false;
    // Repeated because the pool may have just been entered, a path that skips the wrap above. With
    // 3 entries the phases run 0, 1, 2, 0.
    if (pool->isInfinityPool && pool->currentPhase >= static_cast<int32_t>(pool->skillList.size()))
        pool->currentPhase = 0;

    // Select an entry; the phase advances whatever comes of it.
    std::shared_ptr<CompleteEnemySkillData> chosen;
    if (pool->selectMethod == EnemySkillPool::SkillSelectMethod::In_Series) {
        const int32_t phase = pool->currentPhase;
        round_counters::countUp(pool->currentPhase);
        // Happens when a pool lasts longer than its list: with duration 5 and 3 entries, phases 3
        // and 4 use no skill.
        if (phase < 0 || phase >= static_cast<int32_t>(pool->skillList.size())) return false;  // past the entries
        chosen = getPassedCompleteSkillData(enemy, pool->skillList[static_cast<size_t>(phase)], context);
        if (!chosen) return false;
    } else {
        round_counters::countUp(pool->currentPhase);
        std::vector<std::shared_ptr<CompleteEnemySkillData>> passed;
        for (const auto& entry : pool->skillList)
            if (auto c = getPassedCompleteSkillData(enemy, entry, context)) passed.push_back(c);
        if (passed.empty()) return false;
        std::stable_sort(passed.begin(), passed.end(), [](const auto& a, const auto& b) { return a->priority > b->priority; });
        const int32_t top = passed.front()->priority;
        // Leaves the entries that share the highest priority. From priorities 5, 9 and 9 the two
        // nines remain, and the draw picks between them.
        std::erase_if(passed, [top](const auto& c) { return c->priority != top; });
        int pick = engine::Random::range(0, static_cast<int>(passed.size()));
        // The clamp keeps the index inside the list even if the draw returned its upper bound.
        chosen = passed[static_cast<size_t>(std::clamp(pick, 0, static_cast<int>(passed.size()) - 1))];
    }

    auto output = std::make_shared<SkillEffectOutput>();
    // Conditions were tested for all records before the first one fires, so an earlier record's
    // effect cannot rule out a later one.
    for (const auto& record : chosen->enemySkillDataList)
        checkIfSkillTrigger(false, *record, enemy, nullptr, nullptr, inGameData, nullptr, d, nullptr, *output);
    // The phase has already advanced, but the entry's trigger count and last turn stay as they
    // were.
    if (!output->hasAnything()) {
        DebugHelper::Log("Enemy Skill Direct End");
        return false;
    }
    // chosen is a copy, so the original is found by id and updated, which lets later condition
    // checks see the new values.
    for (const auto& entry : pool->skillList)
        if (entry && entry->skill_id == chosen->skill_id) {
            round_counters::countUp(entry->totalTriggered);
            entry->lastTriggeredTurn = inGameData->currentTurn;
            break;
        }
    SkillBattleServices* services = _services ? _services : &_nullServices;
    // The play is queued, not started: the caller runs the list, unlike a hero's skill, which
    // starts at once.
    enemySkillTriggerFunc.emplace_back(services->enemySkillTrigger(enemy, output, chosen->asset_key, chosen->skill_id,
                                                                   chosen->soundAssetBundleInfo_activeSkill.value_or(""),
                                                                   nullptr));
    return true;
}
