#pragma once
// The client's play-through driver (--autoplay): it looks at the live UI each frame and
// taps what a player would, by raising clicks through the gui event system on buttons
// found by name: start on the title menu; for a new player the game-account choice, the
// create-account form (settings PLAY_ACCOUNT_NAME / PLAY_ACCOUNT_PASSWORD) and the
// start-game popup; with login, the login button and the account-login form. It ends the
// run with 0 at the lobby's home screen ("Play: lobby reached as <account_id>"), and with
// 1 on an error popup or when the frame limit passes first.
#include <string>

namespace qbclient {

class Autoplay {
public:
    explicit Autoplay(bool login) : login_(login) {}
    // One look at the UI after a frame; may end the run.
    void tick(long frame);
    // The run ended on the frame limit before the lobby.
    void frameLimitReached(long frame);

private:
    void fail(const std::string& reason);
    bool wait(long frame, long frames);
    bool login_;
    bool loginPressed_ = false;
    int startPresses_ = 0;
    int formsSent_ = 0;
    long nextFrame_ = 0;
    std::string lastSeen_ = "the start";
};

}  // namespace qbclient
