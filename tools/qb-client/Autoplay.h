#pragma once
// The client's play-through driver (--autoplay): it looks at the live UI each frame and
// taps what a player would, by raising clicks through the gui event system on buttons
// found by name: start on the title menu; for a new player the game-account choice, the
// create-account form (settings PLAY_ACCOUNT_NAME / PLAY_ACCOUNT_PASSWORD) and the
// start-game popup; with login, the login button and the account-login form. It ends the
// run with 0 at the lobby's home screen ("Play: lobby reached as <account_id>"), and with
// 1 on an error popup or when the frame limit passes first.
#include <cstdint>
#include <string>
#include <vector>

#include "AutoplayStars.h"
#include "foundation/Direction.h"
#include "platform/engine/Transform.h"

class LobbyLayer;

namespace qbclient {

class Autoplay {
public:
    // Lobby: the run ends at the lobby's home screen. Mission: it goes on from there.
    // Constellation, Rewards: those parts of the constellation and rewards walk from the
    // lobby's home screen, Stars both (AutoplayStars.cpp).
    enum class Mode { Lobby, Mission, Rewards, Constellation, Stars };
    Autoplay(bool login, Mode mode) : login_(login), mode_(mode) {
        rewardsWalk_.setParts(mode == Mode::Rewards ? StarsRewardsWalk::kRewardsPart
                              : mode == Mode::Constellation ? StarsRewardsWalk::kConstellationPart
                                                            : StarsRewardsWalk::kBothParts);
    }
    // One look at the UI after a frame; may end the run.
    void tick(long frame);
    // The run ended on a limit (the reason says which) before its end.
    void limitReached(long frame, const std::string& reason);

private:
    void fail(const std::string& reason);
    bool wait(long frame, long frames);
    // The mission walk from the lobby's home screen; true once it took over the frame.
    bool playMission(long frame);
    // The rewards walk from the lobby's home screen; true once it took over the frame.
    bool playRewards(long frame, LobbyLayer* home);
    bool login_;
    Mode mode_;
    StarsRewardsWalk rewardsWalk_;  // before the constructor's body sets its parts
    // The mission walk's step: 0 not begun, then the step numbers of the walk.
    int missionStep_ = 0;
    int32_t playedMap_ = 0;
    bool inBattle_ = false;
    bool shownResult_ = false;
    // The board player: a drag of one die along the hint's path each player turn.
    void playBoard();
    std::vector<QuorvelBrevint::Direction> rolls_;
    engine::Vector2 finger_{0, 0};
    bool fingerDown_ = false;
    const void* movedIn_ = nullptr;
    int drags_ = 0;
    bool loginPressed_ = false;
    int startPresses_ = 0;
    int formsSent_ = 0;
    long nextFrame_ = 0;
    std::string lastSeen_ = "the start";
};

}  // namespace qbclient
