// The title menu against the loopback HTTPS game server: the start's four roads, the file
// check, continuing and abandoning a saved battle, the account requests and the content
// refresh, every popup answer, and the account popups with the social-login fake.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "GameServer.h"
#include "battle/InGameData.h"
#include "foundation/DownloadController.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionCreateUser.h"
#include "net/ActionGetInfo.h"
#include "net/ActionLogin.h"
#include "net/InfoController.h"
#include "net/LoopbackFixture_test.h"
#include "net/ResponseParserHelper.h"
#include "net/User.h"
#include "net/UserGameStatus.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIToggle.h"
#include "platform/services/Browser.h"
#include "platform/services/SocialLogin.h"
#include "shell/AccountLoginPopupController.h"
#include "shell/BindAccountPopupController.h"
#include "shell/ChooseLoginPopupController.h"
#include "shell/CreateAccountPopupController.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/MainMenuLayer.h"
#include "tutorial/Tuto_Data.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace {

using qbtest::GameServer;
using F = UserDefaultGManager::FileType;
using DownloadType = DownloadController::FileType;

// Forty copies of one letter give a predictable name per letter. SetUp puts files on the device
// for 'a', 'b' and 'c'; no file is made for 'd', so a list entry with hashOf('d') names a file
// that is missing.
std::string hashOf(char c) { return std::string(40, c); }

// A content file of the listed size in its folder, as a finished download leaves it.
void placeFile(DownloadType type, const std::string& hash, int64_t size) {
    // The folder is created before the write so that a test does not depend on an earlier download
    // having made it. The hash is joined straight onto savingPath, with no separator added here.
    engine::files::createDirectories(DownloadController::savingPath(type));
    engine::files::writeAllText(DownloadController::savingPath(type) + hash, std::string(static_cast<size_t>(size), 'x'));
}

// Starting from an explicit array keeps the result a list even without entries: listOf({}) gives
// an object whose "list" is an empty array. That text is not the same as "", and the file check
// treats the two differently.
std::string listOf(std::initializer_list<Value> entries) {
    Value l = Value::array();
    for (const auto& e : entries) l.push_back(e);
    return Value{{"list", l}}.dump();
}

// The battle save of an unfinished run. The one place the tests spell the run state's
// fields.
std::shared_ptr<InGameData> savedRun(int userGameId, int mapId, int districtId, bool usedAuto = true) {
    // The run is written to the device and also returned. For the menu to offer it, userGameId
    // must equal the id given to storeGameStatus; the tests use 55 for a match and 54 for a
    // mismatch.
    auto run = std::make_shared<InGameData>();
    run->userGameId = userGameId;
    run->map = std::make_shared<Map>();
    run->map->map_id = mapId;
    run->currentDistrictId = districtId;
    // Saved as true on purpose: the menu is expected to turn it off when it loads the run, and a
    // save that already held false could not show that.
    run->autoMode = true;
    run->usedAutoMode = usedAuto;
    // Counts other than zero make the statistics text distinguishable from that of a fresh run
    // when the abandon test compares it with the request.
    run->statistics->chest_open = 2;
    run->statistics->active_skill_use = 3;
    SerializationGManager::GetInstance()->SerializeInGameData(run, false);
    return run;
}
int runUserGameId(const InGameData& run) { return run.userGameId; }

// The fixture holds a title menu on top of the loopback server, with files on the device that
// match the default lists. Helpers named store... put records straight into the client's state, so
// they are called before openMenu or before the step that reads them. Tests that loop over cases
// call nextCase at the end of each round.
class TitleMenuTest : public nettest::LoopbackTest<> {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // Layers and popups need a UI root. A scene load destroys it, which is why nextCase may
        // have to make another one.
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // The scenes are registered with empty builders, so a load by name succeeds and can be
        // read back from Loading::sceneLoads without building a real scene.
        for (const char* name : {"LobbyScene", "GameScene", "Tuto_GameScene", "Tuto_MapScene", "StartupScene"})
            engine::SceneManager::registerScene(name, [](const engine::Scene&) {});
        // Must come before the placeFile calls below, which ask DownloadController for their
        // folders.
        DownloadController::setupStaticParams();
        defaultReplies();
        // The sizes 10, 20 and 30 and the letters repeat those in dbList, zipList and bundleList.
        // Change both places together, or the default menu no longer passes its file check.
        placeFile(DownloadType::DBFile, hashOf('a'), 10);
        placeFile(DownloadType::ZIP, hashOf('b'), 20);
        placeFile(DownloadType::Asset_Bundle, hashOf('c'), 30);
        // The recording services are installed before any popup exists, so a social login or an
        // opened page ends up in a list the test can read.
        social = std::make_shared<services::RecordingSocialLogin>();
        services::SocialLogin::install(social);
        browser = std::make_shared<services::RecordingBrowser>();
        services::Browser::install(browser);
    }

    // Tracking steps and anything else the menu sends on the side, and content refreshes
    // with nothing to download.
    void defaultReplies() {
        // The catch-all answers routes no test has set up. Tests that call server->clear() call
        // defaultReplies() again afterwards, because they need these answers back along with an
        // empty request record.
        server->reply("*", GameServer::ok(GameServer::success()));
        for (const char* route : {"i:ah", "i:dh"})
            server->reply(route, GameServer::ok(GameServer::success(Value{{"i", Value::object()}})));
    }

    // These three lists describe exactly the files SetUp places. The bundle's id, "ui", does not
    // contain "portrait", so the bundle counts in the check instead of being skipped.
    static std::string dbList() { return listOf({Value{{"hash", hashOf('a')}, {"size", 10}}}); }
    static std::string zipList() { return listOf({Value{{"hash", hashOf('b')}, {"size", 20}}}); }
    static std::string bundleList() { return listOf({Value{{"bid", "ui"}, {"hash", hashOf('c')}, {"size", 30}}}); }

    // Opens the menu the way the start-up controller would, handing over the three list texts in
    // its info object. Called without arguments it passes the file check; a test that wants a
    // failing check replaces one text, for example "" for the zip list.
    MainMenuLayer* openMenu(std::string db = dbList(), std::string zip = zipList(), std::string ab = bundleList()) {
        auto info = std::make_shared<MainMenuLayer::MainMenuLayerInfo>();
        info->data_db_hash_list = std::move(db);
        info->text_zip_hash_list = std::move(zip);
        info->asset_bundle_hash_list = std::move(ab);
        LayerController::GetInstance()->addLayer(MainMenuLayer::buildTemplate(), info, false);
        // EXPECT is used because an ASSERT macro cannot return from a function with a result. The
        // wait lasts until the layer is STATIC, so tests do not press buttons while it is still
        // coming in.
        EXPECT_TRUE(pump([] {
            auto* m = dynamic_cast<MainMenuLayer*>(LayerController::GetInstance()->getCurrentLayer());
            return m && m->getLayerState() == Layer::LayerState::STATIC;
        }));
        // Rebinding the handle here is what lets a test open several menus in turn: helpers and
        // lambdas that read the member see the newest one.
        menu = engine::Ref<MainMenuLayer>(dynamic_cast<MainMenuLayer*>(LayerController::GetInstance()->getCurrentLayer()));
        return menu.get();
    }

    // The profile goes through the response parser as a "us" block, as a server reply would. That
    // also stores a tutorial record, so a test wanting its own must set it afterwards with
    // storeTutorial. The id 4242 is the one shown in the account label.
    static void storeUser(bool tutorComplete, int tutorStep) {
        Value u = nettest::profileBlock(4242);
        u["tutor_complete"] = tutorComplete ? 1 : 0;
        u["tutor_step"] = tutorStep;
        Value block{{"us", u}};
        ResponseParserHelper::updateUserInfo(block);
    }
    // Records game userGameId on the client's side. On its own it does not lead to the continue
    // popup: a battle save with the same id must be on the device too.
    static void storeGameStatus(int userGameId) {
        auto status = std::make_shared<UserGameStatus>();
        status->userGameStatusDict = std::make_shared<Value>(Value{{"user_game_id", userGameId}, {"status", 0}});
        InfoController::GetInstance()->setInstanceInfo(status);
    }
    // Stores a record with just the step filled in, leaving current_phase empty. A test can then
    // tell whether the menu has written a phase.
    static void storeTutorial(int step) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = step;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    static void storeStages(int stage1, int stage2) {
        auto s = std::make_shared<LocalSettingData>();
        // stage_1 is stored as a number and stage_2 as a string, so reading the stage ids has to
        // cope with both forms.
        s->tutorialIDInfoDict = std::make_shared<Value>(Value{{"stage_1", stage1}, {"stage_2", std::to_string(stage2)}});
        s->maxLoginNameLength = 8;
        s->maxPasswordLength = 6;
        s->togglePrivacy = 1;
        InfoController::GetInstance()->setInstanceInfo(s);
    }

    // Names in load order. Comparing the whole vector with a one-element vector also proves that
    // no second scene was loaded.
    static std::vector<std::string> loadedScenes() {
        std::vector<std::string> out;
        for (const auto& l : Loading::sceneLoads()) out.push_back(l.sceneName);
        return out;
    }
    static std::string phase() {
        auto t = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
        return t ? t->current_phase : "<none>";
    }
    // Takes the slot by reference and reads it again on each pump, so the wait may begin while the
    // slot is still null, before the menu has created the popup. NORMAL means the popup has
    // finished opening and takes answers.
    template <typename P>
    bool waitShown(const engine::Ref<P>& p) {
        return pump([&] { return p && p->getPopStatus() == PopupState::NORMAL; });
    }
    // A null handle counts as closed, so the wait also ends when the popup object itself has gone,
    // not just when it has become inactive.
    template <typename P>
    bool waitClosed(const engine::Ref<P>& p) {
        return pump([&] { return !p || !p->isActive(); });
    }
    // Waits for the loading overlay to go. Tests use it to prove that the player is not left
    // behind the overlay when no scene follows.
    bool settled() {
        return pump([] { return !Loading::IsActive(); });
    }
    // Requests the server took on a route.
    std::vector<qbtest::GameRequest> on(const std::string& route) const {
        // Returns copies filtered from the server's record, in order of arrival, so [0] is the
        // first request on the route and back() the latest.
        std::vector<qbtest::GameRequest> out;
        for (auto& r : server->requests())
            if (r.route == route) out.push_back(r);
        return out;
    }
    // Passes on n or more requests. A test that must rule out a duplicate compares the size of
    // on(route) separately.
    bool waitRequests(const std::string& route, size_t n) {
        return pump([&] { return on(route).size() >= n; });
    }
    static std::string descriptionOf(const engine::Ref<GeneralPopupController>& p) { return p ? p->description() : ""; }

    // With a token stored the start no longer takes the bind-account road, so the stored user and
    // the saved battle decide where it leads. The token is set just before the press because it is
    // the start that reads it.
    void startWithToken() {
        ActionCreateUser::storeAccessToken("tok-1");
        menu->onStartGameBtnClick();
    }
    // Reaches the continue popup of a saved run of game 55 on the given map.
    void reachContinuePopup(int mapId, int districtId) {
        // The continue popup needs all of this at once: a finished tutorial, which would otherwise
        // take precedence, a game status for 55, and a save of game 55. The map and district
        // become the ids that the continue step turns into a scene and a phase.
        storeUser(true, 255);
        storeGameStatus(55);
        savedRun(55, mapId, districtId);
        openMenu();
        startWithToken();
        ASSERT_TRUE(waitShown(menu->_gameContinuePopupController)) << logs.dump();
    }

    // Between the cases of a table: the scene a case loaded has taken the UI with it, so
    // the next case starts from an empty screen stack and a new UI root.
    void nextCase() {
        // Popups are closed first and given ten frames to finish while their menu still exists;
        // the layer is taken down after that.
        PopupGManager::CloseAllPopups(false);
        step(10, 0.05f);
        // The handle is null when a scene load has already destroyed the menu, and then there is
        // nothing to despawn.
        if (menu) PoolHelper::QuickDespawn(PoolHelper::PoolType::Layer, menu->gameObject());
        menu = nullptr;
        auto* layers = LayerController::GetInstance();
        // The controller's own references are dropped as well, so that the next openMenu does not
        // find a layer of the previous case as its current one.
        layers->layers.clear();
        layers->currentLayer.reset();
        layers->previousLayer.reset();
        // A root is made only when the old one has gone, since a case that loaded no scene still
        // has it.
        if (!gui::UIRoot::first()) engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // Empties the recorded scene loads. Without it the next case's wait for a load would end
        // at once on the previous case's scene.
        Loading::resetForTests();
        step(2, 0.05f);
    }

    // A handle, not a pointer: a scene load in a case destroys the menu with the UI root.
    engine::Ref<MainMenuLayer> menu;
    // The fixture keeps the recorders it installed, so tests can script outcomes and read the
    // calls afterwards.
    std::shared_ptr<services::RecordingSocialLogin> social;
    std::shared_ptr<services::RecordingBrowser> browser;
};

