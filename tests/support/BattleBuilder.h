#pragma once
// Battle participants and run states over real content tables, for the battle tests:
//
//     qbtest::BattleBuilder battle(tempDir() + "/db");       // writes tbl_hero and tbl_enemy
//     auto hero = battle.hero(1, qbtest::HeroStats{.hp = 600});
//     auto team = battle.team({hero, battle.hero(2)});      // pooled heroes
//     auto enemy = battle.enemy(2001, 3, {{"countdown", 2}}); // at position 3
//     auto run = battle.runState(team, {enemy});
//
// Hero rows: ids 1 (Fire) and 2 (Water) and 3 (Wood); enemy rows 2001 (Wood) and 2002
// (Fire). The builder points DatabaseGManager's instance at its folder.
#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "foundation/EnemyData.h"
#include "foundation/HeroData.h"
#include "foundation/Value.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"

namespace qbtest {

struct HeroStats {
    int hp = 500;
    int attack = 100;
    int critical = 10;
    float criticalChance = 0.1f;
    int level = 10;
    int activeSkillCountdown = 5;
    int userHeroId = 0;  // 0: 100 + the hero id
};

class BattleBuilder {
public:
    explicit BattleBuilder(const std::string& folder);

    ContentBuilder& content() { return content_; }
    std::shared_ptr<HeroData> heroRow(int heroId) const;
    std::shared_ptr<EnemyData> enemyRow(int enemyId) const;

    // An owned hero over the kind's content row (no feeding bonus).
    std::shared_ptr<UserHero> userHero(int heroId, const HeroStats& stats = {}) const;
    // A battle hero at a position (not yet pooled).
    std::shared_ptr<InGame_Hero> hero(int heroId, const HeroStats& stats = {},
                                      UserHeroTeam::JobRoll position = UserHeroTeam::JobRoll::Leader) const;
    // Pools the heroes into one team and returns them.
    std::vector<std::shared_ptr<InGame_Hero>> team(std::vector<std::shared_ptr<InGame_Hero>> heroes) const;
    // The district entry of an enemy: typical battle values, overridden by `overrides`.
    static Value enemyEntry(int enemyId, const Value& overrides = Value::object());
    std::shared_ptr<InGame_Enemy> enemy(int enemyId, int position, const Value& overrides = Value::object(),
                                        const Value& allSkillDataDict = Value::object()) const;
    // A run state holding the heroes and enemies, a small map (districts 5, 7, 9, 12) and a
    // route through it.
    std::shared_ptr<InGameData> runState(const std::vector<std::shared_ptr<InGame_Hero>>& heroes,
                                         const std::vector<std::shared_ptr<InGame_Enemy>>& enemies) const;

private:
    ContentBuilder content_;
};

}  // namespace qbtest
