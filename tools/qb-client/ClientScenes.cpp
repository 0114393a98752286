#include "ClientScenes.h"

#include "BattleDemoScene.h"
#include "BoardDemoScene.h"
#include "battle/BattleScene.h"
#include "LobbyScene.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "shell/DownloadSceneController.h"
#include "shell/MainMenuLayer.h"
#include "shell/StartupSceneController.h"
#include "tutorial/Tuto_Templates.h"
#include "tutorial/battle/Tuto_GameScene.h"
#include "tutorial/onboarding/Tuto_MapSceneController.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"

namespace qbclient {

namespace {
bool done = false;
int code = 0;
bool stopAtTitleMenu = true;

// The boot scene: shows the engine core working (a routine across frames and game time).
class BootController : public engine::Behaviour {
public:
    void start() override { startRoutine("boot", run()); }

private:
    engine::Routine run() {
        engine::Log::log("Boot: engine started, frame " + std::to_string(engine::Time::frameCount()));
        co_await engine::WaitForSeconds(0.5f);
        engine::Log::log("Boot: half a second of game time passed at frame " +
                         std::to_string(engine::Time::frameCount()));
        co_await engine::NextFrame();
        engine::Log::log("Boot: done");
        finish(0);
    }
};
// The tutorial's scenes: the district map with its three onboarding screens and its story
// character (the served model), and the scripted battle, both with the real presenters.
void registerTutorialScenes() {
    if (!engine::SceneManager::hasScene(Tuto_MapSceneController::SceneName))
        Tuto_MapSceneController::registerScene(MapScene::HudKind::Real);
    if (!engine::SceneManager::hasScene(Tuto_GameScene::SceneName))
        Tuto_GameScene::registerScene(BattleScene::PresenterKind::Real);
}
}  // namespace

void registerScenes() {
    engine::SceneManager::registerScene("BootScene", [](const engine::Scene&) {
        auto* go = engine::GameObject::create("Boot");
        go->addComponent<BootController>();
    });
    registerBoardDemoScene();
    registerBattleDemoScene();
    registerLobbyScene();

    // The start-up chain. Without a game server there is nothing to start against: the
    // run ends at once, cleanly. The title menu is where the chain ends for now.
    StartupSceneController::registerScene();
    DownloadSceneController::registerScene();
    engine::SceneManager::registerScene("StartupScene", [](const engine::Scene&) {
        if (!engine::Settings::find("APP_SERVER_URL")) {
            engine::Log::log("StartupScene: no game server configured (set APP_SERVER_URL); stopping");
            finish(0);
            return;
        }
        StartupSceneController::buildSceneObjects();
    });
    MainMenuLayer::onTitleMenuShown() = [](MainMenuLayer*) {
        if (!stopAtTitleMenu) return;
        engine::Log::log("StartupScene: the title menu is reached; stopping");
        finish(0);
    };
    StartupSceneController::quitApplication() = [] {
        engine::Log::log("StartupScene: quit");
        finish(0);
    };
    registerTutorialScenes();
    // The battle, with the real presenters; it starts from the run state the mission
    // detail screen stored.
    if (!engine::SceneManager::hasScene("GameScene"))
        engine::SceneManager::registerScene("GameScene", [](const engine::Scene&) {
            BattleScene::build(BattleScene::PresenterKind::Real);
        });
    Tuto_Templates::registerFactories();
    // The guided tour's finger and panels, for the lobby's tour to take by name.
    Tuto_Part2Controller::registerTemplates();
}

std::string defaultScene() { return "StartupScene"; }

std::vector<std::string> sceneNames() { return {"StartupScene", "DownloadScene", "BootScene", "BoardDemo", "BattleDemo", "LobbyScene", "Tuto_MapScene", "Tuto_GameScene"}; }

void setStopAtTitleMenu(bool stop) { stopAtTitleMenu = stop; }

bool finished() { return done; }
int exitCode() { return code; }
void finish(int c) {
    done = true;
    code = c;
}

}  // namespace qbclient
