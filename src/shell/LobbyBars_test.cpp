// The lobby's top bar (number forms, the energy ticker and its copy rule), the bottom bar
// (lobby badge, new-map count, unlock queue) and the home screen (promotion pages, latest
// theme, banners and their links, the leader pick saved over the loopback server).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "FixedNow.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DateTimeHelper.h"
#include "platform/engine/Assets.h"
#include "foundation/LocalSettingData.h"
#include "foundation/Map.h"
#include "foundation/QB_Setting.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "net/InfoController.h"
#include "net/Notice.h"
#include "net/User.h"
#include "net/UserLoginBonusInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "shell/BotBarController.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/SoundGManager.h"
#include "ui/UI_DropUpButton.h"

using engine::GameObject;
using FileType = UserDefaultGManager::FileType;

namespace {

using qbtest::kNow;

// Gives the bar tests a clock tied to game time, a UI root and stored settings, with helpers that
// store data and build a bar or a lobby. Store the data before the call that should show it: init,
// updateTopBar and updateLobbyCount work from what is stored when they run.
class BarsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The wall clock follows game time, so the ticker's seconds pass with the frames. The
        // server time rounds to the nearest second: starting 0.4 s before kNow keeps the
        // passes of each second on the same side of the rounding.
        engine::Clock::followGameTime(kNow * 1000 - 400 - std::llround(engine::Time::time() * 1000.0));
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        settings = std::make_shared<LocalSettingData>();
        // One energy per 300 s: the refill tests' countdowns and step counts all rest on this
        // pair.
        settings->autoRefillTime = 300;
        settings->autoRefillAmount = 1;
        settings->mapList = std::make_shared<std::vector<std::shared_ptr<Map>>>();
        settings->themeList = std::make_shared<std::vector<std::shared_ptr<Theme>>>();
        settings->gameFeatureUnlockedDict = std::make_shared<Value>(Value::object());
        // Two days, each due 86400 s after the claim before it. The tests store day 1 as the last
        // claim, so the interval looked up is that of day 2.
        settings->loginBonusRewardDict =
            std::make_shared<Value>(Value::parse(R"({"1": {"interval": 86400}, "2": {"interval": 86400}})"));
        InfoController::GetInstance()->setInstanceInfo(settings);
    }
    // Read afresh on each call, so it moves on as frames are stepped. A test that compares times
    // across steps must keep the first value, as the refill test does with its start.
    static int64_t now() { return DateTimeHelper::getCurrentTimeStamp(true, true); }
    static std::shared_ptr<User> storedUser() { return InfoController::GetInstance()->getInstanceInfo<User>(); }
    // Replaces the whole stored profile. The next energy is due one refill interval after
    // refillTs, so now() - 290 means 10 s to wait. Credit, level and name are fixed because the
    // profile test compares their texts.
    static void storeUser(int energy, int maxEnergy, int64_t refillTs, int coin = 10) {
        auto u = std::make_shared<User>();
        u->energy = energy;
        u->max_energy = maxEnergy;
        u->energy_refill_ts = refillTs;
        u->coin = coin;
        u->credit = 1234567;
        u->level = 3;
        u->name = "Aster";
        InfoController::GetInstance()->setInstanceInfo(u);
    }
    // Builds the bar from its own template but does not call init, so a test can set labels or
    // store a profile first.
    TopBarController* makeTopBar() {
        GameObject* go = GameObject::create("TopBar");
        TopBarController::buildTemplate(go);
        return go->getComponent<TopBarController>();
    }
    // Disabled before any frame is stepped, so it does not start up as a lobby scene. The unlock
    // test enables it again, because there it has to run the queued routines.
    LobbySceneController* makeLobby() {
        auto* l = GameObject::create("Lobby")->addComponent<LobbySceneController>();
        l->setEnabled(false);  // only its services are used
        return l;
    }
    BotBarController* makeBotBar() {
        GameObject* go = GameObject::create("BotBar");
        BotBarController::buildTemplate(go);
        return go->getComponent<BotBarController>();
    }
    static std::string energyTime(TopBarController* bar) { return bar->energyTimeLabel->text(); }
    // Looks at the sprite's own active flag and not at its parents', so a badge still counts as
    // shown while the whole bar is inactive. An empty reference counts as hidden.
    static bool shown(const engine::Ref<gui::UISprite>& s) { return s && s->gameObject()->activeSelf(); }
    static void storeTutorial(int32_t steps) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = steps;
        InfoController::GetInstance()->setInstanceInfo(t);
    }

    // The same object that SetUp stored. Tests change its fields and lists afterwards and rely on
    // the bars reading those changes without storing it again.
    std::shared_ptr<LocalSettingData> settings;
};

