#pragma once
// The start-up scene's controller ("StartupScene"): the first scene of the application
// and the one it loads again whenever it restarts itself. It prepares the process-wide
// managers, asks the server which address to use and who the player is, decides for each
// kind of downloadable content whether the copy on the device is stale, and opens the
// start-up screen, which runs the content check and the download and hands over to the
// title menu.
//
// Life: created (settings, managers, default ease; disabled while the social-login SDK
// initialises on the first run), started (loading overlay, start-up routine: 1 s, the
// managers over eight frames, load balancer, user info, the stale-content decision, the
// start-up screen). From then on it only answers the back key on the title menu.
#include <functional>
#include <memory>
#include <string>

#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"

class ActionBase;
class GeneralPopupController;

class StartupSceneController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    // The start-up screen's template, set by the scene.
    std::shared_ptr<engine::PoolTemplate> startupLayer;

    // Stored by the last completed download (per-user settings); empty when absent.
    std::string dataVer, textVer, assetVer, soundVer;
    std::string data_db_hash_list, text_zip_hash_list, asset_bundle_hash_list;

    engine::Ref<GeneralPopupController> _quitPopupController;
    bool _isLoadBalancerInfoDone = false;
    bool _isGetUserInfoDone = false;

    // Loads a scene behind the loading overlay (fades on, no completion action).
    void loadScene(const std::string& sceneName, bool opaqueBG);
    void showQuitPopup();
    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    // The social-login SDK's initialisation-complete callback.
    void SetInit();

    // The stale-content decision over the versions read at start-up and the server's
    // versions (the user-info reply's version block). Every write goes to the per-user
    // settings file; the fields keep what was read.
    void decideStaleContent(const std::string& serverData, const std::string& serverText, const std::string& serverAsset,
                            const std::string& serverSound);
    // A kind is stale when its stored version is empty, its stored list is empty (kinds
    // with a list), or the server's version differs (exact text). The tutorial relies on
    // this rule for "asset_ver".
    static bool isStale(const std::string& storedVersion, const std::string* storedList, const std::string& serverVersion);

    // How the application quits (the quit confirmation's RIGHT). Default: logs and raises
    // the application's quit notice. An engine reset puts the default back.
    static std::function<void()>& quitApplication();

    // The scene "StartupScene" with its screen templates, registered with the engine.
    static void registerScene();
    // Builds the scene's objects (a UI root with its camera and this controller); the
    // scene builder and tests use it.
    static StartupSceneController* buildSceneObjects();
    // A UI root with a camera that renders the "UI" layer.
    static void buildUIRoot();

    void awake() override;
    void start() override;
    void update() override;

private:
    static engine::Routine loadSceneRoutine(engine::Ref<StartupSceneController> self);
    static engine::Routine preloadAllSingleton();
};
