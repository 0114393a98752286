// The onboarding, headless and in one process, from a fresh account to the lobby: the title
// menu's start, map 41 and the scripted battle, the story with the first summon, the
// start-hero choice and the player's creation, the walk to the map's end, the lobby's
// switch to the download scene and back to the lobby with the guided tour. The loopback
// game server answers the checkpoint saves, the completion and the download scene's
// information request; the automatic onboarding player plays every screen.
#include <algorithm>
#include <chrono>
#include <thread>

#include "BattleFixture.h"
#include "ContentBuilder.h"
#include "SevenZipBuilder.h"
#include "foundation/DBFileNames.h"
#include "foundation/DownloadController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "battle/EndGameTempData.h"
#include "battle/GameController.h"
#include "battle/cutscene/FXLManager.h"
#include "foundation/UserDefaultGManager.h"
#include "net/LoopbackFixture_test.h"
#include "net/ResponseParserHelper.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/engine/Assets.h"
#include "shell/BotBarController.h"
#include "shell/DownloadSceneController.h"
#include "shell/LobbyLayer.h"
#include "shell/LobbySceneController.h"
#include "shell/MainMenuLayer.h"
#include "shell/TipsPopupController.h"
#include "shell/TopBarController.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/battle/Tuto_GameScene.h"
#include "tutorial/onboarding/ChooseStartHeroLayer.h"
#include "tutorial/onboarding/CreateUserLayer.h"
#include "tutorial/onboarding/TutoOnboardingPlayer.h"
#include "tutorial/onboarding/Tuto_MapSceneTestKit_test.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"

