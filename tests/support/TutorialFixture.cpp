/*
 * Builds the database rows, run state, game-start replies and view assets that the scripted battle
 * and its maps run on. The constructor gives the rows to the content of the BattleFixture it holds
 * and then points the database at the resulting files; that fixture is the only state an object
 * keeps. The replies are layered: firstBattleStartReply fills in the generic start reply, and the
 * replies of maps 41 and 35 copy it and swap their own graph in. The stage maps keep the graph
 * apart from the reply, so stageMapData can be used alone or wrapped by stageMapReply. Rows, run
 * state and replies share the same zone and enemy ids, so an id changed in one place has to change
 * in the others.
 */
#include "TutorialFixture.h"

#include "BundleFixture.h"
#include "GameServer.h"
#include "battle/InGameData.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "board/BoardScene.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "net/UserHeroTeam.h"
#include "tutorial/onboarding/Tuto_MapSceneController.h"

namespace qbtest {

TutorialFixture::TutorialFixture(const std::string& folder) : battle_(folder) {
    ContentBuilder& content = battle_.content();
    // The layout is stored as JSON text, hence the dump(); the number given to layoutJson is the
    // board's edge, 6 for zone 1 and 7 for the lesson zone.
    content.rows("tbl_zone", {Value{{"zone_id", 1}, {"name", "zone_1"}, {"type", 1}, {"data", BoardScene::layoutJson(6).dump()}},
                              lessonZoneRow()});
    // The sample content's maps, and the tutorial map's two maps.
    auto mapRow = [](int id, int theme, int turnLimit, const char* continueRequirement) {
        // Starting from the tutorial row gives each map the full set of columns, so the code below
        // sets only what differs.
        Value row = tutorialMapRow(id);
        row["theme_id"] = theme;
        row["turn_limit"] = turnLimit;
        row["continue_requirement"] = continueRequirement;
        return row;
    };
    Value m101 = mapRow(101, 1, 12, R"({"credit":30})");
    // This is one half of a pair: 101 leads to 102 here, and the requirement of 102 names map 101.
    // Change both together, or the path and the unlocking condition disagree.
    m101["path"] = "[102]";
    m101["display_reward"] = R"({"coin":100})";
    m101["turn_limit_reward"] = "[]";
    Value m102 = mapRow(102, 1, 15, "");
    m102["difficulty"] = 2;
    m102["x"] = 3;
    m102["y"] = 4;
    m102["requirement"] = R"({"energy":6,"map":[101]})";
    m102["display_enemy_id"] = 2002;
    Value m201 = mapRow(201, 2, 20, "");
    m201["x"] = 5;
    m201["y"] = 6;
    m201["requirement"] = R"({"energy":8})";
    content.rows("tbl_map", {m101, m102, m201, tutorialMapRow(kTutorialMapId), tutorialMapRow(kStoryMapId)});
    // The file names are read once both tables have been handed over. The manager is a shared
    // instance, so constructing a fixture changes the database for all code that reads through it,
    // not just for this object.
    DatabaseGManager::GetInstance()->SetDBFileNames(content.fileNames());
}

Value TutorialFixture::lessonZoneRow() {
    // An edge of 7 gives 49 cells, the count behind the stage maps' dice share: a quarter of 49 is
    // 12.25, so 12 cells. Another size here would change how many dice that share means.
    return Value{{"zone_id", kLessonZoneId}, {"name", "zone_lesson"}, {"type", 1}, {"data", BoardScene::layoutJson(7).dump()}};
}

Value TutorialFixture::tutorialMapRow(int mapId) {
    // Columns with structured content hold JSON as text, not nested values, so an override must be
    // a string too. The name is a text key built from the id: 41 gives "[[map_41_name]]".
    return Value{{"map_id", mapId},
                 {"theme_id", 1},
                 {"difficulty", 1},
                 {"x", 1},
                 {"y", 2},
                 {"path", "[]"},
                 {"requirement", R"({"energy":5})"},
                 {"name", "[[map_" + std::to_string(mapId) + "_name]]"},
                 {"display_reward", ""},
                 {"display_enemy_id", 2001},
                 {"turn_limit", 10},
                 {"turn_limit_reward", ""},
                 {"dialog", ""},
                 {"continue_requirement", ""}};
}

std::shared_ptr<InGameData> TutorialFixture::firstBattle(const BattleBuilder& builder) const {
    using Pos = UserHeroTeam::JobRoll;
    // The three own heroes carry distinct user hero ids, 501 to 503, while the friend's hero has
    // 0.
    auto team = builder.team({builder.hero(1, {.hp = 1000, .userHeroId = 501}, Pos::Leader),
                              builder.hero(2, {.hp = 1000, .userHeroId = 502}, Pos::Member_1),
                              builder.hero(3, {.hp = 1000, .userHeroId = 503}, Pos::Member_2),
                              builder.hero(4, {.hp = 1000, .userHeroId = 0}, Pos::Friend)});
    std::vector<std::shared_ptr<InGame_Enemy>> enemies;
    for (int position = 1; position <= 4; ++position) {
        // The same constant goes into the enemy's data and into both setters, so each enemy starts
        // at 1000000 of 1000000 whichever of them is read.
        auto e = builder.enemy(2001, position, Value{{"hp", kFirstBattleEnemyHp}, {"countdown", 3}});
        e->setMaxHp(kFirstBattleEnemyHp);
        e->setCurrentHp(kFirstBattleEnemyHp);
        enemies.push_back(e);
    }
    auto run = builder.runState(team, enemies);
    run->firstTimeInGameScene = false;
    run->totalTurn = 3;  // no opening story in the lesson's fight
    // A run without a current district is returned as it is, without the lesson zone or the
    // district's enemy list.
    if (auto district = run->getCurrentDistrict()) {
        district->zone_id = kLessonZoneId;
        // The list is copied but its pointers are shared: the district holds the very enemies
        // given to runState, so a hit on one shows in both places.
        district->inGameEnemyList = enemies;
    }
    return run;
}

Value TutorialFixture::firstBattleStartReply() {
    Value districts = Value::object();
    // District keys are the ids as text, while neighbour lists hold them as numbers. In these maps
    // the first argument of district() is 1 for the start, 2 for the end and 0 for a vacant
    // district; battles use other values, such as 3.
    districts["238"] = BattleFixture::district(1, Value::array({kFirstBattleDistrictId}));
    // An object keyed by position, not an array: the keys "1" to "4" are the positions themselves,
    // so a gap between enemies can be expressed.
    Value enemies = Value::object();
    for (int p = 1; p <= 4; ++p)
        enemies[std::to_string(p)] = BattleFixture::enemyEntry(2001, Value{{"hp", kFirstBattleEnemyHp}});
    districts[std::to_string(kFirstBattleDistrictId)] = BattleFixture::district(
        3, Value::array({238, 240}), Value{{"enemy", enemies}, {"zone_id", kLessonZoneId}});
    districts["240"] = BattleFixture::district(2, Value::array({kFirstBattleDistrictId}));
    Value links = Value::object();
    // A link's key joins its two ends, the lower id first. Each link matches a pair of districts
    // that name each other as neighbours, so a new district needs both neighbour entries and a
    // link.
    for (const char* link : {"238|239", "239|240"})
        links[link] = Value{{"ground", {{"asset_key", "link_1"}, {"centerX", 0}, {"centerY", 0}}}};
    Value reply = BattleFixture::gameStartReply();
    reply["map_data"] =
        Value{{"size", 3}, {"start", 238}, {"end", Value::array({240})}, {"district", districts}, {"link", links}};
    // The last argument is the checkpoint mask, the value stageMapReply passes as tutorStep; 0
    // puts the player before the first checkpoint.
    reply["i"] = Value{{"us", BattleFixture::profileBlock(20, 30, 0)}};
    return reply;
}

Value TutorialFixture::tutorialMap41Reply() {
    const Value first = firstBattleStartReply();
    // A reference into first, which must therefore outlive it. Since first is const, a missing key
    // cannot be created by this lookup: the path has to exist in firstBattleStartReply.
    const Value& fight = first["map_data"]["district"][std::to_string(kFirstBattleDistrictId)];
    Value districts = Value::object();
    // The walk from the start to 238 takes three steps, longer than the script's waits.
    districts["235"] = BattleFixture::district(1, Value::array({236}));
    districts["236"] = BattleFixture::district(0, Value::array({237, 235}));
    districts["237"] = BattleFixture::district(0, Value::array({238, 236}));
    // 238 was the start in the canned battle and is vacant here, so its first argument goes from 1
    // to 0. 239 stays ahead of 237 because the lesson's fight is expected in the first neighbour.
    districts["238"] = BattleFixture::district(0, Value::array({kFirstBattleDistrictId, 237}));
    Value fightDistrict = fight;
    fightDistrict["neighbour"] = Value::array({238, 240});
    districts[std::to_string(kFirstBattleDistrictId)] = fightDistrict;
    // The end is not a dead end: 240 also leads on to 256, which is 240 + 16, one grid row
    // further.
    districts["240"] = BattleFixture::district(2, Value::array({kFirstBattleDistrictId, 256}));
    // District ids are cells of the 16 x 16 grid: 256 lies below 240.
    districts["256"] = BattleFixture::district(
        3, Value::array({240}),
        Value{{"enemy",
               {{"1", BattleFixture::enemyEntry(2001)},
                {"2", BattleFixture::enemyEntry(2001)},
                {"3", BattleFixture::enemyEntry(2002)}}},
              {"zone_id", 1}});
    Value links = Value::object();
    for (const char* link : {"235|236", "236|237", "237|238", "238|239", "239|240", "240|256"})
        links[link] = Value{{"ground", {{"asset_key", "link_1"}, {"centerX", 0}, {"centerY", 0}}}};
    // Copying the whole reply keeps the canned team; the assignments below replace the game id,
    // the graph, the coin pool and the profile.
    Value reply = first;
    reply["user_game_id"] = 41;
    reply["map_data"] =
        Value{{"size", 16}, {"start", 235}, {"end", Value::array({240})}, {"district", districts}, {"link", links}};
    reply["district_coin_pool"] = 30;
    // Without this the copy would still carry the profile block of firstBattleStartReply with its
    // mask of 0.
    reply["i"] = Value::object();
    return reply;
}

Value TutorialFixture::storyMap35Reply() {
    Value districts = Value::object();
    // The start branches. 3 comes first and is a side fight that leads only back to 2; the way to
    // the end is 2 - 5 - 8.
    districts["2"] = BattleFixture::district(1, Value::array({3, 5}));
    districts["3"] = BattleFixture::district(
        3, Value::array({2}), Value{{"enemy", {{"3", BattleFixture::enemyEntry(2001)}}}, {"zone_id", 1}});
    districts["5"] = BattleFixture::district(0, Value::array({2, 8}));
    districts["8"] = BattleFixture::district(2, Value::array({5}));
    Value links = Value::object();
    for (const char* link : {"2|3", "2|5", "5|8"})
        links[link] = Value{{"ground", {{"asset_key", "link_1"}, {"centerX", 0}, {"centerY", 0}}}};
    Value reply = firstBattleStartReply();
    reply["user_game_id"] = 35;
    reply["map_data"] =
        Value{{"size", 3}, {"start", 2}, {"end", Value::array({8})}, {"district", districts}, {"link", links}};
    reply["district_coin_pool"] = 30;
    reply["i"] = Value::object();
    return reply;
}

// The stage maps' battle districts fill a quarter of the lesson board (12 of its 49 cells), as
// the scripted board does there; the battle scene, which plays stage_2's later districts,
// plans its dice by this share, and without it would refill nothing.
constexpr float kTutorialFixtureStageDiceShare = 0.25f;

Value TutorialFixture::stageMap362Data() {
    Value districts = Value::object();
    districts["1"] = BattleFixture::district(1, Value::array({8}));
    // The zone id and the dice share belong together: the share is worked out for the 49 cells of
    // the lesson zone.
    districts["8"] = BattleFixture::district(
        3, Value::array({1, 13}),
        Value{{"enemy", {{"4", BattleFixture::enemyEntry(2001)}}}, {"zone_id", kLessonZoneId}, {"total_dice_max", kTutorialFixtureStageDiceShare}});
    districts["13"] = BattleFixture::district(
        10, Value::array({8, 20}),
        Value{{"enemy", {{"3", BattleFixture::enemyEntry(2001)}}}, {"zone_id", kLessonZoneId}, {"total_dice_max", kTutorialFixtureStageDiceShare}});
    districts["20"] = BattleFixture::district(2, Value::array({13}));
    Value links = Value::object();
    for (const char* link : {"1|8", "8|13", "13|20"})
        links[link] = Value{{"ground", {{"asset_key", "link_1"}, {"centerX", 0}, {"centerY", 0}}}};
    return Value{
        {"size", 4}, {"start", 1}, {"end", Value::array({20})}, {"district", districts}, {"link", links}};
}

Value TutorialFixture::stageMap363Data() {
    Value districts = Value::object();
    districts["1"] = BattleFixture::district(1, Value::array({8}));
    districts["8"] = BattleFixture::district(
        3, Value::array({1, 13}),
        Value{{"enemy", {{"3", BattleFixture::enemyEntry(2001)}}}, {"zone_id", kLessonZoneId}, {"total_dice_max", kTutorialFixtureStageDiceShare}});
    // Here 13 is a battle with two enemies, where map 362 has its chest district with one.
    districts["13"] = BattleFixture::district(
        4, Value::array({8, 20}),
        Value{{"enemy", {{"2", BattleFixture::enemyEntry(2001)}, {"4", BattleFixture::enemyEntry(2001)}}},
              {"zone_id", kLessonZoneId}, {"total_dice_max", kTutorialFixtureStageDiceShare}});
    districts["20"] = BattleFixture::district(2, Value::array({13}));
    Value links = Value::object();
    for (const char* link : {"1|8", "8|13", "13|20"})
        links[link] = Value{{"ground", {{"asset_key", "link_1"}, {"centerX", 0}, {"centerY", 0}}}};
    return Value{
        {"size", 4}, {"start", 1}, {"end", Value::array({20})}, {"district", districts}, {"link", links}};
}

// An id other than 362 or 363 gives a null value, and stageMapReply would put that null into
// "map_data" unchecked.
Value TutorialFixture::stageMapData(int mapId) {
    if (mapId == kStageMapId) return stageMap362Data();
    if (mapId == kStage2MapId) return stageMap363Data();
    return Value();
}

// The stage map is played before its checkpoint: the profile holds the demo only.
Value TutorialFixture::stageMap362Reply() { return stageMapReply(kStageMapId, 1); }

// The step is not derived from the map: for 362 the canned reply passes 1, while serveStageMap
// passes the mask 3.
Value TutorialFixture::stageMapReply(int mapId, int tutorStep) {
    Value reply = BattleFixture::gameStartReply();
    reply["map_data"] = stageMapData(mapId);
    reply["i"] = Value{{"us", BattleFixture::profileBlock(20, 30, tutorStep)}};
    return reply;
}

void TutorialFixture::addTutorialAssets(engine::AssetBundleWriter& w, std::vector<std::string>* names) {
    // The list of names is optional, so each name goes through this null check.
    auto named = [names](const std::string& name) {
        if (names) names->push_back(name);
    };
    addModelTemplate(w, modelRecord("#npc_008-spine", 300, 400, true, 0), "pcs_hero_normal.graph",
                     "pcs_hero_normal.graph");
    named("#npc_008-spine");
    for (const char* fx : {"GFX0105", "GFX0110"}) {
        // The effect is stored and reported under the key FXLManager derives, not under the bare
        // effect name, so a lookup through the manager finds it.
        w.addParticleEffect(FXLManager::assetKeyOf(fx), 1.0f);
        named(FXLManager::assetKeyOf(fx));
    }
    for (const char* sound : {"#sfx_050", "#sfx_1027", "#sfx_1019"}) {
        w.addAudioClip(sound, 0.5f);
        named(sound);
    }
    // The two arrays share no id, so the eight portrait keys, "#hero_1-portrait" to
    // "#hero_16-portrait", are all distinct.
    for (const auto& ids : {kStartHeroChoice, kStartHeroPortraitIds})
        for (int id : ids) {
            const std::string key = "#hero_" + std::to_string(id) + "-portrait";
            w.addTexture(key, 512, 700);
            named(key);
        }
}

void TutorialFixture::serveStageMap(GameServer& server, int mapId) {
    // The mask is 131 for map 363 and 3 for 362; 131 is 128 + 3, so the later stage keeps the
    // earlier checkpoints and adds one bit.
    server.reply("g/s", GameServer::ok(GameServer::success(stageMapReply(mapId, stageMapMask(mapId)))));
    server.reply("g/e", GameServer::ok(GameServer::success(BattleFixture::gameEndReply())));
}

bool TutorialFixture::installViewAssets(const std::string& folder) {
    // The battle's assets come first, and a failure there ends the call. If the tutorial bundle
    // then fails, nothing here takes the battle's assets back.
    if (!BattleFixture::installViewAssets(folder)) return false;
    engine::AssetBundleWriter w;
    addTutorialAssets(w);
    const std::string error = openBundle(w, folder, "tutorial_views.bundle");
    if (!error.empty()) DebugHelper::LogError("[TutorialFixture] " + error);
    return error.empty();
}

engine::SkeletonAnimationRecord TutorialFixture::animationRecord(const char* name, float duration,
                                                                const std::vector<std::pair<const char*, float>>& events) {
    engine::SkeletonAnimationRecord r;
    r.name = name;
    r.duration = duration;
    // Events keep the order given; they are neither sorted nor checked against the duration, so
    // the caller lists them by time and within the length.
    for (const auto& [n, t] : events) {
        engine::SkeletonEventRecord e;
        e.name = n;
        e.time = t;
        r.events.push_back(e);
    }
    return r;
}

std::shared_ptr<engine::SkeletonDataAsset> TutorialFixture::storyModelRecord() {
    auto a = std::make_shared<engine::SkeletonDataAsset>();
    a->name = Tuto_MapSceneController::StoryModelKey;
    a->width = 100;
    a->height = 200;
    // The second value is the parent's index in this list, -1 for none. The root must be pushed
    // first, because the helper bone names it as parent 0.
    a->bones.push_back(engine::SkeletonBoneRecord{"root", -1});
    engine::SkeletonBoneRecord helper{"Gfxhelper", 0};
    helper.x = 10;
    helper.y = 80;
    a->bones.push_back(helper);
    a->skins = {"default"};
    a->animations.push_back(animationRecord("2.1", 2.0f,
                                            {{"event00_zoomout", 0.1f},
                                             {"play_gfx00", 0.2f},
                                             {"event01_cammove", 0.3f},
                                             {"event02_enemyicon", 0.4f},
                                             {"play_gfx01", 0.5f}}));
    // The loops carry no events, so however long the story waits in one, no camera move or effect
    // is triggered again.
    a->animations.push_back(animationRecord("2.1loop", 1.0f));
    a->animations.push_back(animationRecord("2.2", 1.0f, {{"event03_cammove", 0.3f}, {"play_gfx04", 0.5f}}));
    a->animations.push_back(animationRecord("2.2loop", 1.0f));
    a->animations.push_back(animationRecord("2.5loop", 1.0f));
    return a;
}

}  // namespace qbtest
