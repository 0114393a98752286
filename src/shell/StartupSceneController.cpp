/*
 * Boots the start-up scene and decides which stored content is out of date before the first screen
 * opens. Waking configures frame rate, quality, helpers and the social SDK; starting runs a
 * coroutine that touches the managers, loads the stored versions and lists, and sends a load
 * balancer request. That reply triggers a user-info request, whose versions are compared with the
 * stored ones. Stale kinds get their version key blanked, which StartupLayer later reads as a
 * request for that list. Two flags hold the coroutine back until both replies are handled, and
 * only then is StartupLayer added. The same object also handles the quit confirmation.
 */
#include "shell/StartupSceneController.h"

#include "shell/LobbySceneController.h"

#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/DownloadController.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionBase.h"
#include "net/ActionGetLoadBalancerInfo.h"
#include "net/ActionGetUserInfo.h"
#include "net/InfoController.h"
#include "net/NetworkGManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIRoot.h"
#include "platform/services/SocialLogin.h"
#include "platform/tween/Tweens.h"
#include "shell/AppDelegateGManager.h"
#include "shell/DownloadPopupController.h"
#include "shell/MainMenuLayer.h"
#include "shell/NotificationGManager.h"
#include "shell/StartupLayer.h"
#include "shell/TipsPopupController.h"
#include "shell/WebviewPopupController.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"
#include "ui/UIEventGManager.h"

namespace {
constexpr auto kSceneUserFile = UserDefaultGManager::FileType::UserDefault;
constexpr auto kGlobal = UserDefaultGManager::FileType::GlobalDefault;

void saveUser(const std::string& value, const std::string& key) { UserDefaultGManager::GetInstance()->Save(value, key, kSceneUserFile); }
}  // namespace

// Returns a reference to one shared function object, so an assignment through it changes what
// quitting does everywhere. The first call installs the default and registers a reset hook that
// puts the default back; the hooked flag keeps that from happening twice.
std::function<void()>& StartupSceneController::quitApplication() {
    static std::function<void()> quit;
    static bool hooked = false;
    auto defaultQuit = [] {
        engine::Log::log("Application quit");
        engine::Application::notifyQuit();
    };
    if (!hooked) {
        hooked = true;
        quit = defaultQuit;
        engine::Engine::addResetHook([defaultQuit] { quitApplication() = defaultQuit; });
    }
    return quit;
}

void StartupSceneController::awake() {
    engine::Application::setTargetFrameRate(QB_Setting::TARGET_FRAMERATE);
    auto* settings = UserDefaultGManager::GetInstance();
    int quality = settings->Load<int>("qualityLevel", kGlobal, -1, true);
    // The load default of -1 marks a device with no saved level. Level 1 is then stored and
    // applied, so the next start finds 1 and skips this branch.
    if (quality == -1) {
        settings->Save(1, "qualityLevel", kGlobal);
        quality = 1;
    }
    engine::Application::setQualityLevel(quality);

    NotificationGManager::GetInstance()->initNotificationGM();
    LocalizationHelper::initLocalization();
    DownloadController::setupStaticParams();
    SerializationGManager::setupStaticParams();
    AppDelegateGManager::GetInstance()->init();
    if (auto* sound = SoundGManager::GetInstance()) sound->init();

    DebugHelper::Log("persistentDataPath:" + engine::Device::persistentDataPath());
    DebugHelper::Log("temporaryCachePath:" + engine::Device::temporaryCachePath());
    tween::Tweens::setDefaultEase(tween::Ease::Linear);

    auto& sdk = services::SocialLogin::get();
    // An SDK that is already initialised, as when the scene is entered again in the same process,
    // is only activated, and the controller stays enabled.
    if (sdk.isInitialized()) {
        sdk.activateApp();
        return;
    }
    // The component stays disabled until the SDK reports back through SetInit, the only place here
    // that enables it again. The callback holds a Ref because the controller may be gone when it
    // arrives. The second callback sets the time scale to 0 while the game is hidden and back to 1
    // when it is shown.
    setEnabled(false);
    engine::Ref<StartupSceneController> self(this);
    sdk.init([self] {
        if (auto* c = self.get()) c->SetInit();
    },
             [](bool isGameShown) { engine::Time::setTimeScale(isGameShown ? 1.0f : 0.0f); });
}