namespace {

using qbtest::GameServer;

// The story character of map 35 as the downloaded bundle carries it (its animations and the
// effects' bone); the scene's own story template loads it.
std::shared_ptr<engine::SkeletonDataAsset> tutoRunStoryRecord() {
    // Builds the asset in memory; SetUp writes it into the test bundle, so the story scene loads
    // it through the ordinary bundle lookup.
    auto a = std::make_shared<engine::SkeletonDataAsset>();
    a->name = Tuto_MapSceneController::StoryModelKey;
    // The record takes the scene controller's own key as its name. Under another name the story
    // would not find it and the first test's check on "is not in the bundles" would fail.
    a->bones.push_back(engine::SkeletonBoneRecord{"root", -1});
    // The second value is the parent's index in the bones list: -1 for the root, 0 for this
    // helper. The root therefore has to be pushed first.
    engine::SkeletonBoneRecord helper{"Gfxhelper", 0};
    helper.x = 10;
    helper.y = 80;
    a->bones.push_back(helper);
    // The first test rejects the log text "animation name not found", so this list has to cover
    // the animations the story plays. A new story animation needs its name added here.
    for (const char* name : {"2.1", "2.1loop", "2.2", "2.2loop", "2.5loop"}) {
        engine::SkeletonAnimationRecord r;
        r.name = name;
        r.duration = 1.0f;
        a->animations.push_back(r);
    }
    return a;
}

// Wraps a plain build function as a pool template. The name and the function pointer are captured
// by value because the factory runs long after this call has returned. The object is created under
// its parent before it is built.
std::shared_ptr<engine::PoolTemplate> tutoRunBuilt(const std::string& name, void (*build)(engine::GameObject*)) {
    return engine::PoolTemplate::fromFactory(name, [name, build](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        build(go);
        return go;
    });
}

// The scene factories registered here keep references to the controllers they make, and the
// scene-loaded callback keeps the scene names. The tests poll these members from the frame loop to
// decide when a run has arrived, then check them.
class TutoOnboardingRunTest : public nettest::LoopbackTest<tutomapkit::TutoMapSceneTest> {
protected:
    // These are set in the constructor so that they already hold when the base SetUp runs.
    TutoOnboardingRunTest() {
        quickRetry = true;
        accessToken = "token-onboarding";
    }
    void SetUp() override {
        LoopbackTest::SetUp();
        QB_Setting::enabled_DebugConsole = false;
        heroTable({{1, 1}, {9, 2}, {13, 3}, {5, 4}});
        // The keys have the form "#hero_<id>-portrait", so id 13 gives "#hero_13-portrait". The
        // four ids of the hero table above, 1, 9, 13 and 5, must be among them.
        for (int id : {13, 5, 1, 9, 4, 8, 12, 16}) tutomapkit::addPicture("#hero_" + std::to_string(id) + "-portrait", 512, 512);
        engine::AssetBundleWriter w;
        ASSERT_TRUE(w.add(*tutoRunStoryRecord()));
        // The bundle keys come from assetKeyOf, the manager's own mapping, so an effect is stored
        // under the key that FXLManager derives from its name.
        for (const char* fx : {"GFX0063", "GFX0066", "GFX0067", "GFX0104", "GFX0061"})
            w.addParticleEffect(FXLManager::assetKeyOf(fx), 0.5f);
        w.addParticleEffect(FXLManager::assetKeyOf("GFX0060"), 2.0f);
        ASSERT_EQ(qbtest::openBundle(w, tempDir(), "tuto_run_fx.bundle"), "");
        ASSERT_TRUE(qbtest::TutorialFixture::installViewAssets(tempDir() + "/view"));
        TipsPopupController::registerTemplate(1);
        // Loading the battle scene builds a real controller with the Null presenter, which suits a
        // run without a display. The reference is kept because play() hands it to the automatic
        // player after each frame.
        engine::SceneManager::registerScene(Tuto_GameScene::SceneName, [this](const engine::Scene&) {
            BattleScene::Parts parts = Tuto_GameScene::build(BattleScene::PresenterKind::Null);
            battle = engine::Ref<GameController>(parts.controller);
        });
        registerLobby();
        DownloadSceneController::registerScene();
        // Names are appended in load order, which is what the tests compare. The token is kept
        // because the callback captures this fixture and has to be removed before the fixture goes
        // away.
        sceneToken = engine::SceneManager::sceneLoaded().subscribe(
            [this](const engine::Scene& s, engine::LoadSceneMode) { scenes.push_back(s.name); });

        server->reply("u/c", GameServer::ok(GameServer::success()));
        // The completion's profile: the player made, the first battle's bit set.
        Value profile = nettest::profileBlock(4001);
        profile["tutor_complete"] = 1;
        // The same two bits are expected in the stored progress at the end of the first test, so a
        // change here has to be made there as well.
        profile["tutor_step"] = Tuto_Data::Finished_DEMO | Tuto_Data::Finished_BATTLE;
        // The reply has two parts: a reward of 300 coins, and the profile under i.us, the player's
        // state after the completion.
        server->reply("u/t", GameServer::ok(GameServer::success(
                                 Value{{"reward", {{"reward", {{"coin", 300}}}}}, {"i", {{"us", profile}}}})));
        // The download scene's information request: the content this device holds already.
        content = installedContent();
        Value i = content;
        i["us"] = profile;
        server->reply("*", GameServer::ok(GameServer::success(Value{{"i", i}})));
        // A fresh account: the login's player state before the tutorial.
        Value login = qbtest::BattleFixture::playerInfo(100);
        // Both fields are cleared before the block is handed to the login handler below. The two
        // restart tests run that handler again with their own values, which replace this starting
        // point.
        login["us"]["tutor_step"] = 0;
        login["us"]["tutor_complete"] = 0;
        ResponseParserHelper::handleLoginUserData(login);
    }
    void TearDown() override {
        // The event belongs to the scene manager and outlives the fixture. A scene loaded after
        // this point must not call back into it.
        engine::SceneManager::sceneLoaded().unsubscribe(sceneToken);
        // The first test stores a callback that refers to its local phase list. That list is gone
        // once the test body has returned, so the callback is dropped before the base class tears
        // down.
        TutorialProgress::phaseStored() = nullptr;
        LoopbackTest::TearDown();
    }

