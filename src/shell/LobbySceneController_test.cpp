// The lobby scene: the start routine's branches, the routing rule with its locked features,
// the feature unlock and its saved list, the daily reset and the forced refresh, the back key.
#include "shell/LobbySceneController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "BundleFixture.h"
#include "EngineFixture.h"
#include "FixedNow.h"
#include "battle/EndGameTempData.h"
#include "battle/InGameData.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "constellation/ConstellationLayer.h"
#include "constellation/ExtractionLayer.h"
#include "constellation/FriendExtractLayer.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "foundation/Map.h"
#include "foundation/QB_Setting.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/HeroData.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_TeamHeroNode.h"
#include "heroes/growth/HeroMergeLayer.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "heroes/talents/HeroTalentLayer.h"
#include "missions/LockedMissionLayer.h"
#include "missions/MainMissionLayer.h"
#include "map/MissionCompleteLayer.h"
#include "net/InfoController.h"
#include "net/MissionAchievement.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "net/UserLuckyDrawInfo.h"
#include "net/Reward.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "rewards/DrawDailyRewardLayer.h"
#include "shell/LobbyLayer.h"
#include "shell/OptionLayer.h"
#include "shop/BuyGiftPackLayer.h"
#include "shop/store/BuyQuorvelAnLayer.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/Shop2Layer.h"
#include "shop/ShopLayer.h"
#include "social/FriendListLayer.h"
#include "social/InviteFriendLayer.h"
#include "social/NotificationLayer.h"
#include "social/SearchFriendLayer.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "shell/LobbyScreenStandIn.h"

using engine::GameObject;
using FileType = UserDefaultGManager::FileType;
using TT = MissionThemeType;

namespace {

using qbtest::kNow;

// The run state does not carry its map yet: the test names the last mission.
class TestLobby : public LobbySceneController {
public:
    // Empty means that the lobby is not told of a mission to go back to; storeRun in the branch
    // test fills it. It has to be set before the first frame, since the start routine reads it
    // then.
    std::optional<LastMission> lastMission;

protected:
    // Ignores the run state it is handed and answers with the field above, so an InGameData record
    // without any content is enough to stand for a finished run.
    std::optional<LastMission> lastMissionOf(const InGameData&) const override { return lastMission; }
};

// Builds the plainest object that can serve as a screen: a panel and the screen component T, with
// no child widgets. That is enough for tests that only ask which screen is current and which info
// it received. Screens whose own children matter get their template from their own builder in
// makeLobby instead.
template <typename T>
std::shared_ptr<engine::PoolTemplate> screenTemplate(const std::string& name) {
    // The name is captured by value because the factory runs whenever the pool needs an instance,
    // long after the caller's temporary string has gone.
    return engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
        GameObject* go = GameObject::create(name, parent);
        go->addComponent<gui::UIPanel>();
        go->addComponent<T>();
        return go;
    });
}