// ------------------------------------------------------------------ opening

TEST_F(TitleMenuTest, OpeningShowsTheButtonsTextsAndCopiesTheLists) {
    // The user is stored before the menu opens, so the account label has an id to show.
    storeUser(true, 255);
    openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->versionLabel->text(), "Version: " + QB_Setting::APP_VERSION + " " + QB_Setting::APP_VERSION_CODE);
    EXPECT_EQ(menu->accountIdLabel->text(), "ID: 4242");
    // Texts appear as their keys in double brackets, so these checks do not depend on the wording
    // of a language.
    EXPECT_EQ(menu->gameStartLabel->text(), "[[common_press_start]]");
    EXPECT_EQ(menu->logInLabel->text(), "[[common_login_account]]");
    EXPECT_EQ(menu->dataRestoreLabel->text(), "[[common_restore_data]]");
    EXPECT_EQ(menu->noticeLabel->text(), "[[common_copy_right]]");
    EXPECT_TRUE(menu->isStartButtonVisible());
    // The menu keeps its own copies of the three texts; the file check that runs on a start reads
    // these.
    EXPECT_EQ(menu->cache_data_db_hash_list, dbList());
    EXPECT_EQ(menu->cache_text_zip_hash_list, zipList());
    EXPECT_EQ(menu->cache_asset_bundle_hash_list, bundleList());
    EXPECT_FLOAT_EQ(menu->layerPanel->alpha(), 1.0f);
}

// ------------------------------------------------------------------ the four roads

TEST_F(TitleMenuTest, WithoutATokenTheStartOpensTheBindPopupAndHidesTheStartButton) {
    openMenu();
    menu->onStartGameBtnClick();
    ASSERT_TRUE(waitShown(menu->_bindAccountPopupController)) << logs.dump();
    EXPECT_FALSE(menu->isStartButtonVisible());
    // The running flag is already cleared while the popup is open, so a new start can be made once
    // the player backs out.
    EXPECT_FALSE(menu->isStartGameBtnClicked);
    EXPECT_TRUE(settled());
    EXPECT_TRUE(loadedScenes().empty());
    // The file check comes before the choice of road, so it is logged even for a player without an
    // account.
    EXPECT_TRUE(logs.contains("CheckAllFilesExisted => Success"));

    // Backing out shows the start button again.
    menu->_bindAccountPopupController->onBackBtnClick();
    // The same start button hidden above must return, or the player could not try again.
    EXPECT_TRUE(waitClosed(menu->_bindAccountPopupController));
    EXPECT_TRUE(menu->isStartButtonVisible());
}

TEST_F(TitleMenuTest, AnUnfinishedTutorialEntersTheTutorialMapAtItsPhase) {
    // tutorStep is what the profile says, phase and storedStep are what the tutorial record must
    // hold after the start.
    struct Case {
        int tutorStep;
        std::string phase;
        int storedStep;
    };
    // The step is compared for equality, not as a set of bits: 1 gives "4.1", while 3 and 129,
    // which both contain 1, begin again at "1.1".
    const Case cases[] = {{1, "4.1", Tuto_Data::Finished_DEMO}, {0, "1.1", 0}, {3, "1.1", 0}, {129, "1.1", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tutorStep);
        // Each round waits for the first recorded load, so the record has to be empty at this
        // point.
        Loading::resetForTests();
        storeUser(false, c.tutorStep);
        openMenu();
        startWithToken();
        ASSERT_TRUE(pump([] { return !Loading::sceneLoads().empty(); })) << logs.dump();
        ASSERT_EQ(loadedScenes(), std::vector<std::string>{"Tuto_MapScene"});
        // The tutorial map loads with a see-through overlay, whereas continuing a battle loads
        // with an opaque one.
        EXPECT_FALSE(Loading::sceneLoads()[0].opaque);
        EXPECT_TRUE(Loading::sceneLoads()[0].fadeIn);
        EXPECT_EQ(phase(), c.phase);
        // The start rewrites the step along with the phase: a profile with step 3 ends with 0 in
        // the record, so the tutorial does not begin at "1.1" with old progress.
        EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->tutor_step, c.storedStep);
        nextCase();
    }
}

TEST_F(TitleMenuTest, AnUnfinishedBattleOnTheDeviceIsOfferedToContinue) {
    // The save and the game status both carry 55, so the ids match and the run is offered.
    reachContinuePopup(301, 4);
    EXPECT_EQ(descriptionOf(menu->_gameContinuePopupController), "[[popup_game_continue]]");
    EXPECT_TRUE(menu->_gameContinuePopupController->hasTwoButtons());
    // The loaded run is kept on the menu, because both answers to the popup need it: one resumes
    // it, the other reports it as ended.
    ASSERT_TRUE(menu->_inGameData);
    EXPECT_EQ(runUserGameId(*menu->_inGameData), 55);
    // savedRun wrote true, so false here comes from the menu's loading step.
    EXPECT_FALSE(menu->_inGameData->autoMode);
    // The overlay must be gone and no scene loaded, since the start now waits for the player's
    // answer.
    EXPECT_TRUE(settled());
    EXPECT_TRUE(loadedScenes().empty());
    EXPECT_TRUE(logs.contains("Game Not Finished"));
}

