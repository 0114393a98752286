/*
 * Builds heroes, enemies and run states for battle tests on top of two small content tables. The
 * constructor writes the tables and points the shared DatabaseGManager instance at them, and the
 * row lookups then read through that instance instead of through content_. A hero is made in
 * steps: its content row goes into an owned hero, that becomes a battle hero, and team() then sets
 * up the group. An enemy combines its content row with a district entry. runState() ties finished
 * heroes and enemies to a small map and a route.
 */
#include "BattleBuilder.h"

#include "foundation/DatabaseGManager.h"
#include "map/District.h"
#include "map/Map.h"

namespace qbtest {

namespace {

// Rows differ only in id, name, asset key and element. The base and max stats here are not what a
// test hero fights with, because userHero() takes its stats from HeroStats.
Value heroRowObject(int id, int element, const char* asset) {
    return Value{{"hero_id", id},       {"name", "[[hero_" + std::to_string(id) + "_name]]"},
                 {"asset_key", asset},  {"rarity", 3},
                 {"race", 1},           {"element", element},
                 {"type", 2},           {"max_level", 50},
                 {"exp_type", 1},       {"attribute_curve_type", 1},
                 {"base_attack", 100},  {"base_hp", 500},
                 {"base_critical", 10}, {"base_critical_chance", 0.05},
                 {"max_attack", 1000},  {"max_hp", 5000},
                 {"max_critical", 100}, {"active_skill_id", 1}};
}

Value enemyRowObject(int id, int element) {
    return Value{{"enemy_id", id},     {"element", element},     {"hp", 1200},       {"attack", 80},
                 {"critical", 5},      {"countdown", 3},         {"level", 4},       {"display_size", 1},
                 {"race", 2},          {"type", 1},              {"passive_skill", 0}, {"defense", 0.1},
                 {"critical_chance", 0.05}, {"name", "[[enemy_" + std::to_string(id) + "_name]]"},
                 {"asset_key", "enemy_" + std::to_string(id)}};
}

}  // namespace

BattleBuilder::BattleBuilder(const std::string& folder) : content_(folder) {
    content_.rows("tbl_hero", {heroRowObject(1, 1, "hero_001"), heroRowObject(2, 2, "hero_002"),
                               heroRowObject(3, 3, "hero_003")});
    content_.rows("tbl_enemy", {enemyRowObject(2001, 3), enemyRowObject(2002, 1)});
    // The instance is shared by the whole process, so constructing a second builder moves the
    // lookups of the first one to the second folder as well.
    auto* db = DatabaseGManager::GetInstance();
    db->savingPath_db = content_.folder();
    db->SetDBFileNames(content_.fileNames());
}

std::shared_ptr<HeroData> BattleBuilder::heroRow(int heroId) const {
    auto rows = DatabaseGManager::GetInstance()->getDataFromDB<HeroData>(DatabaseGManager::QueryEnum::GetHeroByHeroId,
                                                                         {DBParam(heroId)});
    // An unknown id gives null here; otherwise only the first matching row is initialised and
    // returned.
    if (rows.empty()) return nullptr;
    rows[0]->init(true);
    return rows[0];
}

std::shared_ptr<EnemyData> BattleBuilder::enemyRow(int enemyId) const {
    auto rows = DatabaseGManager::GetInstance()->getDataFromDB<EnemyData>(
        DatabaseGManager::QueryEnum::GetEnemyByEnemyId, {DBParam(enemyId)});
    if (rows.empty()) return nullptr;
    rows[0]->init(true);
    return rows[0];
}

std::shared_ptr<UserHero> BattleBuilder::userHero(int heroId, const HeroStats& s) const {
    auto u = std::make_shared<UserHero>();
    // For an unknown id heroData stays null, yet the owned hero itself is still returned, so a
    // caller that needs the row has to check it.
    u->heroData = heroRow(heroId);
    u->heroId = heroId;
    // Hero 2 gets id 102 by default. Two heroes of the same kind therefore share an id unless the
    // stats give them different ones.
    u->userHeroId = s.userHeroId ? s.userHeroId : 100 + heroId;
    u->hp = s.hp;
    u->attack = s.attack;
    u->critical = s.critical;
    u->criticalChance = s.criticalChance;
    u->level = s.level;
    u->activeSkillCountdown = s.activeSkillCountdown;
    return u;
}

std::shared_ptr<InGame_Hero> BattleBuilder::hero(int heroId, const HeroStats& stats,
                                                 UserHeroTeam::JobRoll position) const {
    auto u = userHero(heroId, stats);
    auto h = InGame_Hero::createFrom(*u, position);
    if (h) {
        // Exactly the given stats: no feeding bonus.
        h->exHp_ = h->exAttack_ = h->exCritical_ = 0;
        // Maximum and current hit points both come from the stats, so the hero starts at full
        // health.
        h->setMaxHp(stats.hp);
        h->setCurrentHp(stats.hp);
    }
    return h;
}

// The vector is a copy but its pointers are shared, so changes made to a hero during setup also
// show through the caller's own pointer.
std::vector<std::shared_ptr<InGame_Hero>> BattleBuilder::team(std::vector<std::shared_ptr<InGame_Hero>> heroes) const {
    InGame_Team::setupInGameTeam(heroes);
    return heroes;
}

Value BattleBuilder::enemyEntry(int enemyId, const Value& overrides) {
    Value e{{"enemy_id", enemyId}, {"hp", 1000},           {"attack", 90},       {"critical", 5},
            {"critical_chance", 0.1}, {"defense", 0.2},    {"level", 5},         {"swallow_count", 0},
            {"damage_rate", 1},    {"defense_rate", 1},    {"element", 3},       {"display_size", 1},
            {"countdown", 3},      {"drop_reward", nullptr}, {"skill_pool", nullptr}};
    // Overrides replace or add whole top-level keys: {"countdown", 2} turns 3 into 2 and leaves
    // the rest, while a nested object replaces the default completely.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) e[it.key()] = it.value();
    return e;
}

std::shared_ptr<InGame_Enemy> BattleBuilder::enemy(int enemyId, int position, const Value& overrides,
                                                   const Value& allSkillDataDict) const {
    auto row = enemyRow(enemyId);
    if (!row) return nullptr;
    // The row and the entry are passed separately and may disagree: enemy 2001 has 1200 hit points
    // in its row but 1000 in the default entry. The position is passed as text.
    return InGame_Enemy::createFrom(*row, enemyEntry(enemyId, overrides), std::to_string(position), allSkillDataDict);
}

std::shared_ptr<InGameData> BattleBuilder::runState(const std::vector<std::shared_ptr<InGame_Hero>>& heroes,
                                                    const std::vector<std::shared_ptr<InGame_Enemy>>& enemies) const {
    auto run = std::make_shared<InGameData>();
    run->userGameId = 9001;
    run->isInGameScene = true;
    run->inGameHeroList = heroes;
    run->inGameEnemyList = enemies;
    run->map = std::make_shared<Map>();
    run->map->map_id = 11;
    run->map->start_district_id = 5;
    // District 9 has to stay in this list, since it is dereferenced right after the loop to
    // receive the enemies.
    for (int id : {5, 7, 9, 12}) {
        auto d = std::make_shared<District>();
        d->districtId = id;
        d->type = id == 5 ? District::DistrictType::start : District::DistrictType::battle_1;
        run->map->districtDict[std::to_string(id)] = d;
    }
    (*run->map->districtDict[std::to_string(9)]).inGameEnemyList = enemies;
    // The run stands on the second stop, 7, with 5 already explored and the enemies' district 9
    // next.
    run->battleRoute = {5, 7, 9, 12};
    run->currentDistrictId = 7;
    run->exploratedDistrictIdList = {5};
    return run;
}

}  // namespace qbtest