// Each test stores its records first or right after makeLobby, then calls settle. makeLobby only
// adds the component and fills its templates; the start routine runs with the frames that follow,
// so fields and records changed between the two calls still count for the start.
class LobbyTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        buildWorld();
    }
    // Kept apart from SetUp because the branch test tears the engine down between its cases and
    // has to build the same world again without leaving the test body.
    void buildWorld() {
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The clock takes milliseconds while kNow counts seconds. It stands still from here on,
        // however many frames are stepped, until a test sets or advances it.
        engine::Clock::setFixed(kNow * 1000, 0);
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // The texts are compared word for word by the tests. The {0} in the locked text takes the
        // name of the map that opens the feature: map 5 gives "Complete Wind Valley first".
        gui::Localization::set("English", {{"[[popup_title]]", "Notice"},
                                           {"[[popup_feature_locked]]", "Complete {0} first"},
                                           {"[[map_5]]", "Wind Valley"},
                                           {"[[popup_force_refresh]]", "A new day has begun"},
                                           {"[[common_confirm_back_homepage]]", "Back to the title?"},
                                           {"[[notification_default_title]]", "Quest"},
                                           {"[[notification_10_msg]]", "Login bonus ready"}});
        gui::Localization::setLanguage("English");
        auto s = std::make_shared<LocalSettingData>();
        // Each entry names the map that opens a feature, and the entries differ on purpose. The id
        // comes both as text and as a number; map 6 has no row in the map list, so its popup shows
        // an empty name; hero_talent has no map and counts as open; hero_merge has no entry at all
        // and is open too.
        s->gameFeatureUnlockedDict = std::make_shared<Value>(Value::parse(
            R"({"special_mission": "5", "constellation": 5, "locked_theme": "6", "hero_talent": "", "hero_swallow": "5"})"));
        s->mapList = std::make_shared<std::vector<std::shared_ptr<Map>>>();
        auto map = std::make_shared<Map>();
        map->map_id = 5;
        map->name = "[[map_5]]";
        s->mapList->push_back(map);
        s->themeList = std::make_shared<std::vector<std::shared_ptr<Theme>>>();
        // Pairs of theme id and type. Ids and types differ, so a test that mixed them up would
        // fail: theme 3 is of type 1, theme 4 of type 3 and theme 9 of type 5. Id 999, used by the
        // routing test, is absent on purpose.
        for (auto [id, type] : {std::pair{3, 1}, std::pair{4, 3}, std::pair{9, 5}, std::pair{10, 7}}) {
            auto t = std::make_shared<Theme>();
            t->theme_id = id;
            t->type = type;
            s->themeList->push_back(t);
        }
        s->heroDataList = std::make_shared<std::vector<std::shared_ptr<HeroData>>>();
        // The store keeps this same object, so a test can still change a setting through
        // getInstanceInfo, as the forced refresh test does with the reset offset before it makes
        // its lobby.
        InfoController::GetInstance()->setInstanceInfo(s);
    }
    // Marks the map as finished in the saved completion list, which is what opens a feature tied
    // to it. With the settings above, completing map 5 opens special_mission, constellation and
    // hero_swallow together, while locked_theme waits for map 6.
    static void completeMap(const std::string& mapId) {
        UserDefaultGManager::GetInstance()->Save(true, mapId, FileType::MapCompletion);
    }
    // Replaces the tutorial record. The steps are a bit mask: TutoStep::All is a finished
    // tutorial, and a caller clears a bit to reopen one part. The phase is the separate text
    // position within the tour.
    static void storeTutorial(int32_t steps, const std::string& phase) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = steps;
        t->current_phase = phase;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    // Makes a lobby with a template for the bars and for each screen the tests open, but does not
    // run it. The start happens in the next stepped frames.
    TestLobby* makeLobby() {
        GameObject* go = GameObject::create("Lobby");
        auto* l = go->addComponent<TestLobby>();
        // The fade panel is a child of the lobby and begins inactive.
        GameObject* fade = GameObject::create("Fade", go->transform());
        l->fadePanel = engine::Ref<gui::UIPanel>(fade->addComponent<gui::UIPanel>());
        fade->setActive(false);
        l->topBarTemplate = engine::PoolTemplate::fromFactory("TopBar", [](engine::Transform* p) {
            GameObject* b = GameObject::create("TopBar", p);
            b->addComponent<TopBarController>();
            return b;
        });
        l->botBarTemplate = engine::PoolTemplate::fromFactory("BotBar", [](engine::Transform* p) {
            GameObject* b = GameObject::create("BotBar", p);
            b->addComponent<gui::UIPanel>();
            b->addComponent<BotBarController>();
            return b;
        });
        l->tuto_Part2ControllerTemplate = Tuto_Part2Controller::poolTemplate();
        l->lobbyLayerTemplate = screenTemplate<LobbyLayer>("LobbyLayer");
        // This screen needs the children that its own buildTemplate adds, so the bare
        // screenTemplate object would not do. The constellation screen below is built the same
        // way.
        l->missionCompleteLayerTemplate = engine::PoolTemplate::fromFactory("MissionCompleteLayer", [](engine::Transform* p) {
            GameObject* go = GameObject::create("MissionCompleteLayer", p);
            MissionCompleteLayer::buildTemplate(go);
            return go;
        });
        l->optionLayerTemplate = screenTemplate<OptionLayer>("OptionLayer");
        l->mainMissionLayerTemplate = screenTemplate<MainMissionLayer>("MainMissionLayer");
        l->lockedMissionLayerTemplate = screenTemplate<LockedMissionLayer>("LockedMissionLayer");
        l->heroEditLayerTemplate = screenTemplate<HeroEditLayer>("HeroEditLayer");
        l->heroUpgradeLayerTemplate = screenTemplate<HeroUpgradeLayer>("HeroUpgradeLayer");
        l->heroMergeLayerTemplate = screenTemplate<HeroMergeLayer>("HeroMergeLayer");
        l->heroTalentLayerTemplate = screenTemplate<HeroTalentLayer>("HeroTalentLayer");
        l->constellationLayerTemplate = engine::PoolTemplate::fromFactory("ConstellationLayer", [](engine::Transform* p) {
            GameObject* go = GameObject::create("ConstellationLayer", p);
            ConstellationLayer::buildTemplate(go);
            return go;
        });
        l->friendExtractLayerTemplate = FriendExtractLayer::makeTemplate();  // the real screen with its pages
        l->extractionLayerTemplate = ExtractionLayer::screenTemplate();  // the real screen
        l->friendListLayerTemplate = screenTemplate<FriendListLayer>("FriendListLayer");
        l->searchFriendLayerTemplate = screenTemplate<SearchFriendLayer>("SearchFriendLayer");
        l->inviteFriendLayerTemplate = screenTemplate<InviteFriendLayer>("InviteFriendLayer");
        l->heroSummonLayerTemplate = screenTemplate<HeroSummonLayer>("HeroSummonLayer");
        l->notificationLayerTemplate = screenTemplate<NotificationLayer>("NotificationLayer");
        l->shopLayerTemplate = screenTemplate<Shop2Layer>("Shop2Layer");
        l->buyQuorvelAnLayerTemplate = screenTemplate<BuyQuorvelAnLayer>("BuyQuorvelAnLayer");
        l->buyGiftPackLayerTemplate = screenTemplate<BuyGiftPackLayer>("BuyGiftPackLayer");
        // Kept for the tests that call makeLobby without using its result.
        lobby = l;
        return l;
    }
    // 30 frames of 0.02 s are 0.6 s, of which a hide and a show take 0.4 s. It is also shorter
    // than the one second the forced refresh waits, so tests of that popup have to step further on
    // their own.
    void settle() { step(30, 0.02f); }  // past the start and a hide and a show of 0.2 s each
    static Layer* current() { return LayerController::GetInstance()->getCurrentLayer(); }
    static std::string popupText(GeneralPopupController* p) { return p ? p->description() : "<none>"; }

    // Not owned: the component belongs to its game object. In the branch test it points at the
    // lobby of the latest case, because each case destroys the world of the one before.
    TestLobby* lobby = nullptr;
};