// ---------------------------------------------------------------- top bar

TEST_F(BarsTest, NumberFormsOfTheTopBar) {
    struct Case {
        int64_t value;
        const char* thousands;
        const char* countdown;
    };
    // The countdown has no hours, so its minutes grow without limit: 3600 gives "60:00", and
    // 1234567 is 20576 minutes and 7 seconds. Seconds are padded to two digits, minutes are not.
    const Case cases[] = {{0, "0", "0:00"},       {50, "50", "0:50"},       {200, "200", "3:20"},
                          {299, "299", "4:59"},  {1234567, "1,234,567", "20576:07"}, {3600, "3,600", "60:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TopBarController::thousands(c.value), c.thousands) << c.value;
        EXPECT_EQ(TopBarController::countdown(c.value), c.countdown) << c.value;
    }
    auto* bar = makeTopBar();
    // A negative amount is shown as 0 and not with a minus sign.
    bar->setUserCoin(-5);
    EXPECT_EQ(bar->coinsLabel->text(), "0");
    bar->setUserCoin(1234567);
    EXPECT_EQ(bar->coinsLabel->text(), "1,234,567");
}

TEST_F(BarsTest, TheTopBarShowsTheStoredProfileAndLeavesItsValuesWithoutOne) {
    auto* bar = makeTopBar();
    // A marker text that no profile could produce, so an init that wrote to the label without a
    // profile would be seen.
    bar->coinsLabel->setText("kept");
    bar->init();
    EXPECT_EQ(bar->coinsLabel->text(), "kept") << "no profile stored: nothing changes";
    storeUser(10, 10, now(), 98765);
    bar->updateTopBar();
    EXPECT_EQ(bar->coinsLabel->text(), "98,765");
    EXPECT_EQ(bar->creditLabel->text(), "1,234,567");
    EXPECT_EQ(bar->levelLabel->text(), "3");
    EXPECT_EQ(bar->userNameLabel->text(), "Aster");
    EXPECT_EQ(bar->energyValueLabel->text(), "10/10");
    EXPECT_EQ(energyTime(bar), "0:00");
    EXPECT_FALSE(bar->isEnergyCounterRuning) << "full energy: no ticker";
}

TEST_F(BarsTest, OneRefillStepPerIntervalKeepingItsPhase) {
    const int64_t start = now();
    // 250 of the 300 s have passed, so the step is due at start + 50.
    storeUser(3, 10, start - 250);
    auto* bar = makeTopBar();
    bar->init();
    EXPECT_TRUE(bar->isEnergyCounterRuning);
    EXPECT_EQ(energyTime(bar), "0:00") << "the refresh writes 0:00; the ticker's next pass the countdown";
    step(1, 0.2f);
    EXPECT_EQ(energyTime(bar), "0:50");
    // Frames of 0.2 s make five to the second. With the one frame above this comes to 245 frames,
    // 49 s, which leaves 1 s of the 50.
    step(49 * 5 - 1, 0.2f);  // 49 s
    EXPECT_EQ(storedUser()->energy, 3);
    EXPECT_EQ(energyTime(bar), "0:01");
    step(5, 0.2f);  // the step is due
    EXPECT_EQ(storedUser()->energy, 4);
    EXPECT_EQ(storedUser()->energy_refill_ts, start + 50) << "the old refill time plus one interval";
    EXPECT_EQ(bar->energyValueLabel->text(), "4/10");
    EXPECT_EQ(energyTime(bar), "0:00") << "for the rest of that second";
    // One second into the new interval, 299 s remain, hence "4:59". The interval counts from the
    // due time and not from the pass that noticed it.
    step(5, 0.2f);
    EXPECT_EQ(energyTime(bar), "4:59");
    EXPECT_EQ(storedUser()->energy, 4);
}

TEST_F(BarsTest, AStepFillsOnlyUpToTheCapAndTheTickerStops) {
    // A full interval has already passed, so the step is due as soon as the ticker runs.
    storeUser(9, 10, now() - 300);
    settings->autoRefillAmount = 5;
    auto* bar = makeTopBar();
    bar->init();
    step(2, 0.2f);
    EXPECT_EQ(storedUser()->energy, 10) << "9 + 5 is capped at 10, not 14";
    EXPECT_EQ(bar->energyValueLabel->text(), "10/10");
    EXPECT_EQ(energyTime(bar), "0:00");
    EXPECT_FALSE(bar->isEnergyCounterRuning);
    step(10 * 5 * 60, 0.2f);  // ten intervals later nothing more is added
    EXPECT_EQ(storedUser()->energy, 10);
}

TEST_F(BarsTest, AfterAnAbsenceOneStepPerPass) {
    // 1000 s hold three whole intervals and 100 s more. Each pass adds one energy and moves the
    // refill time on by 300 s, so the age goes 1000, 700, 400, 100. The fourth pass finds nothing
    // due and shows the 200 s left, "3:20".
    storeUser(3, 10, now() - 1000);
    auto* bar = makeTopBar();
    bar->init();
    EXPECT_EQ(storedUser()->energy, 4) << "the first pass runs at once";
    step(1, 0.2f);
    EXPECT_EQ(storedUser()->energy, 5);
    step(1, 0.2f);
    EXPECT_EQ(storedUser()->energy, 6);
    step(1, 0.2f);
    EXPECT_EQ(storedUser()->energy, 6);
    EXPECT_EQ(energyTime(bar), "3:20");
}

TEST_F(BarsTest, ARefillStepKeepsWhatRepliesStoredSinceTheLastRefresh) {
    // 10 s before the step is due, which leaves time to store the reply between the bar's refresh
    // and the step.
    storeUser(3, 10, now() - 290, 10);
    auto* bar = makeTopBar();
    bar->init();
    // A reply stores a new profile (coins and level changed) without a bar refresh.
    auto reply = InfoController::GetInstance()->getInstanceInfo<User>(true);
    reply->coin = 5000;
    reply->level = 9;
    reply->credit = 77;
    InfoController::GetInstance()->setInstanceInfo(reply);
    // 11 s, just past the due time. The step has to add its energy to the profile stored at that
    // moment; writing back the one read at init would undo the reply's coins, level and credit.
    step(11 * 5, 0.2f);
    auto u = storedUser();
    EXPECT_EQ(u->energy, 4);
    EXPECT_EQ(u->coin, 5000) << "the step must not write back the bar's older copy";
    EXPECT_EQ(u->level, 9);
    EXPECT_EQ(u->credit, 77);
}

TEST_F(BarsTest, ARefreshShowingFullEnergyStopsTheTicker) {
    storeUser(3, 10, now() - 100);
    auto* bar = makeTopBar();
    bar->init();
    ASSERT_TRUE(bar->isEnergyCounterRuning);
    storeUser(10, 10, now());
    bar->updateTopBar();
    EXPECT_FALSE(bar->isEnergyCounterRuning);
    EXPECT_EQ(energyTime(bar), "0:00");
    // 400 s, longer than an interval, so a ticker still running would have changed the time text
    // by now.
    step(5 * 400, 0.2f);
    EXPECT_EQ(storedUser()->energy, 10);
    EXPECT_EQ(energyTime(bar), "0:00");
}

TEST_F(BarsTest, TopBarButtonsRunTheirActionsOnlyWhenInstalled) {
    auto* bar = makeTopBar();
    // With no callbacks set the presses must do no more than log, which is how a bar behaves
    // before the lobby has installed its actions.
    bar->onBackBtnClick();
    bar->onOptionBtnClick();
    EXPECT_TRUE(logs.contains("onBackBtnClick"));
    int backs = 0, options = 0;
    bar->backBtnClickCallback = [&] { ++backs; };
    bar->optionBtnClickCallback = [&] { ++options; };
    bar->onBackBtnClick();
    bar->onOptionBtnClick();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(options, 1);
    bar->setBackBtnEnabled(true);
    EXPECT_TRUE(bar->isBackBtnEnabled());
}

// ---------------------------------------------------------------- bottom bar

TEST_F(BarsTest, TheLobbyBadgeCountsLoginBonusMailOrAchievementsAndDaily) {
    // The badge adds up to three parts of one each: a login bonus that is due, mail or
    // achievements taken together, and the daily missions. Each flag is given as stored in the
    // notice, and a null text stands for a hidden badge.
    struct Case {
        const char* name;
        bool bonusDue;
        int message, achieve, mission;
        const char* shown;  // none: hidden
    };
    const Case cases[] = {
        {"all three", true, 1, 0, 1, "3"},
        {"none", false, 0, 0, 0, nullptr},
        {"achievement flag 2 does not count", false, 0, 2, 0, nullptr},
        {"mail and achievements count once", false, 1, 1, 0, "1"},
        {"the login bonus alone", true, 0, 0, 0, "1"},
        {"daily and achievements", false, 0, 1, 1, "2"},
    };
    auto* lobby = makeLobby();
    auto* bar = makeBotBar();
    bar->init(lobby);
    // One bar serves the whole table, so the second case also checks that a badge showing "3" is
    // hidden again when nothing is left to count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bonus = std::make_shared<UserLoginBonusInfo>();
        bonus->last_claim_id = 1;
        // Sets the two sides of the limit: at exactly 86400 s since the claim the bonus is due, at
        // 86399 s it is not. No frame is stepped in this test, so the clock does not move between
        // storing and counting.
        bonus->last_claim_ts = c.bonusDue ? now() - 86400 : now() - 86399;
        InfoController::GetInstance()->setInstanceInfo(bonus);
        auto n = std::make_shared<Notice>();
        n->messageAvailable = c.message;
        n->achieveAvailable = c.achieve;
        n->missionAvailable = c.mission;
        InfoController::GetInstance()->setInstanceInfo(n);
        bar->updateLobbyCount();
        EXPECT_EQ(shown(bar->lobbyNoticeSprite), c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(bar->lobbyCountLabel->text(), c.shown);
        }
    }
}