void StartupSceneController::SetInit() {
    setEnabled(true);
    if (services::SocialLogin::get().isLoggedIn()) DebugHelper::Log("Already logged in");
}

void StartupSceneController::start() {
    // These are static switches that keep their value across scene loads, so they are set again
    // each time the scene starts.
    PopupQueueController::ENABLE_POPUP = true;
    PopupGManager::ENABLE_POPUP = true;
    LobbySceneController::shownPromotionOnAppStart = false;
    Loading::Show(false, true, true);
    startRoutine("loadScene", loadSceneRoutine(engine::Ref<StartupSceneController>(this)));
}

engine::Routine StartupSceneController::loadSceneRoutine(engine::Ref<StartupSceneController> self) {
    co_await engine::WaitForSeconds(1.0f);
    // The managers are touched before the settings are read and any request is sent. The
    // controller is looked up only afterwards, since it may have been destroyed during the waits.
    co_await preloadAllSingleton();
    auto* c = self.get();
    if (!c) co_return;
    auto* settings = UserDefaultGManager::GetInstance();
    // Keeps the stored versions and lists in fields until the server's versions arrive.
    // decideStaleContent compares against these copies and writes the still valid lists back from
    // them.
    c->dataVer = settings->Load<std::string>("data_ver", kSceneUserFile, "", true);
    c->textVer = settings->Load<std::string>("text_ver", kSceneUserFile, "", true);
    c->assetVer = settings->Load<std::string>("asset_ver", kSceneUserFile, "", true);
    c->soundVer = settings->Load<std::string>("sound_ver", kSceneUserFile, "", true);
    c->data_db_hash_list = settings->Load<std::string>("data_db_hash_list", kSceneUserFile, "", true);
    c->text_zip_hash_list = settings->Load<std::string>("text_zip_hash_list", kSceneUserFile, "", true);
    c->asset_bundle_hash_list = settings->Load<std::string>("asset_bundle_hash_list", kSceneUserFile, "", true);

    auto lb = std::make_shared<ActionGetLoadBalancerInfo>();
    lb->reloadGameIfActionFail = true;
    lb->setParams(true);
    lb->setCallback(self);
    lb->send();
    c->_isLoadBalancerInfoDone = false;
    c->_isGetUserInfoDone = false;

    auto bothDone = engine::WaitUntil([self] {
        auto* s = self.get();
        // A destroyed controller also ends the wait. Without the null test the condition would
        // either dereference null or never become true.
        return !s || (s->_isLoadBalancerInfoDone && s->_isGetUserInfoDone);
    });
    co_await bothDone;
    c = self.get();
    if (!c) co_return;
    auto* layers = LayerController::GetInstance();
    // The layer controller is initialised before its first layer is added. The info object carries
    // this controller to StartupLayer, which puts newly received lists into its fields.
    layers->init();
    auto info = std::make_shared<StartupLayer::StartupLayerInfo>();
    info->startupSceneController = self;
    layers->addLayer(c->startupLayer, info, false);
}

// Touches the managers with eight frame waits in between, so any set-up work done on first access
// is spread out and does not stall a single frame.
engine::Routine StartupSceneController::preloadAllSingleton() {
    QuorvelBrevint::AssetBundleManager::GetInstance();
    co_await engine::NextFrame{};
    DatabaseGManager::GetInstance();
    NetworkGManager::GetInstance();
    co_await engine::NextFrame{};
    SerializationGManager::GetInstance();
    co_await engine::NextFrame{};
    QuorvelBrevint::UIAtlasManager::GetInstance();
    co_await engine::NextFrame{};
    UserDefaultGManager::GetInstance();
    co_await engine::NextFrame{};
    UIEventGManager::GetInstance();
    InfoController::GetInstance();
    co_await engine::NextFrame{};
    LayerController::GetInstance();
    co_await engine::NextFrame{};
    BackGroundGManager::GetInstance();
    co_await engine::NextFrame{};
    DebugHelper::Log("preloadAllSingleton: done at frame " + std::to_string(engine::Time::frameCount()));
}

