/*
 * Turns the condition data of a skill into objects that each answer one yes/no question about the
 * current battle. The factory picks a class by condition type and gives it the argument values and
 * the battle data source; the check then reads both afresh on every call and stores no result.
 * Absent battle data, such as no owner or no combo list, generally means the condition does not
 * hold. Threshold checks on hit points, stats and damage share compareBound, where the "moreThan"
 * argument sets the direction, while list checks share the helpers in the unnamed namespace.
 */
#include "battle/skills/SkillCondition.h"

#include <algorithm>
#include <cstdlib>

#include "battle/InGameAttackData.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/skills/CompleteEnemySkillData.h"
#include "battle/skills/SkillArgs.h"
#include "board/ComboBlock.h"
#include "board/ComboBlock_Extension.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"

using namespace skill_args;
using CT = Condition::ConditionType;

// The data source is passed on as a plain pointer, so nothing here keeps it alive. The three stat
// types share one class and are the only ones that also pass their type, which selects the stat to
// read.
std::unique_ptr<ISkillCondition> SkillConditionBase::getISkillCondition(const Condition& c,
                                                                        const ISkillCondition_DataRequred* d) {
    const auto& a = c.args;
    switch (c.type) {
        case CT::Hp: return std::make_unique<Hp_Condition>(a, d);
        case CT::Atk:
        case CT::Critical:
        case CT::CriticalChance: return std::make_unique<Stat_Condition>(c.type, a, d);
        case CT::HpBeforeDeath: return std::make_unique<HpBeforeDeath_Condition>(a, d);
        case CT::BlockCleared: return std::make_unique<BlockCleared_Condition>(a, d);
        case CT::DiceCleared: return std::make_unique<DiceCleared_Condition>(a, d);
        case CT::IsFullStrike: return std::make_unique<IsFullStrike_Condition>(a, d);
        case CT::AttackerCriticalCount: return std::make_unique<AttackerCriticalCount_Condition>(a, d);
        case CT::AttackType: return std::make_unique<AttackType_Condition>(a, d);
        case CT::AttackFrom: return std::make_unique<AttackFrom_Condition>(a, d);
        case CT::AttackDamage: return std::make_unique<AttackDamage_Condition>(a, d);
        case CT::TeamMateCount: return std::make_unique<TeamMateCount_Condition>(a, d);
        case CT::TeamMate: return std::make_unique<TeamMate_Condition>(a, d);
        case CT::State: return std::make_unique<State_Condition>(a, d);
        case CT::StartGame_LeaderCriticalChance: return std::make_unique<StartGame_LeaderCriticalChance_Condition>(a, d);
        case CT::TargetEffectTriggered: return std::make_unique<TargetEffectTriggered_Condition>(a, d);
        case CT::Triggered: return std::make_unique<TriggeredCount_Condition>(a, d);
        case CT::Untriggered: return std::make_unique<Untriggered_Condition>(a, d);
        case CT::CountDownModX: return std::make_unique<CountDownModX_Condition>(a, d);
        // A type without a case above does not block its skill: it gets a condition that holds
        // every time. A new type therefore needs its own case here to have any effect.
        default: return std::make_unique<AlwaysTrue_Condition>(a, d);
    }
}