TEST_F(BarsTest, MissingLoginBonusDataLeavesThatPartOffWithAWarning) {
    auto* lobby = makeLobby();
    auto* bar = makeBotBar();
    auto n = std::make_shared<Notice>();
    // Gives the badge one part that does count, so the test shows that the missing bonus data
    // drops its own part and not the whole badge.
    n->missionAvailable = 1;
    InfoController::GetInstance()->setInstanceInfo(n);
    bar->init(lobby);  // no progress stored
    EXPECT_TRUE(logs.contains("no login-bonus progress stored", engine::LogLevel::Warning));
    EXPECT_EQ(bar->lobbyCountLabel->text(), "1");
    // Progress pointing at a day the table lacks.
    auto bonus = std::make_shared<UserLoginBonusInfo>();
    bonus->last_claim_id = 1;
    // A claim at time 0 is older than any interval here, so the missing day alone keeps the bonus
    // out of the count.
    bonus->last_claim_ts = 0;
    InfoController::GetInstance()->setInstanceInfo(bonus);
    // The day after the last claim is 2, and the table goes from 1 to 3. The lookup must not slip
    // to a neighbouring day.
    settings->loginBonusRewardDict = std::make_shared<Value>(Value::parse(R"({"1": {"interval": 60}, "3": {}})"));
    // Drops the warnings of the first pass, so the one looked for next has to come from this
    // update.
    logs.clear();
    bar->updateLobbyCount();
    EXPECT_TRUE(logs.contains("no \"interval\" for day 2", engine::LogLevel::Warning)) << logs.dump();
    EXPECT_EQ(bar->lobbyCountLabel->text(), "1");
}

