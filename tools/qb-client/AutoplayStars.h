#pragma once
// The constellation and rewards part of the play walk (--autoplay rewards), from the lobby's
// home screen: the bottom bar's constellation overview and friends' requests screen, each
// opened and closed again (the star map's steps are not walked yet); the login-bonus box (its opening and the popup, or a line saying it is not due yet), the
// mission screen's three tabs with a claim on each where one is ready, and the daily-mission
// screen, each closed again. One "Play: <step> done" line per step.
#include <string>

class LobbyLayer;

namespace qbclient {

class StarsRewardsWalk {
public:
    // The parts walked: the constellation's screens, the rewards' screens, or both.
    enum Parts { kConstellationPart = 1, kRewardsPart = 2, kBothParts = 3 };
    void setParts(int parts) { parts_ = parts; }
    // One look after a frame at the lobby's home screen or a screen the walk opened; true
    // while the walk drives the frame.
    bool tick(long frame, LobbyLayer* home);
    bool done() const { return step_ == kDone; }
    bool started() const { return started_; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    enum Step { kOverview, kRequests, kLoginBonus, kLoginBonusOpening, kMissionScreen, kMissionTabs, kDailyScreen, kDailyTab, kDone };
    Step step_ = kOverview;
    int parts_ = kBothParts;
    bool started_ = false;
    int barTaps_ = 0;
    bool barShown_ = false;
    long nextFrame_ = 0;
    long stepStart_ = 0;
    int tab_ = 0;
    bool tabTapped_ = false;
    bool claimTapped_ = false;
    std::string failure_;
    void fail(const std::string& why) { failure_ = why; }
    bool settling(long frame) const { return frame < nextFrame_; }
    void settle(long frame, long frames) { nextFrame_ = frame + frames; }
    void next(Step s, long frame) {
        step_ = s;
        stepStart_ = frame;
        tabTapped_ = claimTapped_ = false;
        barTaps_ = 0;
        barShown_ = false;
    }
    bool walkTabs(long frame, const char* const* tabs, int count, bool daily);
    // Opens a screen by the bottom bar's constellation panel, lets it settle and closes it.
    bool walkBarScreen(long frame, LobbyLayer* home, const char* button, bool overview);
};

}  // namespace qbclient
