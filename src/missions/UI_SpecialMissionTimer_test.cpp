// The lobby's special-mission button over a real schedule and theme row, against a fixed
// clock: hidden without a schedule or behind its feature, the countdown of the running
// period, hidden on the first frame after its end, shown again for the next period.
#include "missions/UI_SpecialMissionTimer.h"

#include <gtest/gtest.h>

#include "MissionsFixture_test.h"
#include "net/SpecialMission.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "shell/LobbySceneController.h"

namespace {

using namespace missionstest;

// Records the callbacks in order in calls, so the tests can check how often the button was shown
// and hidden as well as its final state.
class SpecialMissionTimerTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // Locks the feature until a test calls complete(5); without that call, init stops after
        // hiding the button.
        localSettings->gameFeatureUnlockedDict = std::make_shared<Value>(Value{{"special_mission", "5"}});
        writeThemes({themeRow(31, 3)});
        lobby = engine::GameObject::create("Lobby")->addComponent<LobbySceneController>();
        lobby->setEnabled(false);
        engine::GameObject* go = engine::GameObject::create("SpecialMissionTimer");
        UI_SpecialMissionTimer::buildTemplate(go);
        timer = go->getComponent<UI_SpecialMissionTimer>();
        // Both callbacks are set before any init, because init itself already runs OnHide and may
        // run OnShow.
        timer->OnShow = [this] { calls.push_back("show"); };
        timer->OnHide = [this] { calls.push_back("hide"); };
    }
    // Must run before init, which reads the schedule once; a schedule stored later has no effect
    // until the next init.
    static void storeSchedule(const char* block) {
        auto mission = std::make_shared<SpecialMission>();
        mission->missionDict = std::make_shared<Value>(Value::parse(block));
        InfoController::GetInstance()->setInstanceInfo(mission);
    }
    std::string label() const { return timer->timerLabel->text(); }
    bool labelShown() const { return timer->timerLabel->gameObject()->activeSelf(); }

    LobbySceneController* lobby = nullptr;
    UI_SpecialMissionTimer* timer = nullptr;
    std::vector<std::string> calls;
};

// The free hour between the two periods lets a test see the button stay hidden and then come back.
constexpr const char* kTwoPeriods = R"({"theme_id_list": [31], "period_list": [{"start": "10:00:00", "end": "11:00:00"},
                                                                                  {"start": "12:00:00", "end": "13:00:00"}]})";

TEST_F(SpecialMissionTimerTest, WithoutAScheduleOrASpecialThemeTheButtonStaysHidden) {
    complete(5);
    // No schedule, an empty one, and one naming a theme id for which no row was written. The null
    // case has to be first, since a stored schedule stays for the later rounds.
    const char* schedules[] = {nullptr, R"({"theme_id_list": [], "period_list": []})",
                               R"({"theme_id_list": [77], "period_list": [{"start": "0:00", "end": "23:59"}]})"};
    for (const char* s : schedules) {
        if (s) storeSchedule(s);
        calls.clear();
        timer->init(lobby);
        step(5);
        EXPECT_FALSE(timer->isActive()) << (s ? s : "none");
        EXPECT_FALSE(timer->Theme) << (s ? s : "none");
        // The single hide comes from init; the check then runs for five frames without ever
        // showing the button.
        EXPECT_EQ(calls, (std::vector<std::string>{"hide"})) << (s ? s : "none");
    }
}

TEST_F(SpecialMissionTimerTest, BehindItsLockedFeatureNoCheckRuns) {
    storeSchedule(kTwoPeriods);
    setServerNow(at(10, 30));
    timer->init(lobby);
    EXPECT_TRUE(timer->Theme) << "the theme is read whatever the feature";
    complete(5);  // the feature opens, but nothing is checking
    step(5);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(calls, (std::vector<std::string>{"hide"}));
    timer->init(lobby);
    // No step is needed: a started routine runs at once up to its first wait, so the button is
    // shown before init returns.
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "hide", "show"})) << "OnHide first, at init";
}

TEST_F(SpecialMissionTimerTest, TheCountdownRunsToThePeriodsEndAndWaitsForTheNextPeriod) {
    complete(5);
    storeSchedule(kTwoPeriods);
    // One second before the first period opens, so the check started by init finds nothing yet and
    // keeps polling.
    setServerNow(at(9, 59, 59));
    timer->init(lobby);
    EXPECT_FALSE(timer->isActive()) << "before the period";
    EXPECT_EQ(label(), "");
    const struct {
        // Each text is the time left until 11:00:00. At 10:00:01 that is 3599 seconds, the first
        // value without an hour part, and at 11:00:00 it is 0, which still shows.
        int64_t serverNow;
        const char* text;
    } cases[] = {{at(10), "1:00:00"}, {at(10, 0, 1), "59:59"}, {at(10, 59, 1), "00:59"}, {at(11), "00:00"}};
    for (const auto& c : cases) {
        setServerNow(c.serverNow);
        // One frame is enough even for the first case, because the check starts the countdown and
        // the countdown writes its label before either waits again.
        step();
        EXPECT_TRUE(timer->isActive()) << c.text;
        EXPECT_TRUE(labelShown()) << c.text;
        EXPECT_TRUE(timer->button->isEnabled()) << c.text;
        EXPECT_EQ(label(), c.text);
    }
    // One show for four frames: the countdown only rewrites the label and does not call Show
    // again.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show"}));
    // The first frame after the end: hidden, the label emptied, and checking again.
    setServerNow(at(11, 0, 1));
    step();
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(labelShown());
    EXPECT_EQ(label(), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show", "hide"}));
    // Ten frames in the gap between the periods, with the check polling in each of them.
    step(10);
    EXPECT_FALSE(timer->isActive());
    // Half an hour before the second period's end at 13:00:00, hence 1800 seconds and "30:00". The
    // period index counts from 0.
    setServerNow(at(12, 30));
    step();
    EXPECT_TRUE(timer->isActive()) << "the next period of the day";
    EXPECT_EQ(label(), "30:00");
    EXPECT_EQ(timer->Theme->activePeriodIdx, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show", "hide", "show"}));
}

TEST_F(SpecialMissionTimerTest, AnOpenThemeWithoutARunningPeriodShowsAtMostOncePerFrame) {
    // A schedule naming a time-limited theme: open by its window, with no period to count down.
    complete(5);
    writeThemes({themeRow(41, 4)});
    storeSchedule(R"({"theme_id_list": [41], "period_list": []})");
    timer->init(lobby);
    // All three calls happen inside init: Hide, then Show from the countdown, then Hide because
    // the time left is already negative. The next check waits a frame, which lets init return.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show", "hide"})) << "shown, its end long passed";
    step(3);
    // Three calls from init plus at most one show and one hide in each of three frames make 9 the
    // upper bound.
    EXPECT_LE(calls.size(), 3u + 2 * 3) << "one show and hide a frame at most";
    EXPECT_FALSE(timer->isActive());
}

TEST_F(SpecialMissionTimerTest, ClockTexts) {
    // Covers both sides of the one-hour switch, zero, an hour with two digits, and the padding of
    // single-digit minutes and seconds.
    const std::pair<int64_t, const char*> cases[] = {{3600, "1:00:00"}, {3599, "59:59"}, {0, "00:00"},
                                                     {36000, "10:00:00"}, {61, "01:01"}};
    for (const auto& [t, text] : cases) EXPECT_EQ(UI_SpecialMissionTimer::countdownText(t), text) << t;
}

}  // namespace
