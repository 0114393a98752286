#pragma once
// One hero as the server describes it: an owned hero ("uh", "user_hero_list", "user_hero"),
// a friend's leader hero, or a preview the client builds ("dummy" heroes). It joins the
// server's numbers with the kind's content row (from the stored settings cache, like the
// level, feeding and skill rows; the skill level steps come from the database) and derives the feeding bonus that screens
// and the battle add to the base values. A copy leaves the bonus cache out and recomputes
// it on first use.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/skills/ActiveSkillData.h"
#include "battle/skills/LeaderSkillData.h"
#include "foundation/DataModelBase.h"
#include "foundation/HeroData.h"
#include "foundation/MemberTable.h"
#include "foundation/SkillData.h"
#include "foundation/Value.h"
#include "net/UserFriend.h"
#include "net/UserHeroTalentData.h"
#include "net/InfoSlot.h"

class UserHero : public DataModelBase {
public:
    using LeaderSkillList = std::vector<std::shared_ptr<LeaderSkillData>>;
    using ActiveSkillList = std::vector<std::shared_ptr<ActiveSkillData>>;

    std::shared_ptr<Value> userHeroDict;  // the source block; consumed by init
    std::shared_ptr<HeroData> heroData;   // the kind's content row; null without one
    // Ids of the teams holding the hero; empty without "team", none when it is not a list.
    std::optional<std::vector<int32_t>> teamList = std::vector<int32_t>{};
    std::shared_ptr<LeaderSkillList> leaderSkillDataList;  // null without "leader_skill"
    std::string activeSkillName;
    std::string activeSkillDesc;
    std::shared_ptr<ActiveSkillList> activeSkillDataList;  // null without "active_skill"
    bool isFriendUserHero = false;
    UserFriend::FriendStatus friendStatus = UserFriend::FriendStatus::NotFriend;
    bool isDummyUserHero = false;

    int32_t userHeroId = 0;
    int32_t heroId = 0;
    int32_t level = 0;
    int32_t exp = 0;
    int32_t attack = 0;
    int32_t hp = 0;
    int32_t critical = 0;
    float criticalChance = 0;
    int32_t swallowCount = 0;
    float damageRate = 0;
    float defenseRate = 0;
    int32_t activeSkillLevel = 0;
    int32_t activeSkillExp = 0;
    int32_t activeSkillCountdown = 0;
    int32_t nextLevelExp = 0;
    bool locked = false;
    bool isNew = false;
    int32_t talentSlot = 0;
    std::map<int32_t, std::shared_ptr<UserHeroTalentData>> talentDict;

    // Parses userHeroDict (own-hero keys are skipped for a friend's hero).
    void init(bool forceInit) override;
    // Recomputes the feeding bonus from the kind's rarity and the feeding count.
    void updateStats();
    void markAsChanged() { updateFlag_ = true; }

    float exAttack() const;
    float exHp() const;
    float exCritical() const;
    float exHpRate() const;
    float exAttackRate() const;
    float exCriticalRate() const;
    float realHp() const { return static_cast<float>(hp) + exHp(); }
    float realAtk() const { return static_cast<float>(attack) + exAttack(); }
    float realCritical() const { return static_cast<float>(critical) + exCritical(); }
    float realCriticalChance() const { return criticalChance; }
    bool isActiveSkillAvailible() const;
    // "25%" for a chance of 0.25 (floor of chance x 100 + 0.0001, in single precision).
    std::string CriticalChancePercentage() const;

    // A preview of a kind at a level with that many feedings; null when the kind has no row.
    static std::shared_ptr<UserHero> CreateDummyHero(int32_t hero_id, int32_t level, int32_t swallowCount);
    // A preview of the source hero turned into kind hero_id at level with swallowCount
    // feedings; raises ArgumentNullException for a null source.
    static std::shared_ptr<UserHero> CreateDummyHero(int32_t hero_id, const std::shared_ptr<UserHero>& userHero,
                                                     int32_t level, int32_t swallowCount);
    // True when the hero kind's attribute bonus (heroAttributeBonusDict of the stored settings
    // cache: hero id text -> list of {"requirement": {"zodiac": n}}) asks for the stored
    // player's zodiac sign. False for a null, friend's or preview hero, and without the cache.
    static bool checkIfSameZodiacWithUser(const std::shared_ptr<UserHero>& userHero);
    // The same test against the given bonus table.
    static bool checkIfSameZodiacWithUser(const std::shared_ptr<UserHero>& userHero, const Value& heroAttributeBonusDict);
    // The skill level reached with curExp experience from skillLevel, the experience left and
    // the resulting countdown. A missing level step stops the climb (logged).
    static void calculateActiveSkillProperties(const SkillData& activeSkillData, int32_t skillLevel, int32_t curExp,
                                               int32_t& newSkillLevel, int32_t& expRemain, int32_t& skillCD);

    static const MemberTable<UserHero>& members();

private:
    void ensureStats() const;
    static std::shared_ptr<UserHero> previewBase(int32_t hero_id, int32_t level);

    // Feeding-bonus cache: left out of copies.
    mutable float exHp_ = 0, exAttack_ = 0, exCritical_ = 0;
    mutable float exHpRate_ = 0, exAttackRate_ = 0, exCriticalRate_ = 0;
    mutable bool updateFlag_ = true;
};

using UserHeroList = ModelList<UserHero>;

QB_INFO_SLOT(ModelList<UserHero>, 5, "userHeroList")
