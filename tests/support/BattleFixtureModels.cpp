// The battle fixture's view assets: the models of its heroes and enemies carrying the
// content's cut-scene graphs, enemy skill 7's graph holder and the battle's effects, sounds,
// music and portraits, in one bundle file.
#include <cstdio>

#include "BattleFixture.h"
#include "BundleFixture.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"

namespace qbtest {

namespace {

std::string graphAsset(const std::string& name) { return name + ".graph"; }

}  // namespace

bool BattleFixture::installViewAssets(const std::string& folder) {
    engine::AssetBundleWriter w;
    for (const auto& [name, text] : cutSceneTrees()) w.addText(graphAsset(name), text);
    const struct {
        const char* assetKey;
        float width, height, groundY;
        const char* normal;
        const char* skill;
    } models[] = {{"hero_001", 100, 200, 10, "pcs_hero_normal", "pcs_hero_skill_a"},
                  {"hero_002", 110, 190, 8, "pcs_hero_normal", "pcs_hero_skill_a"},
                  {"hero_003", 90, 180, 6, "pcs_hero_normal", "pcs_hero_skill_b"},
                  {"hero_004", 95, 210, 12, "pcs_hero_normal", "pcs_hero_skill_c"},
                  {"enemy_2001", 120, 180, 4, "pcs_enemy_normal", ""},
                  {"enemy_2002", 240, 300, 9, "pcs_enemy_normal", ""}};
    for (const auto& m : models)
        addModelTemplate(w, modelRecord(SkeletonLoader::modelKeyOf(m.assetKey), m.width, m.height, true, m.groundY),
                         graphAsset(m.normal), *m.skill ? graphAsset(m.skill) : "");
    addModelTemplate(w, modelRecord(SkeletonLoader::modelKeyOf(QB_Setting::unknownHero_assetKey), 50, 50, true, 0),
                     graphAsset("pcs_hero_normal"), graphAsset("pcs_hero_skill_a"));
    addSkillGraphHolder(w, "pcs_enemy_skill_7", graphAsset("pcs_enemy_skill_7"));
    // Every effect the battle's views and graphs play, half a second each.
    for (int id : {0,   1,   2,   3,   7,   20,  28,  29,  36,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,
                   48,  49,  50,  51,  57,  58,  62,  64,  65,  69,  70,  100, 112, 113, 114, 115, 116, 117, 118,
                   119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 155, 158, 159, 160, 161, 162, 163,
                   164, 166, 167, 175, 179, 180, 181, 182, 196, 220, 221, 224, 225, 300, 301, 302, 400, 401}) {
        char name[8];
        std::snprintf(name, sizeof name, "GFX%04d", id);
        w.addParticleEffect(FXLManager::assetKeyOf(name), 0.5f);
    }
    // The sounds and music the battle plays, and the heroes' portraits.
    for (int id : {1, 20, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 39, 41, 42, 43, 44, 45}) {
        char name[12];
        std::snprintf(name, sizeof name, "#sfx_%03d", id);
        w.addAudioClip(name, 0.5f);
    }
    for (int id = 1; id <= 9; ++id) w.addAudioClip("#bgm_" + std::to_string(id), 60.0f);
    for (int id = 1; id <= 4; ++id) w.addTexture("#hero_00" + std::to_string(id) + "-icon", 128, 128);
    w.addTexture("#hero_004-portrait", 512, 512);  // hero 4's skill cut-in
    const std::string error = openBundle(w, folder, "battle_views.bundle");
    if (!error.empty()) DebugHelper::LogError("[BattleFixture] " + error);
    return error.empty();
}

}  // namespace qbtest