TEST_F(TitleMenuTest, WithoutAMatchingSavedBattleTheLobbyOpens) {
    // Each case removes a different part of what reachContinuePopup sets up, and the result must
    // be the lobby in all three.
    struct Case {
        std::string name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"no game status", [] {}},
        {"no battle save", [] { storeGameStatus(55); }},
        {"the save is of another game", [] {
             // Status 55 against a save of game 54: a battle save on the device is not enough by
             // itself.
             storeGameStatus(55);
             savedRun(54, 301, 4);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Records and the battle save outlive a case, so both are cleared before the case arranges
        // its own; otherwise the "no game status" case could inherit one.
        InfoController::GetInstance()->resetInfoController();
        SerializationGManager::GetInstance()->ClearInGameDataAndUserDefault();
        Loading::resetForTests();
        storeUser(true, 255);
        c.arrange();
        openMenu();
        startWithToken();
        ASSERT_TRUE(pump([] { return !Loading::sceneLoads().empty(); })) << logs.dump();
        EXPECT_EQ(loadedScenes(), std::vector<std::string>{"LobbyScene"});
        EXPECT_FALSE(Loading::sceneLoads()[0].opaque);
        // The popup slot must still be empty, which shows that the popup was not raised briefly
        // before the lobby.
        EXPECT_FALSE(menu->_gameContinuePopupController);
        EXPECT_TRUE(logs.contains("All Game Done"));
        nextCase();
    }
}

TEST_F(TitleMenuTest, MissingListsShowTheInvalidFilesPopupAndGiveTheStartBack) {
    // Just the middle list is empty, so the error has to name the zip files.
    openMenu(dbList(), "", bundleList());
    ActionCreateUser::storeAccessToken("tok-1");
    menu->onStartGameBtnClick();
    ASSERT_TRUE(waitShown(menu->_reDownloadPopupController)) << logs.dump();
    EXPECT_EQ(descriptionOf(menu->_reDownloadPopupController), "[[common_files_invalid]]");
    EXPECT_TRUE(logs.contains("CheckAllFilesExisted => Empty zip files", engine::LogLevel::Error));
    // A failed check must undo what the start did: the flag is cleared, the button is visible and
    // the overlay is gone. If the flag stayed set, later presses would be ignored.
    EXPECT_FALSE(menu->isStartGameBtnClicked);
    EXPECT_TRUE(menu->isStartButtonVisible());
    EXPECT_TRUE(settled());
    EXPECT_TRUE(loadedScenes().empty());
    // The answer leads nowhere.
    menu->_reDownloadPopupController->onCenterBtnClick();
    step(10, 0.05f);
    EXPECT_TRUE(loadedScenes().empty());
    EXPECT_TRUE(PopupGManager::openPopups().empty());
}

// A corrupt cached list is read on the worker: the check fails with a clear error and
// the player gets the invalid-files popup (and can restore data).
TEST_F(TitleMenuTest, ACorruptCachedListFailsTheCheckWithTheInvalidFilesPopup) {
    // The third text is cut off in the middle of its JSON while the first two are valid, so the
    // check gets as far as the bundle list before it fails.
    openMenu(dbList(), zipList(), "{\"list\": [{\"bid\": \"ui\"");
    ActionCreateUser::storeAccessToken("tok-1");
    menu->onStartGameBtnClick();
    ASSERT_TRUE(waitShown(menu->_reDownloadPopupController)) << logs.dump();
    EXPECT_TRUE(logs.contains("CheckAllFilesExisted => Invalid asset bundle list", engine::LogLevel::Error));
    // The failure arises on the worker, yet it has to come back to the screen as an ordinary
    // failed check with the button returned.
    EXPECT_TRUE(menu->isStartButtonVisible());
}

TEST_F(TitleMenuTest, AStartRunsOnceWhateverIsPressedMeanwhile) {
    // An unfinished tutorial gives the start a scene to load, so a second start would show up as a
    // second load.
    storeUser(false, 0);
    openMenu();
    ActionCreateUser::storeAccessToken("tok-1");
    menu->onStartGameBtnClick();
    menu->onStartGameBtnClick();
    engine::Input::injectKeyDown(engine::KeyCode::Space);
    // One frame is run so that update sees the key while the first start is still in progress.
    step(1, 0.05f);
    menu->onStartGameBtnClick();
    ASSERT_TRUE(pump([] { return !Loading::sceneLoads().empty(); })) << logs.dump();
    // Ten extra frames give a second start time to appear before the exact comparison.
    step(10, 0.05f);
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"Tuto_MapScene"});
    // Counting the log line proves that the check itself ran once, not just that one scene was
    // loaded.
    EXPECT_EQ(logs.count("CheckAllFilesExisted => Success"), 1);
}

TEST_F(TitleMenuTest, SpaceOrEnterStartsOnlyWithNoPopupOpen) {
    for (engine::KeyCode key : {engine::KeyCode::Space, engine::KeyCode::Return}) {
        SCOPED_TRACE(static_cast<int>(key));
        // The wait messages print the log, and clearing it keeps the output to the key under test.
        logs.clear();
        openMenu();
        // A popup is open: the key does nothing.
        menu->onDataRestoreClick();
        // The popup must be fully open before the key is sent, otherwise the test would not be
        // about an open popup.
        ASSERT_TRUE(waitShown(menu->_dataRestorePopupController));
        engine::Input::injectKeyDown(key);
        engine::Input::injectKeyUp(key, 1);
        step(5, 0.05f);
        EXPECT_FALSE(menu->isStartGameBtnClicked);
        menu->_dataRestorePopupController->onLeftBtnClick();
        ASSERT_TRUE(waitClosed(menu->_dataRestorePopupController));
        // An inactive popup may still be listed by the popup manager. The wait for an empty list
        // comes on top of waitClosed because the second key press must meet a menu with no popup
        // open.
        ASSERT_TRUE(pump([] { return PopupGManager::getLatestPopup() == nullptr; }));
        // No popup: the key starts (without a token: the bind-account choice).
        engine::Input::injectKeyDown(key);
        engine::Input::injectKeyUp(key, 1);
        step(2, 0.05f);
        // After two frames the start may still be running or may already have created the bind
        // popup, so either state counts as started.
        EXPECT_TRUE(menu->isStartGameBtnClicked || menu->_bindAccountPopupController);
        ASSERT_TRUE(waitShown(menu->_bindAccountPopupController)) << logs.dump();
        menu->_bindAccountPopupController->onBackBtnClick();
        ASSERT_TRUE(waitClosed(menu->_bindAccountPopupController));
        nextCase();
        step(2, 0.05f);
    }
    // Other keys do nothing.
    openMenu();
    // Tab stands for keys with no meaning here. Neither the flag nor the popup slot may change.
    engine::Input::injectKeyDown(engine::KeyCode::Tab);
    step(3, 0.05f);
    EXPECT_FALSE(menu->isStartGameBtnClicked);
    EXPECT_FALSE(menu->_bindAccountPopupController);
}

// ------------------------------------------------------------------ continue and abandon

