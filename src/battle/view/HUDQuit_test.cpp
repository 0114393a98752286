// Quitting a battle from the pause menu against the loopback game server: the confirm
// popup, the exact game-end fields, and the way out to the download scene; a refused
// request changes nothing.
#include <gtest/gtest.h>

#include <memory>

#include "GameServer.h"
#include "HUDTestKit.h"
#include "battle/GameController.h"
#include "battle/IGameStatePause.h"
#include "battle/view/HUD.h"
#include "battle/view/PausePopupController.h"
#include "board/ZoneController.h"
#include "net/LoopbackFixture_test.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIRoot.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace {

using namespace hudkit;
using qbtest::GameServer;

// The count outlives the zone view: the scene load the quit ends in destroys the view.
class RecordingZone : public ZoneController {
public:
    std::shared_ptr<int> destroyed = std::make_shared<int>(0);
    void destroyAllGrids() override { ++*destroyed; }
};

// A run in the battle scene opens its pause menu only if the current state can be paused, so the
// fixture needs a state with IGameStatePause. Nothing here looks at the pause calls.
class PausableState : public GameState, public IGameStatePause {
public:
    void enterState(GameController&) override {}
    void leaveState(GameController&) override {}
    void togglePause(bool) override {}
};

class HudQuitTest : public nettest::LoopbackTest<> {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        PopupGManager::GetInstance();
        // The empty builder gives the quit a scene to land in, and the tests tell success from
        // refusal by its name.
        engine::SceneManager::registerScene("DownloadScene", [](const engine::Scene&) {});
        gui::Localization::set("English", {{"[[popup_title]]", "Notice"}, {"[[popup_quit_game_confirm]]", "Quit?"}});
        gui::Localization::setLanguage("English");
        game = GameObject::create("GameController")->addComponent<GameController>();
        zone = GameObject::create("ZoneController")->addComponent<RecordingZone>();
        // Keep this copy before any quit: after the scene load the raw zone pointer dangles, but
        // the shared count can still be read.
        zoneDestroyed = zone->destroyed;
        auto leader = hero(Hero_Pos::Leader, Element::Type::Fire, 2);
        data = runState({leader});
        data->usedAutoMode = true;
        data->currentDistrictId = 4;
        data->statistics->chest_open = 2;
        game->inGameData = data;
        game->gameState = std::make_shared<PausableState>();
        // Must come before setupUI, which reads the tutorial progress to decide which toggles and
        // buttons show.
        setTutorial(Tuto_Data::AllTutorSteps);
        hud = buildHud<HUD>();
        hud->setupUI(data, nullptr, nullptr);
        // Must follow setupUI, because set-up reports the speed toggle's start state and that sets
        // the speed itself. Starting from 2 tells a quit that restores normal speed (1) from a
        // refused one (still 2).
        game->setInGameSpeed(2.0f);
        step(2);
    }

    // Menu, quit, confirm.
    void quit() {
        // A failed ASSERT returns from this helper alone, so the calling test carries on to its
        // own checks.
        hud->onMenuBtnClick();
        ASSERT_TRUE(pump([&] { return hud->pausePopup() && hud->pausePopup()->isShown(); }));
        // The sides differ between the two popups: LEFT on the pause menu asks to quit, while
        // RIGHT on the confirm popup agrees to it.
        hud->onPopupBtnClick(hud->pausePopup(), PopupButton::LEFT);
        // Checked without stepping a frame, so the confirm popup has to exist as soon as the click
        // handler returns.
        ASSERT_NE(hud->confirmQuitPopup(), nullptr);
        EXPECT_EQ(hud->confirmQuitPopup()->title(), "Notice");
        EXPECT_EQ(hud->confirmQuitPopup()->description(), "Quit?");
        EXPECT_EQ(hud->confirmQuitPopup()->popupName, PopupName::POPUP_GENERAL_CONFIRM);
        hud->onPopupBtnClick(hud->confirmQuitPopup(), PopupButton::RIGHT);
    }

    GameController* game = nullptr;
    RecordingZone* zone = nullptr;
    std::shared_ptr<int> zoneDestroyed;
    std::shared_ptr<InGameData> data;
    HUD* hud = nullptr;
};