void StartupSceneController::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    switch (action.actionName()) {
        // The user-info request is sent from here, so it goes out only after the load balancer has
        // answered. The two requests run strictly one after the other.
        case ActionName::ACTION_GET_LOAD_BALANCER_INFO: {
            _isLoadBalancerInfoDone = true;
            auto userInfo = std::make_shared<ActionGetUserInfo>();
            // A user-info request that finally fails reloads the scene like the load
            // balancer's; otherwise the routine would wait behind the overlay for ever.
            userInfo->reloadGameIfActionFail = true;
            userInfo->setParams();
            userInfo->setCallback(engine::Ref<StartupSceneController>(this));
            userInfo->send();
            break;
        }
        case ActionName::ACTION_GET_USER_INFO: {
            auto* info = dynamic_cast<ActionGetUserInfo*>(&action);
            // This test only decides whether to log the warning; the comparison below runs either
            // way. Empty server versions make every kind stale, because an empty stored version is
            // stale by itself and a filled one differs from an empty string.
            bool hasVersions = info && info->response().is_object() && info->response().contains("ver") &&
                               info->response()["ver"].is_object();
            if (!hasVersions)
                engine::Log::warning("StartupSceneController: the user-info reply has no version block; every content kind counts as stale");
            decideStaleContent(action.data_version, action.text_version, action.asset_version, action.sound_version);
            // Set after the decision because it releases loadSceneRoutine, and StartupLayer then
            // reads the version keys that decideStaleContent has just written.
            _isGetUserInfoDone = true;
            break;
        }
        default:
            break;
    }
}

// Content is current only if a version is stored, its list is not empty and both versions are
// equal. Stored "5" with a filled list is current against server "5" but stale against "6", and
// also against "4", since any difference counts. A null storedList means the kind has no list to
// check.
bool StartupSceneController::isStale(const std::string& storedVersion, const std::string* storedList,
                                     const std::string& serverVersion) {
    return storedVersion.empty() || (storedList && storedList->empty()) || serverVersion != storedVersion;
}

// Handles each kind independently. A stale kind has only its version key blanked, which makes
// buildStartupRequestBlocks ask for its list; a current kind has its list written back unchanged
// from memory. If only the text version differs, text_ver is cleared while the data list is saved
// again.
void StartupSceneController::decideStaleContent(const std::string& serverData, const std::string& serverText,
                                                const std::string& serverAsset, const std::string& serverSound) {
    DebugHelper::Log(StringFormat::format("Client Version: Data => {0}, Text => {1}, Asset => {2}, Sound => {3}", dataVer,
                                          textVer, assetVer, soundVer));
    DebugHelper::Log(StringFormat::format("Server Version: Data => {0}, Text => {1}, Asset => {2}, Sound => {3}", serverData,
                                          serverText, serverAsset, serverSound));
    if (isStale(dataVer, &data_db_hash_list, serverData)) {
        saveUser("", "data_ver");
        DebugHelper::Log("reset data version");
    } else {
        saveUser(data_db_hash_list, "data_db_hash_list");
        DebugHelper::Log("restore db list");
    }
    if (isStale(textVer, &text_zip_hash_list, serverText)) {
        saveUser("", "text_ver");
        DebugHelper::Log("reset text version");
    } else {
        saveUser(text_zip_hash_list, "text_zip_hash_list");
        DebugHelper::Log("restore text list");
    }
    if (isStale(assetVer, &asset_bundle_hash_list, serverAsset)) {
        saveUser("", "asset_ver");
        DebugHelper::Log("reset asset version");
    } else {
        saveUser(asset_bundle_hash_list, "asset_bundle_hash_list");
        DebugHelper::Log("restore asset bundle list");
    }
    // Sounds have no list of their own, hence the null argument: only the version is compared.
    // When current, they write back the bundle list they share with assets.
    if (isStale(soundVer, nullptr, serverSound)) {
        saveUser("", "sound_ver");
        DebugHelper::Log("reset sound version");
    } else {
        saveUser(asset_bundle_hash_list, "asset_bundle_hash_list");
        DebugHelper::Log("restore asset bundle sound list");
    }
}