namespace {

// T is deduced from both arguments, so the value must have exactly the list's element type; an
// enum does not match a list of integers.
template <typename T>
bool contains(const std::vector<T>& list, T v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// The side a team condition counts: alive enemies when "targetTeam" is present and not 0,
// else every hero of the team.
CharacterList side(const Value* args, const InGameData& run) {
    CharacterList out;
    if (has(args, "targetTeam") && toInt(args, "targetTeam") != 0) {
        for (auto& e : run.allAlivesInGameEnemyList()) out.push_back(e);
    } else {
        for (auto& h : run.inGameHeroList) out.push_back(h);
    }
    return out;
}

// Hero and enemy ids come from different fields, so an id list only makes sense together with the
// side it is compared with. The casts rely on isHero() telling the two classes apart.
int32_t databaseId(const InGame_Character& c) {
    return c.isHero() ? static_cast<const InGame_Hero&>(c).heroId : static_cast<const InGame_Enemy&>(c).enemy_id;
}

// Gives null both for no character and for a hero, so callers need one test. The pointer is
// borrowed and is valid only while the character lives.
const InGame_Enemy* asEnemy(const std::shared_ptr<InGame_Character>& c) {
    return c && !c->isHero() ? static_cast<const InGame_Enemy*>(c.get()) : nullptr;
}

}  // namespace

bool AlwaysTrue_Condition::checkIfConditionIsSatisfied() { return true; }

bool Hp_Condition::checkIfConditionIsSatisfied() {
    const auto& owner = data().skillOwningCharacter;
    if (!owner) return false;
    int32_t moreThan = toInt(args(), "moreThan");
    float percentage = toFloat(args(), "percentage");
    // Guards the division below. The ratio is a fraction, and the bound is compared in the same
    // scale: 30 of 120 hit points gives 0.25, so a "percentage" of 0.25 means a quarter.
    if (owner->maxHp() <= 0) return false;
    float ratio = static_cast<float>(owner->currentHp()) / static_cast<float>(owner->maxHp());
    return compareBound(moreThan, ratio, percentage);
}

bool Stat_Condition::checkIfConditionIsSatisfied() {
    std::shared_ptr<InGame_Character> c = data().skillOwningCharacter;
    // The triggering character replaces the owner only when the flag is 1 and there is one;
    // otherwise the owner's stat is tested.
    if (intOr(args(), "checkTriggeringCharacter", 0) == 1 && data().skillTriggeringCharacter)
        c = data().skillTriggeringCharacter;
    if (!c) return false;
    int32_t moreThan = toInt(args(), "moreThan");
    float value = toFloat(args(), "value");
    float observed = _type == CT::Atk        ? c->realAtk_plus_skillFix()
                     : _type == CT::Critical ? c->realCritical_plus_skillFix()
                                             : c->realCriticalChance_plus_skillFix();
    return compareBound(moreThan, observed, value);
}

bool HpBeforeDeath_Condition::checkIfConditionIsSatisfied() {
    const auto& owner = data().skillOwningCharacter;
    if (!owner || !owner->isHero()) return false;
    int32_t moreThan = toInt(args(), "moreThan");
    float percentage = toFloat(args(), "percentage");
    // Holds only for a hero whose hit points have already dropped below 1. The current value says
    // nothing useful then, so the ratio uses the hit points kept from before death: 45 of 100
    // gives 0.45.
    if (owner->currentHp() >= 1) return false;
    if (owner->maxHp() <= 0) return false;
    float ratio = static_cast<float>(owner->beforeDieHp()) / static_cast<float>(owner->maxHp());
    return compareBound(moreThan, ratio, percentage);
}

// Counts blocks, not dice. The filters narrow the same list one after another, so a block must
// pass all that are given. With blockSize 3 and blockCount 2, blocks of 2, 3 and 5 dice leave two,
// which is enough.
bool BlockCleared_Condition::checkIfConditionIsSatisfied() {
    if (!data().comboBlockList) return false;
    int32_t blockSize = toInt(args(), "blockSize");
    int32_t blockCount = toInt(args(), "blockCount");
    std::vector<ComboBlock> kept;
    for (const auto& b : *data().comboBlockList)
        if (b.blockSize >= blockSize) kept.push_back(b);
    if (has(args(), "blockDiceElement"))
        kept = ComboBlock_Extension::filterByDiceElementType(
            kept, Element::intCodeToElementType(toInt(args(), "blockDiceElement")));
    if (has(args(), "constraintDiceElementCount"))
        kept = ComboBlock_Extension::filterByDiceElementCount(kept, toInt(args(), "constraintDiceElementCount"));
    return static_cast<int32_t>(kept.size()) >= blockCount;
}

bool DiceCleared_Condition::checkIfConditionIsSatisfied() {
    if (!data().comboBlockList) return false;
    int32_t diceCount = toInt(args(), "diceCount");
    const auto& blocks = *data().comboBlockList;
    std::vector<int> counted;
    // Picks one way of counting: "diceElement" wins over "diceElementCount", and
    // "constraintDiceElementCount" is read only beside the former. With neither key, the sizes of
    // all blocks are counted.
    if (has(args(), "diceElement")) {
        auto kept = ComboBlock_Extension::filterByDiceElementType(
            blocks, Element::intCodeToElementType(toInt(args(), "diceElement")));
        if (has(args(), "constraintDiceElementCount"))
            kept = ComboBlock_Extension::filterByDiceElementCount(kept, toInt(args(), "constraintDiceElementCount"));
        for (const auto& b : kept) counted.push_back(b.blockSize);
    } else if (has(args(), "diceElementCount")) {
        counted = ComboBlock_Extension::getEachBlockDiceElementCount(blocks, toInt(args(), "diceElementCount"));
    } else {
        for (const auto& b : blocks) counted.push_back(b.blockSize);
    }
    // Nothing counted fails even when diceCount is 0, unlike the block condition above, where a
    // count of 0 passes with no blocks.
    if (counted.empty()) return false;
    long long sum = 0;
    for (int n : counted) sum += n;
    return sum >= diceCount;
}

// The rule for a full strike belongs to the skill controller; this only hands it the combo list as
// a borrowed pointer.
bool IsFullStrike_Condition::checkIfConditionIsSatisfied() {
    if (!data().comboBlockList || !data().skillControllerCallBack) return false;
    return data().skillControllerCallBack->checkIfFullStrike(false, data().comboBlockList.get());
}

bool AttackerCriticalCount_Condition::checkIfConditionIsSatisfied() {
    if (!data().inGameData) return false;
    return data().inGameData->lastTimeCriticalHeroCount >= toInt(args(), "count");
}

bool AttackType_Condition::checkIfConditionIsSatisfied() {
    const auto& atk = data().inGameAttackData;
    if (!atk) return false;
    // Only the presence of the key matters, not its value. The critical test returns either way,
    // so the poison key is not looked at when both are given. One critical hit among the targets
    // is enough.
    if (has(args(), "checkCriticalAtk")) {
        for (const auto& [target, detail] : *atk->attackDetailDict)
            if (detail && detail->isCritical) return true;
        return false;
    }
    if (has(args(), "checkPoisonAtk"))
        return atk->attackType == InGameAttackData::AttackType::State && atk->stateType == State::StateType::Poison;
    // With neither key, any attack record satisfies the condition.
    return true;
}

bool AttackFrom_Condition::checkIfConditionIsSatisfied() {
    const auto& owner = data().skillOwningCharacter;
    const auto& trig = data().skillTriggeringCharacter;
    if (!owner || !trig) return false;
    const Value* a = args();
    // Final when "self" is 1: the same object must be both owner and trigger, and the lists below
    // are not read. Otherwise the lists are alternatives, and one match in any of them is enough.
    if (has(a, "self") && toInt(a, "self") == 1) return owner == trig;
    if (has(a, "elementList") && contains(elementList(a, "elementList"), trig->element.type())) return true;
    if (has(a, "stateList")) {
        auto states = stateList(a, "stateList");
        for (const auto& s : trig->stateList)
            if (s && contains(states, s->stateType)) return true;
    }
    if (has(a, "heroTypeList") && contains(intList(a, "heroTypeList"), trig->characterType)) return true;
    // isHero() must be tested before the cast, since the triggering character may be an enemy.
    if (has(a, "heroIdList") && trig->isHero() &&
        contains(intList(a, "heroIdList"), static_cast<const InGame_Hero&>(*trig).heroId))
        return true;
    if (has(a, "raceList") && contains(intList(a, "raceList"), trig->race)) return true;
    return false;
}

bool AttackDamage_Condition::checkIfConditionIsSatisfied() {
    const auto& atk = data().inGameAttackData;
    const auto& owner = data().skillOwningCharacter;
    if (!atk || !owner || !atk->attackDetailDict) return false;
    // The record is keyed by target, so this tests the damage dealt to the owner. The lookup gives
    // a pointer to the entry, hence two tests: no entry for the owner, and an entry that is null.
    const auto* detail = atk->attackDetailDict->get(owner);
    if (!detail || !*detail) return false;
    int32_t moreThan = intOr(args(), "moreThan", 1);
    int32_t value = intOr(args(), "value", 0);
    return compareBound(moreThan, (*detail)->attackValue, value);
}

bool TeamMateCount_Condition::checkIfConditionIsSatisfied() {
    if (!data().inGameData) return false;
    const Value* a = args();
    int32_t count = toInt(a, "count");
    int32_t n = static_cast<int32_t>(side(a, *data().inGameData).size());
    // A present "includeSelf" other than 1 takes one off the total: a team of 4 heroes counts as
    // 3. Without the key the whole side is counted.
    if (has(a, "includeSelf") && toInt(a, "includeSelf") != 1) n -= 1;
    // Without "compareBy" the count is a minimum, the same as the value 1.
    if (!has(a, "compareBy")) return n >= count;
    switch (toInt(a, "compareBy")) {
        case -1: return n <= count;
        case 0: return n == count;
        case 1: return n >= count;
        default: return false;
    }
}

bool TeamMate_Condition::checkIfConditionIsSatisfied() {
    if (!data().inGameData) return false;
    const Value* a = args();
    CharacterList members = side(a, *data().inGameData);
    bool same = toInt(a, "checkSameTeam") == 1;
    bool match = false;
    // Only the first list present is used, in the order id, element, hero type, race; the others
    // are ignored. One matching member is enough.
    if (has(a, "characterIdList")) {
        auto ids = intList(a, "characterIdList");
        for (const auto& m : members) match = match || (m && contains(ids, databaseId(*m)));
    } else if (has(a, "elementList")) {
        auto els = elementList(a, "elementList");
        for (const auto& m : members) match = match || (m && contains(els, m->element.type()));
    } else if (has(a, "heroTypeList")) {
        auto types = intList(a, "heroTypeList");
        for (const auto& m : members) match = match || (m && contains(types, m->characterType));
    } else if (has(a, "raceList")) {
        auto races = intList(a, "raceList");
        for (const auto& m : members) match = match || (m && contains(races, m->race));
    } else {
        // Returns before the inversion below, so a condition with no list fails in both modes.
        return false;
    }
    // Any "checkSameTeam" other than 1 asks that no member matches, which an empty side also
    // fulfils.
    return same ? match : !match;
}

bool State_Condition::checkIfConditionIsSatisfied() {
    std::shared_ptr<InGame_Character> c = data().skillOwningCharacter;
    const Value* a = args();
    State::StateType type = State::intCodeToStateType(toInt(a, "state"));
    int32_t checkIsInState = intOr(a, "checkIsInState", 1);
    if (intOr(a, "checkTriggeringCharacter", 0) == 1 && data().skillTriggeringCharacter)
        c = data().skillTriggeringCharacter;
    // Tested before the inversion, so a missing character fails even when the question is whether
    // it is not in the state.
    if (!c) return false;
    bool inState = c->isInState(type);
    return checkIsInState == 1 ? inState : !inState;
}

bool StartGame_LeaderCriticalChance_Condition::checkIfConditionIsSatisfied() {
    const auto& owner = data().skillOwningCharacter;
    if (!owner) return false;
    float bound = toFloat(args(), "checkPercentage");
    int32_t moreThan = toInt(args(), "moreThan");
    // Reads the critical chance without the skill fix that the stat condition above includes.
    return compareBound(moreThan, owner->realCriticalChance(), bound);
}

bool TargetEffectTriggered_Condition::checkIfConditionIsSatisfied() {
    if (!data().successTriggeredSkillId) return false;
    // The id is taken as text and then parsed. Empty text just fails the condition, while text
    // that is not an integer throws to the caller.
    std::string text = ObjectExtensions::ToString(required(args(), "idEqual"));
    if (text.empty()) return false;
    int32_t id = 0;
    if (!ObjectExtensions::tryParseInt32(text, id)) throw InvalidOperationException("Value is not a int.");
    return contains(*data().successTriggeredSkillId, id);
}

bool TriggeredCount_Condition::checkIfConditionIsSatisfied() {
    if (!data().completeEnemySkillData) return false;
    // Works as a cap on firings: with a count of 3 it holds at totals 0, 1 and 2 and fails from 3
    // on.
    return data().completeEnemySkillData->totalTriggered < toInt(args(), "count");
}

// Applies to enemy owners only. The gap must be greater than the count: action count 7 with last
// firing at 4 gives 3, which passes for 2 but not for 3.
bool Untriggered_Condition::checkIfConditionIsSatisfied() {
    const InGame_Enemy* enemy = asEnemy(data().skillOwningCharacter);
    if (!enemy || !data().completeEnemySkillData) return false;
    // The enemy's own action count against the battle turn of the last firing, as kept.
    // Both come from saves and may be any 32-bit value: the difference is taken in 64 bits.
    return static_cast<int64_t>(enemy->actionCount) - data().completeEnemySkillData->lastTriggeredTurn >
           toInt(args(), "count");
}

bool CountDownModX_Condition::checkIfConditionIsSatisfied() {
    const InGame_Enemy* enemy = asEnemy(data().skillOwningCharacter);
    if (!enemy) return false;
    int32_t mod = toInt(args(), "modValue");
    if (mod == 0) return false;  // no multiple of 0 to test against
    // A negative modulus acts like its positive value. It is widened first because the lowest
    // 32-bit value has no positive counterpart in 32 bits.
    long long m = std::llabs(static_cast<long long>(mod));
    // The count starts from the first action, so with a modulus of 3 action counts 1, 4 and 7 pass
    // and 5 does not. An action count of 0 is raised to zero acted and passes too.
    long long acted = std::max(0, enemy->actionCount - 1);
    return acted % m == 0;
}