// Runs the start routine once per case in a fresh world. A case stores the records that select a
// branch, and its check looks at the screen that came up and at the records the branch used up.
TEST_F(LobbyTest, TheStartRoutineOpensTheScreenOfEachBranch) {
    struct Case {
        const char* name;
        // Runs after the lobby exists but before its first frame, so it may set fields of the
        // lobby as well as stored records.
        std::function<void(TestLobby*)> given;
        std::function<void(TestLobby*)> check;
    };
    // The mask of a finished tutorial, which keeps the tour out of the cases about missions.
    auto done = [](int32_t extra = 0) { return LobbySceneController::TutoStep::All | extra; };
    // Stores the result of a battle with the button chosen on its end screen. Button 0 is a
    // finished mission and needs a completed map; 1, 2 and 3 are the advice after a loss and lead
    // to the upgrade, hero edit and summon screens.
    auto storeResult = [](int button) {
        auto r = std::make_shared<EndGameTempData>();
        r->layerBtnChosen = button;
        if (button == 0) {
            r->completedMap = std::make_shared<Map>();
            r->completedMap->map_id = 101;
        }
        InfoController::GetInstance()->setInstanceInfo(r);
    };
    // Stores the return from a mission without an end-of-battle result. The run record must exist
    // and the lobby must know the last mission, so both are set together.
    auto storeRun = [](TestLobby* l, int type, int theme, int map) {
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<InGameData>());
        l->lastMission = LobbySceneController::LastMission{static_cast<MissionThemeType>(type), theme, map};
    };
    const std::vector<Case> cases = {
        {"no records at all: the home screen, with a warning for the missing tutorial", [](TestLobby*) {},
         [this](TestLobby* l) {
             // ASSERT here because the remaining checks only make sense on the home screen. With
             // no tutorial record the start still ends there instead of stopping, and leaves a
             // warning in the log.
             ASSERT_NE(dynamic_cast<LobbyLayer*>(current()), nullptr);
             EXPECT_TRUE(l->forceRefreshWatching());
             EXPECT_TRUE(logs.contains("no tutorial record", engine::LogLevel::Warning));
         }},
        {"lost mission, summon advice", [&](TestLobby*) { storeTutorial(done(), "7"), storeResult(3); },
         [](TestLobby* l) {
             auto* s = dynamic_cast<HeroSummonLayer*>(current());
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->lastInfo<HeroSummonLayer::HeroSummonLayerInfo>()->bannerTabIdx, -1);
             EXPECT_EQ(s->lastInfo<HeroSummonLayer::HeroSummonLayerInfo>()->lobbySceneController.get(), l);
             // The result is used up by the start. If it stayed in the store, the next lobby start
             // would open the summon screen again without a new battle.
             EXPECT_FALSE(InfoController::GetInstance()->getInstanceInfo<EndGameTempData>());
             // The home branch leaves the forced refresh watch running, as the first case shows; a
             // start that goes to another screen does not.
             EXPECT_FALSE(l->forceRefreshWatching());
         }},
        {"lost mission, hero edit advice", [&](TestLobby*) { storeTutorial(done(), "7"), storeResult(2); },
         [](TestLobby*) { EXPECT_NE(dynamic_cast<HeroEditLayer*>(current()), nullptr); }},
        {"lost mission, upgrade advice", [&](TestLobby*) { storeTutorial(done(), "7"), storeResult(1); },
         [](TestLobby*) { EXPECT_NE(dynamic_cast<HeroUpgradeLayer*>(current()), nullptr); }},
        {"finished mission", [&](TestLobby*) { storeTutorial(done(), "7"), storeResult(0); },
         [](TestLobby* l) {
             auto* s = dynamic_cast<MissionCompleteLayer*>(current());
             ASSERT_NE(s, nullptr);
             // Both pointers are checked before the map is read, since a missing info would crash
             // the run instead of failing this one case.
             ASSERT_TRUE(s->layerInfo && s->layerInfo->endGameTempData);
             EXPECT_EQ(s->layerInfo->endGameTempData->completedMap->map_id, 101);
             EXPECT_EQ(s->lobbySceneController.get(), l);
             EXPECT_FALSE(InfoController::GetInstance()->getInstanceInfo<EndGameTempData>());
             EXPECT_FALSE(l->forceRefreshWatching());
         }},
        {"tutorial step 5.15 after the first battle", [&](TestLobby*) { storeTutorial(2, "5.15"), storeResult(0); },
         [](TestLobby* l) {
             // The stored result has button 0, which in a finished tutorial opens the mission
             // complete screen. At phase 5.15 the tutorial wins: no screen opens, the phase moves
             // on to 6.1, the result is used up, both bars are hidden and the download scene is
             // loaded.
             EXPECT_EQ(current(), nullptr);
             ASSERT_FALSE(Loading::sceneLoads().empty());
             EXPECT_EQ(Loading::sceneLoads().back().sceneName, "DownloadScene");
             EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->current_phase, "6.1");
             EXPECT_FALSE(InfoController::GetInstance()->getInstanceInfo<EndGameTempData>());
             EXPECT_FALSE(l->GetTopBarController()->gameObject()->activeSelf());
             EXPECT_FALSE(l->GetBotBarController()->gameObject()->activeSelf());
         }},
        {"tutorial unfinished: the tour starts, then the home screen", [&](TestLobby*) { storeTutorial(2, "4.1"); },
         [](TestLobby* l) {
             auto tours = engine::findObjectsOfType<Tuto_Part2Controller>();
             ASSERT_EQ(tours.size(), 1u);
             // The tour works through the lobby and its bottom bar, so it must hold these very
             // objects and the stored tutorial record.
             EXPECT_EQ(tours[0]->_lobbySceneController.get(), l);
             EXPECT_EQ(tours[0]->_botBarController.get(), l->GetBotBarController());
             ASSERT_TRUE(tours[0]->_tutoData);
             EXPECT_EQ(tours[0]->_tutoData->tutor_step, 2);
             EXPECT_TRUE(tours[0]->clickHooked());
             // The tour has to hook the layer controller before the home screen is shown. Hooked
             // later it would miss that show, and its dialog would not be at 7.1 below.
             EXPECT_TRUE(LayerController::GetInstance()->onLayerShow);
             // The home screen went through the tour's hook: its introduction, the lobby key off.
             EXPECT_EQ(tours[0]->currentDialogPopupTag, "7.1");
             EXPECT_FALSE(LobbySceneController::enableBackKey);
             // The tour sits at the top of the scene and is not a child of the lobby.
             EXPECT_EQ(tours[0]->transform()->parent(), nullptr);
             EXPECT_NE(dynamic_cast<LobbyLayer*>(current()), nullptr);
         }},
        {"back from a locked theme's mission", [&](TestLobby* l) { storeTutorial(done(), "7"), storeRun(l, 5, 9, 55); },
         [](TestLobby*) {
             auto* s = dynamic_cast<LockedMissionLayer*>(current());
             ASSERT_NE(s, nullptr);
             auto* i = s->layerInfo.get();
             ASSERT_NE(i, nullptr);
             // The type, theme and map of the run arrive unchanged, and the true flag tells the
             // screen that the player comes from a mission.
             EXPECT_EQ(std::tuple(static_cast<int>(i->displayThemeType), i->displayThemeID, i->mapID, i->gameEnd),
                       std::tuple(5, 9, 55, true));
         }},
        {"back from a special theme's mission", [&](TestLobby* l) { storeTutorial(done(), "7"), storeRun(l, 3, 4, 41); },
         [](TestLobby*) {
             auto* s = dynamic_cast<MainMissionLayer*>(current());
             ASSERT_NE(s, nullptr);
             auto* i = s->layerInfo.get();
             ASSERT_NE(i, nullptr);
             EXPECT_EQ(std::tuple(static_cast<int>(i->displayThemeType), i->displayThemeID, i->mapID, i->gameEnd),
                       std::tuple(3, 4, 41, true));
         }},
        {"a newly opened feature sends a returning player home",
         [&](TestLobby* l) {
             storeTutorial(done(), "7");
             storeRun(l, 1, 3, 31);
             // The run alone would open the mission screen. Map 5 also opens the constellation,
             // which is not on the saved list yet, so the player is sent home where the unlock
             // effect can play.
             completeMap("5");
             // Stored only so that the check can see it gone: the start removes the achievement
             // list in this branch.
             InfoController::GetInstance()->setInstanceInfo(std::make_shared<ModelList<MissionAchievement>>());
         },
         [](TestLobby* l) {
             EXPECT_NE(dynamic_cast<LobbyLayer*>(current()), nullptr);
             // The bar queued the constellation's unlock and the home screen, once shown, ran it.
             ASSERT_FALSE(l->routineList->empty());
             // Being queued is not enough. The home screen must also have started the routine,
             // which happens once its show is over.
             EXPECT_TRUE(l->routineList->front()->started());
             EXPECT_FALSE(InfoController::GetInstance()->getInstanceInfo<ModelList<MissionAchievement>>());
         }},
        {"the special mission alone opens the mission screen",
         [&](TestLobby* l) {
             storeTutorial(done(), "7");
             storeRun(l, 1, 3, 31);
             // These features count as already announced, so completing map 5 does not make the
             // constellation new. hero_swallow opens with the same map and is not on the list, yet
             // it does not send the player home either.
             UserDefaultGManager::GetInstance()->Save("constellation|hero_merge|hero_talent|locked_theme",
                                                      "FeatureUnLock", FileType::UserDefault);
             completeMap("5");
         },
         [](TestLobby*) {
             auto* s = dynamic_cast<MainMissionLayer*>(current());
             ASSERT_NE(s, nullptr);
             auto* i = s->layerInfo.get();
             ASSERT_NE(i, nullptr);
             // The run had theme 3 and map 31, but the info carries -1 for both and no return
             // flag: the screen opens as if entered afresh and not as a return from the mission.
             EXPECT_EQ(std::tuple(static_cast<int>(i->displayThemeType), i->displayThemeID, i->mapID, i->gameEnd),
                       std::tuple(1, -1, -1, false));
         }},
    };
    // SetUp has already built the world for the first case, so only the later ones rebuild it.
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            // Records, saved data, screens and log all come from the previous case. Without a full
            // teardown a leftover tutorial or result record could choose the branch of the next
            // case.
            EngineTest::TearDown();
            EngineTest::SetUp();
            buildWorld();
        }
        first = false;
        // The flag is static and outlives the lobby. Clearing it makes the later check mean
        // something, since a value left true by an earlier case would pass without any work from
        // the start.
        LobbySceneController::enableBackKey = false;  // left off by the previous scene
        TestLobby* l = makeLobby();
        // Must come before settle: the records have to be in the store when the start routine
        // reads them.
        c.given(l);
        settle();
        // An unlock effect started by the home screen holds input off while it plays.
        const bool unlocking = !l->routineList->empty() && l->routineList->front()->started();
        // The tour's first lesson on the home screen holds the lobby key off itself.
        auto tours = engine::findObjectsOfType<Tuto_Part2Controller>();
        // Phase 7.1 is the dialog the tour opens over the home screen. While it is up, a disabled
        // back key is the right state and not a start that forgot to enable it.
        const bool touring = !tours.empty() && tours[0]->currentDialogPopupTag == "7.1";
        EXPECT_TRUE(LobbySceneController::enableBackKey || unlocking || touring) << "the start turns the back key on";
        EXPECT_EQ(engine::Application::targetFrameRate(), QB_Setting::TARGET_FRAMERATE);
        ASSERT_NE(l->GetBotBarController(), nullptr);
        // The bottom bar must be set up in each branch, even in the one that hides it, because
        // later routing and the unlock queue go through it.
        EXPECT_TRUE(l->GetBotBarController()->initiated);
        c.check(l);
    }
}

