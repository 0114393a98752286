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
//   district, an enemy at position 3) - 20 (end), with its game-start reply.
// installViewAssets adds the tutorial's own assets to the battle's view bundle: the
// cinematic's NPC model "#npc_008-spine", the effects "GFX0105" and "GFX0110", the sounds
// "#sfx_050", "#sfx_1027" and the voice "#sfx_1019".
#include <memory>
#include <string>

#include "BattleBuilder.h"
#include "BattleFixture.h"
#include "foundation/Value.h"

class InGameData;

namespace qbtest {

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

    // The battle's view bundle with the tutorial's assets (see above); false when it fails.
    static bool installViewAssets(const std::string& folder);

    BattleFixture& battle() { return battle_; }

  private:
    BattleFixture battle_;
};

}  // namespace qbtest
