#pragma once
// The client's play-through driver (--autoplay): it looks at the live UI each frame and
// taps what a player would, by raising clicks through the gui event system on buttons
// found by name: start on the title menu; for a new player the game-account choice, the
// create-account form (settings PLAY_ACCOUNT_NAME / PLAY_ACCOUNT_PASSWORD) and the
// start-game popup; with login, the login button and the account-login form. While a
// tutorial scene, a tutorial screen or a story dialog is up, the automatic tutorial player
// plays (settings PLAY_PLAYER_NAME, PLAY_START_HERO), with one "Play: ..." line per stage.
// At the lobby it reads the guided tour's first step through; in the later walks it reads
// the tour's dialogs, closes its tips and takes the free continue of its first stage. It
// ends the run with 0 at the lobby's home screen ("Play: lobby reached as <account_id>"),
// and with 1 on an error popup or when the frame limit passes first.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AutoplayStars.h"
#include "foundation/Direction.h"
#include "platform/engine/Transform.h"
#include "tutorial/onboarding/TutoOnboardingPlayer.h"

class Layer;
class LobbyLayer;
class PopupBaseControllerV2;

namespace qbclient {

class Autoplay {
public:
    // Lobby: the run ends at the lobby's home screen. Mission: it goes on from there.
    // Shop: the shop walk from there (AutoplayShop.cpp). Constellation, Rewards: those parts
    // of the constellation and rewards walk from the lobby's home screen, Stars both
    // (AutoplayStars.cpp).
    enum class Mode { Lobby, Mission, Shop, Rewards, Constellation, Stars };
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
    // The tutorial: true while it takes the frame (a tutorial scene, screen or dialog is up).
    bool playTutorial();
    // One "Play: ..." line per tutorial stage reached.
    void logTutorialStages(const std::string& scene);
    // The tour's tips and the free continue of its first stage; true while one is up.
    bool answerTourPopups(long frame);
    // At the lobby: true until the tour shows its first step (or there is no tour).
    bool waitTourFirstStep();
    std::string sceneSeen_;
    std::unique_ptr<TutoOnboardingPlayer> onboarding_;
    bool tutorialSeen_ = false;
    int tutorialStage_ = 0;
    double tutorialStart_ = 0;
    int32_t chosenHero_ = 0;
    bool tourRead_ = false;
    bool lobbyLogged_ = false;
    double tourWaitFrom_ = -1;
    double tourPopupSeenAt_ = -1;
    // The mission walk from the lobby's home screen; true once it took over the frame.
    bool playMission(long frame);
    // The mission walk's team step: the gift's hero into team 1's first empty member slot
    // through the hero screen's teams tab, saved on leaving; true while it takes the frame.
    bool playTeam(long frame, Layer* layer, PopupBaseControllerV2* popup);
    int teamStep_ = 0;
    int32_t teamHero_ = 0;  // the gift's hero (user hero id); 0 when no gift was claimed
    int teamSlot_ = 0;      // the member position it went into (1-3)
    // The rewards walk from the lobby's home screen; true once it took over the frame.
    bool playRewards(long frame, LobbyLayer* home);
    // The shop walk from the lobby's home screen; true while it takes the frame.
    bool playShop(long frame);
    int shopStep_ = 0;
    bool login_;
    Mode mode_;
    StarsRewardsWalk rewardsWalk_;  // before the constructor's body sets its parts
    // The mission walk's step: 0 not begun, then the step numbers of the walk.
    int missionStep_ = 0;
    int32_t playedMap_ = 0;
    bool inBattle_ = false;
    bool shownResult_ = false;
    bool declinedFriend_ = false;
    int islandsTried_ = 0;
    bool replaying_ = false;  // every open map is won: a completed one is played again
    bool mailDone_ = false, claimedGift_ = false;
    std::vector<int32_t> claimedIds_;
    bool mailPaused_ = false;
    int64_t coinsBeforeClaim_ = 0;
    bool friendsDone_ = false, acceptSent_ = false;
    int32_t acceptedFriend_ = 0;
    bool growthDone_ = false, fed_ = false;
    int32_t fedHero_ = 0;
    // The balance the result screen last showed.
    int64_t resultCoins_ = 0;
    // The board player: a drag of one die along the hint's path each player turn.
    void playBoard();
    // One line per turn start with what the rules decided so far.
    void logTurn();
    std::pair<int32_t, int32_t> loggedTurn_{-1, -1};
    int turnsLogged_ = 0;
    double battleStart_ = 0;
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