TEST_F(LobbyTest, TheNotificationAndReferralScreensAreBuiltWhenTheSceneBringsNone) {
    storeTutorial(LobbySceneController::TutoStep::All, "7");
    TestLobby* l = makeLobby();
    // Cleared after makeLobby has filled them and before the first frame, so the start routine
    // finds them missing and has to build them.
    l->notificationLayerTemplate = nullptr;
    l->inviteFriendLayerTemplate = nullptr;
    settle();
    ASSERT_TRUE(l->notificationLayerTemplate);
    ASSERT_TRUE(l->inviteFriendLayerTemplate);
    l->onMessageBtnClick();
    settle();
    auto* notification = dynamic_cast<NotificationLayer*>(current());
    ASSERT_NE(notification, nullptr);
    // screenTemplate would give a screen without a mailbox, so this tells the built template from
    // a bare one.
    EXPECT_TRUE(notification->messageBoxController) << "the screen's own template, with its mailbox";
    ASSERT_TRUE(notification->layerInfo);
    EXPECT_EQ(notification->layerInfo->lobbySceneController.get(), l);
    // Pressed with the notification screen still open: the built invite screen must come up over
    // another screen, too.
    l->OnFriendEntertainBtnClick();
    settle();
    auto* invite = dynamic_cast<InviteFriendLayer*>(current());
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(invite->lobbySceneController.get(), l);
    EXPECT_EQ(invite->tabs.size(), 2u);
}