// Adds themes and maps to the stored settings and reads the new-map badge back as text. The maps
// belong to themes by id, and a theme that is not open keeps its maps out of the count.
class MapCountTest : public BarsTest {
protected:
    // An empty version bound sets no limit on that side. The bounds go in before init runs, so set
    // them through these arguments and not on the theme afterwards.
    void addTheme(int id, int type, const std::string& minVer = "", const std::string& fadeVer = "") {
        auto t = std::make_shared<Theme>();
        t->theme_id = id;
        t->type = type;
        t->min_app_ver = minVer;
        t->fadeout_app_ver = fadeVer;
        t->init(true);  // as the settings cache holds its rows
        settings->themeList->push_back(t);
    }
    // Map ids run from first to first + count - 1. Ranges must not overlap within a test, since
    // visited maps are told apart by id alone.
    void addMaps(int themeId, int first, int count) {
        for (int i = 0; i < count; ++i) {
            auto m = std::make_shared<Map>();
            m->map_id = first + i;
            m->theme_id = themeId;
            settings->mapList->push_back(m);
        }
    }
    // Builds a new bar and lobby on each call, so the count comes from a fresh init over the
    // current settings and saved data, not from a label left by an earlier call.
    std::string count() {
        auto* bar = makeBotBar();
        bar->init(makeLobby());
        return shown(bar->mapNoticeSprite) ? bar->mapCountLabel->text() : "hidden";
    }
};

