#pragma once
// The base of every stored, timed skill entry: a character's stat entries, the battle-wide
// entries and the character states. Besides the signature of the skill that made it, an
// entry keeps its maker's position (the owning participant's general_pos), because the
// signature alone does not tell one owner from another: every hero active skill and every
// enemy pool skill of one id signs "u:0_id:N".
#include <cstdint>
#include <string>

#include "battle/skills/TriggerEvent.h"
#include "foundation/MemberTable.h"

class SkillEffectBase {
public:
    enum class ResetType : int32_t {
        By_Round = 0,        // counted down at round ends
        By_TriggerFail = 1,  // lasting; removed when its skill fails a check
        By_Event = 2,        // lasting; removed at the start of its event's passes
    };

    bool lastForever = false;
    TriggerEvent resetEvent = TriggerEvent::Nil;
    int32_t duration = 0;
    std::string skillSignature;
    int32_t maker_general_pos = 0;  // 0: no maker known
    // Positions 1-5 exist on both sides, so the side is kept too.
    bool maker_isHero = false;

    SkillEffectBase() = default;
    SkillEffectBase(const SkillEffectBase&) = default;
    SkillEffectBase& operator=(const SkillEffectBase&) = default;
    virtual ~SkillEffectBase() = default;

    ResetType resetType() const;
    bool isValid() const { return lastForever || duration > 0; }
    // Entries of every skill whose owner text is not "0" count as leader-skill entries:
    // those of leader skills and also those of enemy passive skills.
    bool isLeaderSkill() const;
    std::string getDetailDebugStr() const;

    // Records the maker of an entry: the signature and the owner's position and side.
    void setMaker(const std::string& signature, int32_t generalPos, bool isHero);
    // The entry was made by this skill of this owner. An entry without a known maker
    // (position 0) is matched by its signature alone.
    bool isMadeBy(const std::string& signature, int32_t generalPos, bool isHero) const;

    static std::string resetTypeName(ResetType t);
    static const MemberTable<SkillEffectBase>& members();
};