// Presses the lobby's entries one after another on the same lobby. Each row starts from the screen
// the previous one left, so the order matters when rows are added or moved, also because some rows
// change the tutorial record for those after them.
TEST_F(LobbyTest, RoutingOpensBringsForwardOrRefusesLockedFeatures) {
    storeTutorial(LobbySceneController::TutoStep::All, "7");
    makeLobby();
    settle();
    ASSERT_NE(dynamic_cast<LobbyLayer*>(current()), nullptr);
    struct Row {
        const char* name;
        std::function<void()> press;
        // Tells whether the screen now current is the expected one. A row without it expects a
        // refusal with the text below.
        std::function<bool(Layer*)> opens;  // none: the locked popup
        const char* lockedText = "Complete Wind Valley first";
    };
    // Takes a null pointer only for its static type and returns a test for that type; the pointer
    // itself is never read. dynamic_cast gives null for a missing screen, so the test is false
    // when none is open.
    auto is = [](auto* typed) { return [](Layer* l) { return dynamic_cast<std::remove_pointer_t<decltype(typed)>*>(l) != nullptr; }; };
    TestLobby* l = lobby;
    const std::vector<Row> rows = {
        {"messages", [l] { l->onMessageBtnClick(); }, is((NotificationLayer*)nullptr)},
        {"options", [l] { l->onOptionBtnClick(); }, is((OptionLayer*)nullptr)},
        {"missions", [l] { l->OnMissionBtnClick(); }, is((MainMissionLayer*)nullptr)},
        {"locked missions while locked (its map has no row)", [l] { l->OnLockedMissionBtnClick(); }, nullptr,
         "Complete  first"},
        {"heroes", [l] { l->OnHeroBtnClick(); }, is((HeroEditLayer*)nullptr)},
        {"upgrade", [l] { l->OnHeroUpgradeBtnClick(); }, is((HeroUpgradeLayer*)nullptr)},
        {"merge without an unlocking map", [l] { l->OnHeroMergeBtnClick(); }, is((HeroMergeLayer*)nullptr)},
        {"talent with an empty entry", [l] { l->OnHeroTalentBtnClick(); }, is((HeroTalentLayer*)nullptr)},
        // Outside the tutorial the overview asks the server, which this lobby has not: it is
        // opened during the tutorial's group-extraction part, which needs none.
        {"constellation button",
         [l] {
             // Clears just the group-extraction bit and leaves the rest of the tutorial finished.
             // It is done inside the press because the rows are built before any of them runs, and
             // again on the second press, which stores an equal record.
             storeTutorial(LobbySceneController::TutoStep::All & ~Tuto_Data::Finished_STAR_EXTRACTION_GROUP, "7");
             l->OnConstellationBtnClick();
         },
         is((ConstellationLayer*)nullptr)},
        {"constellation shortcut while locked",
         [l] {
             // The row before left the extraction part open. The full mask is put back so that the
             // shortcut is judged outside the tutorial, where the constellation still waits for
             // map 5.
             storeTutorial(LobbySceneController::TutoStep::All, "7");
             l->OnConstellationClick();
         },
         nullptr},
        {"cooperation", [l] { l->OnCooperationBtnClick(); }, is((FriendExtractLayer*)nullptr)},
        // The same for the extraction screen: during that part it builds from the store at once.
        {"extraction",
         [l] {
             // This mask stays in the store for the rows below, none of which puts the full one
             // back.
             storeTutorial(LobbySceneController::TutoStep::All & ~Tuto_Data::Finished_STAR_EXTRACTION_GROUP, "7");
             l->OnExtractionBtnClick();
         },
         is((ExtractionLayer*)nullptr)},
        {"summon", [l] { l->OnSummonBtnClick(); }, is((HeroSummonLayer*)nullptr)},
        {"friends", [l] { l->OnFriendBtnClick(); }, is((FriendListLayer*)nullptr)},
        {"friend search", [l] { l->OnFriendSearchBtnClick(); }, is((SearchFriendLayer*)nullptr)},
        {"invite", [l] { l->OnFriendEntertainBtnClick(); }, is((InviteFriendLayer*)nullptr)},
        {"shop", [l] { l->OnShopLayerBtnClick(); }, is((Shop2Layer*)nullptr)},
        {"credit", [l] { l->OnBuyCreditClick(); }, is((BuyQuorvelAnLayer*)nullptr)},
        {"gift pack", [l] { l->OnBuyPackageClick(); }, is((BuyGiftPackLayer*)nullptr)},
        {"swallow tab while locked", [l] { l->OnHeroUpgradeTabClick(2); }, nullptr},
        {"growth tab 1 while swallow is locked", [l] { l->OnHeroUpgradeTabClick(1); }, is((HeroUpgradeLayer*)nullptr)},
        {"special theme type while locked", [l] { l->OnThemeTypeClick(TT::Special); }, nullptr},
        {"locked theme row while locked", [l] { l->OnThemeClick(9); }, nullptr, "Complete  first"},
        {"normal theme row", [l] { l->OnThemeClick(3); }, is((MainMissionLayer*)nullptr)},
        {"home", [l] { l->OnLobbyBtnClick(); }, is((LobbyLayer*)nullptr)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Taken before the press, so a refused row can prove that the very same screen stayed
        // current.
        Layer* before = current();
        r.press();
        settle();
        // A screen that reads its copies on a worker (the extraction screen) shows once they are in.
        for (int i = 0; i < 5000 && current() && current()->getLayerState() == Layer::LayerState::SHOWING; ++i) {
            step(1, 0.02f);
            // The worker runs in real time, which stepped frames do not give it. 5000 passes with
            // a sleep of 1 ms each allow at least five seconds before the checks below go ahead.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!r.opens) {
            EXPECT_EQ(current(), before) << "a locked feature opens nothing";
            auto* popup = lobby->featureLockedPopup();
            ASSERT_NE(popup, nullptr);
            // Compares the whole text, so it also proves which map was looked up. "Complete
            // first", with two spaces, is the text for map 6, whose name is empty.
            EXPECT_EQ(popup->description(), r.lockedText);
            EXPECT_TRUE(popup->isShown());
            // Closes the popup before the next row. Left open it would still be shown then, and a
            // later refusal could pass without raising its own.
            popup->onCenterBtnClick();
            settle();
            continue;
        }
        Layer* opened = current();
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(r.opens(opened)) << opened->gameObject()->name();
        // Pressed again while current: nothing changes.
        Layer* now = current();
        // Comparing the pointer shows that the second press neither stacked another instance nor
        // went back.
        r.press();
        settle();
        EXPECT_EQ(current(), now);
    }
    // An existing deeper screen is brought forward and the rest of the stack dropped.
    lobby->OnHeroBtnClick();
    settle();
    lobby->OnSummonBtnClick();
    settle();
    // The hero screen now lies under the summon screen. GetLayer finds it there, and its pointer
    // is kept to show that the next press reuses it.
    auto* heroEdit = LayerController::GetInstance()->GetLayer<HeroEditLayer>();
    ASSERT_NE(heroEdit, nullptr);
    auto* firstInfo = heroEdit->layerInfo.get();
    ASSERT_NE(firstInfo, nullptr);
    lobby->OnHeroBtnClick();
    settle();
    EXPECT_EQ(current(), heroEdit);
    EXPECT_NE(heroEdit->layerInfo.get(), firstInfo) << "the hero screen is re-initialised with a fresh info";
    // One layer left means that the summon screen above the hero screen and whatever lay below it
    // are both gone.
    EXPECT_EQ(LayerController::GetInstance()->layers.size(), 1u);
    // Theme types without a screen do nothing, nor does a theme id without a row.
    Layer* before = current();
    lobby->OnThemeTypeClick(TT::WorldBoss);
    lobby->OnThemeTypeClick(TT::None);
    lobby->OnThemeClick(999);
    settle();
    // Settled once after all three calls, so a screen opened late by any of them would be seen
    // here.
    EXPECT_EQ(current(), before);
}

TEST_F(LobbyTest, AGiftPackMessageBringsTheGiftPackScreenForwardInsteadOfStackingAnother) {
    storeTutorial(LobbySceneController::TutoStep::All, "7");
    makeLobby();
    settle();
    lobby->OnBuyPackageClick();
    settle();
    auto* gift = dynamic_cast<BuyGiftPackLayer*>(current());
    ASSERT_NE(gift, nullptr);
    // Puts the shop over the gift pack, so that the second request finds the gift pack in the
    // stack but not on top.
    lobby->OnShopLayerBtnClick();
    settle();
    lobby->OnBuyPackageClick();
    settle();
    EXPECT_EQ(current(), gift);
    // The pointer check alone would not notice a second instance elsewhere in the scene, so the
    // objects are counted as well.
    EXPECT_EQ(engine::findObjectsOfType<BuyGiftPackLayer>().size(), 1u);
}

// Follows one feature from opening to saving: completing its map puts it in the play list,
// starting the effect takes it out, and only the played effect writes it to the saved list.
TEST_F(LobbyTest, AFeatureIsQueuedOnceAndSavedWhenItsEffectHasPlayed) {
    storeTutorial(LobbySceneController::TutoStep::All, "7");
    // The list is text joined by bars. The stray bars at both ends give empty pieces, which must
    // not turn into features with empty names.
    UserDefaultGManager::GetInstance()->Save("|hero_sell||", "FeatureUnLock", FileType::UserDefault);
    makeLobby();
    settle();
    EXPECT_EQ(lobby->unlockedFeatureList(), (std::vector<std::string>{"hero_sell"})) << "empty pieces are dropped";
    EXPECT_FALSE(lobby->isFeatureUnlocked("constellation"));
    completeMap("5");
    EXPECT_TRUE(lobby->isFeatureUnlocked("constellation"));
    // Asking whether a feature is open also queues its effect the first time. The second call
    // shows that asking again adds no second entry.
    EXPECT_TRUE(lobby->isFeatureUnlocked("constellation"));
    EXPECT_EQ(lobby->unlockFeatureGFXPlayList(),
              (std::vector<std::string>{"constellation"}))  // the bar's start found none open yet
        << "queued once";
    auto* parent = GameObject::create("Button");
    // The counter is shared with the callback because the routine keeps the callback for as long
    // as it runs, over many frames.
    auto called = std::make_shared<int>(0);
    lobby->startRoutine(lobby->playUnlockFeatureGFX("constellation", engine::Ref<GameObject>(parent),
                                                    [called] { ++*called; }));
    // Checked without a step in between: the routine runs up to its first wait as soon as it is
    // started, and by then it has left the queue and blocked the back key.
    EXPECT_FALSE(lobby->willPlayUnlockFeatureGFX("constellation"));
    EXPECT_FALSE(LobbySceneController::enableBackKey);
    auto saved = [] { return UserDefaultGManager::GetInstance()->Load("FeatureUnLock", FileType::UserDefault, ""); };
    step(55, 0.02f);  // 1.1 s
    // At 1.1 s the saved text is untouched, stray bars included. An effect broken off before this
    // point is therefore not recorded as played.
    EXPECT_EQ(saved(), "|hero_sell||");
    EXPECT_EQ(*called, 0);
    step(10, 0.02f);  // 1.3 s
    // Between 1.1 s and 1.3 s the list is written anew from its clean pieces and the callback
    // runs. The back key stays off until some time between 1.3 s and 1.8 s.
    EXPECT_EQ(saved(), "hero_sell|constellation");
    EXPECT_EQ(*called, 1);
    EXPECT_FALSE(LobbySceneController::enableBackKey);
    step(25, 0.02f);  // 1.8 s
    EXPECT_TRUE(LobbySceneController::enableBackKey);
    // A saved feature is open without its map and never queued again.
    UserDefaultGManager::GetInstance()->SaveMapCompletion(Value::object());
    EXPECT_TRUE(lobby->isFeatureUnlocked("constellation"));
    EXPECT_FALSE(lobby->willPlayUnlockFeatureGFX("constellation"));
}

TEST_F(LobbyTest, TheLastResetFollowsTheOffset) {
    const int64_t midnight = 1'799'971'200;  // 2027-01-15 00:00:00 UTC
    struct Case {
        int64_t t, offset, expected;
    };
    // The reset falls offset seconds before midnight UTC, and the moment itself already counts as
    // the new day. With 3600 it is at 23:00: asked at 23:00:00 the answer is that same moment,
    // asked at 22:59:59 it is 23:00 of the day before, 86400 seconds earlier. Offset 0 gives plain
    // midnight.
    for (Case c : {Case{midnight, 0, midnight}, Case{midnight + 86399, 0, midnight}, Case{midnight - 1, 0, midnight - 86400},
                   Case{midnight, 3600, midnight - 3600}, Case{midnight - 3600, 3600, midnight - 3600},
                   Case{midnight - 3601, 3600, midnight - 86400 - 3600}, Case{midnight + 86400 - 3601, 3600, midnight - 3600}}) {
        // Names the failing row by its distance from midnight, which reads more easily than the
        // full time.
        SCOPED_TRACE(std::to_string(c.t - midnight) + " offset " + std::to_string(c.offset));
        EXPECT_EQ(LobbySceneController::lastReset(c.t, c.offset), c.expected);
    }
}

TEST_F(LobbyTest, TheForcedRefreshComesOneSecondAfterTheDayTurnsAndWaitsForTheLuckyDraw) {
    const int64_t nextReset = 1'799'971'200 + 86400 - 3600;  // 23:00 UTC with an offset of 3600
    // Changed in the stored settings before the lobby is made, so its first look at the reset
    // already uses the offset.
    InfoController::GetInstance()->getInstanceInfo<LocalSettingData>()->timestampOffsetDailyReset = 3600;
    // Starts two seconds before the reset, at 22:59:58 UTC on 2027-01-15. The frames below do not
    // move this clock.
    engine::Clock::setFixed((nextReset - 2) * 1000, 0);
    storeTutorial(LobbySceneController::TutoStep::All, "7");
    makeLobby();
    settle();
    auto stamp = [] { return UserDefaultGManager::GetInstance()->Load<int64_t>("Force_Refresh_TimeStamp", FileType::UserDefault, 0); };
    // At this point the last reset is 23:00 of the day before, hence one day less than the next
    // one.
    EXPECT_EQ(stamp(), nextReset - 86400) << "a missing stamp is the last reset";
    // The lucky draw is on screen when the day turns: its own info and a draw left today.
    auto draw = std::make_shared<UserLuckyDrawInfo>();
    // The last draw was the day before the fixed date, so one is still open today. The loop below
    // gives six rewards of 10 to 60 coins, each with a sprite name at the same index.
    draw->draw_date = "2027-01-14";
    draw->max_draw_count = 2;
    for (int k = 0; k < 6; ++k) {
        draw->rewardList.push_back(std::make_shared<Reward>(std::make_shared<Value>(Value{{"coin", 10 * (k + 1)}})));
        draw->rewardSpriteNameList.push_back("prize_" + std::to_string(k));
    }
    InfoController::GetInstance()->setInstanceInfo(draw);
    LayerController::GetInstance()->addLayer(DrawDailyRewardLayer::makeTemplate(),
                                             std::make_shared<DrawDailyRewardLayer::DrawDailyRewardLayerInfo>(lobby), false);
    step(60, 0.02f);
    ASSERT_NE(dynamic_cast<DrawDailyRewardLayer*>(LayerController::GetInstance()->getCurrentLayer()), nullptr);
    // 1.2 s of frames have passed, but the clock still stands before the reset, so the refresh is
    // decided by the clock and not by how long the lobby has run.
    EXPECT_FALSE(lobby->forceRefreshDue());
    // From two seconds before the reset to one second after it.
    engine::Clock::advanceFixed(3000);  // one second past the reset
    step(60, 0.02f);
    // Due and shown are separate states. The watch notices the turn of the day at once but keeps
    // the popup back while the lucky draw is the current screen, and does not lose it.
    EXPECT_TRUE(lobby->forceRefreshDue());
    EXPECT_EQ(lobby->forceRefreshPopup(), nullptr) << "held while the lucky draw is current";
    // Going home takes the lucky draw away. The 0.6 s of settle and the 1.1 s after it leave the
    // watch more than a second to raise the popup.
    lobby->OnLobbyBtnClick();
    settle();
    step(55, 0.02f);
    auto* popup = lobby->forceRefreshPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isShown());
    EXPECT_EQ(popup->description(), "A new day has begun");
    // This flag is static and is turned off with the refresh popup. The watch has also ended, so
    // the popup is not raised twice.
    EXPECT_FALSE(PopupGManager::ENABLE_POPUP);
    EXPECT_FALSE(lobby->forceRefreshWatching());
    EXPECT_TRUE(logs.contains("Client Force Refresh"));
    popup->onCenterBtnClick();
    settle();
    // The saved time is that of the answer, one second past the reset, and not the reset itself.
    // It lies after the latest reset, so the next lobby start does not ask again.
    EXPECT_EQ(stamp(), nextReset + 1) << "the answer saves the refresh time";
    ASSERT_FALSE(Loading::sceneLoads().empty());
    EXPECT_EQ(Loading::sceneLoads().back().sceneName, "StartupScene");
}