TEST_F(TitleMenuTest, ContinuingPicksTheTutorialBattleOrTheBattleScene) {
    // mapId is compared with the tutorial stage ids set by storeStages(101, 102). The district is
    // 7 throughout, so a tutorial battle's phase is the map id, an underscore and 7, such as
    // "101_7".
    struct Case {
        std::string name;
        int tutorStep;      // -1: no tutorial record stored
        int mapId;
        bool stage2Completed;
        std::string scene;
        std::string phase;  // "" when the phase must stay as stored
    };
    // Bit 128 of the step decides. Map 101 is a tutorial battle while the bit is unset; map 102 is
    // one when the bit is set and the stage is not marked completed. Other combinations, including
    // a missing record, go to the ordinary battle scene.
    const std::vector<Case> cases = {
        {"stage 1 before its checkpoint", 1, 101, false, "Tuto_GameScene", "101_7"},
        {"stage 1 after its checkpoint", 1 | 128, 101, false, "GameScene", ""},
        {"stage 2 after the checkpoint, not completed", 1 | 128, 102, false, "Tuto_GameScene", "102_7"},
        {"stage 2 after the checkpoint, completed", 1 | 128, 102, true, "GameScene", ""},
        {"stage 2 before the checkpoint", 1, 102, false, "GameScene", ""},
        {"another map", 1, 301, false, "GameScene", ""},
        {"no tutorial record", -1, 101, false, "GameScene", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the tutorial record and the stored run of the previous case, so the checks at the
        // end see what this case wrote.
        InfoController::GetInstance()->resetInfoController();
        Loading::resetForTests();
        storeStages(101, 102);
        // Written in every round, false included, so the completion mark left by one case does not
        // decide the next.
        UserDefaultGManager::GetInstance()->Save(c.stage2Completed, "102", F::MapCompletion);
        reachContinuePopup(c.mapId, 7);
        // The profile brought its own tutorial record; the case's replaces it.
        if (c.tutorStep >= 0)
            storeTutorial(c.tutorStep);
        else
            InfoController::GetInstance()->resetInstanceInfo<Tuto_Data>();
        // The tutorial record was replaced after the popup had opened, so this answer is the step
        // that must read it.
        menu->_gameContinuePopupController->onRightBtnClick();
        ASSERT_TRUE(pump([] { return !Loading::sceneLoads().empty(); })) << logs.dump();
        EXPECT_EQ(loadedScenes(), std::vector<std::string>{c.scene});
        EXPECT_TRUE(Loading::sceneLoads()[0].opaque);
        if (!c.phase.empty()) {
            EXPECT_EQ(phase(), c.phase);
        } else if (c.tutorStep >= 0) {
            // storeTutorial left the phase empty, and the road to the ordinary battle scene must
            // not fill it in.
            EXPECT_EQ(phase(), "");
        }
        // The run is stored and saved for the battle to resume.
        auto stored = InfoController::GetInstance()->getInstanceInfo<InGameData>();
        // The battle scene takes its run from the stored records, so the run has to be there by
        // the time the load is made.
        ASSERT_TRUE(stored);
        EXPECT_EQ(runUserGameId(*stored), 55);
        auto saved = SerializationGManager::GetInstance()->DeserializeInGameData();
        ASSERT_TRUE(saved);
        // The save on the device held true when savedRun wrote it. Reading false now proves that
        // the run was saved again after the menu changed it, not merely kept in memory.
        EXPECT_FALSE(saved->autoMode);
        EXPECT_TRUE(logs.contains("_gameContinuePopup: onRightBtnClick"));
        nextCase();
    }
}

TEST_F(TitleMenuTest, AbandoningEndsTheGameAsLostThenRefreshesTheContentAndEntersTheLobby) {
    reachContinuePopup(301, 4);
    // A game-end reply carries its result keys (a loss: no reward).
    server->reply("g/e", GameServer::ok(GameServer::success(
                             Value{{"reward", nullptr}, {"turn_limit_reward", 0}, {"completed_achievement_count", 0}})));
    // The left button abandons. The game end is sent first, and the lobby follows after the
    // content refresh.
    menu->_gameContinuePopupController->onLeftBtnClick();
    ASSERT_TRUE(pump([] { return !Loading::sceneLoads().empty(); })) << logs.dump();
    auto ends = on("g/e");
    // Exactly one game end: the size is asserted before ends[0] is read.
    ASSERT_EQ(ends.size(), 1u);
    const auto& e = ends[0];
    EXPECT_TRUE(e.accepted) << e.rejectReason;
    // The 55 and 301 come from the saved run, not from the current profile. The statistics are
    // compared with the text made from the menu's own run, which is why that run must still be
    // held after the answer.
    EXPECT_EQ(nettest::actionFields(e.fields),
              (nettest::Fields{{"c", "g"}, {"a", "e"}, {"g", "55"}, {"m", "301"}, {"p", "[]"}, {"w", "0"}, {"l", "0"},
                               {"u", "1"}, {"o", "[]"}, {"s", menu->_inGameData->statistics->ToJson()}}));
    // These two fields must be left out altogether, which hasField can tell apart from being sent
    // empty.
    EXPECT_FALSE(e.hasField("r"));
    EXPECT_FALSE(e.hasField("i"));
    // Then the content refresh without the language, and the lobby.
    auto infos = on("i:ah");
    ASSERT_EQ(infos.size(), 1u);
    // The text list is not asked for here. A login, by contrast, sends "th" next to "ah".
    EXPECT_EQ(infos[0].field("i"), "{\"ah\":[]}");
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"LobbyScene"});
    EXPECT_TRUE(logs.contains("_gameContinuePopup: onLeftBtnClick"));
    // The refresh flag must be cleared again before the menu is left, or a later reply would be
    // taken for part of this refresh.
    EXPECT_FALSE(menu->updateAssets);
}

// ------------------------------------------------------------------ the file check

