#pragma once
// The scripted battle, headless, through the battle runner that missions use:
//
//     TutorialBattleRun::Start s;  s.cannedReply = reply;  s.districtId = 239;
//     BattleRunner runner(options);                       // presenters, step, seed
//     BattleRunner::Result r = TutorialBattleRun::run(runner, playerStart, s);
//     // r.phaseWalk: "1.3" -> "1.3.1" -> ... -> "4.1"; r.endScene: "Tuto_MapScene"
//
// The run stores the starting progress (mask and phase), builds the run state from the
// canned game-start reply (decoded by the game start's own parser, no network) in the
// district to fight, or, for a stage map (serverStart), from the game server's game start
// at the map's start district, loads "Tuto_GameScene" with auto mode off and plays it with the
// automatic tutorial player. It follows reloads of the scene for the next district of a
// stage map and ends at "Tuto_MapScene" (the first battle's way out) or at "LobbyScene"
// (a stage map's game end); any other scene fails the run, by name. When the scripted scene
// hands the next district to "GameScene" (stage_2, whose checkpoint sends it there), the run
// goes on in that scene with the run state it saved, the rules' stream where it stopped and
// the mission's automatic play, to the lobby; the result holds both scenes' walk and trace.
//
// buildRunState is the one builder of the scripted battle's run state; the tutorial map
// uses it too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleRunner.h"
#include "foundation/Value.h"
#include "tutorial/battle/TutorialPlayer.h"

class ActionGameStart;
class InGameData;
class Map;

class TutorialBattleRun {
  public:
    struct Start {
        Value cannedReply;        // the game-start reply to parse
        // A stage map: the game start is sent to the configured game server instead (the
        // canned reply is not read), with this lender.
        bool serverStart = false;
        int32_t friendAccountId = 0;
        int32_t mapId = 41;       // the map of the canned start
        int32_t districtId = 0;   // the district to fight (0: the reply's start district)
        int32_t teamId = 0;
        int32_t tutorStep = 0;    // the starting checkpoint mask
        std::string phase = "1.3";
        TutorialPlayer::Options player;
    };

    // The run state of an answered game start, in the district to fight (0: the map's start
    // district) with that district's enemies, no boss zone and the skill effects unchecked;
    // none (with the reason) when the start or the district is unusable.
    static std::shared_ptr<InGameData> buildRunState(const ActionGameStart& start, int32_t districtId,
                                                     std::string* error = nullptr);
    // Parses a game-start reply with the game start's own parser, stepping the engine until
    // it has answered; none, with the parser's message, when it does not parse.
    static std::shared_ptr<ActionGameStart> parseCanned(const Value& reply, std::shared_ptr<Map> mapRow,
                                                        int32_t teamId, float step, std::string* error);
    // Sends the game start to the configured game server and waits for its answer (engine
    // frames of no time); none, with the reason, when it fails or does not answer.
    static std::shared_ptr<ActionGameStart> startOnServer(std::shared_ptr<Map> mapRow, int32_t teamId,
                                                          int32_t friendAccountId, std::string* error);
    // The runner's plan for the scripted scene, played by `player`.
    static BattleRunner::Plan plan(const Start& start, std::shared_ptr<TutorialPlayer> player, float step,
                                   std::shared_ptr<std::vector<std::string>> script = nullptr);
    // What a run saw: the player, and the scripted controllers' script lines of every scene
    // load in order (the lessons' steps, read by tests and tools).
    struct Seen {
        std::shared_ptr<TutorialPlayer> player;
        std::vector<std::string> script;
        std::vector<double> times;  // the game time of each script line
    };
    // A whole run.
    static BattleRunner::Result run(BattleRunner& runner, const BattleRunner::Start& player, const Start& start,
                                    Seen* seen = nullptr);
};
