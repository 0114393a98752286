#pragma once
// An enemy of a district's fight. Built from the enemy's content row and the district's
// entry for one position while the map data is read.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/InGame_Character.h"
#include "battle/skills/EnemySkillPool.h"
#include "battle/skills/InGame_SkillData.h"
#include "foundation/Value.h"

class EnemyData;
class Reward;

class InGame_Enemy : public InGame_Character {
public:
    int32_t enemy_id = 0;
    int32_t display_size = 0;
    Enemy_Pos pos = Enemy_Pos::P_Nil;
    int32_t max_CD = 0;
    int32_t current_CD = 0;
    bool isTargeted = false;
    bool isBoss = false;
    bool revived = false;
    bool isAttackBeforeDeath = false;
    // The rules have settled this enemy's (first) death: its kill is booked or its escape
    // decided (EnemyDeaths); saved, so a resumed fight books no death twice.
    bool deathSettled = false;
    std::shared_ptr<Reward> dropReward;
    int32_t actionCount = 0;
    std::optional<std::vector<std::shared_ptr<EnemySkillPool>>> enemySkillPoolList;
    int32_t currentSkillPoolIdx = -1;
    std::optional<std::vector<std::shared_ptr<InGame_SkillData>>> passiveSkillDataList;

    using InGame_Character::InGame_Character;
    InGame_Enemy() = default;

    // enemyDataDict: the district's entry for one position (positionStr its key);
    // allSkillDataDict: the enemy skill rows by skill id text. Throws FormatException or
    // std::invalid_argument on a value that does not convert.
    static std::shared_ptr<InGame_Enemy> createFrom(const EnemyData& enemyData, const Value& enemyDataDict,
                                                    const std::string& positionStr, const Value& allSkillDataDict);

    std::shared_ptr<EnemySkillPool> currentSkillPool() const;
    // One round down; true when the enemy acts now (its countdown restarts).
    bool updateEnemyCD_And_ResetIfAction();
    void updateCurrentHp(int32_t diff) override;

    General_Pos general_pos() const override { return static_cast<General_Pos>(static_cast<int32_t>(pos)); }
    bool isHero() const override { return false; }

    static const MemberTable<InGame_Enemy>& members();

protected:
    int32_t detailId() const override { return enemy_id; }
};
