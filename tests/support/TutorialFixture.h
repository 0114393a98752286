#pragma once
// Content and run states for the scripted battle (no GoogleTest, so tools can link it):
//
//     qbtest::TutorialFixture tutorial(tempDir() + "/db");       // the battle content, and zone 2
//     qbtest::BattleBuilder builder(tempDir() + "/builder");
//     auto run = tutorial.firstBattle(builder);                  // the first lesson's fight
//     Value reply = qbtest::TutorialFixture::stageMap362Reply();  // the first stage map's start
//
// On top of BattleFixture's content:
// - zone 2: the lessons' 7 x 7 board, every cell active (the layouts use x and z 0..6);
// - the canned team: leader hero 1, members 2 and 3, the friend's hero 4;
// - the first battle: enemies 2001 at positions 1 to 4 whose hit points outlast the three
//   dice lessons and the leader's active skill (the lesson's cinematic follows the skill,
//   not a win);
// - stage map 362: districts 1 (start) - 8 (battle, an enemy at position 4) - 13 (the chest
//   district, an enemy at position 3) - 20 (end), with its game-start reply;
// - stage map 363: districts 1 (start) - 8 (battle, an enemy at position 3) - 13 (battle, two
//   enemies at positions 2 and 4) - 20 (end);
// - the stage maps' battle districts plan dice on a quarter of the board ("total_dice_max").
// The development server serves the same rows (lessonZoneRow, tutorialMapRow) and the stage
// maps' graphs (stageMapData) as the game start's map, so canned and served content name the
// same ids.
// installViewAssets adds the tutorial's own assets to the battle's view bundle: the
// cinematic's NPC model "#npc_008-spine", the effects "GFX0105" and "GFX0110", the sounds
// "#sfx_050", "#sfx_1027" and the voice "#sfx_1019".
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BattleBuilder.h"
#include "BattleFixture.h"
#include "foundation/Value.h"
#include "platform/engine/AssetBundle.h"

class InGameData;

namespace qbtest {

class GameServer;

class TutorialFixture {
  public:
    static constexpr int kLessonZoneId = 2;
    static constexpr int kStageMapId = 362;
    static constexpr int kFirstBattleEnemyHp = 1000000;

    explicit TutorialFixture(const std::string& folder);

    // The first lesson's fight on the 7 x 7 zone, the team at full HP.
    std::shared_ptr<InGameData> firstBattle(const BattleBuilder& builder) const;

    // The first battle's canned start, as the tutorial map ships it: map 41's game-start
    // reply, whose district 238 has the lesson's fight in its first neighbour 239 (four
    // enemies 2001 at positions 1 to 4 that outlast the lessons, on the lesson zone), with
    // the canned team and a profile before the demo checkpoint.
    static constexpr int kFirstBattleMapId = 41;
    static constexpr int kFirstBattleDistrictId = 239;
    static Value firstBattleStartReply();

    // The tutorial map's two canned game-start replies, as the client ships them (no profile
    // block; the team and the first fight are those of firstBattleStartReply):
    // - map 41 (16 x 16): 235 (start) - 236 - 237 - 238 (vacant) - 239 (the first fight) - 240 (end) -
    //   256 with three enemies, the third (2002) the boss display;
    // - map 35: 2 (start) - 3 (a battle, 2's first neighbour) and 2 - 5 (vacant) - 8 (end).
    // Their map rows 41 and 35 are in the content.
    static constexpr int kTutorialMapId = 41;
    static constexpr int kStoryMapId = 35;
    static Value tutorialMap41Reply();
    static Value storyMap35Reply();

    static Value stageMap362Data();
    static Value stageMap362Reply();
    static constexpr int kStage2MapId = 363;
    static Value stageMap363Data();
    // The game-start reply of stage map 362 or 363, its profile at the mask given.
    static Value stageMapReply(int mapId, int tutorStep);
    // The checkpoint mask a player brings to the stage map: the demo and the first battle
    // (3) to stage_1, and the stage battle too (131) to stage_2.
    static constexpr int stageMapMask(int mapId) { return mapId == kStage2MapId ? 131 : 3; }
    // Answers the stage map's game start and game end on the loopback server.
    static void serveStageMap(GameServer& server, int mapId);
    // The graph of stage map 362 or 363; none for any other map.
    static Value stageMapData(int mapId);
    // The start heroes the choice offers, and the portraits it shows beside them.
    static constexpr std::array<int, 4> kStartHeroChoice{1, 5, 9, 13};
    static constexpr std::array<int, 4> kStartHeroPortraitIds{4, 8, 12, 16};

    // The content's rows for the tutorial: the lesson zone (kLessonZoneId) and the map row of
    // the tutorial map (41) and the story map (35).
    static Value lessonZoneRow();
    static Value tutorialMapRow(int mapId);

    // The battle's view bundle with the tutorial's assets (see above); false when it fails.
    static bool installViewAssets(const std::string& folder);
    // The tutorial's own assets (the ones installViewAssets adds, and the start-hero choice's
    // portraits "#hero_<id>-portrait" of kStartHeroChoice and kStartHeroPortraitIds) into a
    // bundle; the names written are added to `names` when given.
    static void addTutorialAssets(engine::AssetBundleWriter& w, std::vector<std::string>* names = nullptr);
    // The story character of map 35 as its bundle carries it: the bone "Gfxhelper" its effects
    // follow, and the animations "2.1" and "2.2" (with their camera and effect events) and the
    // loops the story waits in.
    static std::shared_ptr<engine::SkeletonDataAsset> storyModelRecord();
    // A skeleton animation of the given length with its events (name, time).
    static engine::SkeletonAnimationRecord animationRecord(const char* name, float duration,
                                                           const std::vector<std::pair<const char*, float>>& events = {});

    BattleFixture& battle() { return battle_; }

  private:
    BattleFixture battle_;
};

}  // namespace qbtest
