#pragma once
// A hero of the player's team in battle (the borrowed friend's hero included). Its hit
// points are the team's shared pool: the reads and updates go to its InGame_Team.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/InGame_Character.h"
#include "battle/skills/InGameTalentData.h"
#include "battle/skills/InGame_SkillData.h"
#include "battle/skills/SkillSeal.h"
#include "foundation/HeroData.h"
#include "net/UserHeroTeam.h"

class InGame_Team;
class UserHero;

class InGame_Hero : public InGame_Character {
public:
    std::shared_ptr<InGame_Team> team;  // saved as "__team"
    int32_t userHeroId = 0;
    int32_t heroId = 0;
    Hero_Pos pos = Hero_Pos::Nil;
    std::optional<std::string> activeSkillName;
    std::optional<std::string> activeSkillDesc;
    bool isActiveSkillAvailible = false;
    int32_t activeSkill_Max_CD = 0;
    int32_t activeSkill_Current_CD = 0;
    std::vector<std::shared_ptr<InGame_SkillData>> leaderSkillDataList;
    std::vector<std::shared_ptr<InGame_SkillData>> activeSkillDataList;
    std::vector<std::shared_ptr<SkillSeal>> skillSealList;
    HeroData::PaperDollType paperDollType = HeroData::PaperDollType::Image;
    std::optional<std::string> soundAssetBundleInfo_activeSkill;
    std::optional<std::string> soundAssetBundleInfo_activeSkill_VO_List_sep_by_space;
    std::optional<std::string> soundAssetBundleInfo_fullStrike_VO_List_sep_by_space;
    std::vector<std::shared_ptr<InGameTalentData>> talentDataList;

    using InGame_Character::InGame_Character;
    InGame_Hero() = default;

    // One hero per entry of the team's position table, in the table's order (not yet pooled).
    static std::vector<std::shared_ptr<InGame_Hero>> createFrom(const UserHeroTeam& team);
    // Null when the owned hero has no content row.
    static std::shared_ptr<InGame_Hero> createFrom(const UserHero& userHero, UserHeroTeam::JobRoll position);

    int32_t maxHp() const override;
    int32_t currentHp() const override;
    int32_t beforeDieHp() const override;
    void updateHpMaxAndCurrent(bool proportional) override;
    void updateCurrentHp(int32_t diff) override;

    void updateActiveSkillCD(int32_t diff);
    bool isActiveSkillCD_Ready() const { return activeSkill_Current_CD < 1; }
    bool isInSkillSeal_ActiveSkill() const { return maxSkillSealTurn_ActiveSkill() > 0; }
    bool isInSkillSeal_LeaderSkill() const { return maxSkillSealTurn_LeaderSkill() > 0; }
    int32_t maxSkillSealTurn_ActiveSkill() const;
    int32_t maxSkillSealTurn_LeaderSkill() const;

    General_Pos general_pos() const override { return static_cast<General_Pos>(static_cast<int32_t>(pos)); }
    bool isHero() const override { return true; }

    static const MemberTable<InGame_Hero>& members();

protected:
    int32_t detailId() const override { return heroId; }
    std::string extraDetail() const override;
};