TEST_F(MapCountTest, NewMapsAreCountedWithVisitedOnesLeftOutAndNinePlusAboveNine) {
    QB_Setting::APP_VERSION = "2.3.0";
    storeTutorial(LobbySceneController::TutoStep::Finished_FIRST_DRAW);
    addTheme(1, 1);
    addMaps(1, 1, 11);
    EXPECT_EQ(count(), "9+");
    // Map 2 explored (joins "VistedMap"), map 3 already told about; 99 no longer exists.
    UserDefaultGManager::GetInstance()->Save(1, "2", FileType::MapExploration);
    UserDefaultGManager::GetInstance()->Save(std::string("3|99"), "VistedMap", FileType::UserDefault);
    // Eleven maps less 2 and 3 leave nine, and nine itself is still written as a number; "9+"
    // begins at ten. The next check shows the list rewritten: 99 dropped, 2 added after 3.
    EXPECT_EQ(count(), "9");
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load("VistedMap", FileType::UserDefault, ""), "3|2");
    // A map whose requirement is not completed is not available.
    (*settings->mapList)[0]->requirement = R"({"energy": 5, "map": [50]})";
    (*settings->mapList)[0]->init(true);
    // Map 1 now asks for map 50, which has not been completed, so it falls out of the nine.
    EXPECT_EQ(count(), "8");
}

TEST_F(MapCountTest, TheAppVersionWindowAndTheTutorialGate) {
    QB_Setting::APP_VERSION = "2.3.0";
    storeTutorial(LobbySceneController::TutoStep::Finished_FIRST_DRAW);
    // The app is at 2.3.0. The lower bound of theme 1 lies above that; the fade-out bound of theme
    // 2 equals it, and a theme is already gone at its fade-out version.
    addTheme(1, 1, "2.4.0");         // not yet
    addTheme(2, 1, "", "2.3.0");     // faded out
    addTheme(3, 1, "2.0", "3.0");    // inside
    addTheme(4, 1, "soon", "x.y");   // unreadable bounds count as none
    addTheme(5, 3);                  // special: the feature is locked
    settings->gameFeatureUnlockedDict = std::make_shared<Value>(Value::parse(R"({"special_mission": "9"})"));
    addMaps(1, 10, 1);
    addMaps(2, 20, 1);
    addMaps(3, 30, 2);
    addMaps(4, 40, 3);
    addMaps(5, 50, 4);
    // The two maps of theme 3 and the three of theme 4. Theme 5 stays out because its feature
    // waits for map 9, which is not completed.
    EXPECT_EQ(count(), "5");
    EXPECT_TRUE(logs.contains("unreadable app version bound", engine::LogLevel::Warning));
    storeTutorial(0);
    EXPECT_EQ(count(), "hidden") << "before the first draw no new-map badge shows";
}