TEST_F(HudQuitTest, QuitSendsTheAbandonFieldsAndEndsInTheDownloadSceneAtNormalSpeed) {
    // The reply is queued before the quit so that it is waiting when the request arrives.
    server->reply("g/e", GameServer::ok(GameServer::success(
                             Value{{"reward", Value::object()}, {"turn_limit_reward", 0}, {"completed_achievement_count", 0}})));
    quit();
    ASSERT_TRUE(pump([] { return engine::SceneManager::activeScene().name == "DownloadScene"; })) << logs.dump();
    auto reqs = server->requests();
    // Exactly one request may go out, and the check also guards the index below.
    ASSERT_EQ(reqs.size(), 1u);
    const auto& r = reqs[0];
    EXPECT_TRUE(r.accepted) << r.rejectReason;
    EXPECT_EQ(r.route, "g/e");
    // 900 and 31 are the userGameId and map_id that runState gives the run.
    EXPECT_EQ(r.field("g"), "900");
    EXPECT_EQ(r.field("m"), "31");
    EXPECT_EQ(r.field("p"), "[]");
    EXPECT_EQ(r.field("w"), "0");
    EXPECT_EQ(r.field("l"), "0");
    EXPECT_EQ(r.field("u"), "1");
    EXPECT_EQ(r.field("o"), "[]");
    // Both sides are parsed, so values are compared and not the formatting of the text.
    EXPECT_EQ(Value::parse(r.field("s")), Value::parse(data->statistics->ToJson()));
    // These two must be absent altogether; sending them empty would fail as well.
    EXPECT_FALSE(r.hasField("r"));
    EXPECT_FALSE(r.hasField("i"));
    EXPECT_EQ(*zoneDestroyed, 1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    ASSERT_FALSE(Loading::sceneLoads().empty());
    EXPECT_EQ(Loading::sceneLoads().back().sceneName, "DownloadScene");
    EXPECT_TRUE(Loading::sceneLoads().back().opaque);
    bool tracked = false;
    // Other events may have been sent too, so the whole list is searched. The label joins map 31
    // with district 4 from SetUp.
    for (const auto& e : GoogleAnalyticsGManager::sentEvents())
        if (e.action == "Stage Exist" && e.label == "(Map Id: 31) | (Dis Id: 4)" && e.category == "Stage") tracked = true;
    EXPECT_TRUE(tracked);
}

TEST_F(HudQuitTest, AnyOtherConfirmAnswerReturnsToThePauseMenu) {
    hud->onMenuBtnClick();
    ASSERT_TRUE(pump([&] { return hud->pausePopup() && hud->pausePopup()->isShown(); }));
    hud->onPopupBtnClick(hud->pausePopup(), PopupButton::LEFT);
    ASSERT_TRUE(pump([&] { return hud->confirmQuitPopup()->isShown(); }));
    hud->onPopupBtnClick(hud->confirmQuitPopup(), PopupButton::LEFT);
    // 30 steps of 0.05 give the popups 1.5 s to change over.
    step(30, 0.05f);
    EXPECT_TRUE(hud->pausePopup()->isShown());
    EXPECT_EQ(server->requests().size(), 0u);
}

TEST_F(HudQuitTest, ARefusedGameEndChangesNothing) {
    // The transport succeeds and the refusal sits inside the answer, so the HUD must look at the
    // result and not just at the delivery.
    server->reply("g/e", GameServer::ok(GameServer::failure("E9", "no such game")));
    quit();
    // The request base reports the refusal with its error popup.
    ASSERT_TRUE(pump([&] {
        // The server counts the request before the client has handled the answer, so the wait also
        // needs the error popup on screen.
        auto* error = PopupGManager::FindPopup<GeneralPopupController>();
        return server->requestCount("g/e") >= 1 && error && error->isShown();
    })) << logs.dump();
    // Another 2 s, so that a scene load started late would show up in the checks below.
    step(40, 0.05f);
    EXPECT_NE(engine::SceneManager::activeScene().name, "DownloadScene");
    for (const auto& load : Loading::sceneLoads()) EXPECT_NE(load.sceneName, "DownloadScene");
    EXPECT_EQ(*zoneDestroyed, 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);
}

}  // namespace
