// The options screen against the loopback HTTPS game server: the confirm flow (volume
// preview, notification choice, quality and language with their reload, a failed language
// switch), the name change, the binding and account buttons and requests, and the links.
#include "shell/OptionLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "LobbyWorldFixture_test.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/PoolHelper.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionBindingFB.h"
#include "net/ActionBindingPassword.h"
#include "net/ActionSwitchLanguage.h"
#include "net/ActionUpdateName.h"
#include "net/LoopbackFixture_test.h"
#include "net/ResponseParserHelper.h"
#include "net/User.h"
#include "platform/engine/Application.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Workers.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UIPopupList.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIToggle.h"
#include "platform/services/Browser.h"
#include "platform/services/SocialLogin.h"
#include "platform/services/WebView.h"
#include "shell/CreateAccountPopupController.h"
#include "shell/CreditPagePopupController.h"
#include "shell/TipsLayer.h"
#include "shell/TipsPopupController.h"
#include "shell/UI_GameHints.h"
#include "shell/WebviewPopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"

namespace {

using qbtest::GameServer;
using FileType = UserDefaultGManager::FileType;
using RT = NotificationGManager::ReceiveType;
using TR = NotificationGManager::ReceiveTimeRange;

// The rows given to content->table for tbl_game_setting list their values in this order, so a row
// must have six entries; the fixture's rows leave the two validity columns null.
const std::vector<std::string> kSettingColumns = {"game_setting_id", "key", "category", "value", "valid_from", "valid_to"};

// Runs the real lobby against the loopback server. SetUp prepares the settings, texts and
// recording services, but no player and no lobby: a test stores the user first, adjusts the saved
// settings, and only then opens the screen, because the controls are filled on opening.
class OptionsTest : public nettest::LoopbackTest<> {
protected:
    // Set in the constructor because gtest builds the fixture before it calls SetUp, so the flag
    // is already in place when the base class sets itself up.
    OptionsTest() { quickRetry = true; }
    void SetUp() override {
        LoopbackTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The LL suffix makes the product 64 bits wide: 1,800,000,000 * 1000 is 1.8e12, which does
        // not fit a 32-bit int.
        engine::Clock::setFixed(1'800'000'000LL * 1000, 0);
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        engine::GameObject::create("Sound")->addComponent<SoundGManager>();
        // Both scenes get a load function that does nothing. The tests look at which scene was
        // asked for, through Loading::sceneLoads(), not at what it contains.
        for (const char* name : {"StartupScene", "LobbyScene"})
            engine::SceneManager::registerScene(name, [](const engine::Scene&) {});
        // The tests pick list entries and compare popup texts by these strings, for example
        // pick(list, "Low"), so a text changed here has to change in the tests as well.
        gui::Localization::set("English", {{"[[popup_title]]", "Notice"},
                                           {"[[popup_force_reload_setting]]", "The game reloads"},
                                           {"[[popup_bind_fb_success]]", "Bound"},
                                           {"[[popup_create_acc_success]]", "Account made"},
                                           {"[[common_notifi_option_anytime]]", "Any time"},
                                           {"[[common_notice_option_time]]", "8 to 24"},
                                           {"[[common_notice_option_off]]", "Off"},
                                           {"[[common_low_quarity]]", "Low"},
                                           {"[[common_high_quarity]]", "High"},
                                           {"[[common_version]]", "Version "}});
        gui::Localization::setLanguage("English");
        // The catch-all answer. Tests script u/s, u/n and u/b themselves where the answer matters;
        // the notification route n/n has no reply of its own and relies on this one.
        server->reply("*", GameServer::ok(GameServer::success()));
        // The fixture keeps its own pointers to the social login and the browser so that tests can
        // script the login outcome and read back the recorded calls and opened addresses.
        social = std::make_shared<services::RecordingSocialLogin>();
        services::SocialLogin::install(social);
        browser = std::make_shared<services::RecordingBrowser>();
        services::Browser::install(browser);
        services::WebViews::install(std::make_shared<services::RecordingWebViews>());

        // The settings cache from the content tables, as the login builds it.
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->writeSampleContent();
        const Value N = nullptr;
        // Values are stored as text, even the name limit "8". The language object's order matters:
        // the list is expected as en, zh_TW, ja, which is the order written here and not the
        // alphabetical one (en, ja, zh_TW).
        content->table("tbl_game_setting", kSettingColumns,
                       {{1, "available_language", "ui", R"({"en": "English", "zh_TW": "Chinese", "ja": "Japanese"})", N, N},
                        {2, "user_max_name_length", "user", "8", N, N}});
        // The folder and file names have to be known to the database manager before the settings
        // are built from the tables just below.
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto settings = std::make_shared<LocalSettingData>();
        // The wait matters: the settings object must be completely filled before it is put in the
        // store, where the screen finds it.
        engine::Workers::runOnWorkerAndWait([settings] { settings->setupLocalSettingData(); });
        InfoController::GetInstance()->setInstanceInfo(settings);
        lobbyworld::storeFinishedTutorial();
        // As the start-up and the login leave them.
        store()->Save(1, "qualityLevel", FileType::GlobalDefault);
        // With quality 1 and language "en" stored, picking "Low" or another language counts as a
        // change on confirm, while leaving the lists alone does not.
        store()->Save("en", "language", FileType::GlobalDefault);
        social->init([] {}, [](bool) {});
        step(2);
    }

    // Stores the player by the same parser that handles a server's user block. The password
    // argument is a mark, not a password: 0 means no game account and 1 means there is one. The
    // defaults give a player bound to nothing. Calling it again replaces the binding state, which
    // the button test relies on.
    static void storeUser(const std::string& facebookId = "", int password = 0) {
        Value u = nettest::profileBlock(4242);
        // Only the two binding fields are set here; the rest of the player, such as the name
        // "Aster" expected in the name field, comes from the profile block.
        u["facebook_id"] = facebookId;
        u["password"] = password;
        Value block{{"us", u}};
        ResponseParserHelper::updateUserInfo(block);
    }
    // Returns null once the model store has been reset, which the reload and log-out tests use as
    // their proof.
    static std::shared_ptr<User> user() { return InfoController::GetInstance()->getInstanceInfo<User>(); }
    static UserDefaultGManager* store() { return UserDefaultGManager::GetInstance(); }
    static NotificationGManager* notes() { return NotificationGManager::GetInstance(); }

    // Runs a fixed number of steps instead of waiting for a condition. That suits checks that
    // something did not happen, where pump would have nothing to wait for.
    void settle() { step(30, 0.02f); }
    // The lobby with its home screen, then the options screen from the top bar's button.
    OptionLayer* openOptions() {
        // The lobby is made on the first call and kept, so a test can leave the screen and open it
        // again in the same lobby.
        if (!lobby) {
            lobby = engine::Ref<LobbySceneController>(lobbyworld::makeLobby());
            settle();
        }
        lobby->onOptionBtnClick();
        // The current layer is looked up afresh on each poll, since it changes during the
        // transition. Waiting for STATIC keeps the tests from touching the controls while the
        // screen is still moving in.
        EXPECT_TRUE(pump([] {
            auto* o = dynamic_cast<OptionLayer*>(lobbyworld::current());
            return o && o->getLayerState() == Layer::LayerState::STATIC;
        }));
        // The cast gives null when another layer is on top, so callers check the result before
        // using it.
        return dynamic_cast<OptionLayer*>(lobbyworld::current());
    }
    // Accepts null and then returns false, so a popup that was not made fails the assertion
    // instead of crashing. Tests wait for NORMAL here before they press a popup's buttons; isShown
    // alone is used where it is enough that the popup has come up.
    bool waitShown(PopupBaseControllerV2* p) {
        return p && pump([p] { return p->getPopStatus() == PopupState::NORMAL; });
    }
    int requests(const std::string& route) const { return server->requestCount(route); }
    // Keeps the order of the server's own list, so an index into the result tells which request of
    // that route is meant.
    std::vector<qbtest::GameRequest> requestsOn(const std::string& route) const {
        std::vector<qbtest::GameRequest> out;
        for (const auto& r : server->requests())
            if (r.route == route) out.push_back(r);
        return out;
    }
    // Selects by the shown text, not by index or language code, so the item must be one of the
    // localized entries.
    static void pick(gui::UIPopupList* list, const std::string& item) { list->setValue(item); }
    static bool onScreen() { return dynamic_cast<OptionLayer*>(lobbyworld::current()) != nullptr; }

    std::unique_ptr<qbtest::ContentBuilder> content;
    std::shared_ptr<services::RecordingSocialLogin> social;
    std::shared_ptr<services::RecordingBrowser> browser;
    // Empty until openOptions makes the lobby; the last test fills it by hand.
    engine::Ref<LobbySceneController> lobby;
};

// The stored values differ from the fixture's start values, so a control left at its default would
// be noticed. The sound volume is deliberately not stored and must come up as 1.
TEST_F(OptionsTest, OpeningFillsTheControlsFromTheStoredSettings) {
    storeUser();
    store()->Save(0.5f, "music", FileType::UserDefault);
    store()->Save("zh_TW", "language", FileType::GlobalDefault);
    store()->Save(0, "qualityLevel", FileType::GlobalDefault);
    // Login_Bonus has no check box on the screen. The list {STA_Full, Login_Bonus} therefore ticks
    // the first box alone, giving {true, false, false}.
    notes()->receiveTypeList = {RT::STA_Full, RT::Login_Bonus};
    // None maps to entry 2 of the range list, which is "Off".
    notes()->timeRange = TR::None;
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->inputName->value(), "Aster");
    // The limit comes from the user_max_name_length row of the settings table.
    EXPECT_EQ(o->inputName->characterLimit(), 8);
    EXPECT_FLOAT_EQ(o->musicSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(o->soundSlider->value(), 1.0f);
    EXPECT_EQ(o->notiRecevieTimePopupList->items, (std::vector<std::string>{"Any time", "8 to 24", "Off"}));
    EXPECT_EQ(o->notiRecevieTimePopupList->value(), "Off");
    EXPECT_EQ(o->quarityPopupList->value(), "Low");
    EXPECT_EQ(o->languagePopupList->items, (std::vector<std::string>{"English", "Chinese", "Japanese"}));
    EXPECT_EQ(o->languageCodes(), (std::vector<std::string>{"en", "zh_TW", "ja"}));
    EXPECT_EQ(o->languagePopupList->value(), "Chinese");
    // The boxes stand in the order STA_Full, Special_Mission, Constellation; later tests address
    // them by these indexes.
    ASSERT_EQ(o->notifiCheckBoxes.size(), 3u);
    std::vector<bool> ticks;
    for (const auto& box : o->notifiCheckBoxes) ticks.push_back(box.uiToggle->value());
    EXPECT_EQ(ticks, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(o->versionLabel->text(), "Version " + QB_Setting::APP_VERSION);
    EXPECT_FALSE(o->isDirty()) << "filling the controls is no change";
    ASSERT_TRUE(lobby->GetTopBarController());
    EXPECT_TRUE(lobby->GetTopBarController()->isBackBtnEnabled());
}

// Nil is missing from the range mapping and "fr" from the available languages, so neither has an
// entry to select. Both lists fall back to entry 0, and that fallback must not mark the screen
// dirty.
TEST_F(OptionsTest, UnmappedRangeAndUnknownLanguageSelectTheFirstEntries) {
    storeUser();
    store()->Save("fr", "language", FileType::GlobalDefault);
    notes()->timeRange = TR::Nil;
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->notiRecevieTimePopupList->value(), "Any time");
    EXPECT_EQ(o->languagePopupList->value(), "English");
    EXPECT_FALSE(o->isDirty());
}

// Covers both ways out of the screen: the top bar's back button drops the previewed volumes, the
// confirm button keeps and stores them.
TEST_F(OptionsTest, LeavingWithoutConfirmRestoresTheVolumePreview) {
    storeUser();
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    auto* sound = SoundGManager::GetInstance();
    o->musicSlider->setValue(0.25f);
    o->soundSlider->setValue(0.75f);
    EXPECT_FLOAT_EQ(sound->bgmVolume, 0.25f) << "previewed live";
    EXPECT_FLOAT_EQ(sound->soundVolume, 0.75f);
    EXPECT_TRUE(o->isDirty());
    lobby->onTopBarBackBtnClick();
    settle();
    EXPECT_FALSE(onScreen());
    EXPECT_FLOAT_EQ(sound->bgmVolume, 1.0f);
    EXPECT_FLOAT_EQ(sound->soundVolume, 1.0f);
    // No volume is -1, so getting this default back shows that the key is absent from the store,
    // not merely unchanged.
    EXPECT_FLOAT_EQ(store()->Load<float>("music", FileType::UserDefault, -1.0f), -1.0f) << "nothing written";
    EXPECT_EQ(requests("n/n"), 0);

    // Confirmed, the values stay and are written.
    o = openOptions();
    // Nothing was stored by the first visit, so both sliders start at 1 again and only the music
    // one is moved.
    o->musicSlider->setValue(0.25f);
    o->onConfirmBackBtnClick();
    settle();
    EXPECT_FALSE(onScreen()) << "nothing to reload: back one screen";
    EXPECT_FLOAT_EQ(sound->bgmVolume, 0.25f);
    EXPECT_FLOAT_EQ(store()->Load<float>("music", FileType::UserDefault, -1.0f), 0.25f);
    // Confirm writes both volumes, including the sound one that was not touched.
    EXPECT_FLOAT_EQ(store()->Load<float>("sound", FileType::UserDefault, -1.0f), 1.0f);
}

// The rows build on each other: each starts from the choice the row before it left, and the sent
// count is a running total. Moving or removing a row changes the expectations of those after it.
TEST_F(OptionsTest, TheNotificationChoiceIsSentOnceWhenItChanged) {
    storeUser();
    // Two of these kinds have a check box and two, Login_Bonus and Five_Day_Idle, do not. The
    // hidden ones must survive a confirm.
    notes()->receiveTypeList = {RT::STA_Full, RT::Constellation, RT::Login_Bonus, RT::Five_Day_Idle};
    notes()->timeRange = TR::AnyTime;
    struct Row {
        const char* name;
        std::function<void(OptionLayer*)> change;
        std::vector<RT> kinds;
        TR range;
        int sent;  // requests to the server so far
    };
    const std::vector<Row> rows = {
        {"no change: the manager is called and sends nothing", [](OptionLayer*) {},
         {RT::STA_Full, RT::Constellation, RT::Login_Bonus, RT::Five_Day_Idle}, TR::AnyTime, 0},
        {"unticking the constellation kind keeps the kinds the screen does not show",
         [](OptionLayer* o) { o->notifiCheckBoxes[2].uiToggle->setValue(false); },
         {RT::STA_Full, RT::Login_Bonus, RT::Five_Day_Idle}, TR::AnyTime, 1},
        {"ticking the special mission kind appends it and the third range is off",
         [](OptionLayer* o) {
             // A newly ticked kind goes to the end of the list, after Five_Day_Idle, and the
             // comparison below checks the order too.
             o->notifiCheckBoxes[1].uiToggle->setValue(true);
             pick(o->notiRecevieTimePopupList.get(), "Off");
         },
         {RT::STA_Full, RT::Login_Bonus, RT::Five_Day_Idle, RT::Special_Mission}, TR::None, 2},
        {"the second range is the day time", [](OptionLayer* o) { pick(o->notiRecevieTimePopupList.get(), "8 to 24"); },
         {RT::STA_Full, RT::Login_Bonus, RT::Five_Day_Idle, RT::Special_Mission}, TR::DayTime_8_am_12_pm, 3},
        {"confirmed again unchanged", [](OptionLayer*) {},
         {RT::STA_Full, RT::Login_Bonus, RT::Five_Day_Idle, RT::Special_Mission}, TR::DayTime_8_am_12_pm, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto* o = openOptions();
        ASSERT_NE(o, nullptr);
        r.change(o);
        o->onConfirmBackBtnClick();
        // For a row that sends nothing new the count is already reached and this passes at once.
        // The settle that follows gives an unwanted request time to arrive before the exact count
        // is checked.
        ASSERT_TRUE(pump([&] { return requests("n/n") >= r.sent && !Loading::IsActive(); }));
        settle();
        EXPECT_EQ(notes()->receiveTypeList, r.kinds);
        EXPECT_EQ(notes()->timeRange, r.range);
        EXPECT_EQ(requests("n/n"), r.sent);
        EXPECT_FALSE(onScreen());
    }
    auto sent = requestsOn("n/n");
    ASSERT_EQ(sent.size(), 3u);
    // The first row sends nothing, so entry 0 belongs to the unticked constellation kind, with the
    // range still AnyTime, and entry 1 to the row that picked "Off".
    EXPECT_EQ(sent[0].field("r"), std::to_string(static_cast<int>(TR::AnyTime)));
    EXPECT_EQ(sent[1].field("r"), std::to_string(static_cast<int>(TR::None))) << "the range goes as its number";
}

TEST_F(OptionsTest, AQualityChangeReloadsThroughTheStartUpScene) {
    storeUser();
    // The engine starts at 1 here, so the 0 found at the end must have been applied between the
    // confirm and the start-up scene.
    engine::Application::setQualityLevel(1);
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    pick(o->quarityPopupList.get(), "Low");
    o->onConfirmBackBtnClick();
    // Checked without stepping: the quality is already stored when the confirm handler returns.
    EXPECT_EQ(store()->Load<int>("qualityLevel", FileType::GlobalDefault, -1), 0);
    auto* reload = o->_reloadPopupController.get();
    ASSERT_TRUE(waitShown(reload)) << "shown at once, without a request";
    EXPECT_EQ(reload->description(), "The game reloads");
    // With a reload pending, confirm does not go back one screen as it does otherwise; the popup
    // stands over the options screen.
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(requests("u/s"), 0);
    reload->onCenterBtnClick();
    ASSERT_TRUE(pump([] { return !Loading::sceneLoads().empty(); }));
    EXPECT_EQ(Loading::sceneLoads().back().sceneName, "StartupScene");
    EXPECT_EQ(engine::Application::qualityLevel(), 0);
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>(), nullptr) << "the model store was reset";
}

TEST_F(OptionsTest, ALanguageChangeIsSavedOnlyOnceTheServerTookIt) {
    storeUser();
    store()->Save("en", "language", FileType::GlobalDefault);
    // The answer itself arrives, and its body carries the refusal. The message given here is the
    // text the error popup has to show.
    server->reply("u/s", GameServer::ok(GameServer::failure("1001", "switch refused")));
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    pick(o->languagePopupList.get(), "Japanese");
    o->onConfirmBackBtnClick();
    // The action exists as soon as the request is made, but its error popup comes later, after the
    // request's own re-send has failed as well.
    ASSERT_TRUE(pump([o] { return o->actionSwitchLanguage && o->actionSwitchLanguage->ErrorPopup(); }));
    auto sent = requestsOn("u/s");
    ASSERT_FALSE(sent.empty());
    for (const auto& r : sent) EXPECT_EQ(r.field("l"), "ja");
    // Counted instead of written as a number, so the later check for one more request holds
    // however often the action re-sends.
    int refused = static_cast<int>(sent.size());  // with the request's own re-send
    EXPECT_EQ(store()->Load("language", FileType::GlobalDefault, ""), "en") << "a refused switch changes nothing here";
    EXPECT_FALSE(o->_reloadPopupController);
    auto* error = o->actionSwitchLanguage->ErrorPopup();
    ASSERT_TRUE(waitShown(error));
    EXPECT_EQ(dynamic_cast<GeneralPopupController*>(error)->description(), "switch refused");
    error->onCenterBtnClick();
    settle();
    EXPECT_TRUE(onScreen());

    // Confirmed again, the change is still one: the switch is retried and now saved.
    server->reply("u/s", GameServer::ok(GameServer::success()));
    o->onConfirmBackBtnClick();
    ASSERT_TRUE(pump([o] { return o->_reloadPopupController && o->_reloadPopupController->isShown(); }));
    // The retry succeeds at its first attempt, so it adds exactly one request.
    EXPECT_EQ(requests("u/s"), refused + 1);
    EXPECT_EQ(requestsOn("u/s").back().field("l"), "ja");
    EXPECT_EQ(store()->Load("language", FileType::GlobalDefault, ""), "ja");
    ASSERT_TRUE(waitShown(o->_reloadPopupController.get()));
    // Dismissing the reload popup with its back button reloads as well, just like the centre
    // button in the quality test; the player cannot decline it.
    o->_reloadPopupController->onBackBtnClick();
    ASSERT_TRUE(pump([] { return !Loading::sceneLoads().empty(); }));
    EXPECT_EQ(Loading::sceneLoads().back().sceneName, "StartupScene");
}

// The two changes take different paths. Quality is stored during the confirm, while the language
// needs the server's answer, and a single reload popup at the end serves both.
TEST_F(OptionsTest, LanguageAndQualityTogetherWaitForTheLanguageRequest) {
    storeUser();
    store()->Save("en", "language", FileType::GlobalDefault);
    server->reply("u/s", GameServer::ok(GameServer::success()));
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    pick(o->languagePopupList.get(), "Chinese");
    pick(o->quarityPopupList.get(), "Low");
    o->onConfirmBackBtnClick();
    EXPECT_EQ(store()->Load<int>("qualityLevel", FileType::GlobalDefault, -1), 0);
    // Has to come before the next pump, since stepping lets the server's answer in and the popup
    // appear.
    EXPECT_FALSE(o->_reloadPopupController) << "the reload waits for the language request";
    ASSERT_TRUE(pump([o] { return o->_reloadPopupController && o->_reloadPopupController->isShown(); }));
    EXPECT_EQ(requests("u/s"), 1);
    EXPECT_EQ(store()->Load("language", FileType::GlobalDefault, ""), "zh_TW");
}

TEST_F(OptionsTest, TheNameChangeKeepsToTheLimitAndSkipsTheCurrentName) {
    storeUser();
    server->reply("u/n", GameServer::ok(GameServer::success()));
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    // The field still holds the name it was opened with, so the request is skipped.
    o->OnChangeNameClick();
    settle();
    EXPECT_EQ(requests("u/n"), 0) << "the current name sends nothing";
    // The text has 18 characters; the first eight are "Bellatri".
    o->inputName->setValue("Bellatrix the Bold");
    EXPECT_EQ(o->inputName->value(), "Bellatri") << "cut at the settings' limit of 8";
    o->OnChangeNameClick();
    // The server counts the request before the client has handled the answer, so the wait covers
    // the changed local name too.
    ASSERT_TRUE(pump([this] { return requests("u/n") == 1 && user()->name == "Bellatri"; }));
    EXPECT_EQ(requestsOn("u/n")[0].field("n"), "Bellatri");
}

TEST_F(OptionsTest, TheBindingButtonsFollowTheAccount) {
    struct Case {
        const char* name;
        std::string facebookId;
        int password;
        bool fbEnabled, accountEnabled;
    } cases[] = {
        {"unbound", "", 0, true, true},
        {"an unset social id reads as unbound", "0", 0, true, true},
        {"bound to the social login", "10001", 0, false, true},
        {"with a game account", "", 1, true, false},
        {"both", "10001", 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one lobby, so the buttons must be set both ways on each opening: the
        // social button is disabled in the third case and has to be enabled again in the fourth.
        storeUser(c.facebookId, c.password);
        auto* o = openOptions();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->fbBindBtn->isEnabled(), c.fbEnabled);
        EXPECT_EQ(o->createAccountBtn->isEnabled(), c.accountEnabled);
        lobby->onTopBarBackBtnClick();
        settle();
    }
}

TEST_F(OptionsTest, BindingTheSocialLoginSendsItsTokenAndDisablesTheButton) {
    storeUser();
    server->reply("u/b", GameServer::ok(GameServer::success()));
    // Must be scripted before the button is pressed, because the handler starts the login. The id
    // and token checked below are the ones the recording login hands out.
    social->scriptLogin(services::RecordingSocialLogin::Outcome::Success);
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    o->onBindWithFacebook();  // not logged in yet: the login first
    ASSERT_TRUE(pump([this] { return requests("u/b") == 1; }));
    auto sent = requestsOn("u/b")[0];
    EXPECT_EQ(sent.field("f"), "10001");
    EXPECT_EQ(sent.field("k"), "social-token-1");
    // The success popup and the disabled button follow from the server's answer, not from the
    // login, so they are awaited separately from the request.
    ASSERT_TRUE(pump([o] { return o->_bindSuccessPopupController && o->_bindSuccessPopupController->isShown(); }));
    EXPECT_EQ(o->_bindSuccessPopupController->description(), "Bound");
    EXPECT_FALSE(o->fbBindBtn->isEnabled());
    EXPECT_EQ(user()->facebook_id, "10001");
    EXPECT_TRUE(user()->IsBindedWithFacebook());
}

TEST_F(OptionsTest, ACancelledSocialLoginBindsNothing) {
    storeUser();
    social->scriptLogin(services::RecordingSocialLogin::Outcome::Cancelled);
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    o->onBindWithFacebook();
    // There is no event to wait for when nothing should be sent, so the cancelled login is simply
    // given ample time to be handled.
    settle();
    settle();
    EXPECT_EQ(requests("u/b"), 0);
    EXPECT_TRUE(o->fbBindBtn->isEnabled());
}

TEST_F(OptionsTest, AGameAccountIsBoundThroughTheCreateAccountPopup) {
    storeUser();
    auto refused = GameServer::ok(GameServer::failure("2002", "name taken"));
    // Two refusals are needed for one failed attempt: the request's own re-send takes the second.
    // With one refusal the re-send would succeed and the error popup would not appear. The third
    // answer serves the final attempt.
    server->replySequence("u/b", {refused, refused, GameServer::ok(GameServer::success())});
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    o->onCreateAccount();
    auto* popup = o->_createAccountPopupController.get();
    ASSERT_TRUE(waitShown(popup));
    EXPECT_FALSE(popup->newUser);
    // The popup knows the screen only as IBindPasswordScreen, the interface through which it hands
    // over the login name and password or asks for the fill-in popup.
    EXPECT_EQ(popup->optionLayer(), static_cast<IBindPasswordScreen*>(o));
    // Fills in the whole form on each attempt, so the steps do not depend on what the form keeps
    // while hidden. Only the privacy tick varies, and without it the form counts as incomplete.
    auto fill = [popup](bool privacy) {
        popup->accountIDInput->setValue("aster");
        popup->passwordInput->setValue("pw1");
        popup->confirmPasswordInput->setValue("pw1");
        popup->checkbox->setValue(privacy);
        popup->onRightBtnClick();
    };
    // An incomplete form: the fill-in popup, whose answer leads back to the form.
    fill(false);
    ASSERT_TRUE(waitShown(o->_fillInfoPopupController.get()));
    // The expected text comes from the same Validate function, so the check does not depend on its
    // wording.
    EXPECT_EQ(o->_fillInfoPopupController->description(), CreateAccountPopupController::Validate("aster", "pw1", "pw1", false));
    // The incomplete form is stopped on the client, which also leaves the scripted sequence of
    // replies untouched for the attempts below.
    EXPECT_EQ(requests("u/b"), 0);
    o->_fillInfoPopupController->onCenterBtnClick();
    ASSERT_TRUE(pump([popup] { return popup->getPopStatus() == PopupState::NORMAL; }));

    // A refused binding: the error popup leads back to the form too.
    fill(true);
    // The order of the conditions matters: the action and then its popup are null until they are
    // made, and the short-circuit keeps the later calls off them.
    ASSERT_TRUE(pump([o] { return o->actionBindPassword && o->actionBindPassword->ErrorPopup() &&
                                  o->actionBindPassword->ErrorPopup()->isShown(); }));
    EXPECT_TRUE(o->createAccountBtn->isEnabled());
    // The form gives way to the error popup and comes back once that is answered.
    EXPECT_FALSE(popup->isShown());
    ASSERT_TRUE(waitShown(o->actionBindPassword->ErrorPopup()));
    o->actionBindPassword->ErrorPopup()->onCenterBtnClick();
    ASSERT_TRUE(pump([popup] { return popup->getPopStatus() == PopupState::NORMAL; }));

    fill(true);
    ASSERT_TRUE(pump([o] { return o->_bindSuccessPopupController && o->_bindSuccessPopupController->isShown(); }));
    auto sent = requestsOn("u/b");
    ASSERT_EQ(sent.size(), 3u) << "the refused one with its re-send, then the accepted one";
    EXPECT_EQ(sent[2].field("o"), "aster");
    EXPECT_EQ(sent[2].field("p"), "pw1");
    EXPECT_EQ(o->_bindSuccessPopupController->description(), "Account made");
    EXPECT_FALSE(o->createAccountBtn->isEnabled());
    EXPECT_TRUE(user()->IsBindedWithPassword());
}

TEST_F(OptionsTest, ASecondBindingShowsTheSameSuccessPopupWithItsOwnText) {
    storeUser();
    server->reply("u/b", GameServer::ok(GameServer::success()));
    social->scriptLogin(services::RecordingSocialLogin::Outcome::Success);
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    o->onBindWithFacebook();
    ASSERT_TRUE(pump([o] { return o->_bindSuccessPopupController && o->_bindSuccessPopupController->isShown(); }));
    // Holds on to the first popup, so it can be compared with whatever the screen's slot contains
    // after the second success.
    engine::Ref<GeneralPopupController> first = o->_bindSuccessPopupController;
    auto* pool = PoolHelper::pool(PoolHelper::PoolType::UI);
    // Counted while the first success popup exists. If the second success made another one, the
    // count at the end would be higher by one.
    const int popups = pool->instanceCount("GeneralPopup");
    ASSERT_TRUE(waitShown(first.get()));
    first->onCenterBtnClick();
    // The popup has to be gone before the second binding starts; otherwise the later wait could be
    // met by the first success still on show.
    ASSERT_TRUE(pump([&first] { return !first->isShown(); }));

    o->onCreateAccount();
    auto* form = o->_createAccountPopupController.get();
    ASSERT_TRUE(waitShown(form));
    form->accountIDInput->setValue("aster");
    form->passwordInput->setValue("pw1");
    form->confirmPasswordInput->setValue("pw1");
    form->checkbox->setValue(true);
    form->onRightBtnClick();
    ASSERT_TRUE(pump([o] { return !o->createAccountBtn->isEnabled() && o->_bindSuccessPopupController &&
                                  o->_bindSuccessPopupController->isShown(); }));
    EXPECT_EQ(o->_bindSuccessPopupController.get(), first.get()) << "the popup made for the first success is reused";
    EXPECT_EQ(first->description(), "Account made");
    EXPECT_EQ(first->title(), "Notice");
    EXPECT_EQ(pool->instanceCount("GeneralPopup"), popups) << "no popup left behind out of the pool";
}

TEST_F(OptionsTest, LinksBoardCreditsTipsAndTheirPopupsGoBackWithTheScreen) {
    storeUser();
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    o->onCustomerServiceClick();
    o->onFacebookPageClick();
    o->onForumGamerBtnClick();
    // The comparison covers the order as well: customer service, social page, forum.
    EXPECT_EQ(browser->opened(), (std::vector<std::string>{QB_Setting::CS_URL(), QB_Setting::FB_PAGE_URL(), QB_Setting::FORUMGAMER_URL()}));

    o->onBoardClick();
    auto* board = o->_webViewPopupController.get();
    ASSERT_TRUE(waitShown(board));
    EXPECT_EQ(board->url, QB_Setting::BULLETIN_URL());
    EXPECT_FALSE(board->lobbySceneController) << "page navigation only closes the news board";
    PopupGManager::ClosePopUp(board, false);
    o->onCreditPageBtnClick();
    ASSERT_TRUE(waitShown(o->_creditPagePopupController.get()));
    PopupGManager::ClosePopUp(o->_creditPagePopupController.get(), false);
    // Lets both closing popups finish before the switch to the tips screen.
    settle();

    o->onTipsBtnClick();
    ASSERT_TRUE(pump([] {
        auto* t = dynamic_cast<TipsLayer*>(lobbyworld::current());
        return t && t->getLayerState() == Layer::LayerState::STATIC;
    }));
    auto* tips = dynamic_cast<TipsLayer*>(lobbyworld::current());
    EXPECT_EQ(tips->lobbySceneController.get(), lobby.get());
    ASSERT_TRUE(tips->gameHintsTrans);
    EXPECT_EQ(tips->gameHintsTrans->hintsDetailNodeList.size(), 15u);
    EXPECT_FALSE(o->_webViewPopupController) << "the screen's popups went back with its hide";
    EXPECT_FALSE(o->_creditPagePopupController);
    lobby->onTopBarBackBtnClick();
    // Back from the tips leads to the options screen, not straight to the home screen.
    ASSERT_TRUE(pump([] { return onScreen(); }));
}

TEST_F(OptionsTest, LogOutClearsThePlayerAndTheSocialLogin) {
    storeUser();
    social->setLoggedIn(true);
    auto* o = openOptions();
    ASSERT_NE(o, nullptr);
    o->OnLogoutBtnClick();
    auto* popup = o->_logoutPopupController.get();
    ASSERT_TRUE(waitShown(popup));
    // The left button cancels and the right one logs out.
    popup->onLeftBtnClick();
    settle();
    EXPECT_NE(user(), nullptr) << "cancelled";
    o->OnLogoutBtnClick();
    // The pointer from the first click is used again: a second press shows the same popup, not a
    // new one.
    ASSERT_TRUE(waitShown(popup));
    popup->onRightBtnClick();
    ASSERT_TRUE(pump([] { return !Loading::sceneLoads().empty(); }));
    EXPECT_EQ(Loading::sceneLoads().back().sceneName, "StartupScene");
    EXPECT_EQ(user(), nullptr);
    EXPECT_EQ(social->calls().back(), "logOut");
    // The flag is still readable from the global store after the player's model is gone.
    EXPECT_TRUE(store()->Load<bool>("global_logout_flag", FileType::GlobalDefault, false));
}

TEST_F(OptionsTest, AnOpenInfoOfAnotherKindIsRefused) {
    auto tpl = OptionLayer::buildTemplate(nullptr);
    auto* o = tpl->instantiate(nullptr)->getComponent<OptionLayer>();
    // init takes the base LayerInfo type, so a wrong kind compiles and is found only at run time.
    // It is refused with a logged error, and layerInfo stays null.
    o->init(std::make_shared<Layer::LayerInfo>());
    EXPECT_EQ(o->layerInfo, nullptr);
    EXPECT_TRUE(logs.contains("no OptionLayerInfo", engine::LogLevel::Error));
    o->onConfirmBackBtnClick();  // nothing to confirm without an open record
    EXPECT_EQ(requests("n/n"), 0);
}

}  // namespace

namespace {

// Goes through the top bar's own handler, where openOptions calls the lobby's directly, so this
// also covers the link between the two.
TEST_F(OptionsTest, TheLobbyRegistersThePopupsAndOpensTheScreenFromTheTopBar) {
    storeUser();
    lobby = engine::Ref<LobbySceneController>(lobbyworld::makeLobby());
    settle();
    ASSERT_TRUE(lobby->GetTopBarController());
    lobby->GetTopBarController()->onOptionBtnClick();
    ASSERT_TRUE(pump([] { return onScreen(); }));
    // Both popups can be made without their owners registering them first.
    auto* tips = PopupGManager::Create<TipsPopupController>("TipsPopup");
    ASSERT_NE(tips, nullptr);
    // More than there are: a request for 40 is met with the 15 existing tips and no repeats.
    tips->showTipsCount = 40;
    PopupGManager::ShowPopUp(tips, true);
    ASSERT_TRUE(waitShown(tips));
    ASSERT_TRUE(tips->gameHints);
    EXPECT_EQ(tips->gameHints->hintsDetailNodeList.size(), 15u) << "the game's fifteen tips, each once";
    EXPECT_NE(PopupGManager::Create<WebviewPopupController>("WebviewPopup"), nullptr);
}

}  // namespace
