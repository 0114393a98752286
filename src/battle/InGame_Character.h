#pragma once
// The battle model of one participant, hero or enemy: base and extra stats, hit points,
// element, and what skills attach to it during a battle (stat modifiers, states, state
// shields, damage shields, usage counters). Heroes share one hit-point pool (InGame_Team),
// so the hero subclass redirects the hit-point reads and updates to it.
//
// Saved form: every field, under the names below; the base stats keep their saved names
// with two leading underscores ("__hp"). The hit-point properties are saved too; a hero's
// setters write the hero's own copies, never the shared pool.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/DamageShield.h"
#include "battle/skills/InGameSkillEffectData.h"
#include "battle/skills/State.h"
#include "battle/skills/StateShield.h"
#include "board/Element.h"
#include "foundation/MemberTable.h"

class InGame_Character {
public:
    enum class Hero_Pos : int32_t { Nil = 0, Leader = 1, Member_1 = 2, Member_2 = 3, Member_3 = 4, Friend = 5 };
    enum class Enemy_Pos : int32_t { P_Nil = 0, P_1 = 1, P_2 = 2, P_3 = 3, P_4 = 4, P_5 = 5 };
    enum class General_Pos : int32_t { P_Nil = 0, P_1 = 1, P_2 = 2, P_3 = 3, P_4 = 4, P_5 = 5 };

    int32_t hp_ = 0;  // "__hp" and the eleven below likewise
    int32_t critical_ = 0;
    int32_t attack_ = 0;
    float exHp_ = 0;
    float exAttack_ = 0;
    float exCritical_ = 0;
    float criticalChance_ = 0;
    float defense_ = 0;
    int32_t level_ = 0;
    int32_t swallowCount_ = 0;
    float damageRate_ = 0;
    float defenseRate_ = 0;
    int32_t characterType = 0;
    int32_t race = 0;
    std::string asset_key;
    float justifyPercentage = 0;
    Element element;
    std::shared_ptr<InGameSkillEffectData> skillEffectData = std::make_shared<InGameSkillEffectData>();
    std::vector<std::shared_ptr<State>> stateList;
    std::vector<std::shared_ptr<StateShield>> stateShieldList;
    int32_t lastNormalAttackValue = 0;
    int32_t activeSkillUsageCount = 0;
    int32_t passiveSkillUsageCount = 0;
    std::vector<std::shared_ptr<DamageShield::DiceCountDamageShield>> diceCountDamageShieldList;
    std::vector<std::shared_ptr<DamageShield::BlockCountDamageShield>> blockCountDamageShieldList;
    std::vector<std::shared_ptr<DamageShield::CriticalDamageShield>> criticalDamageShieldList;

    InGame_Character() = default;  // the empty form a restore fills
    InGame_Character(int32_t hp, float exHp, int32_t atk, float exAtk, int32_t crit, float exCrit, float critChance,
                     float defense, int32_t level, int32_t swallow, float damageRate, float defenseRate,
                     Element element, std::string asset_key, int32_t type, int32_t race);
    virtual ~InGame_Character() = default;

    // Hit points (virtual: a hero reads its team's pool).
    virtual int32_t maxHp() const { return maxHp_; }
    virtual void setMaxHp(int32_t v) { maxHp_ = v; }
    virtual int32_t currentHp() const { return currentHp_; }
    virtual void setCurrentHp(int32_t v) { currentHp_ = v; }
    virtual int32_t beforeDieHp() const { return beforeDieHp_; }
    virtual void setBeforeDieHp(int32_t v) { beforeDieHp_ = v; }
    // Recomputes the maximum from the stats with their fixes; the current value follows
    // (proportionally or capped). A living participant keeps at least 1; one at 0 stays 0.
    virtual void updateHpMaxAndCurrent(bool proportional);
    // Damage (negative) or healing, within 0 and the maximum; records the fall to 0.
    virtual void updateCurrentHp(int32_t diff);

    float realHp() const { return static_cast<float>(hp_) + exHp_; }
    float realAtk() const { return static_cast<float>(attack_) + exAttack_; }
    float realCritical() const { return static_cast<float>(critical_) + exCritical_; }
    float realCriticalChance() const { return criticalChance_; }
    float realDefense() const { return defense_; }
    float realDamageRate() const { return damageRate_; }
    float realDefenseRate() const { return defenseRate_; }
    float realHp_plus_skillFix() const;
    float realAtk_plus_skillFix() const;
    float realCritical_plus_skillFix() const;
    float realCriticalChance_plus_skillFix() const;
    float realDefense_plus_skillFix() const;
    int32_t level() const { return level_; }
    int32_t swallowCount() const { return swallowCount_; }
    virtual General_Pos general_pos() const = 0;
    virtual bool isHero() const = 0;

    bool isInState(State::StateType type) const;
    bool isInStateShield(State::StateType type) const;
    // "Hero_P_1", "Enemy_P_3".
    std::string getDebugName() const;
    static std::string getAttacker_Taget_Signature(const InGame_Character* attacker, const InGame_Character* target);
    std::string getStatusString() const;
    std::string getDetailString() const;

    // Half-to-even rounding of a float to an int (clamped to the int range).
    static int32_t roundToInt(float value);

    static const MemberTable<InGame_Character>& members();

protected:
    // The hero's or enemy's kind id, for the detail text.
    virtual int32_t detailId() const = 0;
    virtual std::string extraDetail() const { return {}; }

    int32_t maxHp_ = 0;
    int32_t currentHp_ = 0;
    int32_t beforeDieHp_ = 0;
};

const char* generalPosName(InGame_Character::General_Pos pos);