TEST_F(TitleMenuTest, TheFileCheckTable) {
    // The check is called directly, with no menu open. It is static and works from its three
    // arguments and the files that SetUp placed.
    const std::string db = dbList(), zip = zipList(), ab = bundleList();
    // A list with no entries, as opposed to "". The first lets the check go on and succeed; the
    // second makes it fail.
    const std::string empty = listOf({});
    struct Case {
        std::string name;
        std::string db, zip, ab;
        bool result;
        std::vector<std::string> logged;  // each of these lines is logged
    };
    // The portrait rows name hash 'd', which is not on the device, and still expect success, so
    // portraits must be dropped before files are compared. In the duplicate row two entries with
    // hash 'b' match the single file, giving a count of 1 instead of 2.
    const std::vector<Case> cases = {
        {"all present", db, zip, ab, true,
         {"Compare Count of DBFile: 1", "Compare Count of ZIP: 1", "Compare Count of Asset_Bundle: 1",
          "CheckAllFilesExisted => Success"}},
        {"empty database list", "", zip, ab, false, {"CheckAllFilesExisted => Empty static DB"}},
        {"empty text list", db, "", ab, false, {"CheckAllFilesExisted => Empty zip files"}},
        {"empty bundle list", db, zip, "", false, {"CheckAllFilesExisted => Empty asset bundle files"}},
        {"entry-less database list goes on", empty, zip, ab, true,
         {"CheckAllFilesExisted => Empty list in static DB data", "Compare Count of ZIP: 1",
          "CheckAllFilesExisted => Success"}},
        {"entry-less lists everywhere", empty, empty, empty, true,
         {"Empty list in zip files data", "Empty list in asset bundle data", "CheckAllFilesExisted => Success"}},
        {"portrait bundles are skipped", db, zip,
         listOf({Value{{"bid", "ui"}, {"hash", hashOf('c')}, {"size", 30}},
                 Value{{"bid", "hero_portrait_12"}, {"hash", hashOf('d')}, {"size", 99}}}),
         true, {"Compare Count of Asset_Bundle: 1"}},
        {"only portraits: nothing to check", db, zip,
         listOf({Value{{"bid", "portrait"}, {"hash", hashOf('d')}, {"size", 99}}}), true,
         {"CheckAllFilesExisted => Empty list in asset bundle data"}},
        {"a text hash listed twice counts once", db,
         listOf({Value{{"hash", hashOf('b')}, {"size", 20}}, Value{{"hash", hashOf('b')}, {"size", 20}}}), ab, true,
         {"Compare Count of ZIP: 1"}},
        {"database list not JSON", "not json", zip, ab, false, {"CheckAllFilesExisted => Invalid static DB list"}},
        {"text list without its array", db, "{\"files\": []}", ab, false,
         {"CheckAllFilesExisted => Invalid zip files list"}},
        {"bundle list that is an array", db, zip, "[1, 2]", false, {"CheckAllFilesExisted => Invalid asset bundle list"}},
        {"an entry without a size", db, listOf({Value{{"hash", hashOf('b')}}}), ab, false,
         {"CheckAllFilesExisted => Invalid entry in zip files list"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, since many rows share the same lines and an earlier row's
        // "Success" would answer for a later one.
        logs.clear();
        EXPECT_EQ(MainMenuLayer::CheckAllFilesExisted(c.db, c.zip, c.ab), c.result);
        for (const auto& line : c.logged) EXPECT_TRUE(logs.contains(line)) << line << "\n" << logs.dump();
        // A failing check must not log success as well, for instance by logging the error and then
        // carrying on to the end.
        if (!c.result) {
            EXPECT_FALSE(logs.contains("CheckAllFilesExisted => Success"));
        }
    }
}

// ------------------------------------------------------------------ requests

TEST_F(TitleMenuTest, CreationAndLoginSendTheCredentialsOfTheirKind) {
    // One menu serves all five cases, as a refused request loads no scene.
    openMenu();
    // Refused, so the menu stays where it is between the cases.
    server->reply("u/r", GameServer::ok(GameServer::failure("E1", "")));
    server->reply("u/l", GameServer::ok(GameServer::failure("E1", "")));
    // present and absent list field names, expected lists values. Together they show that one kind
    // of credentials is sent and the other kind is left out, not sent empty.
    struct Case {
        std::string name;
        std::function<void()> send;
        std::string route;
        std::vector<std::string> present, absent;
        nettest::Fields expected;
    };
    // Three of the cases share the creation route and two the login route. The direct creation
    // carries neither kind of credentials, so all four fields must be missing.
    const std::vector<Case> cases = {
        {"social creation", [this] { menu->CreateUserWithFacebook("fb-9", "soc-tok"); }, "u/r", {"f", "k"}, {"o", "p"},
         {{"f", "fb-9"}, {"k", "soc-tok"}}},
        {"game-account creation", [this] { menu->CreateUserWithGameAccount("aster", "pw1"); }, "u/r", {"o", "p"},
         {"f", "k"}, {{"o", "aster"}, {"p", "pw1"}}},
        {"direct creation", [this] { menu->CreateDirectPlayUser(); }, "u/r", {}, {"f", "k", "o", "p"}, {}},
        {"game-account login", [this] { menu->LogInWithAccount("aster", "pw1"); }, "u/l", {"o", "p"}, {"f", "k"},
         {{"o", "aster"}, {"p", "pw1"}}},
        {"social login", [this] { menu->LogInWithFacebook("fb-9", "soc-tok"); }, "u/l", {"f", "k"}, {"o", "p"},
         {{"f", "fb-9"}, {"k", "soc-tok"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count so far is taken because cases share a route and a refused request is sent
        // again. The first creation can leave two requests behind, in which case the next one
        // waits for a third.
        size_t before = on(c.route).size();
        c.send();
        // The overlay must be up as soon as the call returns, before any frame has run, so that
        // the player cannot press anything else.
        EXPECT_TRUE(Loading::IsActive());
        ASSERT_TRUE(waitRequests(c.route, before + 1));
        auto r = on(c.route).back();
        EXPECT_TRUE(r.accepted) << r.rejectReason;
        for (const auto& [k, v] : c.expected) EXPECT_EQ(r.field(k), v) << k;
        for (const auto& k : c.present) EXPECT_TRUE(r.hasField(k)) << k;
        for (const auto& k : c.absent) EXPECT_FALSE(r.hasField(k)) << k;
        EXPECT_EQ(r.field("t"), "");
        // The refusal ends in the error popup (after the one automatic re-send); only then
        // is the next case's request the last one on the route.
        ASSERT_TRUE(pump([] { return !PopupGManager::openPopups().empty(); })) << logs.dump();
        // The error popup is closed without an answer, because an answer would open other popups
        // and disturb the next case.
        PopupGManager::CloseAllPopups(false);
        step(5, 0.05f);
    }
}

TEST_F(TitleMenuTest, ALoginWithABlankFieldSendsNothingAndAsksForBoth) {
    openMenu();
    // Each half is left blank once, so a check of just the name or just the password would fail
    // here.
    for (auto [name, pw] : {std::pair<std::string, std::string>{"", "pw"}, {"aster", ""}}) {
        menu->LogInWithAccount(name, pw);
        ASSERT_TRUE(waitShown(menu->_fillInfoPopupController)) << logs.dump();
        EXPECT_EQ(descriptionOf(menu->_fillInfoPopupController), "[[popup_fill_all_info]]");
        // The flag remembers that the message belongs to a login. The answer reads it to return to
        // the login popup and not to the creation popup.
        EXPECT_TRUE(menu->isLoginBtnClicked);
        // Its answer returns to the account-login popup.
        menu->_fillInfoPopupController->onCenterBtnClick();
        ASSERT_TRUE(waitClosed(menu->_fillInfoPopupController));
        ASSERT_TRUE(waitShown(menu->_accountLoginPopupController));
        // Walks back through both popups to the bare menu, so the second round starts from the
        // same place.
        menu->_accountLoginPopupController->onLeftBtnClick();
        ASSERT_TRUE(waitShown(menu->_chooseLoginPopupController));
        menu->_chooseLoginPopupController->onLeftBtnClick();
        ASSERT_TRUE(waitClosed(menu->_chooseLoginPopupController));
    }
    // Looked at after both rounds: neither blank login may have reached the server.
    EXPECT_TRUE(on("u/l").empty());
}

TEST_F(TitleMenuTest, ARestoreAsksForEveryListAndStaysOnTheTitleMenu) {
    for (bool withToken : {false, true}) {
        SCOPED_TRACE(withToken);
        // Clears the previous round's requests, so on("i:dh")[0] below is this round's.
        server->clear();
        defaultReplies();
        GoogleAnalyticsGManager::clearSentEvents();
        auto* settings = UserDefaultGManager::GetInstance();
        // An empty token is how the tests express a player without an account.
        ActionCreateUser::storeAccessToken(withToken ? "tok-1" : "");
        for (const char* k : {"data_ver", "text_ver", "asset_ver", "sound_ver"}) settings->Save(std::string("v9"), k, F::UserDefault);
        openMenu();
        menu->onDataRestoreClick();
        // Hidden at once, before the popup has opened, so the start cannot be pressed while it
        // comes in.
        EXPECT_FALSE(menu->isStartButtonVisible());
        ASSERT_TRUE(waitShown(menu->_dataRestorePopupController));
        EXPECT_EQ(descriptionOf(menu->_dataRestorePopupController), "[[popup_data_restore]]");
        menu->_dataRestorePopupController->onRightBtnClick();
        ASSERT_TRUE(waitRequests("i:dh", 1)) << logs.dump();
        auto r = on("i:dh")[0];
        EXPECT_TRUE(r.accepted) << r.rejectReason;
        // The request asks for all three lists. The tutorial value depends on the token: 0 when
        // one is stored, 1 when there is none.
        EXPECT_EQ(r.field("i"), std::string("{\"dh\":[],\"th\":[],\"ah\":{\"tutorial\":") + (withToken ? "0" : "1") + "}}");
        EXPECT_EQ(menu->actionGetInfo->verifyFlag, 7);
        // The three content versions fall from "v9" to "0", which makes the client ask for
        // everything afresh. The sound version is not part of the restore and must stay "v9".
        for (const char* k : {"data_ver", "text_ver", "asset_ver"})
            EXPECT_EQ(settings->Load<std::string>(k, F::UserDefault, ""), "0") << k;
        EXPECT_EQ(settings->Load<std::string>("sound_ver", F::UserDefault, ""), "v9");
        auto hits = GoogleAnalyticsGManager::sentEvents();
        // Asserted before back(), which must not be called on an empty list.
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.back().action, "Click");
        EXPECT_EQ(hits.back().label, "Restore");
        // The refresh ends on the title menu, with the start button back.
        ASSERT_TRUE(pump([&] { return menu->isStartButtonVisible() && !Loading::IsActive(); })) << logs.dump();
        EXPECT_TRUE(loadedScenes().empty());
        nextCase();
    }
}

TEST_F(TitleMenuTest, ALoginFollowsTheAccountIntoTheLobbyOrTheTutorial) {
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete);
        Loading::resetForTests();
        server->clear();
        defaultReplies();
        Value u = nettest::profileBlock(77);
        u["tutor_complete"] = complete ? 1 : 0;
        // Step 1 is chosen on purpose. On an ordinary start it would lead to phase "4.1", so
        // finding "1.1" below shows that a login does not go by the step.
        u["tutor_step"] = 1;
        // The reply brings both the token and the profile, and the profile's tutor_complete then
        // decides between the two destinations.
        server->reply("u/l", GameServer::ok(GameServer::success(Value{{"access_token", "tok-77"}, {"i", {{"us", u}}}})));
        openMenu();
        menu->LogInWithAccount("aster", "pw1");
        ASSERT_TRUE(pump([] { return !Loading::sceneLoads().empty(); })) << logs.dump();
        if (complete) {
            auto infos = on("i:ah");
            ASSERT_EQ(infos.size(), 1u);
            // A finished tutorial leads through a content refresh that includes the text list, and
            // the lobby is loaded after it.
            EXPECT_EQ(infos[0].field("i"), "{\"ah\":[],\"th\":[]}");
            EXPECT_EQ(loadedScenes(), std::vector<std::string>{"LobbyScene"});
        } else {
            // After a login the tutorial always starts at its beginning.
            EXPECT_EQ(loadedScenes(), std::vector<std::string>{"Tuto_MapScene"});
            EXPECT_EQ(phase(), "1.1");
        }
        nextCase();
    }
}

// A creation or login reply without an access token must not leave the menu behind the
// overlay: the overlay goes, the start button is back and the player is told.
TEST_F(TitleMenuTest, ACreationReplyWithoutATokenGivesTheMenuBack) {
    openMenu();
    // The reply counts as a success for the request but has no access_token, so it arrives in the
    // success callback and has to be turned away there.
    server->reply("u/r", GameServer::ok(GameServer::success()));
    menu->_bindAccountPopupController.reset();
    // Hidden by hand, so that the visible button checked below can only be the work of the reply's
    // handling.
    menu->setStartButtonVisible(false);
    menu->CreateDirectPlayUser();
    ASSERT_TRUE(waitShown(menu->_tryAgainPopupController)) << logs.dump();
    EXPECT_EQ(descriptionOf(menu->_tryAgainPopupController), "[[popup_try_again_later]]");
    EXPECT_TRUE(settled());
    EXPECT_TRUE(menu->isStartButtonVisible());
    EXPECT_TRUE(loadedScenes().empty());
    menu->_tryAgainPopupController->onCenterBtnClick();
    // Frames are run after the answer to show that it opens no popup and loads no scene.
    step(10, 0.05f);
    EXPECT_TRUE(PopupGManager::openPopups().empty());
    EXPECT_TRUE(loadedScenes().empty());
}

TEST_F(TitleMenuTest, ALoginReplyWithoutATokenGivesTheMenuBack) {
    openMenu();
    // A profile without a token: the player's data alone must not count as being logged in.
    server->reply("u/l", GameServer::ok(GameServer::success(Value{{"i", {{"us", nettest::profileBlock(5)}}}})));
    menu->LogInWithAccount("aster", "pw1");
    ASSERT_TRUE(waitRequests("u/l", 1));
    // This popup belongs to the login action and not to a slot of the menu, so it is asked for
    // through actionLogin. ErrorPopup() gives null until the popup exists, hence the test of p.
    ASSERT_TRUE(pump([&] {
        auto* p = menu->actionLogin->ErrorPopup();
        return p && p->getPopStatus() == PopupState::NORMAL;
    })) << logs.dump();
    auto* error = dynamic_cast<GeneralPopupController*>(menu->actionLogin->ErrorPopup());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), "[[popup_try_again_later]]");
    EXPECT_TRUE(settled());
    // Nothing may be stored as a token, or the next start would treat the player as having an
    // account.
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load<std::string>("access_token", F::UserDefault, ""), "");
    // Any answer brings back the account-login popup.
    error->onCenterBtnClick();
    // A failed login leads back to the place where the credentials are typed, whereas a creation
    // without a token returns to the bare menu.
    EXPECT_TRUE(waitShown(menu->_accountLoginPopupController));
    EXPECT_TRUE(loadedScenes().empty());
}