// Offers to quit on Escape only when no popup is open, whether queued or direct, and the main menu
// is the current layer. The popup tests come first so that the confirmation does not open on top
// of another dialog. With no current layer, the cast of a null pointer yields null and the key is
// ignored.
void StartupSceneController::update() {
    if (!engine::Input::getKeyDown(engine::KeyCode::Escape)) return;
    auto* queue = PopupQueueController::GetInstance();
    if (queue && queue->getCurrentPopup()) return;
    if (PopupGManager::getLatestPopup()) return;
    auto* layers = LayerController::GetInstance();
    Layer* current = layers ? layers->getCurrentLayer() : nullptr;
    if (!dynamic_cast<MainMenuLayer*>(current)) return;
    showQuitPopup();
}

void StartupSceneController::showQuitPopup() {
    // The popup is built once and reused on later presses. If its template is missing, the slot
    // stays empty and the next press tries again.
    if (!_quitPopupController) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            engine::Log::error("StartupSceneController: no \"GeneralPopup\" template; no quit confirmation");
            return;
        }
        popup->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        popup->popupCallBack = PopupCallBackRef(this);
        popup->setTitle(gui::Localization::get("[[popup_title]]"));
        popup->setDescription(gui::Localization::get("[[popup_quit]]"));
        _quitPopupController = engine::Ref<GeneralPopupController>(popup);
    }
    PopupGManager::ShowPopUp(_quitPopupController.get(), true);
}

void StartupSceneController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // Only the right button of this controller's own popup quits; other buttons do nothing here.
    // The null test keeps a null argument from matching an empty slot.
    if (popupController && popupController == _quitPopupController.get() && popupButton == PopupButton::RIGHT) {
        // The function can be replaced through the reference, and calling an empty std::function
        // throws, so it is tested first.
        if (auto& quit = quitApplication()) quit();
    }
}

void StartupSceneController::loadScene(const std::string& sceneName, bool opaqueBG) {
    Loading::LoadScene(sceneName, opaqueBG, true, true, nullptr);
}

void StartupSceneController::buildUIRoot() {
    auto* uiRoot = engine::GameObject::create("UI Root");
    uiRoot->addComponent<gui::UIRoot>();
    auto* cameraGo = engine::GameObject::create("UI Camera", uiRoot->transform());
    auto* camera = cameraGo->addComponent<engine::Camera>();
    // The mask holds one bit per layer, so this camera draws the UI layer alone. A layer index of
    // 5, for instance, gives 1u << 5 = 32. The index must lie between 0 and 31 for the shift to be
    // defined.
    camera->cullingMask = 1u << engine::Layers::nameToLayer("UI");
}

StartupSceneController* StartupSceneController::buildSceneObjects() {
    buildUIRoot();
    auto* go = engine::GameObject::create("StartupSceneController");
    auto* controller = go->addComponent<StartupSceneController>();
    // The templates are nested: the start-up layer's template carries the main menu's, which it
    // opens when it is done. Assigning after addComponent is early enough because loadSceneRoutine
    // uses startupLayer only after its waits.
    controller->startupLayer = StartupLayer::buildTemplate(MainMenuLayer::buildTemplate());
    return controller;
}

void StartupSceneController::registerScene() {
    DownloadPopupController::registerTemplates();
    // Popups every later scene opens (the tutorial's first battle comes before the lobby).
    TipsPopupController::registerTemplate();
    WebviewPopupController::registerTemplate();
    // Ties the scene name to its builder, so the objects are created in code by buildSceneObjects.
    // The returned controller is not needed here.
    engine::SceneManager::registerScene("StartupScene", [](const engine::Scene&) { buildSceneObjects(); });
}