TEST_F(BarsTest, NewlyOpenedFeaturesQueueTheirUnlockInOrderAndRunOneAfterAnother) {
    // Each feature names the map that opens it. Four wait for map 5, completed below, and the last
    // for map 9, so four unlocks are queued and not five.
    settings->gameFeatureUnlockedDict = std::make_shared<Value>(Value::parse(
        R"({"constellation": "5", "hero_merge": "5", "hero_talent": "5", "locked_theme": "5", "special_mission": "9"})"));
    auto m = std::make_shared<Map>();
    m->map_id = 5;
    settings->mapList->push_back(m);
    // Has to be saved before init, since init is what compares the features with the completed
    // maps and fills the lobby's queue.
    UserDefaultGManager::GetInstance()->Save(true, "5", FileType::MapCompletion);
    auto* lobby = makeLobby();
    auto* bar = makeBotBar();
    bar->init(lobby);
    ASSERT_EQ(lobby->routineList->size(), 4u);
    EXPECT_EQ(lobby->unlockFeatureGFXPlayList(),
              (std::vector<std::string>{"constellation", "hero_merge", "hero_talent", "locked_theme"}));
    // The locks stay up although the map is completed: each is taken away when its queued unlock
    // runs, not when it is queued.
    EXPECT_TRUE(bar->constellationLock->activeSelf());
    EXPECT_TRUE(bar->lockedMissionIsLocked);
    lobby->setEnabled(true);
    lobby->startRoutine("startPendingRoutines", lobby->startPendingRoutines());
    std::vector<std::string> order;
    // Notes a lock's name the first time it is found gone, so the list grows in the order in which
    // the unlocks finish.
    auto watch = [&](const char* name, const engine::Ref<GameObject>& lock) {
        if (!lock->activeSelf() && std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    };
    bool heroPanelOpened = false;
    // At most 12 s of frames; the loop ends early once the fourth lock is gone.
    for (int i = 0; i < 600 && order.size() < 4; ++i) {
        step(1, 0.02f);
        // Entry 0 is the hero panel and entry 3 the battle panel. The hero panel is noted while
        // the loop runs, because it may have closed again by the time the later unlocks are done.
        heroPanelOpened = heroPanelOpened || bar->dropUpButtonList[0]->isShowing();
        watch("constellation", bar->constellationLock);
        watch("hero_merge", bar->heroMergerLock);
        watch("hero_talent", bar->heroTalentLock);
        watch("locked_theme", bar->lockedMissionLock);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"constellation", "hero_merge", "hero_talent", "locked_theme"}));
    EXPECT_TRUE(heroPanelOpened) << "the hero panel opens for its entries' effects";
    EXPECT_TRUE(bar->dropUpButtonList[3]->isShowing()) << "the battle panel opens for the locked missions";
    EXPECT_FALSE(bar->lockedMissionIsLocked);
}

TEST_F(BarsTest, ButtonsClosePanelsRunTheirCallbackAndTheClickOutsideObeysTheTour) {
    auto* bar = makeBotBar();
    bar->init(makeLobby());
    int missions = 0, locked = 0;
    bar->missionBtnClickCallBack = [&] { ++missions; };
    bar->constellationLockedBtnClickCallBack = [&] { ++locked; };
    bar->dropUpButtonList[3]->show();
    // 0.6 s, enough for the panel to finish its slide before the next press.
    step(30, 0.02f);
    bar->onConstellationLockedBtnClick();
    EXPECT_EQ(locked, 1);
    EXPECT_TRUE(bar->dropUpButtonList[3]->isShowing()) << "the locked constellation press closes nothing";
    bar->onMissionBtnClick();
    EXPECT_EQ(missions, 1);
    step(30, 0.02f);
    EXPECT_FALSE(bar->dropUpButtonList[3]->isShowing());
    bar->onLobbyBtnClick();  // no callback: panels and music only

    bar->dropUpButtonList[0]->show();
    step(30, 0.02f);
    // Two separate conditions hold the panels open, this flag and the tour's touch block. Each is
    // tried alone, with the other one out of the way.
    bar->canCancelBtn = false;
    bar->onCloseAllBtnPanels(nullptr);
    EXPECT_TRUE(bar->dropUpButtonList[0]->isShowing());
    bar->canCancelBtn = true;
    Tuto_Part2Controller::s_isBlockingTouch = true;
    bar->onCloseAllBtnPanels(nullptr);
    EXPECT_TRUE(bar->dropUpButtonList[0]->isShowing());
    // This flag is static and would outlast the test, so it must be cleared even if the checks
    // after it change.
    Tuto_Part2Controller::s_isBlockingTouch = false;
    bar->onCloseAllBtnPanels(nullptr);
    step(30, 0.02f);
    EXPECT_FALSE(bar->dropUpButtonList[0]->isShowing());
}