TEST_F(TitleMenuTest, AGameAccountCreationCongratulatesThenStartsTheTutorial) {
    server->reply("u/r", GameServer::ok(GameServer::success(Value{{"access_token", "tok-new"}})));
    openMenu();
    menu->CreateUserWithGameAccount("aster", "pw1");
    ASSERT_TRUE(waitShown(menu->_startGamePopupController)) << logs.dump();
    EXPECT_EQ(descriptionOf(menu->_startGamePopupController), "[[popup_create_acc_success]]");
    EXPECT_EQ(menu->_startGamePopupController->centerButtonText->text(), "[[common_start_game_btn]]");
    // The token is stored before the player answers, so the account is kept even if the
    // congratulation is never dismissed.
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load<std::string>("access_token", F::UserDefault, ""), "tok-new");
    // The tutorial waits for the popup's button; no scene may load while it is open.
    EXPECT_TRUE(loadedScenes().empty());
    menu->_startGamePopupController->onCenterBtnClick();
    ASSERT_TRUE(pump([] { return !Loading::sceneLoads().empty(); }));
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"Tuto_MapScene"});
    EXPECT_EQ(phase(), "1.1");
}

TEST_F(TitleMenuTest, ADirectCreationStartsTheTutorialAtOnce) {
    server->reply("u/r", GameServer::ok(GameServer::success(Value{{"access_token", "tok-new"}})));
    openMenu();
    menu->CreateDirectPlayUser();
    ASSERT_TRUE(pump([] { return !Loading::sceneLoads().empty(); })) << logs.dump();
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"Tuto_MapScene"});
    EXPECT_EQ(phase(), "1.1");
    // The congratulation popup belongs to the game-account creation, and a direct creation must go
    // past it.
    EXPECT_FALSE(menu->_startGamePopupController);
}

// ------------------------------------------------------------------ popup answers

