/*
 * Holds the arithmetic and bookkeeping shared by heroes and enemies. Effective stats are the real
 * stats plus the fixes from skill effects, computed anew at each call, whereas maximum and current
 * health are stored values. A changed health fix therefore reaches the stored maximum only when
 * updateHpMaxAndCurrent runs. Damage and healing go through updateCurrentHp, which keeps health in
 * range and remembers the value before death. The rest answers state queries, builds names for
 * logs and signatures, and describes the members for saving.
 */
#include "battle/InGame_Character.h"

#include <cmath>
#include <limits>

#include "foundation/ObjectExtensions.h"

namespace {
// Indexed by the numeric position value, so the order must match the enum's values.
const char* kPosNames[] = {"P_Nil", "P_1", "P_2", "P_3", "P_4", "P_5"};
}

const char* generalPosName(InGame_Character::General_Pos pos) {
    auto i = static_cast<int>(pos);
    // A value outside 0 to 5 falls back to the nil name instead of reading past the array.
    return i >= 0 && i <= 5 ? kPosNames[i] : "P_Nil";
}

int32_t InGame_Character::roundToInt(float value) {
    // Converting a NaN to an integer is undefined, so it is caught first and becomes 0.
    if (std::isnan(value)) return 0;
    // With that mode 2.5 becomes 2 and 3.5 becomes 4.
    float r = std::nearbyint(value);  // the default rounding mode: halves to even
    // A float cannot hold 2147483647: the constant becomes 2147483648, and the next float below it
    // is 2147483520. Comparing with "greater or equal" thus stops each value that would not fit
    // before the cast.
    if (r >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

InGame_Character::InGame_Character(int32_t hp, float exHp, int32_t atk, float exAtk, int32_t crit, float exCrit,
                                   float critChance, float defense, int32_t level, int32_t swallow, float damageRate,
                                   float defenseRate, Element element_, std::string assetKey, int32_t type,
                                   int32_t race_)
    : hp_(hp), critical_(crit), attack_(atk), exHp_(exHp), exAttack_(exAtk), exCritical_(exCrit),
      criticalChance_(critChance), defense_(defense), level_(level), swallowCount_(swallow), damageRate_(damageRate),
      defenseRate_(defenseRate), characterType(type), race(race_), asset_key(std::move(assetKey)),
      element(std::move(element_)) {
    // Direct writes: no subclass exists yet during construction, as with a base constructor.
    maxHp_ = roundToInt(realHp_plus_skillFix());
    // A new participant starts at full health, with exactly the rounded maximum.
    currentHp_ = maxHp_;
}

// Without effect data the real value is returned unchanged. The sum is a float, which holds whole
// numbers exactly only up to 16777216, so larger health values may lose their last digits.
float InGame_Character::realHp_plus_skillFix() const {
    return skillEffectData ? realHp() + static_cast<float>(skillEffectData->hp_fix()) : realHp();
}
float InGame_Character::realAtk_plus_skillFix() const {
    return skillEffectData ? realAtk() + static_cast<float>(skillEffectData->attack_fix()) : realAtk();
}
float InGame_Character::realCritical_plus_skillFix() const {
    return skillEffectData ? realCritical() + static_cast<float>(skillEffectData->critical_fix()) : realCritical();
}
// The fix is added, not multiplied: a chance of 0.1 with a fix of 0.05 gives 0.15. The sum is not
// limited here.
float InGame_Character::realCriticalChance_plus_skillFix() const {
    return skillEffectData ? realCriticalChance() + skillEffectData->criticalChance_fix() : realCriticalChance();
}
float InGame_Character::realDefense_plus_skillFix() const {
    return skillEffectData ? realDefense() + skillEffectData->defense_fix() : realDefense();
}

void InGame_Character::updateHpMaxAndCurrent(bool proportional) {
    // Both old values are read before either is written, since the ratio below needs the old pair.
    const int32_t oldMax = maxHp();
    const int32_t oldCurrent = currentHp();
    const int32_t newMax = roundToInt(realHp_plus_skillFix());
    int32_t newCurrent = 0;
    if (oldCurrent > 0) {  // a participant at 0 is dead and stays so
        // At 50 of 200 with a new maximum of 300, the proportional way keeps the quarter and gives
        // 75; the other way keeps 50 and only cuts it when the new maximum is lower. An old
        // maximum of 0 also takes the second way, which avoids dividing by zero.
        float x = (proportional && oldMax != 0)
                      ? static_cast<float>(newMax) * (static_cast<float>(oldCurrent) / static_cast<float>(oldMax))
                      : static_cast<float>(std::min(oldCurrent, newMax));
        // A living participant must not die from rounding: 1 of 1000 scaled to a maximum of 100 is
        // 0.1, which would round to 0, so it is raised to 1.
        newCurrent = std::max(1, roundToInt(x));
    }
    setMaxHp(newMax);
    setCurrentHp(newCurrent);
}

void InGame_Character::updateCurrentHp(int32_t diff) {
    const int32_t before = currentHp();
    int64_t next = static_cast<int64_t>(before) + diff;
    // Health ends between 0 and the maximum. The lower bound is applied last, so it wins even over
    // a negative maximum.
    next = std::max<int64_t>(0, std::min<int64_t>(next, maxHp()));
    setCurrentHp(static_cast<int32_t>(next));
    // Recorded only on the step from alive to 0: health 30 with a change of -50 ends at 0 and
    // stores 30. Further damage at 0 leaves that value alone.
    if (before >= 1 && next == 0) setBeforeDieHp(before);
}

// An entry in the list is not enough: it must also still be valid, so expired states that have not
// been removed do not count.
bool InGame_Character::isInState(State::StateType type) const {
    for (const auto& s : stateList)
        if (s && s->stateType == type && s->isValid()) return true;
    return false;
}

// A shield counts while it has turns left or is endless, whatever its turn count then says.
bool InGame_Character::isInStateShield(State::StateType type) const {
    for (const auto& s : stateShieldList)
        if (s && s->stateType == type && (s->remainTurn > 0 || s->isInfinity)) return true;
    return false;
}

namespace {
// The name written straight into the text: the signature keys of every hit are built from two.
void appendDebugName(std::string& out, const InGame_Character& c) {
    out += c.isHero() ? "Hero_" : "Enemy_";
    out += generalPosName(c.general_pos());
}
}  // namespace

std::string InGame_Character::getDebugName() const {
    std::string out;
    appendDebugName(out, *this);
    return out;
}

std::string InGame_Character::getAttacker_Taget_Signature(const InGame_Character* attacker,
                                                          const InGame_Character* target) {
    std::string out;
    // Two names need at most 22 characters, as in "Enemy_P_NilEnemy_P_Nil", so the text grows
    // without a second allocation.
    out.reserve(24);
    // The attacker comes first, so swapping the two gives a different key. A null participant adds
    // nothing.
    if (attacker) appendDebugName(out, *attacker);
    if (target) appendDebugName(out, *target);
    return out;
}

std::string InGame_Character::getStatusString() const {
    auto num = [](float f) { return ObjectExtensions::ToString(f); };
    // The unrounded sum is shown beside the stored health, with the skill share in parentheses: a
    // real value of 1000 and a fix of 200 show as 1200 and 200.
    const float hpFix = realHp_plus_skillFix();
    return getDebugName() + " - Status(Added Skill Effect): Hp = " + std::to_string(currentHp()) + "/" +
           std::to_string(maxHp()) + "[" + num(hpFix) + "(" + num(hpFix - realHp()) + ")], Atk = " +
           num(realAtk_plus_skillFix()) + "(" + num(realAtk_plus_skillFix() - realAtk()) + "), Critical = " +
           num(realCritical_plus_skillFix()) + "(" + num(realCritical_plus_skillFix() - realCritical()) +
           "), CriticalChance = " + num(realCriticalChance_plus_skillFix()) + "(" +
           num(realCriticalChance_plus_skillFix() - realCriticalChance()) + ").";
}

std::string InGame_Character::getDetailString() const {
    std::string out = getDebugName() + "(id:" + std::to_string(detailId()) + ") - AssetKey:" + asset_key + "\n";
    if (skillEffectData)
        for (const auto& e : skillEffectData->skillEffectDataList)
            if (e) out += "EffectData: " + e->skillSignature + "\n  " + e->getDebugStr() + "\n";
    // No validity check is made here, so expired states still in the list are printed too.
    for (const auto& s : stateList)
        if (s) out += "State: " + s->skillSignature + "\n  " + s->getDebugStr() + "\n";
    for (const auto& s : stateShieldList)
        if (s) out += "StateShield: " + s->getDebugStr() + "\n";
    return out + extraDetail();
}

const MemberTable<InGame_Character>& InGame_Character::members() {
    using C = InGame_Character;
    // The three health values go through their getters and setters, the others directly to the
    // member. The texts are separate from the C++ names, as "__hp" for hp_ shows, so renaming a
    // member must leave its text unchanged.
    static const MemberTable<C> table =
        MemberTable<C>("InGame_Character")
            .field("__hp", &C::hp_)
            .field("__critical", &C::critical_)
            .field("__attack", &C::attack_)
            .field("__exHp", &C::exHp_)
            .field("__exAttack", &C::exAttack_)
            .field("__exCritical", &C::exCritical_)
            .field("__criticalChance", &C::criticalChance_)
            .field("__defense", &C::defense_)
            .field("__level", &C::level_)
            .field("__swallowCount", &C::swallowCount_)
            .field("__damageRate", &C::damageRate_)
            .field("__defenseRate", &C::defenseRate_)
            .field("characterType", &C::characterType)
            .field("race", &C::race)
            .field("asset_key", &C::asset_key)
            .field("justifyPercentage", &C::justifyPercentage)
            .property<int32_t>("maxHp", [](const C& c) { return c.maxHp(); }, [](C& c, int32_t v) { c.setMaxHp(v); })
            .property<int32_t>("currentHp", [](const C& c) { return c.currentHp(); },
                               [](C& c, int32_t v) { c.setCurrentHp(v); })
            .property<int32_t>("beforeDieHp", [](const C& c) { return c.beforeDieHp(); },
                               [](C& c, int32_t v) { c.setBeforeDieHp(v); })
            .field("element", &C::element)
            .field("skillEffectData", &C::skillEffectData)
            .field("stateList", &C::stateList)
            .field("stateShieldList", &C::stateShieldList)
            .field("lastNormalAttackValue", &C::lastNormalAttackValue)
            .field("activeSkillUsageCount", &C::activeSkillUsageCount)
            .field("passiveSkillUsageCount", &C::passiveSkillUsageCount)
            .field("diceCountDamageShieldList", &C::diceCountDamageShieldList)
            .field("blockCountDamageShieldList", &C::blockCountDamageShieldList)
            .field("criticalDamageShieldList", &C::criticalDamageShieldList);
    return table;
}