    // The content lists of the information reply, every file already in its download
    // folder (so the download scene downloads nothing and installs what is there).
    Value installedContent() {
        namespace fs = engine::files;
        using Kind = DownloadController::FileType;
        // The file name is the hash itself, appended directly to the folder path. The lists built
        // below name their files by the same hash, which is how a listed file is matched to the
        // one on disk.
        auto put = [](Kind kind, const std::string& hash, const std::string& bytes) {
            fs::createDirectories(DownloadController::savingPath(kind));
            fs::writeAllText(DownloadController::savingPath(kind) + hash, bytes);
        };
        // The three lists differ only in the key that names an item: table_name for tables,
        // language for texts and bid for bundles. Hash and size are common to them.
        auto entry = [](const char* nameKey, const std::string& name, const std::string& hash, size_t size) {
            return Value{{nameKey, name}, {"hash", hash}, {"size", static_cast<int64_t>(size)}};
        };
        // This local hides the member of the same name. The member is filled from this function's
        // return value, in SetUp.
        qbtest::ContentBuilder& content = tutorial->battle().content();
        Value db = Value::array();
        const auto names = content.fileNames();
        for (const auto& [table, hash] : names->tableNameToHash) {
            auto bytes = fs::readAllText(content.folder() + hash);
            // A table whose file cannot be read is left out of both the folder and the list, so
            // the list does not name a file that was never written.
            if (!bytes) continue;
            put(Kind::DBFile, hash, *bytes);
            db.push_back(entry("table_name", table, hash, bytes->size()));
        }
        // A real archive with one text, "common", whose JSON maps "ok" to "Okay". The hash is
        // taken over the very bytes that are written and the size from the same string, so the
        // list entry and the file agree.
        const std::string archive = qbtest::SevenZipBuilder::textArchive({{"common", "{\"ok\": \"Okay\"}"}}).bytes();
        const std::string archiveHash = qbtest::ContentBuilder::sha1Hex(archive);
        put(Kind::ZIP, archiveHash, archive);
        // Twelve bytes of plain text, listed with size 12 under the id "misc". It is enough for
        // the hash and size to match, but it is not a bundle that could be opened.
        const std::string bundle = "bundle bytes";
        const std::string bundleHash = qbtest::ContentBuilder::sha1Hex(bundle);
        put(Kind::Asset_Bundle, bundleHash, bundle);
        const std::string url = server->baseUrl() + "/cdn/";
        // The three blocks keep the keys of the information reply: dh for tables, th for texts, ah
        // for bundles. The last test reads the same keys to fill the title menu's caches.
        return Value{{"dh", {{"url", url}, {"list", db}}},
                     {"th", {{"url", url}, {"list", Value::array({entry("language", "en", archiveHash, archive.size())})}}},
                     {"ah", {{"url", url}, {"list", Value::array({entry("bid", "misc", bundleHash, bundle.size())})}}}};
    }

    // "LobbyScene": the lobby controller with its bars, home screen and guided tour.
    void registerLobby() {
        // The factory runs on each load of the scene, so the full route, which visits the lobby
        // twice, builds two lobbies and adds two entries to the lists.
        engine::SceneManager::registerScene("LobbyScene", [this](const engine::Scene&) {
            engine::GameObject* root = engine::GameObject::create("UI Root");
            root->addComponent<gui::UIRoot>();
            auto* camera = root->addComponent<gui::UICamera>();
            auto* lobby = engine::GameObject::create("LobbySceneController")->addComponent<LobbySceneController>();
            engine::GameObject* fade = engine::GameObject::create("FadePanel", root->transform());
            lobby->fadePanel = engine::Ref<gui::UIPanel>(fade->addComponent<gui::UIPanel>());
            fade->setActive(false);
            lobby->uiCamera = engine::Ref<gui::UICamera>(camera);
            // The bars and the home screen come from the classes' own buildTemplate functions, so
            // the lobby runs with the controls those classes build.
            lobby->topBarTemplate = tutoRunBuilt("TopBar", &TopBarController::buildTemplate);
            lobby->botBarTemplate = tutoRunBuilt("BotBar", &BotBarController::buildTemplate);
            lobby->lobbyLayerTemplate = tutoRunBuilt("LobbyLayer", &LobbyLayer::buildTemplate);
            // The tour has its own factory because it must also be recorded. The counter remembers
            // creations for good, while a reference in the list turns empty when its tour is
            // destroyed with its scene; comparing the two shows how many survived.
            lobby->tuto_Part2ControllerTemplate = engine::PoolTemplate::fromFactory("Tour", [this](engine::Transform* p) {
                engine::GameObject* go = engine::GameObject::create("Tour", p);
                ++toursMade;
                tours.emplace_back(go->addComponent<Tuto_Part2Controller>());
                return go;
            });
            lobbies.emplace_back(lobby);
        });
    }

