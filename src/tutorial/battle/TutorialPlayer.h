#pragma once
// The automatic tutorial player: plays the scripted battle as a player who follows the
// hints. Called once after each frame with the scene's battle controller, it
// - taps each open story dialog through, one tap per sentence after a short settle, and
//   closes each tips popup with its button; it waits out the part-intro card;
// - drags the hint finger's board path through the board input's touch steps: it catches
//   the die of the path's first cell, moves the indicator cell by cell (over a taken cell
//   the input catches that cell's die, which then rolls on) and lets go at the path's end;
// - presses a tap tag's control through the handler a tap reaches: "9.3.4" the leader's
//   skill trigger on the HUD, "5.10" the HUD's enemy pan, "onPanEnemyCameraBtnClick" the
//   target marker of the enemy at position 4;
// - on a turn with no finger, or when the finger's drag moved nothing on this board, makes
//   the move the automatic turn would make (the board helper's);
// - optionally first makes one wrong move in chosen phases, and presses skip in one phase.
//
// It reads what a player sees (dialogs, popups, the finger's view and its board path) and
// never the script's expected answers. A phase whose right move the finger cannot make on
// the board input holds its move in moveTable().
//
// Moves run as routines on the controller with waits of exact game time, so a run plays
// the same at any frame step.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"

class GameController;
class GameState;

class TutorialPlayer {
  public:
    struct Options {
        std::set<std::string> wrongMovePhases;  // phases in which it first makes one wrong move
        std::string skipPhase;                  // a phase in which it presses skip
        float settle = 0.3f;                    // game seconds before each tap and move
        float stepInterval = 0.2f;              // game seconds between the touch steps of a drag
        // Game seconds after a popup closes before a move: a lesson's finger can follow its
        // dialog by up to half a second (the script looks for the close twice a second).
        float afterPopup = 1.0f;
    };

    TutorialPlayer() = default;
    explicit TutorialPlayer(Options options) : options_(std::move(options)) {}

    void afterStep(GameController& controller);

    // The phases whose move comes from the table (the cells to drag through), not the finger.
    static const std::map<std::string, std::vector<std::string>>& moveTable();
    // The finger's waypoints as the cells a drag passes, cell by cell along rows and columns.
    static std::vector<std::string> cellsOf(const std::vector<std::string>& waypoints);

    // What it did, in order ("tap dialog", "tip", "drag 1.3 1|3>4|3", "wrong 1.3", "tap 9.3.4",
    // "auto", "skip"), each with the phase it did it in.
    std::vector<std::string> actions;

  private:
    bool readPopups(double now);
    bool playTurn(GameController& controller, double now, const std::string& phase);
    void note(const std::string& what, const std::string& phase);

    Options options_;
    double popupSeenAt_ = -1;
    double popupGoneAt_ = -1e9;  // when the last popup closed: moves wait a settle after it
    double lastTapAt_ = -1;
    double turnSeenAt_ = -1;
    std::weak_ptr<GameState> turnSeen_;  // the turn state the settle counts for
    bool moving_ = false;
    std::set<std::string> wrongDone_;
    std::set<std::string> tapped_;  // phase + tag of taps made
    bool skipped_ = false;
    std::shared_ptr<bool> moveDone_;
    std::weak_ptr<GameState> dragTurn_;   // the turn of the last move
    std::weak_ptr<GameState> stuckTurn_;  // a turn whose finger drag moved nothing
};