TEST_F(BarsTest, EveryButtonButTheConstellationBringsBackTheLobbyMusic) {
    // The clips are made here and registered under the two keys, so the test needs no sound
    // bundle. The friend search press below is expected to bring back the first of them.
    for (const char* key : {"#bgm_2", "#bgm_5"}) {
        auto clip = std::make_shared<engine::AudioClipAsset>();
        clip->name = key;
        clip->length = 60;
        QuorvelBrevint::AssetBundleManager::GetInstance()->RegisterAsset(key, {{"type", "sound"}});
        QuorvelBrevint::AssetBundleManager::GetInstance()->AddCache(key, clip, true);
    }
    auto* sound = SoundGManager::GetInstance();
    ASSERT_NE(sound, nullptr);
    auto* bar = makeBotBar();
    bar->init(makeLobby());
    SoundGManager::PlayBGM("#bgm_5");
    ASSERT_TRUE(sound->checkIfBGMIsPlaying("#bgm_5"));
    bar->onConstellationBtnClick();
    EXPECT_TRUE(sound->checkIfBGMIsPlaying("#bgm_5")) << "the constellation screen keeps its own music";
    // The locked constellation press also leaves the music alone, so the search press that follows
    // still has something to change.
    bar->onConstellationLockedBtnClick();
    EXPECT_TRUE(sound->checkIfBGMIsPlaying("#bgm_5"));
    bar->onFriendSearchBtnClick();
    EXPECT_TRUE(sound->checkIfBGMIsPlaying("#bgm_2"));
}

TEST_F(BarsTest, TheBadgeRoutineFollowsTheStoredNoticeEverySecondWhileTheBarIsActive) {
    auto* bar = makeBotBar();
    bar->init(makeLobby());
    // Replaces the stored notice without calling the bar, so a changed badge can come only from
    // the bar's own routine.
    auto notice = [](int invitations, int friendRequest) {
        auto n = std::make_shared<Notice>();
        n->starInvitationCount = invitations;
        n->FriendRequestAvailable = friendRequest;
        InfoController::GetInstance()->setInstanceInfo(n);
    };
    notice(3, 1);
    step(60, 0.02f);  // within a second
    EXPECT_TRUE(shown(bar->friendExNoticeSprite));
    EXPECT_EQ(bar->friendExCountLabel->text(), "3");
    EXPECT_EQ(bar->coopCountLabel->text(), "3");
    EXPECT_TRUE(shown(bar->friendReqRedIcon));
    struct Case {
        int invitations, friendRequest;
        bool exShown, requestShown;
        const char* label;
    } cases[] = {{0, 0, false, false, "3"}, {1, 2, true, false, "1"}, {12, 1, true, true, "12"}};
    // 55 frames are 1.1 s, so at least one pass of the routine falls in each case. The count label
    // is not cut at nine as the new-map count is: 12 reads "12".
    for (const auto& c : cases) {
        notice(c.invitations, c.friendRequest);
        step(55, 0.02f);
        EXPECT_EQ(shown(bar->friendExNoticeSprite), c.exShown) << c.invitations;
        EXPECT_EQ(shown(bar->friendReqRedIcon), c.requestShown) << c.friendRequest << " (only 1 counts)";
        EXPECT_EQ(bar->friendExCountLabel->text(), c.label) << "no invitation leaves the count as it was";
    }
    // No notice stored: the badges stay as they are.
    InfoController::GetInstance()->resetInstanceInfo<Notice>();
    // 2.2 s, enough for two passes, which must leave the badges alone when there is no notice to
    // read.
    step(110, 0.02f);
    EXPECT_TRUE(shown(bar->friendExNoticeSprite));
    EXPECT_TRUE(shown(bar->friendReqRedIcon));
    // An inactive bar reads nothing; active again, it follows at once.
    bar->gameObject()->setActive(false);
    notice(0, 0);
    step(110, 0.02f);
    EXPECT_TRUE(shown(bar->friendExNoticeSprite));
    bar->gameObject()->setActive(true);
    // Two frames, far less than the one-second period: the routine reads at once on becoming
    // active instead of waiting out a full second.
    step(2, 0.02f);
    EXPECT_FALSE(shown(bar->friendExNoticeSprite));
    EXPECT_FALSE(shown(bar->friendReqRedIcon));
}

