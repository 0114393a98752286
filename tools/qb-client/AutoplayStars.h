#pragma once
// The constellation and rewards part of the play walk (--autoplay rewards), from the lobby's
// home screen. The constellation part: while the constellation tutorial runs, the overview's
// tutorial cell, the star map steered with injected joystick touches onto the tutorial star,
// its determination and extraction, the progress button, the extraction screen completed at
// once, the reward popup and back; then the friends' requests screen (the tutorial's row
// helped and the group extraction completed while that step is open). Then a real extraction:
// a constellation cell, a star reached by joystick, determined and extracted in public, all
// friends invited, back to the overview once the invited partner's join is due and into the
// extraction screen again, completed at once; then joining a partner's extraction from the
// requests screen's second tab and waiting for its natural end. The rewards part: the
// login-bonus box (its opening and the popup, or a line saying it is not due yet), the mission
// screen's three tabs with a claim on each where one is ready, the daily-mission screen, and
// the side-mission and lucky-draw screens opened as their opener does (their claim or state,
// one free draw and its result). One "Play: <step> done" line per step.
#include <cstdint>
#include <string>

#include "platform/engine/Transform.h"

class LobbyLayer;
class LobbySceneController;
class PopupBaseControllerV2;
class SelectConstellationLayer;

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
    // A confirmation the walk opened itself and answers next (the driver takes every other
    // message popup for an error).
    bool ownsPopup(const PopupBaseControllerV2* popup) const;

private:
    enum Step {
        kOverview,
        kStarMap,
        kDetermine,
        kExtract,
        kProgress,
        kInvite,
        kRevisit,
        kExtractionScreen,
        kBackToOverview,
        kRequests,
        kLoginBonus,
        kLoginBonusOpening,
        kMissionScreen,
        kMissionTabs,
        kDailyScreen,
        kDailyTab,
        kSideMission,
        kLuckyDraw,
        kDone
    };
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
    // The star map's steering: the finger's start point and offset, the UI's world units per
    // pixel as the joystick reported them, the sign of the screen's y, the drags made.
    bool fingerDown_ = false;
    engine::Vector2 fingerStart_{0, 0};
    float fingerPixels_ = 0;
    float worldPerPixel_ = 0;
    float ySign_ = 1;
    int drags_ = 0;
    // The sub-step of a step, and whether the walk's own confirmation is up.
    int sub_ = 0;
    const PopupBaseControllerV2* confirmation_ = nullptr;
    // The constellation part's stages: the tutorial's star map, the requests screen (with the
    // group tutorial), a real extraction, joining a partner's; and the extraction walked.
    enum Stage { kTutorialStage, kGroupStage, kRealStage, kJoinStage, kStagesDone };
    int stage_ = kTutorialStage;
    enum Kind { kTutorialSingle, kTutorialGroup, kRealExtraction, kJoinedExtraction };
    Kind kind_ = kTutorialSingle;
    int32_t goalStar_ = -1;      // the star the joystick steers to
    bool optionsDone_ = false;   // the real extraction's options popup was opened and cancelled
    double waitStarted_ = 0;     // wall seconds at the start of a wait for the server's time
    std::string failure_;
    void fail(const std::string& why) { failure_ = why; }
    bool settling(long frame) const { return frame < nextFrame_; }
    void settle(long frame, long frames) { nextFrame_ = frame + frames; }
    double stepWall_ = 0;  // wall seconds at the step's start (worker jobs take wall time)
    void next(Step s, long frame) {
        step_ = s;
        stepStart_ = frame;
        stepWall_ = wallNow();
        tabTapped_ = claimTapped_ = false;
        barTaps_ = 0;
        sub_ = 0;
        confirmation_ = nullptr;
        barShown_ = false;
    }
    bool walkTabs(long frame, const char* const* tabs, int count, bool daily);
    // Opens a screen by the bottom bar's constellation panel, lets it settle and closes it.
    bool walkBarScreen(long frame, LobbyLayer* home, const char* button, bool overview);
    // The overview's and the requests screen's tutorial steps, where they are open.
    bool walkTutorialCell(long frame);
    bool walkTutorialRequest(long frame);
    // The overview's real constellation cell, the invitation of all friends, the way back to
    // the overview and into the extraction screen again, the requests screen's second tab.
    bool walkRealCell(long frame);
    bool walkInvite(long frame);
    bool walkRevisit(long frame, LobbyLayer* home);
    bool walkJoinRequest(long frame);
    // Taps the bottom bar's entry (opening its constellation panel first); false when absent.
    bool tapBarEntry(LobbySceneController* lobby, const char* button);
    // Wall seconds, for the waits on the server's clock (they are not counted in frames).
    static double wallNow();
    // The star map: the joystick onto the tutorial star, its determination, its extraction
    // and the progress button.
    bool steerJoystick(long frame);
    bool walkStarDetail(long frame, bool determine);
    bool walkProgressButton(long frame);
    bool walkExtractOptions(long frame, SelectConstellationLayer* map);
    // The extraction screen completed at once, its reward popup closed.
    bool walkExtractionScreen(long frame);
    bool walkBackToOverview(long frame, LobbyLayer* home);
    // The side mission and the lucky draw, each opened and closed again.
    bool walkSideMission(long frame, LobbyLayer* home);
    bool walkLuckyDraw(long frame, LobbyLayer* home);
    // Answers the walk's confirmation (its right button) once it stands.
    bool confirm(const char* what);
    // Closes the latest popup when it is shown; true while one was.
    bool closeShownPopup(const char* what);
};

}  // namespace qbclient
