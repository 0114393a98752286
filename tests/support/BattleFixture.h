#pragma once
// Content and a game-start reply for battle tests and tools (no GoogleTest):
//
//     qbtest::BattleFixture battle(tempDir() + "/db");   // writes and loads the content
//     Value reply = qbtest::BattleFixture::gameStartReply();
//     auto map = battle.mapRow();                          // map 101 of the content
//
// Content: the sample tables of ContentBuilder, with these battle rows on top:
// - heroes 1 (Fire, rarity 3), 2 (Water, rarity 5), 3 (Wood, rarity 2), 4 (Thunder,
//   rarity 2), each with leader skill 5 and active skill 9;
// - enemies 2001 (Wood) and 2002 (Thunder, the boss), enemy skill 7, themes 1, 2;
// - zone 1: a playable 6 x 6 board, every cell active;
// - items: chips 100001 (subtype 1), 100002 (subtype 2), 100003 (subtype 2), 100004 (gold,
//   subtype 4), stone 200001, chest 300001, egg 400001, keys 500001 and 500002;
// - game settings: energy refill 1 per 300 s, max energy 120, "input_time_in_sec" 10,
//   "map_chest_chance" (given, 0.5 by default).
// The settings cache (LocalSettingData) is loaded from it and stored in the model store.
//
// The small map of gameStartReply (district ids):
//     1 start - 2 battle_1 - 3 hp_add - 4 battle_2 - 5 chest - 6 boss - 7 bosszone - 8 end
// each linked to the next; 2 holds enemy 2001 at position 3, 4 holds two 2001 at 2 and 4,
// 5 holds 2001 at 3, the boss 6 holds 2002 at 3 ("boss_hp_divide" "0.5,0.5"). Its route
// without a chest is 1, 2, 4, 6, 7, 8.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ContentBuilder.h"
#include "foundation/Value.h"

class LocalSettingData;
class Map;

namespace qbtest {

class GameServer;

class BattleFixture {
public:
    explicit BattleFixture(const std::string& folder, float mapChestChance = 0.5f);

    ContentBuilder& content() { return content_; }
    std::shared_ptr<LocalSettingData> settings() const { return settings_; }
    // Map 101 as the content gives it (before any game-start reply).
    std::shared_ptr<Map> mapRow() const;

    // The reply's parts.
    static Value district(int type, const Value& neighbours, const Value& extra = Value::object());
    static Value enemyEntry(int enemyId, const Value& overrides = Value::object());
    static Value smallMapData();
    // An owned hero's block; friendHero leaves out the owner's own keys.
    static Value heroBlock(int userHeroId, int heroId, bool friendHero = false);
    static Value profileBlock(int energy = 20, int maxEnergy = 30, int tutorStep = 255);
    // A whole game-start reply for the small map: game 9001, a leader, member_1 and
    // member_2 (member_3 null) and a friend's hero (friend status 1), continue price 3.
    static Value gameStartReply();

    // ---- The seeded mission of the headless battle runner ----
    // Map 101 with three battle districts (2, 4, 9), an hp_add district (3), a chest
    // district (5) and a boss zone of two divisions (6 boss, 7 bosszone) before the end (8);
    // enemy hit points and attacks vary with the seed. Enemies 2001 have a skill pool
    // (enemy skill 11, damage to the heroes) and the passive 12 (their attack up at the
    // fight's start); the boss pools skill 11 too.
    static Value seededMapData(uint32_t seed);
    static Value seededEnemySkills();
    // The hero block of the seeded team: leader skill (attack up at turn reset, by chance)
    // and active skill (damage to every enemy, countdown 3). A weak hero has 40 attack and
    // 60 hit points.
    static Value seededHeroBlock(int userHeroId, int heroId, bool friendHero, bool weak);
    // The game start of the seeded mission: game 9001 (team 3, friend 7702), continue price 3.
    static Value seededGameStartReply(uint32_t seed, bool weakTeam = false);
    // The login block the runner fills the model store from: "us" (credit as given), "uh"
    // (heroes 501 to 503), "ut" (team 3 of them).
    static Value playerInfo(int credit = 100);
    static Value gameEndReply();
    static Value continueReply(int credit);
    // Answers the seeded mission's game start, game end and continue on the server.
    static void serveSeededMission(GameServer& server, uint32_t seed, bool weakTeam = false, int creditAfterContinue = 97);
    // Points the client's request settings (signing, address, device) at the server.
    static void pointClientAt(GameServer& server);

    // The content's cut-scene graphs as text assets (name, JSON): the heroes' and the
    // enemies' normal-attack and skill graphs and enemy skill 7's graph (BattleFixtureCutscenes.cpp).
    static const std::vector<std::pair<std::string, std::string>>& cutSceneTrees();
    // Writes the bundle of the battle's views into the folder and opens it: the models of
    // heroes 1 to 4 ("hero_001" ...), enemies 2001 and 2002 and the unknown hero, each carrying
    // its graphs (heroes 1 and 2 the three-hit skill, 3 the two-group one, 4 the skill with the
    // cut-in), enemy skill 7's graph holder ("pcs_enemy_skill_7"), every effect (the white flash
    // and full-strike effect among them), sound and music the battle plays, the heroes' icons
    // and hero 4's cut-in portrait. False (logged) when it fails (BattleFixtureModels.cpp).
    static bool installViewAssets(const std::string& folder);

private:
    ContentBuilder content_;
    std::shared_ptr<LocalSettingData> settings_;
};

}  // namespace qbtest
