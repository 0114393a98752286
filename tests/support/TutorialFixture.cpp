#include "TutorialFixture.h"

#include "BundleFixture.h"
#include "battle/InGameData.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "board/BoardScene.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "net/UserHeroTeam.h"

namespace qbtest {

TutorialFixture::TutorialFixture(const std::string& folder) : battle_(folder) {
    ContentBuilder& content = battle_.content();
    content.rows(
        "tbl_zone",
        {Value{{"zone_id", 1}, {"name", "zone_1"}, {"type", 1}, {"data", BoardScene::layoutJson(6).dump()}},
         Value{{"zone_id", kLessonZoneId},
               {"name", "zone_lesson"},
               {"type", 1},
               {"data", BoardScene::layoutJson(7).dump()}}});
    DatabaseGManager::GetInstance()->SetDBFileNames(content.fileNames());
}

std::shared_ptr<InGameData> TutorialFixture::firstBattle(const BattleBuilder& builder) const {
    using Pos = UserHeroTeam::JobRoll;
    auto team = builder.team({builder.hero(1, {.hp = 1000, .userHeroId = 501}, Pos::Leader),
                              builder.hero(2, {.hp = 1000, .userHeroId = 502}, Pos::Member_1),
                              builder.hero(3, {.hp = 1000, .userHeroId = 503}, Pos::Member_2),
                              builder.hero(4, {.hp = 1000, .userHeroId = 0}, Pos::Friend)});
    std::vector<std::shared_ptr<InGame_Enemy>> enemies;
    for (int position = 1; position <= 4; ++position) {
        auto e = builder.enemy(2001, position, Value{{"hp", kFirstBattleEnemyHp}, {"countdown", 3}});
        e->setMaxHp(kFirstBattleEnemyHp);
        e->setCurrentHp(kFirstBattleEnemyHp);
        enemies.push_back(e);
    }
    auto run = builder.runState(team, enemies);
    run->firstTimeInGameScene = false;
    run->totalTurn = 3;  // no opening story in the lesson's fight
    if (auto district = run->getCurrentDistrict()) {
        district->zone_id = kLessonZoneId;
        district->inGameEnemyList = enemies;
    }
    return run;
}

Value TutorialFixture::firstBattleStartReply() {
    Value districts = Value::object();
    districts["238"] = BattleFixture::district(1, Value::array({kFirstBattleDistrictId}));
    Value enemies = Value::object();
    for (int p = 1; p <= 4; ++p)
        enemies[std::to_string(p)] = BattleFixture::enemyEntry(2001, Value{{"hp", kFirstBattleEnemyHp}});
    districts[std::to_string(kFirstBattleDistrictId)] = BattleFixture::district(
        3, Value::array({238, 240}), Value{{"enemy", enemies}, {"zone_id", kLessonZoneId}});
    districts["240"] = BattleFixture::district(2, Value::array({kFirstBattleDistrictId}));
    Value links = Value::object();
    for (const char* link : {"238|239", "239|240"})
        links[link] = Value{{"ground", {{"asset_key", "link_1"}, {"centerX", 0}, {"centerY", 0}}}};
    Value reply = BattleFixture::gameStartReply();
    reply["map_data"] =
        Value{{"size", 3}, {"start", 238}, {"end", Value::array({240})}, {"district", districts}, {"link", links}};
    reply["i"] = Value{{"us", BattleFixture::profileBlock(20, 30, 0)}};
    return reply;
}

Value TutorialFixture::stageMap362Data() {
    Value districts = Value::object();
    districts["1"] = BattleFixture::district(1, Value::array({8}));
    districts["8"] = BattleFixture::district(
        3, Value::array({1, 13}),
        Value{{"enemy", {{"4", BattleFixture::enemyEntry(2001)}}}, {"zone_id", kLessonZoneId}});
    districts["13"] = BattleFixture::district(
        10, Value::array({8, 20}),
        Value{{"enemy", {{"3", BattleFixture::enemyEntry(2001)}}}, {"zone_id", kLessonZoneId}});
    districts["20"] = BattleFixture::district(2, Value::array({13}));
    Value links = Value::object();
    for (const char* link : {"1|8", "8|13", "13|20"})
        links[link] = Value{{"ground", {{"asset_key", "link_1"}, {"centerX", 0}, {"centerY", 0}}}};
    return Value{
        {"size", 4}, {"start", 1}, {"end", Value::array({20})}, {"district", districts}, {"link", links}};
}

Value TutorialFixture::stageMap362Reply() {
    Value reply = BattleFixture::gameStartReply();
    reply["map_data"] = stageMap362Data();
    // The stage map is played before its checkpoint: the profile holds the demo only.
    reply["i"] = Value{{"us", BattleFixture::profileBlock(20, 30, 1)}};
    return reply;
}

bool TutorialFixture::installViewAssets(const std::string& folder) {
    if (!BattleFixture::installViewAssets(folder)) return false;
    engine::AssetBundleWriter w;
    addModelTemplate(w, modelRecord("#npc_008-spine", 300, 400, true, 0), "pcs_hero_normal.graph",
                     "pcs_hero_normal.graph");
    for (const char* fx : {"GFX0105", "GFX0110"}) w.addParticleEffect(FXLManager::assetKeyOf(fx), 1.0f);
    for (const char* sound : {"#sfx_050", "#sfx_1027", "#sfx_1019"}) w.addAudioClip(sound, 0.5f);
    const std::string error = openBundle(w, folder, "tutorial_views.bundle");
    if (!error.empty()) DebugHelper::LogError("[TutorialFixture] " + error);
    return error.empty();
}

}  // namespace qbtest