TEST_F(LobbyTest, ARefreshFromBeforeTodaysResetRaisesThePopupAtOnce) {
    const int64_t todaysReset = LobbySceneController::lastReset(kNow, 0);
    // Ten seconds before the latest reset: the player's last refresh belongs to the previous day.
    // Here the day does not have to turn while the lobby is open, so the clock is left alone.
    UserDefaultGManager::GetInstance()->Save<int64_t>(todaysReset - 10, "Force_Refresh_TimeStamp", FileType::UserDefault);
    storeTutorial(LobbySceneController::TutoStep::All, "7");
    makeLobby();
    settle();
    // With the 0.6 s of settle this makes 1.7 s, past the one second before the popup.
    step(55, 0.02f);
    ASSERT_NE(lobby->forceRefreshPopup(), nullptr);
    EXPECT_TRUE(lobby->forceRefreshPopup()->isShown());
}

TEST_F(LobbyTest, TheBackKeyAsksBeforeGoingBackToTheTitleAndLeadsHomeFromOtherScreens) {
    storeTutorial(LobbySceneController::TutoStep::All, "7");
    makeLobby();
    settle();
    // The key must stay down for one stepped frame so that the controllers can see it. Releasing
    // it before settle keeps one press from being taken as several.
    auto pressBack = [this] {
        engine::Input::injectKeyDown(engine::KeyCode::Escape);
        step(1, 0.02f);
        engine::Input::injectKeyUp(engine::KeyCode::Escape);
        settle();
    };
    pressBack();
    auto* popup = lobby->logoutPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isShown());
    EXPECT_EQ(popup->description(), "Back to the title?");
    // Loads are counted from here, so the checks compare with this number and do not depend on
    // earlier ones.
    size_t loads = Loading::sceneLoads().size();
    pressBack();  // the popup takes the key; the lobby does nothing more
    popup->onLeftBtnClick();
    settle();
    // Neither the second key press nor the left button may leave the lobby.
    EXPECT_EQ(Loading::sceneLoads().size(), loads);
    pressBack();
    // The same popup object is shown again after being closed, so the pointer from the first press
    // still serves.
    ASSERT_TRUE(popup->isShown());
    popup->onRightBtnClick();
    settle();
    // Exactly one load more: the answer must not start the title scene twice.
    ASSERT_EQ(Loading::sceneLoads().size(), loads + 1);
    EXPECT_EQ(Loading::sceneLoads().back().sceneName, "StartupScene");
}