    // Runs frames of 0.05 s with the player until the predicate holds (or the wall time ends).
    bool play(TutoOnboardingPlayer& player, const std::function<bool()>& until,
              std::chrono::seconds timeout = std::chrono::seconds(120)) {
        // The player acts first and the predicate looks afterwards, so the predicate sees the
        // result of that frame's action. In the restart tests no battle scene is loaded, so the
        // battle reference stays unset and the player has to cope with that.
        return pump([&] {
            player.afterStep(battle.get());
            return until();
        }, timeout);
    }
    // Counts the tours that are still alive and have been given their lobby. With two made, the
    // first gone with its scene and the second initialised, the result is 1.
    int toursInited() const {
        int n = 0;
        for (const auto& t : tours)
            if (t && t->_lobbySceneController) ++n;  // init ran
        return n;
    }
    // The route reaches LobbyScene twice, as the fifth and the seventh load. Without the size
    // check the run would stop at the fifth, before the download scene.
    bool inLobbyWithTour() const { return !lobbies.empty() && lobbies.back() && toursInited() > 0 && !scenes.empty() &&
                                          scenes.back() == "LobbyScene" && scenes.size() >= 7; }

    engine::Ref<GameController> battle;
    std::vector<std::string> scenes;
    std::vector<engine::Ref<LobbySceneController>> lobbies;
    std::vector<engine::Ref<Tuto_Part2Controller>> tours;
    // Starts at a defined value because TearDown still runs, and still passes it on, when a fatal
    // assertion in SetUp stops before the subscription.
    engine::EventToken sceneToken = 0;
    int toursMade = 0;
    Value content;  // the content lists the device holds
};

}  // namespace

// A single play() call drives the whole route. The checks after it read what the run left behind:
// scene order, server requests, stored progress, logs and the player's list of actions.
TEST_F(TutoOnboardingRunTest, AFreshAccountPlaysTheOnboardingIntoTheLobby) {
    std::vector<std::string> phases;
    TutorialProgress::phaseStored() = [&phases](const std::string& p) { phases.push_back(p); };
    TutoOnboardingPlayer player;
    auto* title = engine::GameObject::create("MainMenuLayer")->addComponent<MainMenuLayer>();
    title->startTutorial(InfoController::GetInstance()->getInstanceInfo<User>());
    // Read before the first frame is run: with no tutorial bit set, startTutorial itself has
    // already stored phase "1.1".
    EXPECT_EQ(TutorialProgress::read()->current_phase, "1.1");
    ASSERT_TRUE(play(player, [&] { return inLobbyWithTour(); })) << logs.dump() << "\nscenes: " << scenes.size();

    // The order counts, not just the set: the battle goes back to the map scene, the map scene is
    // then loaded once more, and the lobby stands on both sides of the download scene.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Tuto_MapScene", "Tuto_GameScene", "Tuto_MapScene", "Tuto_MapScene",
                                                "LobbyScene", "DownloadScene", "LobbyScene"}));
    EXPECT_EQ(server->requestCount("u/t"), 1);
    int demoSaves = 0;
    for (const auto& r : server->requests())
        if (r.route == "u/c" && r.field("s") == "1") ++demoSaves;
    // Read together with the next check: one save carried s=1 and there was one save in all, so no
    // other mask went out on this route.
    EXPECT_EQ(demoSaves, 1);
    EXPECT_EQ(server->requestCount("u/c"), 1);
    auto tuto = TutorialProgress::read();
    EXPECT_EQ(tuto->tutor_step, Tuto_Data::Finished_DEMO | Tuto_Data::Finished_BATTLE);
    EXPECT_EQ(tuto->current_phase, "6.1");
    // The defaults passed to Load, false here and 0 below, are values that fail the check, so a
    // missing entry cannot pass as a finished map.
    EXPECT_TRUE(UserDefaultGManager::GetInstance()->Load<bool>("35", UserDefaultGManager::FileType::MapCompletion, false));
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load<int>("35", UserDefaultGManager::FileType::MapExploration, 0), 100);
    EXPECT_FALSE(logged("no run state is stored")) << "the third visit walked the stored map to its end";
    EXPECT_FALSE(logged("is not in the bundles")) << "the story character is the bundle's model";
    for (const auto& e : logs.entries()) EXPECT_NE(e.text, "animation name not found") << "the story played its own animations";
    // The closing "<" is part of the searched text, so a longer number such as 120 does not match.
    EXPECT_TRUE(logged("TrackType : User, step : 12<"));
    EXPECT_FALSE(InfoController::GetInstance()->getInstanceInfo<EndGameTempData>());
    // The tour of the final lobby, once; the lobby's "5.15" visit made one as well (the
    // lobby makes it whenever the tutorial is not finished), which went with its scene.
    int liveTours = 0;
    for (const auto& t : tours) liveTours += t ? 1 : 0;
    EXPECT_EQ(liveTours, 1);
    EXPECT_EQ(toursInited(), 1);
    EXPECT_EQ(toursMade, 2);
    const auto& did = player.actions;
    // The search shows that the action happened, not when; the order of the screens is covered by
    // the scene list above.
    EXPECT_NE(std::find(did.begin(), did.end(), "hero 1"), did.end()) << "the first slot by default";
    EXPECT_NE(std::find(did.begin(), did.end(), "create Aster"), did.end());
    // Half a second more, 10 frames of 0.05 s, lets the lobby and its tour run on after the
    // checks.
    step(10, 0.05f);
}