TEST_F(BarsTest, OpeningAPanelFadesItsBadgeInAndClosingFadesItOutThenHidesIt) {
    auto* bar = makeBotBar();
    bar->init(makeLobby());
    auto n = std::make_shared<Notice>();
    n->starInvitationCount = 2;
    n->FriendRequestAvailable = 1;
    InfoController::GetInstance()->setInstanceInfo(n);
    // The badge is the one that fades with its panel; the outer one is switched on and off when
    // the panel opens but is not expected to fade.
    struct Case {
        const char* name;
        engine::Ref<UI_DropUpButton> panel;
        engine::Ref<gui::UISprite> badge, outer;
    } cases[] = {{"constellation", bar->constellationDropUpButton, bar->coopNoticeSprite, bar->friendExNoticeSprite},
                 {"friend", bar->friendDropUpButton, bar->manageReqRedIcon, bar->friendReqRedIcon}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts hidden, so that it is the opening of the panel that has to bring it up.
        c.badge->gameObject()->setActive(false);
        int opened = 0, closed = 0;
        auto o = c.panel->toggleShowCompleteCallBack.subscribe([&](UI_DropUpButton*) { ++opened; });
        auto h = c.panel->toggleHideCompleteCallBack.subscribe([&](UI_DropUpButton*) { ++closed; });
        c.panel->show();
        // Stops in the frame that reports the panel open, so the fade is timed from its start. Ten
        // frames of 0.01 s are then half of the 0.2 s, and the tolerance of 0.06 allows for one
        // frame's shift of 0.05.
        ASSERT_TRUE(stepUntil([&] { return opened == 1; }, 100, 0.01f));
        EXPECT_TRUE(shown(c.badge));
        EXPECT_TRUE(shown(c.outer));
        step(10, 0.01f);
        EXPECT_NEAR(c.badge->alpha(), 0.5f, 0.06f) << "from 0 to 1 over 0.2 s";
        // Brings the total to 0.22 s, just past the end of the fade.
        step(12, 0.01f);
        EXPECT_FLOAT_EQ(c.badge->alpha(), 1.0f);
        c.panel->hide();
        ASSERT_TRUE(stepUntil([&] { return closed == 1; }, 100, 0.01f));
        EXPECT_TRUE(shown(c.badge)) << "hidden only when its 0.02 s fade has ended";
        step(3, 0.01f);
        EXPECT_FLOAT_EQ(c.badge->alpha(), 0.0f);
        EXPECT_FALSE(shown(c.badge));
        // The handlers hold references to the counters of this pass of the loop, so they must be
        // removed before those go out of scope; the panels are opened again further down.
        c.panel->toggleShowCompleteCallBack.unsubscribe(o);
        c.panel->toggleHideCompleteCallBack.unsubscribe(h);
    }
    // Nothing waiting: opening hides both badges of the panel.
    n->starInvitationCount = 0;
    n->FriendRequestAvailable = 0;
    InfoController::GetInstance()->setInstanceInfo(n);
    for (const auto& c : cases) {
        // Both badges are switched on by hand first, so a hidden one afterwards is the work of the
        // opening.
        c.badge->gameObject()->setActive(true);
        c.outer->gameObject()->setActive(true);
        c.panel->show();
        step(40, 0.01f);
        EXPECT_FALSE(shown(c.badge)) << c.name;
        EXPECT_FALSE(shown(c.outer)) << c.name;
        c.panel->hide();
        step(40, 0.01f);
    }
    // Closing the battle panel fades its per-entry new-map badges away.
    for (const auto& s : {bar->missionMapNoticeSprite, bar->lockedMissionMapNoticeSprite}) s->gameObject()->setActive(true);
    // The two badges were switched on above without any new maps behind them. Opening leaves them
    // as they are, and it is the close that has to fade and hide them, within the 0.4 s stepped
    // after it.
    bar->battleDropUpButton->show();
    step(40, 0.01f);
    EXPECT_TRUE(shown(bar->missionMapNoticeSprite)) << "opening it changes nothing";
    bar->battleDropUpButton->hide();
    step(40, 0.01f);
    EXPECT_FALSE(shown(bar->missionMapNoticeSprite));
    EXPECT_FALSE(shown(bar->lockedMissionMapNoticeSprite));
}

}  // namespace