TEST_F(LobbyTest, TheBackKeyLeadsHomeFromOtherScreensAndTheTopBarBackButtonAnswersFirst) {
    storeTutorial(LobbySceneController::TutoStep::All, "7");
    makeLobby();
    settle();
    auto pressBack = [this] {
        engine::Input::injectKeyDown(engine::KeyCode::Escape);
        step(1, 0.02f);
        engine::Input::injectKeyUp(engine::KeyCode::Escape);
        settle();
    };
    // From the summon screen the back key presses the bar's home button.
    int homePresses = 0;
    auto* bar = lobby->GetBotBarController();
    // The old callback is copied into the lambda before the new one replaces it, so the bar still
    // goes home and the press is counted on the way. This shows that the back key works through
    // the bar's button and not by a route of its own.
    bar->lobbyBtnClickCallback = [&homePresses, home = bar->lobbyBtnClickCallback] {
        ++homePresses;
        home();
    };
    lobby->OnSummonBtnClick();
    settle();
    pressBack();
    EXPECT_NE(dynamic_cast<LobbyLayer*>(current()), nullptr);
    EXPECT_EQ(homePresses, 1);
    // The top bar's back button, when enabled, answers first.
    int backs = 0;
    // The home screen is current now, where the back key would otherwise raise the logout popup.
    // The enabled button must take the key first.
    lobby->setTopBarBackBtnEnabled(true, [&backs] { ++backs; });
    pressBack();
    EXPECT_EQ(backs, 1);
    // Input off: the back key is not served.
    lobby->setTopBarBackBtnEnabled(false, nullptr);
    lobby->enableInput(false);
    pressBack();
    EXPECT_EQ(backs, 1);
    // No logout popup was made by either of the last two presses, neither when the top bar
    // answered nor with the input off.
    EXPECT_EQ(lobby->logoutPopup(), nullptr);
}

}  // namespace