TEST_F(TitleMenuTest, ThePopupAnswerTable) {
    server->reply("u/r", GameServer::ok(GameServer::failure("E9", "")));
    server->reply("u/l", GameServer::ok(GameServer::failure("E9", "")));
    // A row opens one popup, gives one answer and names the state that must follow. The functions
    // run once per row against a new menu, so they look everything up when called and keep no
    // pointers from an earlier row.
    struct Case {
        std::string name;
        std::function<PopupBaseControllerV2*()> open;  // shows the popup, gives it
        std::function<void(PopupBaseControllerV2*)> answer;
        std::function<bool()> expected;
    };
    auto left = [](PopupBaseControllerV2* p) { p->onLeftBtnClick(); };
    auto right = [](PopupBaseControllerV2* p) { p->onRightBtnClick(); };
    auto center = [](PopupBaseControllerV2* p) { p->onCenterBtnClick(); };
    auto back = [](PopupBaseControllerV2* p) { p->onBackBtnClick(); };
    auto startShown = [this] { return menu->isStartButtonVisible(); };
    // The getter is called again on each poll, since the popup to wait for is usually created by
    // the answer and does not exist yet when the row is built.
    auto shown = [](auto getter) {
        return [getter] {
            auto* p = getter();
            return p && p->getPopStatus() == PopupState::NORMAL;
        };
    };
    // Captures the fixture, not the menu: openMenu replaces the handle for each row.
    auto chooseLogin = [this] { return menu->_chooseLoginPopupController.get(); };
    auto accountLogin = [this] { return menu->_accountLoginPopupController.get(); };
    auto bind = [this] { return menu->_bindAccountPopupController.get(); };
    auto create = [this] { return menu->_createAccountPopupController.get(); };
    // The choice is written into the popup after it has opened, so a row can test the answer for
    // that choice without pressing the popup's own buttons.
    auto openBind = [this](BindAccountPopupController::BindAccountType type) {
        return [this, type]() -> PopupBaseControllerV2* {
            menu->ShowBindAccountPopup();
            if (!waitShown(menu->_bindAccountPopupController)) return nullptr;
            menu->_bindAccountPopupController->bindAccountType = type;
            return menu->_bindAccountPopupController.get();
        };
    };
    // The slot is passed as a pointer to member because the table is built before any menu is
    // open. It is applied to whichever menu is current when the row runs.
    auto openGeneral = [this](std::function<void()> raise, engine::Ref<GeneralPopupController> MainMenuLayer::*slot) {
        return [this, raise, slot]() -> PopupBaseControllerV2* {
            raise();
            if (!waitShown(menu.get()->*slot)) return nullptr;
            return (menu.get()->*slot).get();
        };
    };
    // Compares for equality on each poll, so it is met when the first request arrives, before a
    // refused request is sent a second time.
    auto requestCount = [this](const std::string& route, size_t n) { return [this, route, n] { return on(route).size() == n; }; };
    using Type = BindAccountPopupController::BindAccountType;

    // The same idea as openGeneral, for popups of other types: the getter stands in place of the
    // member pointer.
    auto openVia = [this](std::function<void()> raise, auto getter) {
        return [this, raise, getter]() -> PopupBaseControllerV2* {
            raise();
            if (!pump([&] {
                    auto* p = getter();
                    return p && p->getPopStatus() == PopupState::NORMAL;
                }))
                return nullptr;
            return getter();
        };
    };
    auto showChoose = [this] { menu->ShowChooseLoginPopup(); };
    auto showAccount = [this] { menu->ShowAccountLoginPopup(); };
    auto showCreate = [this] { menu->ShowCreateAccountPopup(); };

    // Left and back must agree for the choose-login, account-login and create-account popups.
    // Where one popup leads to another, the row waits for the target to be shown, not just for the
    // first one to close.
    const std::vector<Case> cases = {
        {"choose login, left", openVia(showChoose, chooseLogin), left, startShown},
        {"choose login, back", openVia(showChoose, chooseLogin), back, startShown},
        {"account login, left", openVia(showAccount, accountLogin), left, shown(chooseLogin)},
        {"account login, back", openVia(showAccount, accountLogin), back, shown(chooseLogin)},
        {"bind account, back", openBind(Type::None), back, startShown},
        {"bind account, nothing chosen", openBind(Type::None), left, startShown},
        {"bind account, game account", openBind(Type::GameAccount), left, shown(create)},
        {"bind account, direct", openBind(Type::Direct), left, requestCount("u/r", 1)},
        {"create account, left", openVia(showCreate, create), left, shown(bind)},
        {"create account, back", openVia(showCreate, create), back, shown(bind)},
        {"download failed, centre", openGeneral([this] { menu->downloadFail(); }, &MainMenuLayer::_downloadFailPopupController), center,
         [] { return !Loading::sceneLoads().empty() && Loading::sceneLoads().back().sceneName == "StartupScene" && !Loading::sceneLoads().back().opaque; }},
        {"replace account, right", openGeneral([this] { ActionCreateUser::storeAccessToken("tok-1"); menu->onLoginClick(); }, &MainMenuLayer::_replaceAccountPopupController), right, shown(chooseLogin)},
        {"replace account, left", openGeneral([this] { ActionCreateUser::storeAccessToken("tok-1"); menu->onLoginClick(); }, &MainMenuLayer::_replaceAccountPopupController), left, startShown},
        {"data restore, left", openGeneral([this] { menu->onDataRestoreClick(); }, &MainMenuLayer::_dataRestorePopupController), back, startShown},
        {"fill in after a login", openGeneral([this] { menu->ShowFillAllInfoPopup("x", true); }, &MainMenuLayer::_fillInfoPopupController), back, shown(accountLogin)},
        {"fill in after a creation", openGeneral([this] { menu->ShowFillAllInfoPopup("x", false); }, &MainMenuLayer::_fillInfoPopupController), center, shown(create)},
        {"error popup of a creation", [this]() -> PopupBaseControllerV2* {
             menu->CreateUserWithGameAccount("aster", "pw1");
             // The error popup is created by the action once the refusal is final, so both its
             // existence and its open state are polled.
             if (!pump([&] { return menu->actionCreateWithAccount->ErrorPopup() && menu->actionCreateWithAccount->ErrorPopup()->getPopStatus() == PopupState::NORMAL; })) return nullptr;
             return menu->actionCreateWithAccount->ErrorPopup();
         }, center, startShown},
        {"error popup of a login", [this]() -> PopupBaseControllerV2* {
             menu->LogInWithAccount("aster", "pw1");
             if (!pump([&] { return menu->actionLogin->ErrorPopup() && menu->actionLogin->ErrorPopup()->getPopStatus() == PopupState::NORMAL; })) return nullptr;
             return menu->actionLogin->ErrorPopup();
         }, center, shown(accountLogin)},
        {"error popup of a social login", [this]() -> PopupBaseControllerV2* {
             menu->LogInWithFacebook("fb", "tok");
             if (!pump([&] { return menu->actionFBLogin->ErrorPopup() && menu->actionFBLogin->ErrorPopup()->getPopStatus() == PopupState::NORMAL; })) return nullptr;
             return menu->actionFBLogin->ErrorPopup();
         }, back, shown(chooseLogin)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->clear();
        defaultReplies();
        server->reply("u/r", GameServer::ok(GameServer::failure("E9", "")));
        server->reply("u/l", GameServer::ok(GameServer::failure("E9", "")));
        // The download-failed row looks at the last recorded scene, so the loads of earlier rows
        // must be gone.
        Loading::resetForTests();
        // The replace-account rows store "tok-1". Without this line the token would carry over
        // into the rows after them.
        UserDefaultGManager::GetInstance()->Save(std::string(), "access_token", F::UserDefault);
        openMenu();
        // Rows that expect the start button would pass without any answer if the button were still
        // visible, so it is hidden before the popup opens.
        menu->setStartButtonVisible(false);
        PopupBaseControllerV2* p = c.open();
        // A popup that never opened gives null, which stops the test here before c.answer uses it.
        ASSERT_TRUE(p) << logs.dump();
        c.answer(p);
        EXPECT_TRUE(pump(c.expected)) << logs.dump();
        PopupGManager::CloseAllPopups(false);
        step(5, 0.05f);
        nextCase();
        step(2, 0.05f);
    }
}

// ------------------------------------------------------------------ the create-account popup

TEST_F(TitleMenuTest, CreateAccountValidationOrder) {
    // Validate returns the key of the first reason found, or an empty string when the input is
    // accepted.
    struct Case {
        std::string name, pw, confirm;
        bool box;
        std::string expected;
    };
    // The order is blank fields, then differing passwords, then the policy box. The row with "pw",
    // "px" and an unticked box breaks two rules and must report the passwords; an empty
    // confirmation counts as a blank field, not as a difference.
    const Case cases[] = {
        {"", "", "", false, "[[popup_fill_all_info]]"},
        {"aster", "", "pw", true, "[[popup_fill_all_info]]"},
        {"aster", "pw", "", false, "[[popup_fill_all_info]]"},
        {"aster", "pw", "px", false, "[[popup_pwd_not_same]]"},
        {"aster", "pw", "pw", false, "[[popup_accept_policy]]"},
        {"aster", "pw", "pw", true, ""},
        {"名前", "пароль", "пароль", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateAccountPopupController::Validate(c.name, c.pw, c.confirm, c.box), c.expected)
            << c.name << "/" << c.pw << "/" << c.confirm << "/" << c.box;
}

TEST_F(TitleMenuTest, TheCreateAccountPopupTakesItsLimitsAndSendsOneCreation) {
    // Stored before the popup is made, as the popup takes its limits from there.
    storeStages(101, 102);  // the settings cache: limits 8 and 6, privacy box ticked
    server->reply("u/r", GameServer::ok(GameServer::success(Value{{"access_token", "tok-new"}})));
    openMenu();
    menu->ShowCreateAccountPopup();
    ASSERT_TRUE(waitShown(menu->_createAccountPopupController));
    auto* p = menu->_createAccountPopupController.get();
    // The title menu opens the popup for a new account; the options screen uses the same popup
    // with this flag off.
    EXPECT_TRUE(p->newUser);
    EXPECT_EQ(p->headingLabel->text(), "[[common_create_acc]]");
    EXPECT_EQ(p->accountIDInput->characterLimit(), 8);
    EXPECT_EQ(p->passwordInput->characterLimit(), 6);
    EXPECT_EQ(p->confirmPasswordInput->characterLimit(), 6);
    EXPECT_TRUE(p->checkbox->value());
    // Limits count UTF-16 code units: a character outside the basic plane takes two.
    p->accountIDInput->setValue("abc\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    // "abc" takes three units and each of the others two: 3 + 2 + 2 = 7. A third would make 9,
    // over the limit of 8, so it is dropped whole and not cut in half.
    EXPECT_EQ(p->accountIDInput->value(), "abc\xF0\x9F\x98\x80\xF0\x9F\x98\x80");

    // Invalid: the popup stays and the title menu shows the reason.
    p->accountIDInput->setValue("aster");
    p->passwordInput->setValue("pw1");
    p->confirmPasswordInput->setValue("pw2");
    p->onRightBtnClick();
    ASSERT_TRUE(waitShown(menu->_fillInfoPopupController));
    EXPECT_EQ(descriptionOf(menu->_fillInfoPopupController), "[[popup_pwd_not_same]]");
    // Unset, so the answer to the message leads back to the creation popup and not to the login.
    EXPECT_FALSE(menu->isLoginBtnClicked);
    // The popup stays open under the message and keeps what was typed.
    EXPECT_EQ(p->getPopStatus(), PopupState::NORMAL);
    menu->_fillInfoPopupController->onCenterBtnClick();
    ASSERT_TRUE(waitClosed(menu->_fillInfoPopupController));

    // Valid, pressed twice: one creation.
    p->confirmPasswordInput->setValue("pw1");
    p->onRightBtnClick();
    // The second press comes before any frame has run, so the popup must block itself during the
    // first press.
    p->onRightBtnClick();
    EXPECT_TRUE(p->busy);
    // The inputs are locked together with the busy flag, so the text cannot change while the
    // creation is on its way.
    EXPECT_FALSE(p->accountIDInput->enabled());
    ASSERT_TRUE(waitShown(menu->_startGamePopupController)) << logs.dump();
    auto creations = on("u/r");
    // Checked after the reply has been handled, by which time a second creation would have been
    // recorded.
    ASSERT_EQ(creations.size(), 1u);
    EXPECT_EQ(creations[0].field("o"), "aster");
    EXPECT_EQ(creations[0].field("p"), "pw1");
    EXPECT_TRUE(logs.contains("Create Account Action"));

    // Shown again: ready for input, the confirmation emptied.
    menu->_startGamePopupController.reset();
    menu->ShowCreateAccountPopup();
    ASSERT_TRUE(waitShown(menu->_createAccountPopupController));
    // p still points to the first popup, so these checks also rely on the menu showing that same
    // instance again. Showing it must undo the lock set above, or the popup would come back
    // unusable.
    EXPECT_FALSE(p->busy);
    EXPECT_TRUE(p->accountIDInput->enabled());
    EXPECT_EQ(p->confirmPasswordInput->value(), "");
    p->ShowPrivacy();
    // The page goes through the installed browser service, so the recorder has it and nothing is
    // really opened.
    ASSERT_EQ(browser->opened().size(), 1u);
    EXPECT_EQ(browser->opened()[0], QB_Setting::PRIVACY_URL());
}

// From the options screen the popup binds a password to the current player.
TEST_F(TitleMenuTest, TheCreateAccountPopupBindsForTheOptionsScreen) {
    // A small options screen that writes down what the popup asks of it, in order. It offers the
    // two calls of IBindPasswordScreen, which the popup uses in place of the title menu.
    struct Options : engine::Behaviour, IBindPasswordScreen {
        std::vector<std::string> calls;
        void BindUserAccountWithPassword(const std::string& n, const std::string& p) override { calls.push_back("bind " + n + " " + p); }
        void ShowFillAllInfoPopup(const std::string& m) override { calls.push_back("fill " + m); }
    };
    auto* options = engine::GameObject::create("Options")->addComponent<Options>();
    // No title menu is opened in this test, so the popup templates are registered by hand before
    // Create looks one up.
    MainMenuLayer::registerPopupTemplates();
    auto* p = PopupGManager::Create<CreateAccountPopupController>("CreateAccountPopup");
    ASSERT_TRUE(p);
    // The flag and the screen are both set before the popup is shown, so it is ready to send its
    // answer to the options screen.
    p->newUser = false;
    p->setOptionLayer(options);
    PopupGManager::ShowPopUp(p, true);
    ASSERT_TRUE(pump([p] { return p->getPopStatus() == PopupState::NORMAL; }));
    p->accountIDInput->setValue("aster");
    p->passwordInput->setValue("pw1");
    p->confirmPasswordInput->setValue("pw1");
    p->onRightBtnClick();  // the box starts unticked without a settings cache
    p->checkbox->setValue(true);
    p->onRightBtnClick();
    p->onRightBtnClick();
    // Three presses give two calls: the first is refused for the unticked box, the second binds,
    // and the third is ignored because the popup is busy.
    EXPECT_EQ(options->calls, (std::vector<std::string>{"fill [[popup_accept_policy]]", "bind aster pw1"}));
    EXPECT_TRUE(logs.contains("Bind Password Action"));
}

// ------------------------------------------------------------------ social flows

class SocialFlowTest : public TitleMenuTest {
protected:
    // Logins and creations are refused here, so a test can look at the request that was sent while
    // the menu stays open and no scene is loaded.
    void SetUp() override {
        TitleMenuTest::SetUp();
        server->reply("u/l", GameServer::ok(GameServer::failure("E9", "")));
        server->reply("u/r", GameServer::ok(GameServer::failure("E9", "")));
    }
    // Kept apart from SetUp because one test needs the service uninitialised. Initialising does
    // not finish within the call, so the helper waits for it.
    void initSdk() {
        social->init([] {}, [](bool) {});
        ASSERT_TRUE(pump([this] { return social->isInitialized(); }));
    }
    ChooseLoginPopupController* openChooseLogin() {
        openMenu();
        menu->ShowChooseLoginPopup();
        // EXPECT again because the helper returns a value. The raw pointer is taken once the popup
        // has opened.
        EXPECT_TRUE(waitShown(menu->_chooseLoginPopupController));
        return menu->_chooseLoginPopupController.get();
    }
    BindAccountPopupController* openBind() {
        openMenu();
        menu->ShowBindAccountPopup();
        EXPECT_TRUE(waitShown(menu->_bindAccountPopupController));
        return menu->_bindAccountPopupController.get();
    }
};

TEST_F(SocialFlowTest, ASocialLoginFromTheChooseLoginPopupLogsInWithTheToken) {
    initSdk();
    auto* p = openChooseLogin();
    EXPECT_EQ(p->chooseAccLabel->text(), "[[common_choose_account]]");
    p->onLoginWithFB();
    // The flag is up as soon as the button returns and acts as the lock for the presses that
    // follow.
    EXPECT_TRUE(p->openFB);
    // Meanwhile the popup cannot be dismissed and the account choice does nothing.
    p->onBackBtnClick();
    p->onLeftBtnClick();
    p->onLoginWithAccount();
    // None of the three presses may have closed the popup while the service was still to answer.
    EXPECT_EQ(p->getPopStatus(), PopupState::NORMAL);
    ASSERT_TRUE(waitRequests("u/l", 1)) << logs.dump();
    auto r = on("u/l")[0];
    // The id and the token are the ones the recording service hands out, so they have passed
    // through the popup to the request unchanged.
    EXPECT_EQ(r.field("f"), "10001");
    EXPECT_EQ(r.field("k"), "social-token-1");
    // By the time the request has been sent, the lock is released and the popup is closed.
    EXPECT_FALSE(p->openFB);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(social->calls(), (std::vector<std::string>{"init", "login public_profile,email"}));
    // The token may go into the request but must not be written to the log.
    EXPECT_FALSE(logs.contains("social-token-1")) << logs.dump();
}

TEST_F(SocialFlowTest, AFreshSocialLoginFirstLogsOutTheUserStillLoggedIn) {
    initSdk();
    // Simulates a session left over from an earlier use of the service.
    social->setLoggedIn(true);
    auto* p = openChooseLogin();
    p->onLoginWithFB();
    ASSERT_TRUE(waitRequests("u/l", 1)) << logs.dump();
    // The log-out has to come before the login. Otherwise the login could quietly continue with
    // the previous user instead of letting the player choose.
    EXPECT_EQ(social->calls(), (std::vector<std::string>{"init", "logOut", "login public_profile,email"}));
    EXPECT_TRUE(logs.contains("Logging Out Facebook"));
    EXPECT_TRUE(logs.contains("Logout Facebook Successful"));
}

TEST_F(SocialFlowTest, ACancelledOrFailedSocialLoginLeavesThePopupAnsweringAgain) {
    for (auto outcome : {services::RecordingSocialLogin::Outcome::Cancelled, services::RecordingSocialLogin::Outcome::Failure}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        initSdk();
        // The outcome is scripted before the press, since the press starts the login.
        social->scriptLogin(outcome);
        auto* p = openChooseLogin();
        p->onLoginWithFB();
        // Waits for the lock to open, which must happen on a cancel and on a failure as well as on
        // a success.
        ASSERT_TRUE(pump([p] { return !p->openFB; })) << logs.dump();
        EXPECT_EQ(p->getPopStatus(), PopupState::NORMAL);
        EXPECT_TRUE(on("u/l").empty());
        p->onBackBtnClick();
        // Going back works again and leads to the bare menu, so the player is not caught in the
        // popup.
        EXPECT_TRUE(pump([this] { return menu->isStartButtonVisible(); }));
        ASSERT_TRUE(waitClosed(menu->_chooseLoginPopupController));
        nextCase();
        step(2, 0.05f);
    }
}

// Before the service is initialised a login gets a failure on the next frame, so the
// popup is not left waiting with its buttons dead.
TEST_F(SocialFlowTest, ALoginBeforeTheServiceIsInitialisedFailsOnTheNextFrame) {
    auto* p = openChooseLogin();
    // initSdk is deliberately not called in this test.
    ASSERT_FALSE(social->isInitialized());
    p->onLoginWithFB();
    // The failure does not arrive inside the call itself: the lock is set first and released by
    // the answer on a later frame.
    EXPECT_TRUE(p->openFB);
    step(2, 0.05f);
    EXPECT_FALSE(p->openFB);
    EXPECT_TRUE(logs.contains("Facebook is not initialized yet"));
    // The attempt is turned away before it counts as a login, so not even "login" is recorded.
    EXPECT_TRUE(social->calls().empty());
    p->onLeftBtnClick();
    EXPECT_TRUE(pump([this] { return menu->isStartButtonVisible(); }));

    // The bind-account choice resets its type the same way.
    auto* bind = openBind();
    bind->FBLogin();
    // The chosen type plays the part here that openFB plays in the other popup: while it is not
    // None, further choices are ignored.
    EXPECT_EQ(bind->bindAccountType, BindAccountPopupController::BindAccountType::FacebookAccount);
    step(2, 0.05f);
    EXPECT_EQ(bind->bindAccountType, BindAccountPopupController::BindAccountType::None);
    EXPECT_EQ(bind->getPopStatus(), PopupState::NORMAL);
}

TEST_F(SocialFlowTest, TheSocialCreationFromTheBindPopupSendsTheToken) {
    initSdk();
    auto* p = openBind();
    EXPECT_EQ(p->titleLabel->text(), "[[common_start_game_btn]]");
    p->FBLogin();
    p->GameLogin();  // a second choice is ignored
    // The type is still the social one, so the second press neither replaced the choice nor opened
    // the account popup.
    EXPECT_EQ(p->bindAccountType, BindAccountPopupController::BindAccountType::FacebookAccount);
    ASSERT_TRUE(waitRequests("u/r", 1)) << logs.dump();
    auto r = on("u/r")[0];
    EXPECT_EQ(r.field("f"), "10001");
    EXPECT_EQ(r.field("k"), "social-token-1");
    // A creation carries one kind of credentials, so the login name must be missing from a social
    // one.
    EXPECT_FALSE(r.hasField("o"));
    EXPECT_FALSE(menu->_createAccountPopupController);
}

TEST_F(SocialFlowTest, AlreadyLoggedInTheSocialCreationReportsAtOnce) {
    initSdk();
    // Here an existing session is used as it is, unlike in the choose-login popup, which logs the
    // user out first.
    social->setLoggedIn(true);
    auto* p = openBind();
    p->FBLogin();
    EXPECT_FALSE(p->isShown());  // closed (or closing) at once
    ASSERT_TRUE(waitRequests("u/r", 1));
    // Neither a login nor a log-out may follow the initialising; the session's own id and token
    // serve for the request.
    EXPECT_EQ(social->calls(), std::vector<std::string>{"init"});
}

TEST_F(SocialFlowTest, ACancelledSocialChoiceResetsTheBindPopup) {
    initSdk();
    social->scriptLogin(services::RecordingSocialLogin::Outcome::Cancelled);
    auto* p = openBind();
    p->FBLogin();
    // None is what unlocks the popup, so this wait has to come before another choice is made.
    ASSERT_TRUE(pump([p] { return p->bindAccountType == BindAccountPopupController::BindAccountType::None; }));
    EXPECT_EQ(p->getPopStatus(), PopupState::NORMAL);
    EXPECT_TRUE(on("u/r").empty());
    // Another choice is taken now.
    p->DirectPlay();
    ASSERT_TRUE(waitRequests("u/r", 1));
    // The direct creation must not carry anything over from the cancelled social choice.
    EXPECT_FALSE(on("u/r")[0].hasField("f"));
}

TEST_F(SocialFlowTest, TheAccountChoiceOpensTheAccountLoginPopupOnceClosed) {
    auto* p = openChooseLogin();
    p->onLoginWithAccount();
    ASSERT_TRUE(waitShown(menu->_accountLoginPopupController));
    // The first popup has to be closed by the time the second is open, so the two are not stacked.
    EXPECT_FALSE(p->isActive());
    auto* login = menu->_accountLoginPopupController.get();
    EXPECT_EQ(login->idLabel->text(), "[[common_input_id]]");
    login->accountIDInput->setValue("aster");
    login->passwordInput->setValue("pw1");
    login->onRightBtnClick();
    // The second press follows at once and must find the popup already locked by the first.
    login->onRightBtnClick();
    EXPECT_FALSE(login->accountIDInput->enabled());
    ASSERT_TRUE(waitRequests("u/l", 1));
    // Ten more frames give a second login time to reach the server before the exact count.
    step(10, 0.05f);
    EXPECT_EQ(on("u/l").size(), 1u);
    EXPECT_EQ(on("u/l")[0].field("o"), "aster");
    // Called on the popup although it has closed: opening the page needs only the browser service.
    p->ShowCS();
    ASSERT_EQ(browser->opened().size(), 1u);
    EXPECT_EQ(browser->opened()[0], QB_Setting::CS_URL());
}

}  // namespace