TEST_F(TutoOnboardingRunTest, ARestartAfterTheFirstBattleEntersTheStoryOnMap35) {
    // Replaces the fresh account from SetUp with one that has only the first battle's bit, as
    // after a restart between the battle and the story.
    Value login = qbtest::BattleFixture::playerInfo(100);
    login["us"]["tutor_step"] = Tuto_Data::Finished_DEMO;
    login["us"]["tutor_complete"] = 0;
    ResponseParserHelper::handleLoginUserData(login);
    auto* title = engine::GameObject::create("MainMenuLayer")->addComponent<MainMenuLayer>();
    title->startTutorial(InfoController::GetInstance()->getInstanceInfo<User>());
    EXPECT_EQ(TutorialProgress::read()->current_phase, "4.1");
    TutoOnboardingPlayer player;
    // The checks go from the outermost object inwards because each guards the next access. Waiting
    // for district nodes as well means the map has been laid out, not merely assigned.
    ASSERT_TRUE(play(player, [] {
        auto* c = tutomapkit::sceneController();
        return c && c->inGameData && c->inGameData->map && !c->districtNodes().empty();
    }, std::chrono::seconds(30))) << logs.dump();
    EXPECT_EQ(tutomapkit::sceneController()->inGameData->map->map_id, qbtest::TutorialFixture::kStoryMapId);
    // One load only: neither map 41's battle scene nor a second map visit comes before the story.
    EXPECT_EQ(scenes, std::vector<std::string>{"Tuto_MapScene"});
}

TEST_F(TutoOnboardingRunTest, ARestartAfterTheCreationGoesFromTheTitleMenuStraightToTheLobby) {
    Value login = qbtest::BattleFixture::playerInfo(100);
    login["us"]["tutor_step"] = Tuto_Data::Finished_DEMO | Tuto_Data::Finished_BATTLE;
    login["us"]["tutor_complete"] = 1;
    ResponseParserHelper::handleLoginUserData(login);
    // The token as the login keeps it: with the device it was given to.
    UserDefaultGManager::GetInstance()->Save(engine::Device::deviceUniqueIdentifier(), "device_id",
                                             UserDefaultGManager::FileType::UserDefault);
    nettest::storeToken(accessToken);
    // Stops the test here if the token cannot be read back. Otherwise a failed login would show up
    // only later, as a run that never reaches the lobby.
    ASSERT_EQ(UserDefaultGManager::GetInstance()->Load<std::string>("access_token",
                                                                    UserDefaultGManager::FileType::UserDefault, ""),
              accessToken);
    // The title menu with the lists the start-up's information request gave it.
    auto* title = engine::GameObject::create("MainMenuLayer")->addComponent<MainMenuLayer>();
    // The caches hold JSON text, so the lists are dumped. They describe files that are already in
    // the download folders, and the test expects no DownloadScene on the way.
    title->cache_data_db_hash_list = content["dh"].dump();
    title->cache_text_zip_hash_list = content["th"].dump();
    title->cache_asset_bundle_hash_list = content["ah"].dump();
    // Goes through the button's handler, unlike the other two tests, which call startTutorial
    // directly. The choice between tutorial and lobby is thus the title menu's own.
    title->onStartGameBtnClick();
    TutoOnboardingPlayer player;
    // Here the first scene is already the final one, so the seven-load condition of
    // inLobbyWithTour() would never hold and a shorter one is used.
    ASSERT_TRUE(play(player, [&] { return !scenes.empty() && toursInited() > 0; }, std::chrono::seconds(30)))
        << logs.dump();
    EXPECT_EQ(scenes, std::vector<std::string>{"LobbyScene"});
    // The completion was already made before this start, so it must not be sent a second time.
    EXPECT_EQ(server->requestCount("u/t"), 0);
    EXPECT_EQ(TutorialProgress::read()->tutor_step, Tuto_Data::Finished_DEMO | Tuto_Data::Finished_BATTLE);
}