namespace {

// Works on the static registration alone, without a lobby, so the frames counted here hold no
// other start work.
TEST_F(LobbyTest, TheHeroIconPoolIsRegisteredOnceAndPreloadedOverCountByTwentyFrames) {
    auto icon = engine::PoolTemplate::fromFactory("HeroIconNode", [](engine::Transform* p) {
        return GameObject::create("HeroIconNode", p);
    });
    ASSERT_TRUE(LobbySceneController::registerHeroIconPool(icon, 95));
    EXPECT_FALSE(LobbySceneController::registerHeroIconPool(icon, 95)) << "a later lobby start registers nothing";
    auto* pool = PoolHelper::pool(PoolHelper::PoolType::UI);
    int first = pool->instanceCount("HeroIconNode");
    // The first batch is made within the call itself, so the pool is neither empty nor full right
    // after it.
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 95) << "spread over frames";
    step(2);
    // Three of the four batches are done after two frames. Batches of 20 would reach only 80 in
    // four frames, so each has to be larger, about 24, for the fourth to complete 95.
    EXPECT_LT(pool->instanceCount("HeroIconNode"), 95);
    step(1);
    EXPECT_EQ(pool->instanceCount("HeroIconNode"), 95) << "95 / 20 = 4 frames, the first in the registration";
    // Further frames must not go past the requested count.
    step(5);
    EXPECT_EQ(pool->instanceCount("HeroIconNode"), 95);
}

}  // namespace

namespace {

// The team heroes' models from a real bundle: the lobby loads each through a pooled team hero
// node, one hero a frame, so the hero screens find them in the pool.
TEST_F(LobbyTest, TheTeamHeroesModelsAreLoadedIntoThePoolOneAFrameWithoutTheFriend) {
    engine::AssetBundleWriter models;
    // The friend's model is put in the bundle as well. When it is missing from the pool later,
    // that is because the lobby skipped it and not because it could not be loaded.
    for (const char* key : {"hero_001", "hero_002", "hero_003", "hero_009"})
        ASSERT_TRUE(models.add(*qbtest::modelRecord(SkeletonLoader::modelKeyOf(key), 100, 200, true, 0)));
    ASSERT_EQ(qbtest::openBundle(models, tempDir(), "models.bundle"), "");
    auto hero = [](int32_t id, const char* assetKey) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = id;
        h->heroData = std::make_shared<HeroData>();
        h->heroData->asset_key = assetKey;
        return h;
    };
    using JR = UserHeroTeam::JobRoll;
    auto first = std::make_shared<UserHeroTeam>(), second = std::make_shared<UserHeroTeam>();
    // Two heroes of the player and one friend in the first team, one hero in the second. The lobby
    // has to go through both teams and leave out the friend's roll, which makes three models.
    first->teamHeroDict = {{JR::Leader, hero(1, "hero_001")}, {JR::Member_1, hero(2, "hero_002")},
                           {JR::Friend, hero(9, "hero_009")}};
    second->teamHeroDict = {{JR::Leader, hero(3, "hero_003")}};
    InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroTeamList>(UserHeroTeamList{first, second}));
    storeTutorial(LobbySceneController::TutoStep::All, "7");

    auto* l = makeLobby();
    // Set before the first frame, like the other templates. The node gets a loader for the model
    // and a panel for the stars, the two references this test wires by hand.
    l->teamHeroNodeTemplate = engine::PoolTemplate::fromFactory("TeamHeroNode", [](engine::Transform* p) {
        GameObject* go = GameObject::create("TeamHeroNode", p);
        auto* node = go->addComponent<UI_TeamHeroNode>();
        node->skeletonLoader = engine::Ref<SkeletonLoader>(GameObject::create("Loader", go->transform())->addComponent<SkeletonLoader>());
        node->starPanel = engine::Ref<gui::UIPanel>(GameObject::create("StarPanel", go->transform())->addComponent<gui::UIPanel>());
        return go;
    });
    auto* pool = PoolHelper::pool(PoolHelper::PoolType::UI);
    // Counts the models resting in the pool, in the order of the keys. A model that is still in
    // use on a node does not count, so a 1 means loaded and handed back.
    auto models_ = [pool] {
        std::vector<int> n;
        for (const char* key : {"hero_001", "hero_002", "hero_003", "hero_009"})
            n.push_back(pool->despawnedCount(SkeletonLoader::modelKeyOf(key)));
        return n;
    };
    step(1, 0.02f);
    // How many frames pass before the first model is ready is not fixed, so the test waits up to
    // 60 frames for it and counts exactly from there: one more model in each of the next two
    // frames.
    ASSERT_TRUE(stepUntil([&] { return models_()[0] == 1; }, 60, 0.02f)) << logs.dump();
    EXPECT_EQ(models_(), (std::vector<int>{1, 0, 0, 0})) << "one hero a frame";
    step(1, 0.02f);
    EXPECT_EQ(models_(), (std::vector<int>{1, 1, 0, 0}));
    step(1, 0.02f);
    EXPECT_EQ(models_(), (std::vector<int>{1, 1, 1, 0})) << "the friend's hero is not preloaded";
    // Five spare frames, so that a friend's model which merely came late would still be caught.
    step(5, 0.02f);
    EXPECT_EQ(models_(), (std::vector<int>{1, 1, 1, 0}));
    // One node for three heroes: it was returned and taken again each time, and not created anew
    // for each hero.
    EXPECT_EQ(pool->despawnedCount("TeamHeroNode"), 1) << "the node went back after each hero";
    EXPECT_EQ(pool->spawnedCount(SkeletonLoader::modelKeyOf("hero_001")), 0);
}

// A lobby scene that brings no icon template pools the hero collection's real icon.
TEST_F(LobbyTest, WithoutAnIconTemplateTheLobbyPoolsTheRealHeroIcon) {
    // Three owned heroes, so the check below expects the pool to reach at least three icons.
    auto owned = std::make_shared<UserHeroList>();
    for (int32_t id = 1; id <= 3; ++id) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = id;
        owned->push_back(h);
    }
    InfoController::GetInstance()->setInstanceInfo(owned);
    storeTutorial(LobbySceneController::TutoStep::All, "7");
    auto* l = makeLobby();
    // One frame is enough for the start to put the built template in place; filling the pool takes
    // longer and is waited for below.
    step(1, 0.02f);
    ASSERT_TRUE(l->heroIconNodeTemplate);
    EXPECT_EQ(l->heroIconNodeTemplate->name(), UI_HeroIconNode::kTemplateName);
    auto* pool = PoolHelper::pool(PoolHelper::PoolType::UI);
    ASSERT_TRUE(stepUntil([&] { return pool->instanceCount(UI_HeroIconNode::kTemplateName) >= 3; }, 120, 0.02f)) << logs.dump();
    // Takes an icon out of the pool to look at its parts, since the count alone would also accept
    // empty objects under the right name.
    engine::Transform* icon = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, l->heroIconNodeTemplate);
    ASSERT_NE(icon, nullptr);
    auto* node = icon->gameObject()->getComponent<UI_HeroIconNode>();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->iconSprite && node->uiShowDetail) << "the built template, not a bare object";
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, icon);
}

}  // namespace
