/*
 * Runs the title menu, from the press of start or an account button to the load of the lobby,
 * tutorial or battle scene. A start checks the cached file lists on a worker, then branches on the
 * saved access token and on whether a saved battle is still open. Requests answer through
 * actionSuccess and actionFail, and a reply with file lists goes on through the download popup to
 * WaitDownloadComplete. Popups are created once into slots, and onPopupBtnClick decides what an
 * answer means by comparing the popup with those slots. The routines are static and hold only a
 * weak-style Ref, so they fetch the screen again after each wait and stop if it is gone.
 */
#include "shell/MainMenuLayer.h"

#include <map>
#include <optional>
#include <utility>

#include "battle/InGameData.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionCreateUser.h"
#include "net/ActionGameEnd.h"
#include "net/ActionGetInfo.h"
#include "net/ActionLogin.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserGameStatus.h"
#include "platform/engine/Assets.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Resources.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/rx/Observables.h"
#include "platform/services/SocialLogin.h"
#include "platform/tween/ValueTween.h"
#include "shell/AccountLoginPopupController.h"
#include "shell/BindAccountPopupController.h"
#include "shell/ChooseLoginPopupController.h"
#include "shell/CreateAccountPopupController.h"
#include "shell/CreditPagePopupController.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/PopupTemplateParts.h"
#include "shell/TrackingHelper.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/TutorialProgress.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"

#include "shell/DownloadPopupController.h"
#include "shell/StartupSceneController.h"
#include "ui/WidgetSet.h"

namespace {

constexpr auto kUser = UserDefaultGManager::FileType::UserDefault;
constexpr auto kDevice = ActionAddTrack::TrackType::Device;
// The engine knows one Enter key; it stands for the keypad's.
constexpr engine::KeyCode kKeypadEnter = engine::KeyCode::Return;

// ---- the run state: every read and write of the saved battle goes through here ----
namespace runstate {

// These accessors keep the rest of the screen unaware of how the saved battle lays out its fields,
// so a change of that layout is followed here alone.
int32_t userGameId(const InGameData& run) { return run.userGameId; }
// A run without a map reads as map 0 instead of dereferencing a null pointer.
int32_t mapId(const InGameData& run) { return run.map ? run.map->map_id : 0; }
int32_t currentDistrictId(const InGameData& run) { return run.currentDistrictId; }
bool usedAutoMode(const InGameData& run) { return run.usedAutoMode; }
std::shared_ptr<GamePlayStatistics> statistics(const InGameData& run) { return run.statistics; }
// Switches auto play off in the run held in memory; the saved copy changes only when onContinue
// serializes the run again.
void clearPlayModes(InGameData& run) { run.autoMode = false; }

}  // namespace runstate

// A missing entry reads as an empty string, and that emptiness is the test used throughout this
// screen for "no account on this device yet".
std::string accessToken() { return UserDefaultGManager::GetInstance()->Load<std::string>("access_token", kUser, ""); }

// Forwards a popup answer to the title menu while it lives (a request's error popup holds
// its callback by shared pointer).
class MenuPopupAnswer : public IPopupCallBack {
public:
    // Holds a Ref and not a bare pointer, because the popup that owns this object may answer after
    // the menu has been destroyed; the answer is then dropped.
    explicit MenuPopupAnswer(engine::Ref<MainMenuLayer> menu) : menu_(std::move(menu)) {}
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        if (auto* m = menu_.get()) m->onPopupBtnClick(popup, button);
    }

private:
    engine::Ref<MainMenuLayer> menu_;
};

// The same forwarding for the download popup's results: the popup shares ownership of this object,
// while the menu itself is only referenced and may go first.
class MenuDownloadCallBack : public DownloadControllerCallBack {
public:
    explicit MenuDownloadCallBack(engine::Ref<MainMenuLayer> menu) : menu_(std::move(menu)) {}
    void downloadSuccess() override {
        if (auto* m = menu_.get()) m->downloadSuccess();
    }
    void downloadFail() override {
        if (auto* m = menu_.get()) m->downloadFail();
    }

private:
    engine::Ref<MainMenuLayer> menu_;
};

// One kind of the file check.
struct FileKind {
    const char* label;        // as the log lines name it
    DownloadController::FileType type;
    const char* emptyText;    // the list text is empty
    const char* emptyMap;     // the list has no entry to check
    const char* failText;     // files are missing
};

// The order must match the array of list texts in CheckAllFilesExisted, which pairs the two by
// index. Swapping two rows would check one kind's hashes as files of another kind.
const FileKind kKinds[3] = {
    {"static DB", DownloadController::FileType::DBFile, "Empty static DB", "Empty list in static DB data",
     "Fail in static DB"},
    {"zip files", DownloadController::FileType::ZIP, "Empty zip files", "Empty list in zip files data", "Fail in zip files"},
    {"asset bundle", DownloadController::FileType::Asset_Bundle, "Empty asset bundle files",
     "Empty list in asset bundle data", "Fail in asset bundle"},
};

// The hash -> size map of one list text; none when the text is no list of entries with a
// text "hash" and a whole "size" (logged, naming the kind).
std::optional<std::map<std::string, int64_t>> readList(const std::string& text, const FileKind& kind) {
    // Parsing is asked not to throw, so broken text comes back as a discarded value and is caught
    // by the test below together with a root that is no object or has no "list" array.
    Value root = Value::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("list") || !root["list"].is_array()) {
        DebugHelper::LogError(std::string("CheckAllFilesExisted => Invalid ") + kind.label + " list");
        return std::nullopt;
    }
    std::map<std::string, int64_t> map;
    for (const auto& e : root["list"]) {
        // An entry that is no object gets end iterators here, and the test below looks at
        // is_object first, so those iterators are never dereferenced.
        auto hash = e.is_object() ? e.find("hash") : e.end();
        auto size = e.is_object() ? e.find("size") : e.end();
        if (!e.is_object() || hash == e.end() || !hash->is_string() || size == e.end() || !size->is_number_integer()) {
            DebugHelper::LogError(std::string("CheckAllFilesExisted => Invalid entry in ") + kind.label + " list");
            return std::nullopt;
        }
        // Asset bundles whose bid contains "portrait" are left out of the map, so a missing
        // portrait bundle does not stop the game from starting. The hash and size are tested
        // before this, so a malformed portrait entry still rejects the whole list.
        if (kind.type == DownloadController::FileType::Asset_Bundle) {
            auto bid = e.find("bid");
            std::string bidText = bid == e.end() || bid->is_null() ? "" : ObjectExtensions::ToString(*bid);
            if (bidText.find("portrait") != std::string::npos) continue;
        }
        // The first entry of a hash counts (the text archives list some hashes twice).
        map.emplace(hash->get<std::string>(), size->get<int64_t>());
    }
    return map;
}

}  // namespace

// ------------------------------------------------------------------ screen life

std::function<void(MainMenuLayer*)>& MainMenuLayer::onTitleMenuShown() {
    // One hook serves all instances. The flag makes sure the reset handler is registered only once
    // however often this is called, and the handler clears the hook so that it does not carry over
    // an engine reset.
    static std::function<void(MainMenuLayer*)> hook;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Engine::addResetHook([] { onTitleMenuShown() = nullptr; });
    }
    return hook;
}

// The account popups are created by template name in accountPopup, so their templates have to be
// registered before the first one is asked for; awake takes care of that. The general and download
// popups are not registered here.
void MainMenuLayer::registerPopupTemplates() {
    BindAccountPopupController::registerTemplate();
    ChooseLoginPopupController::registerTemplate();
    AccountLoginPopupController::registerTemplate();
    CreateAccountPopupController::registerTemplate();
    CreditPagePopupController::registerTemplate();
}

void MainMenuLayer::awake() {
    Layer::awake();
    // A panel assigned beforehand wins; otherwise the layer's own panel is the one that Show
    // fades.
    if (!layerPanel) layerPanel = mPanel;
    registerPopupTemplates();
}

// Prepares the screen for a new opening. It resets the buttons and flags as well as the texts,
// since an instance may be opened more than once and would otherwise keep the hidden start button
// or the pressed state of its last use.
void MainMenuLayer::init(std::shared_ptr<LayerInfo> info) {
    layerInfo = std::dynamic_pointer_cast<MainMenuLayerInfo>(info);
    // A null info or one of another type is logged and replaced by a default one, so the code
    // below can read layerInfo without testing it again.
    if (!layerInfo) {
        DebugHelper::LogError("MainMenuLayer.init: the open info is not a MainMenuLayerInfo");
        layerInfo = std::make_shared<MainMenuLayerInfo>();
    }
    startupSceneController = layerInfo->startupSceneController;
    if (versionLabel)
        versionLabel->setText(StringFormat::format("Version: {0} {1}", QB_Setting::APP_VERSION, QB_Setting::APP_VERSION_CODE));
    WidgetSet::setActive(gameStartButton, true);
    WidgetSet::setActive(logInButton, true);
    WidgetSet::setActive(dataRestoreButton, true);
    updateAssets = false;
    isStartGameBtnClicked = false;

    // The logo is spawned only if there is a main camera, a template and no logo yet, so a second
    // init without a despawn keeps the one it has. Without a camera the menu simply opens with no
    // logo.
    if (engine::Camera* cam = engine::Camera::main(); cam && logoBackground3DTemplate && !background) {
        if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, logoBackground3DTemplate)) {
            t->setParent(cam->transform(), false);
            // Set after the parenting, because the position is meant relative to the camera.
            t->setLocalPosition(logoBackgroundPosition);
            background = engine::Ref<engine::GameObject>(t->gameObject());
        }
    }
    if (auto user = InfoController::GetInstance()->getInstanceInfo<User>(true); user && accountIdLabel)
        accountIdLabel->setText(StringFormat::format("ID: {0}", user->account_id));

    WidgetSet::setLocalizedText(noticeLabel, "[[common_copy_right]]");
    WidgetSet::setLocalizedText(logInLabel, "[[common_login_account]]");
    WidgetSet::setLocalizedText(gameStartLabel, "[[common_press_start]]");
    WidgetSet::setLocalizedText(dataRestoreLabel, "[[common_restore_data]]");

    // A live startup controller is the first source of the hash lists; the open info's copies
    // serve when the menu was opened without one. Whichever is used, RunGameStart works from these
    // cached strings, and a later info reply may overwrite them.
    if (auto* c = startupSceneController.get()) {
        cache_data_db_hash_list = c->data_db_hash_list;
        cache_text_zip_hash_list = c->text_zip_hash_list;
        cache_asset_bundle_hash_list = c->asset_bundle_hash_list;
    } else
    {
        cache_data_db_hash_list = layerInfo->data_db_hash_list;
        cache_text_zip_hash_list = layerInfo->text_zip_hash_list;
        cache_asset_bundle_hash_list = layerInfo->asset_bundle_hash_list;
    }
    TrackingHelper::checkUserPlayProgress(kDevice, QB_Setting::DNS_TitleScreen);
}

// Starts the music and fades the panel from transparent to opaque in 0.3 seconds. The show counts
// as done only when the fade completes, or at once, still inside this call, when there is no
// panel.
void MainMenuLayer::Show() {
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (background) background->setActive(true);
    // Prefers the music registered as "#bgm_1" and falls back to the clip from the resources; if
    // that cannot be loaded either, this call starts no music.
    if (SoundGManager* sound = SoundGManager::GetInstance(); sound && sound->checkIfBGMExist("#bgm_1")) {
        SoundGManager::PlayBGM("#bgm_1");
    } else if (auto clip = engine::Resources::load<engine::AudioClipAsset>("Sounds/BGM0001")) {
        SoundGManager::PlayBGM(engine::AudioClip::fromAsset(*clip));
    }
    engine::Ref<MainMenuLayer> self(this);
    engine::Ref<gui::UIPanel> panel = layerPanel;
    // May run after the screen was hidden or destroyed during the fade. The Ref covers
    // destruction, and the state test keeps a screen that is no longer showing from being reported
    // as shown; the hook still runs in that case.
    auto done = [self] {
        if (!self) return;
        if (self->layerState == LayerState::SHOWING) self->OnShowDone();
        if (auto& hook = onTitleMenuShown()) hook(self.get());
    };
    if (!panel) {
        done();
        return;
    }
    panel->setAlpha(0);
    // Both accessors test the panel, as the tween can outlive it. The getter then answers 1, the
    // end value.
    tween::to<float>([panel] { return panel ? panel->alpha() : 1.0f; },
                     [panel](const float& a) {
                         if (panel) panel->setAlpha(a);
                     },
                     1.0f, 0.3f)
        ->setId(panel.get())
        ->onComplete(done);
}

// Hides without a fade, so OnHideDone is called directly and not from a tween.
void MainMenuLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    if (background) background->setActive(false);
    OnHideDone();
}

// Gives back everything the screen spawned: the 3D logo, the account and download popups, and the
// general popups.
void MainMenuLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    if (background) {
        engine::GameObject* bg = background.get();
        // The reference is cleared before the object goes back to the pool, so the screen never
        // points at a logo that may already be in use elsewhere.
        background.reset();
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, bg);
    }
    PopupGManager::DespawnPopup(_downloadPopupController);
    PopupGManager::DespawnPopup(_chooseLoginPopupController);
    PopupGManager::DespawnPopup(_accountLoginPopupController);
    PopupGManager::DespawnPopup(_bindAccountPopupController);
    PopupGManager::DespawnPopup(_createAccountPopupController);
    // Every slot filled through messagePopup has to be in this list. A new general popup that is
    // left out would outlive the screen with its callback still aimed at it.
    for (auto* slot : {&_gameContinuePopupController, &_downloadFailPopupController, &_replaceAccountPopupController,
                       &_dataRestorePopupController, &_fillInfoPopupController, &_startGamePopupController,
                       &_reDownloadPopupController, &_notEnoughSpacePopupController, &_tryAgainPopupController})
        PopupGManager::DespawnPopup(*slot);
}

// Lets Space and Enter press the start button. The tests that follow keep the keys quiet while a
// queued popup or any other popup is up, or while another layer is on top; without them, Enter
// typed in a popup would also start the game behind it.
void MainMenuLayer::update() {
    if (!engine::Input::getKeyDown(engine::KeyCode::Space) && !engine::Input::getKeyDown(kKeypadEnter)) return;
    if (PopupQueueController* queue = PopupQueueController::GetInstance(); queue && queue->getCurrentPopup()) return;
    if (PopupGManager::getLatestPopup()) return;
    LayerController* layers = LayerController::GetInstance();
    if (!layers || !dynamic_cast<MainMenuLayer*>(layers->getCurrentLayer())) return;
    onStartGameBtnClick();
}

void MainMenuLayer::setStartButtonVisible(bool visible) { WidgetSet::setActive(gameStartButton, visible); }
bool MainMenuLayer::isStartButtonVisible() const { return gameStartButton && gameStartButton->gameObject()->activeSelf(); }

// Goes through the startup controller while there is one and loads directly otherwise, so callers
// need not know how the menu was opened.
void MainMenuLayer::loadScene(const std::string& sceneName, bool opaqueBG) {
    if (auto* c = startupSceneController.get()) {
        c->loadScene(sceneName, opaqueBG);
        return;
    }
    Loading::LoadScene(sceneName, opaqueBG, true, true, nullptr);
}

// ------------------------------------------------------------------ start

void MainMenuLayer::onStartGameBtnClick() {
    // Ignores further presses while a start is running. RunGameStart releases the flag when the
    // file check fails or when it opens the bind popup, and init clears it for a new opening.
    // Without it, a double tap would start two routines.
    if (isStartGameBtnClicked) return;
    isStartGameBtnClicked = true;
    Loading::Show(false, true, true);
    startRoutine("RunGameStart", RunGameStart(engine::Ref<MainMenuLayer>(this)));
    TrackingHelper::checkUserPlayProgress(kDevice, QB_Setting::DNS_Login);
}

// Decides where a start leads: back to the menu if files are bad, to the saved battle check or the
// tutorial if there is a token, and otherwise to the bind popup. It is static and takes a Ref so
// that the coroutine never relies on a live this.
engine::Routine MainMenuLayer::RunGameStart(engine::Ref<MainMenuLayer> self) {
    if (!self) co_return;
    // The worker reads copies, never the screen's fields.
    std::string db = self->cache_data_db_hash_list;
    std::string zip = self->cache_text_zip_hash_list;
    std::string ab = self->cache_asset_bundle_hash_list;
    // The check runs off the main thread because it walks all three lists, and its result is
    // brought back before the routine resumes, as everything after it touches the interface.
    auto check = rx::startOnWorker([db, zip, ab] { return CheckAllFilesExisted(db, zip, ab); })
                     .observeOnMainThread()
                     .toYieldInstruction();
    auto wait = engine::waitFor(check);
    co_await wait;
    // The screen may have been destroyed during the wait, so the pointer is fetched again and must
    // not be carried over from before it.
    MainMenuLayer* s = self.get();
    if (!s) co_return;
    // An exception in the worker leaves no result, so it counts as a failed check and takes the
    // same way back to the menu, with the error logged.
    bool ok = check->hasResult() && check->result();
    if (check->hasError()) DebugHelper::LogError("CheckAllFilesExisted => " + rx::describe(check->error()));
    if (!ok) {
        Loading::Hide();
        s->isStartGameBtnClicked = false;
        s->setStartButtonVisible(true);
        s->showInvalidFilesPopup();
        co_return;
    }
    // With a token the loading cover stays up, since the next step is a scene load or another
    // wait. A missing user record is treated like an unfinished tutorial.
    if (!accessToken().empty()) {
        auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
        if (user && user->tutor_complete)
            s->startRoutine("checkIfNotFinishGame", checkIfNotFinishGame(self));
        else
            s->startTutorial(user);
        co_return;
    }
    // No account yet: the cover has to go so the popup can be answered, and the start button stays
    // hidden until onPopupBtnClick shows it again.
    Loading::Hide();
    s->setStartButtonVisible(false);
    s->isStartGameBtnClicked = false;
    s->ShowBindAccountPopup();
}

// Checks the three lists in order and stops at the first failure. It uses only its arguments and
// no member of the screen, which is what allows RunGameStart to call it on a worker.
bool MainMenuLayer::CheckAllFilesExisted(const std::string& dataDbHashList, const std::string& textZipHashList,
                                         const std::string& assetBundleHashList) {
    const std::string* texts[3] = {&dataDbHashList, &textZipHashList, &assetBundleHashList};
    for (int k = 0; k < 3; ++k) {
        const FileKind& kind = kKinds[k];
        // An empty text means the list never arrived, and that fails the check. It differs from a
        // list with no entries: "" returns false here, while {"list":[]} gives an empty map
        // further down and passes.
        if (texts[k]->empty()) {
            DebugHelper::LogError(std::string("CheckAllFilesExisted => ") + kind.emptyText);
            return false;
        }
        auto map = readList(*texts[k], kind);
        if (!map) return false;
        // Nothing to look for on disk, so this kind is logged and skipped and the next one is
        // checked. The same happens when every asset bundle entry was a portrait.
        if (map->empty()) {
            DebugHelper::LogError(std::string("CheckAllFilesExisted => ") + kind.emptyMap);
            continue;
        }
        if (!DownloadController::checkFilesCompletion(kind.type, *map)) {
            DebugHelper::LogError(std::string("CheckAllFilesExisted => ") + kind.failText);
            return false;
        }
    }
    DebugHelper::Log("CheckAllFilesExisted => Success");
    return true;
}

// Offers to resume a battle when the saved run belongs to the game that the user's status names;
// in all other cases it loads the lobby.
engine::Routine MainMenuLayer::checkIfNotFinishGame(engine::Ref<MainMenuLayer> self) {
    DebugHelper::Log("checkIfNotFinishGame");
    auto status = InfoController::GetInstance()->getInstanceInfo<UserGameStatus>(true);
    // Without a game status there is nothing to compare a saved run with, so the file is not even
    // read.
    if (!status) {
        DebugHelper::Log("All Game Done");
        Loading::LoadScene("LobbyScene", false, true, true, nullptr);
        co_return;
    }
    // Reading the saved run is file work, so it is done on a worker like the file check, with the
    // result handed over on the main thread.
    auto read = rx::startOnWorker([] { return SerializationGManager::GetInstance()->DeserializeInGameData(); })
                    .observeOnMainThread()
                    .toYieldInstruction();
    auto wait = engine::waitFor(read);
    co_await wait;
    MainMenuLayer* s = self.get();
    if (!s) co_return;
    std::shared_ptr<InGameData> run = read->hasResult() ? read->result() : nullptr;
    // The ids must agree. With status 41, a saved run 41 brings up the continue popup, while a run
    // 40 left from an earlier game is ignored and the lobby loads. A failed read gives a null run
    // and ends the same way.
    if (run && runstate::userGameId(*run) == status->userGameId) {
        DebugHelper::Log("Game Not Finished");
        // Kept in the screen because the popup is answered later; onContinue and onAbandon both
        // work on this run and do nothing without it.
        s->_inGameData = run;
        runstate::clearPlayModes(*run);
        Loading::Hide();
        s->showMessagePopup(s->_gameContinuePopupController, PopupName::POPUP_GENERAL_CONFIRM,
                            gui::Localization::get("[[popup_game_continue]]"));
        co_return;
    }
    DebugHelper::Log("All Game Done");
    Loading::LoadScene("LobbyScene", false, true, true, nullptr);
}

// Resumes the saved battle. The run is published and written back before the scene is loaded, so
// the battle scene finds it in the InfoController.
void MainMenuLayer::onContinue() {
    DebugHelper::Log("_gameContinuePopup: onRightBtnClick");
    if (!_inGameData) return;
    InfoController::GetInstance()->setInstanceInfo(_inGameData);
    // Writes the run after clearPlayModes has changed it, so the saved copy has auto play off too.
    SerializationGManager::GetInstance()->SerializeInGameData(_inGameData, false);
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true);
    // Without a tutorial record the run is an ordinary battle.
    if (tuto) {
        // A phase is returned when the map and district belong to a tutorial stage at the player's
        // step. An empty phase means an ordinary battle and falls through to GameScene.
        std::string phase = TutorialProgress::stageMapPhase(runstate::mapId(*_inGameData),
                                                            runstate::currentDistrictId(*_inGameData), tuto->tutor_step);
        if (!phase.empty()) {
            tuto->current_phase = phase;
            InfoController::GetInstance()->setInstanceInfo(tuto);
            loadScene("Tuto_GameScene", true);
            return;
        }
    }
    loadScene("GameScene", true);
}

// Reports the saved battle to the server as lost. Nothing is loaded here: the successful reply
// reaches actionSuccess, which calls UpdateAssets, and the lobby follows once the assets are in
// place.
void MainMenuLayer::onAbandon() {
    DebugHelper::Log("_gameContinuePopup: onLeftBtnClick");
    if (!_inGameData) return;
    Loading::Show(false, true, true);
    actionGameEnd = std::make_shared<ActionGameEnd>();
    actionGameEnd->setCallback(engine::Ref<MainMenuLayer>(this));
    actionGameEnd->setLossParams(runstate::userGameId(*_inGameData), runstate::mapId(*_inGameData),
                                 runstate::usedAutoMode(*_inGameData), runstate::statistics(*_inGameData));
    actionGameEnd->send();
}

// Creates a fresh tutorial record and opens the tutorial map. A user whose step is exactly
// Finished_DEMO goes on at phase 4.1; any other step, or a null user, begins at step 0 and phase
// 1.1.
void MainMenuLayer::startTutorial(std::shared_ptr<User> user) {
    auto tuto = std::make_shared<Tuto_Data>();
    if (user && user->tutor_step == Tuto_Data::Finished_DEMO) {
        tuto->FinishTutor(Tuto_Data::Finished_DEMO);
        tuto->current_phase = "4.1";
    } else {
        tuto->tutor_step = 0;
        tuto->current_phase = "1.1";
    }
    // Has to be stored before the scene load, as the record is passed on through the
    // InfoController and not through the load call.
    InfoController::GetInstance()->setInstanceInfo(tuto);
    Loading::LoadScene("Tuto_MapScene", false, true, true, nullptr);
}

// ------------------------------------------------------------------ account buttons

void MainMenuLayer::onLoginClick() {
    // The start button is hidden while an account popup is open; each way out of these popups that
    // ends on the menu must show it again, which onPopupBtnClick does.
    setStartButtonVisible(false);
    // A device with a token already has an account, so the player confirms first; the right button
    // of that popup then leads to the same choice of logins.
    if (accessToken().empty())
        ShowChooseLoginPopup();
    else
        showMessagePopup(_replaceAccountPopupController, PopupName::POPUP_GENERAL_CONFIRM,
                         gui::Localization::get("[[popup_login_confirm]]"));
}

void MainMenuLayer::onDataRestoreClick() {
    setStartButtonVisible(false);
    showMessagePopup(_dataRestorePopupController, PopupName::POPUP_GENERAL_CONFIRM,
                     gui::Localization::get("[[popup_data_restore]]"));
}

// ------------------------------------------------------------------ requests

template <typename A>
void MainMenuLayer::prepareAccountRequest(const std::shared_ptr<A>& action) {
    // Shared setup of every create and login request, to be called before send. It raises the
    // loading cover and routes success and failure to this screen; actionFail takes the cover down
    // again.
    Loading::Show(false, true, true);
    engine::Ref<MainMenuLayer> self(this);
    action->setCallback(self);
    // The request may outlive the screen, so the callback looks the screen up through the Ref and
    // drops the failure if it is gone.
    action->actionFailCallback = [self](ActionBase& a, const std::string& code, const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(a, code, msg);
    };
}

// The parameters are the social id and token, then the login name and password; a creation fills
// one pair and leaves the other empty. Each kind of creation keeps its own request pointer, by
// which actionSuccess and onPopupBtnClick later tell them apart.
void MainMenuLayer::CreateUserWithFacebook(const std::string& facebookId, const std::string& facebookToken) {
    actionCreateWithFB = std::make_shared<ActionCreateUser>();
    prepareAccountRequest(actionCreateWithFB);
    actionCreateWithFB->setParams(facebookId, facebookToken, "", "");
    actionCreateWithFB->send();
}

void MainMenuLayer::CreateUserWithGameAccount(const std::string& loginName, const std::string& password) {
    actionCreateWithAccount = std::make_shared<ActionCreateUser>();
    prepareAccountRequest(actionCreateWithAccount);
    actionCreateWithAccount->setParams("", "", loginName, password);
    actionCreateWithAccount->send();
}

// With all four parameters empty the new account has no login attached, which is the choice to
// play directly.
void MainMenuLayer::CreateDirectPlayUser() {
    actionDirectPlay = std::make_shared<ActionCreateUser>();
    prepareAccountRequest(actionDirectPlay);
    actionDirectPlay->setParams("", "", "", "");
    actionDirectPlay->send();
}

// Both fields are required. If either is empty no request is sent, and the flag passed to the
// popup makes its OK button return to the login popup and not to the account creation.
void MainMenuLayer::LogInWithAccount(const std::string& loginName, const std::string& password) {
    if (loginName.empty() || password.empty()) {
        ShowFillAllInfoPopup(gui::Localization::get("[[popup_fill_all_info]]"), true);
        return;
    }
    actionLogin = std::make_shared<ActionLogin>();
    prepareAccountRequest(actionLogin);
    actionLogin->layerToCall = engine::Ref<engine::Behaviour>(this);
    actionLogin->setParams("", "", loginName, password);
    actionLogin->send();
}

void MainMenuLayer::LogInWithFacebook(const std::string& facebookId, const std::string& facebookToken) {
    actionFBLogin = std::make_shared<ActionLogin>();
    prepareAccountRequest(actionFBLogin);
    actionFBLogin->layerToCall = engine::Ref<engine::Behaviour>(this);
    actionFBLogin->setParams(facebookId, facebookToken, "", "");
    actionFBLogin->send();
}

// Asks for the current asset lists on the way to the lobby, after a login or an abandoned battle.
// The updateAssets flag is what makes WaitDownloadComplete load the lobby at the end. A login also
// asks for the text block, an abandoned battle does not.
void MainMenuLayer::UpdateAssets(bool language) {
    updateAssets = true;
    // Cleared before each new request; a failure left from an earlier download would make
    // downloadSuccess ignore this one.
    isDownloadFail = false;
    Value blocks = Value::object();
    blocks["ah"] = Value::array();
    if (language) blocks["th"] = Value::array();
    actionGetInfo = std::make_shared<ActionGetInfo>();
    actionGetInfo->setCallback(engine::Ref<MainMenuLayer>(this));
    actionGetInfo->layerToCall = engine::Ref<engine::Behaviour>(this);
    actionGetInfo->setParams(blocks);
    actionGetInfo->send();
}

// Fetches all data anew. It does not set updateAssets, so while that flag is false
// WaitDownloadComplete ends on the menu with the start button shown.
void MainMenuLayer::onRedownload() {
    if (auto* ga = GoogleAnalyticsGManager::GetInstance())
        ga->sendEventTracking(GA_Contents::ACTION_CLICK, GA_Contents::LABEL_RESTORE, "", 0);
    Loading::Show(false, true, true);
    isDownloadFail = false;
    auto* settings = UserDefaultGManager::GetInstance();
    // The stored versions go back to "0" before the request is built, so that what is already on
    // the device does not pass for current.
    settings->Save(std::string("0"), "data_ver", kUser);
    settings->Save(std::string("0"), "text_ver", kUser);
    settings->Save(std::string("0"), "asset_ver", kUser);
    QuorvelBrevint::UIAtlasManager::GetInstance()->RemoveAll();
    Value blocks = Value::object();
    blocks["dh"] = Value::array();
    blocks["th"] = Value::array();
    // Tells the server whether this is a device without an account: the value is 1 with no token
    // and 0 with one.
    blocks["ah"] = Value{{"tutorial", accessToken().empty() ? 1 : 0}};
    actionGetInfo = std::make_shared<ActionGetInfo>();
    actionGetInfo->setCallback(engine::Ref<MainMenuLayer>(this));
    actionGetInfo->layerToCall = engine::Ref<engine::Behaviour>(this);
    actionGetInfo->setParams(blocks);
    actionGetInfo->verifyFlag = ActionGetInfo::VERIFY_ALL;
    actionGetInfo->send();
}

// A creation or login whose reply brought no token: nothing more can follow, so the menu
// is handed back to the player.
void MainMenuLayer::noAccessToken() {
    DebugHelper::LogError("MainMenuLayer: the reply brought no access token");
    Loading::Hide();
    setStartButtonVisible(true);
    showMessagePopup(_tryAgainPopupController, PopupName::POPUP_GENERAL_OK,
                     gui::Localization::get("[[popup_try_again_later]]"));
}

// Chooses the next step by the kind of request. The casts are unchecked, so each case relies on
// the action name matching the action's real class.
void MainMenuLayer::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    switch (action.actionName()) {
        case ActionName::ACTION_CREATEUSER: {
            TrackingHelper::checkUserPlayProgress(kDevice, QB_Setting::DNS_Login);
            auto& create = static_cast<ActionCreateUser&>(action);
            if (create.accessToken.empty()) {
                noAccessToken();
                return;
            }
            // Compared by address, because all three creations share one action name. Only the
            // account made with a login name gets a success popup, whose OK starts the tutorial;
            // the other two go straight there.
            if (&action == actionCreateWithAccount.get())
                showMessagePopup(_startGamePopupController, PopupName::POPUP_GENERAL_OK,
                                 gui::Localization::get("[[popup_create_acc_success]]"));
            else
                startTutorial(nullptr);
            return;
        }
        case ActionName::ACTION_ACCOUNT_LOGIN: {
            TrackingHelper::checkUserPlayProgress(kDevice, QB_Setting::DNS_Login);
            auto& login = static_cast<ActionLogin&>(action);
            if (login.accessToken.empty()) {
                noAccessToken();
                return;
            }
            User::checkIfFeatureUnlocked();
            auto user = InfoController::GetInstance()->getInstanceInfo<User>();
            // Only a player with a finished tutorial goes on to the lobby by way of UpdateAssets;
            // a missing user record counts as unfinished.
            if (user && user->tutor_complete)
                UpdateAssets(true);
            else
                startTutorial(nullptr);
            return;
        }
        case ActionName::ACTION_GETINFO: {
            auto& info = static_cast<ActionGetInfo&>(action);
            // An empty list in the reply leaves the cached one as it is. Overwriting it with
            // nothing would make the next start fail in CheckAllFilesExisted.
            if (!info.data_db_hash_json.empty()) cache_data_db_hash_list = info.data_db_hash_json;
            if (!info.text_zip_hash_json.empty()) cache_text_zip_hash_list = info.text_zip_hash_json;
            if (!info.asset_bundle_hash_json.empty()) cache_asset_bundle_hash_list = info.asset_bundle_hash_json;
            // With nothing to download the popup is skipped, but the wait routine still has to
            // run, since it is what installs the reply and leaves the menu or hands it back.
            if (info.dlFiles.empty()) {
                startWaitDownloadComplete();
                return;
            }
            // The download popup needs the player's answer, so the cover is removed first;
            // WaitDownloadComplete raises it again for the install.
            Loading::Hide();
            showDownloadPopup(info.dlFiles);
            return;
        }
        case ActionName::ACTION_GAMEEND:
            UpdateAssets(false);
            return;
        default:
            return;
    }
}

// Shows the request's own error popup. Its answer comes back through errorPopupCallBack to
// onPopupBtnClick, which finds the request by its error popup and returns the player to the
// matching step.
void MainMenuLayer::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    Loading::Hide();
    action.ShowError(ErrorType::SKIP, errorMsg, errorPopupCallBack());
}

// Each call makes a new forwarder, because a request wants shared ownership of its callback while
// the screen belongs to its game object and cannot be shared that way.
std::shared_ptr<IPopupCallBack> MainMenuLayer::errorPopupCallBack() {
    return std::make_shared<MenuPopupAnswer>(engine::Ref<MainMenuLayer>(this));
}

std::shared_ptr<DownloadControllerCallBack> MainMenuLayer::downloadCallBack() {
    return std::make_shared<MenuDownloadCallBack>(engine::Ref<MainMenuLayer>(this));
}

// ------------------------------------------------------------------ download

void MainMenuLayer::showDownloadPopup(const std::vector<DLFile>& files) {
    if (!_downloadPopupController) {
        auto* popup = PopupGManager::Create<DownloadPopupController>("DownloadPopup");
        if (!popup) {
            DebugHelper::LogError("MainMenuLayer: no \"DownloadPopup\" template");
            return;
        }
        popup->popupName = PopupName::POPUP_DOWNLOAD;
        _downloadPopupController = engine::Ref<DownloadPopupController>(popup);
    }
    DownloadPopupController* popup = _downloadPopupController.get();
    // Set before the space check on purpose: if there is too little room, this popup stays unshown
    // but keeps the list, and the OK of the space popup reads it back for another try.
    popup->dlFiles = files;
    popup->downloadControllerCallBack = downloadCallBack();
    popup->popupCallBack = PopupCallBackRef(this);
    if (!QB_Setting::SHOW_DEBUG_LOG) {
        PopupGManager::ShowPopUp(popup, true);
        return;
    }
    // Both numbers are filled in by the check and are used only for the text of the space popup.
    int64_t freeMB = 0, totalMB = 0;
    if (DownloadController::checkEnoughSpace(files, freeMB, totalMB))
        PopupGManager::ShowPopUp(popup, true);
    else
        showNotEnoughSpacePopup(freeMB, totalMB);
}

void MainMenuLayer::downloadSuccess() {
    DebugHelper::Log("ACTION_GETINFO downloadSuccess1");
    // If a failure was reported since the last request, the fail popup is already up and the
    // installation must not start behind it.
    if (!isDownloadFail) startWaitDownloadComplete();
}

void MainMenuLayer::downloadFail() {
    DebugHelper::Log("ACTION_GETINFO downloadFail1");
    isDownloadFail = true;
    showDownloadFailPopup();
}

void MainMenuLayer::startWaitDownloadComplete() {
    startRoutine("WaitDownloadComplete", WaitDownloadComplete(engine::Ref<MainMenuLayer>(this)));
}

// Finishes a reply with file lists: it verifies the files, closes the download popup, installs the
// content, then loads the lobby or returns to the menu. It is started both after a download and
// directly when there was nothing to fetch.
engine::Routine MainMenuLayer::WaitDownloadComplete(engine::Ref<MainMenuLayer> self) {
    MainMenuLayer* s = self.get();
    if (!s || !s->actionGetInfo) co_return;
    // Holds the request for the whole routine. The list pointers below point into it, and a new
    // request stored in actionGetInfo during a wait would otherwise destroy it.
    std::shared_ptr<ActionGetInfo> action = s->actionGetInfo;
    if (!action->error.empty()) {
        s->showDownloadFailPopup();
        co_return;
    }
    using FileType = DownloadController::FileType;
    const std::pair<FileType, const std::map<std::string, int64_t>*> lists[] = {
        {FileType::DBFile, &action->staticDataFileList()},
        {FileType::ZIP, &action->staticZipDataFileList()},
        {FileType::Asset_Bundle, &action->assetDataFileList()}};
    for (const auto& [kind, list] : lists) {
        // A kind with an empty list has nothing to verify and is passed over.
        if (list->empty()) continue;
        if (!DownloadController::checkFilesCompletion(kind, *list)) {
            // The way to the lobby is given up here, so the flag is dropped; left set, it would
            // send a later restore to the lobby instead of back to the menu.
            s->updateAssets = false;
            s->setStartButtonVisible(true);
            s->showInvalidFilesPopup();
            co_return;
        }
    }
    // The popup is closed before the install so that it is not left lying under the loading cover.
    // The closing takes time, hence the Ref in its callback and the new look at the screen after
    // it.
    if (s->_downloadPopupController) {
        engine::Routine closing = DownloadPopupController::waitForCompletionAndClose(s->_downloadPopupController, [self] {
            if (auto* m = self.get()) PopupGManager::DespawnPopup(m->_downloadPopupController);
        });
        co_await closing;
        s = self.get();
        if (!s) co_return;
    }
    // The cover may still be up, when no popup was needed, or already gone, when actionSuccess hid
    // it for the popup; it is raised only in the second case.
    if (!Loading::IsActive()) Loading::Show(false, true, true);
    engine::Routine install = action->handleResponseAfterDownload(false);
    co_await install;
    s = self.get();
    if (!s) co_return;
    // Set by UpdateAssets on the way to the lobby. A restore started from the menu leaves it
    // false, so the player gets the menu and its start button back.
    if (s->updateAssets) {
        s->updateAssets = false;
        Loading::LoadScene("LobbyScene", false, true, true, nullptr);
    } else {
        Loading::Hide();
        s->setStartButtonVisible(true);
    }
}

// ------------------------------------------------------------------ popups

GeneralPopupController* MainMenuLayer::messagePopup(engine::Ref<GeneralPopupController>& slot, PopupName popupName,
                                                    const std::string& description, bool withTitle) {
    // The name, callback and title are set only when the slot is first filled, so withTitle has no
    // effect on a popup that already exists. The description is set on every call. Null is
    // returned, and the slot left empty, if the template is missing.
    if (!slot) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            DebugHelper::LogError("MainMenuLayer: no \"GeneralPopup\" template");
            return nullptr;
        }
        popup->popupName = popupName;
        popup->popupCallBack = PopupCallBackRef(this);
        if (withTitle) popup->setTitle(gui::Localization::get("[[popup_title]]"));
        slot = engine::Ref<GeneralPopupController>(popup);
    }
    slot->setDescription(description);
    return slot.get();
}

void MainMenuLayer::showMessagePopup(engine::Ref<GeneralPopupController>& slot, PopupName popupName,
                                     const std::string& description, bool withTitle) {
    if (auto* popup = messagePopup(slot, popupName, description, withTitle)) {
        // Only the popup after an account creation has its middle button renamed. It is recognised
        // by the address of the slot, so the slot must be passed as the member itself and not as a
        // copy.
        if (&slot == &_startGamePopupController && popup->centerButtonText)
            popup->centerButtonText->setText(gui::Localization::get("[[common_start_game_btn]]"));
        PopupGManager::ShowPopUp(popup, true);
    }
}

void MainMenuLayer::showInvalidFilesPopup() {
    showMessagePopup(_reDownloadPopupController, PopupName::POPUP_GENERAL_OK,
                     gui::Localization::get("[[common_files_invalid]]"));
}

void MainMenuLayer::showDownloadFailPopup() {
    showMessagePopup(_downloadFailPopupController, PopupName::POPUP_DOWNLOAD_FAIL,
                     gui::Localization::get("[[common_download_fail]]"));
}

// With 120 free and 300 needed by the check's second number, the text reads "Not Enough Space.
// 120MB/300MB". It is shown without a title.
void MainMenuLayer::showNotEnoughSpacePopup(int64_t freeMB, int64_t totalMB) {
    showMessagePopup(_notEnoughSpacePopupController, PopupName::POPUP_GENERAL_OK,
                     StringFormat::format("Not Enough Space. {0}MB/{1}MB", freeMB, totalMB), false);
}

void MainMenuLayer::ShowFillAllInfoPopup(const std::string& message, bool isLogin) {
    // Remembered because login and creation share this one popup; when it is closed, the flag
    // decides which of the two forms opens again.
    isLoginBtnClicked = isLogin;
    showMessagePopup(_fillInfoPopupController, PopupName::POPUP_GENERAL_OK, message);
}

namespace {
// The counterpart of messagePopup for the account popups. P needs a mainMenuLayer member, through
// which the popup can call the menu directly, besides the usual callback for its buttons. As
// there, the popup is made once and null means that the template is missing.
template <typename P>
P* accountPopup(engine::Ref<P>& slot, const char* templateName, PopupName popupName, MainMenuLayer* menu) {
    if (!slot) {
        P* popup = PopupGManager::Create<P>(templateName);
        if (!popup) {
            DebugHelper::LogError(std::string("MainMenuLayer: no \"") + templateName + "\" template");
            return nullptr;
        }
        popup->popupName = popupName;
        popup->mainMenuLayer = engine::Ref<MainMenuLayer>(menu);
        popup->popupCallBack = PopupCallBackRef(menu);
        slot = engine::Ref<P>(popup);
    }
    return slot.get();
}
}  // namespace

void MainMenuLayer::ShowBindAccountPopup() {
    if (auto* p = accountPopup(_bindAccountPopupController, "BindAccountPopup", PopupName::POPUP_BIND_ACCOUNT, this))
        PopupGManager::ShowPopUp(p, true);
}

void MainMenuLayer::ShowAccountLoginPopup() {
    if (auto* p = accountPopup(_accountLoginPopupController, "AccountLoginPopup", PopupName::POPUP_ACCOUNT_LOGIN, this))
        PopupGManager::ShowPopUp(p, true);
}

void MainMenuLayer::ShowCreateAccountPopup() {
    if (auto* p = accountPopup(_createAccountPopupController, "CreateAccountPopup", PopupName::POPUP_CREATE_ACCOUNT, this)) {
        // Set on every show and not just at creation, as the popup is reused.
        p->newUser = true;
        PopupGManager::ShowPopUp(p, true);
    }
}

void MainMenuLayer::ShowChooseLoginPopup() {
    if (auto* p = accountPopup(_chooseLoginPopupController, "ChooseLoginPopup", PopupName::POPUP_CHOOSE_LOGIN, this))
        PopupGManager::ShowPopUp(p, true);
}

// Waits for the login popup to finish closing before the choice of logins opens, so the two are
// not on screen together. A popup that was destroyed counts as closed, so the wait cannot hang on
// it.
engine::Routine MainMenuLayer::showAfterClose(engine::Ref<MainMenuLayer> self) {
    MainMenuLayer* s = self.get();
    if (!s) co_return;
    engine::Ref<AccountLoginPopupController> popup = s->_accountLoginPopupController;
    auto closed = engine::WaitUntil([popup] { return !popup || !popup->isActive(); });
    co_await closed;
    if (auto* m = self.get()) m->ShowChooseLoginPopup();
}

// The single entry for the answers of all popups of this screen. A popup is recognised by the slot
// that holds it, so every new slot needs a branch here, and a branch that ends on the menu has to
// show the start button again.
void MainMenuLayer::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    // Needed for more than the calls below: an empty slot yields null too, so a null popup would
    // match the first slot that has not been filled.
    if (!popup) return;
    // Back stands for the dismissing button of a popup, which is the left one where there are two
    // and the middle one where there is only one.
    const bool leftOrBack = button == PopupButton::LEFT || button == PopupButton::BACK;
    const bool centerOrBack = button == PopupButton::CENTER || button == PopupButton::BACK;

    if (popup == _chooseLoginPopupController.get()) {
        if (leftOrBack) setStartButtonVisible(true);
    } else if (popup == _accountLoginPopupController.get()) {
        if (leftOrBack) {
            // Shown again once this one has finished closing.
            if (popup->isActive())
                startRoutine("showChooseLoginAfterClose", showAfterClose(engine::Ref<MainMenuLayer>(this)));
            else
                ShowChooseLoginPopup();
        }
    } else if (popup == _bindAccountPopupController.get()) {
        // Left and back are kept apart here, because in this popup left confirms the chosen kind
        // of account while back gives up.
        if (button == PopupButton::BACK) {
            setStartButtonVisible(true);
        } else if (button == PopupButton::LEFT) {
            using Type = BindAccountPopupController::BindAccountType;
            // The popup keeps the player's choice in bindAccountType, which is read when the
            // answer arrives. Facebook and direct play send a request at once, a game account
            // first needs its form, and no choice returns to the menu.
            switch (_bindAccountPopupController->bindAccountType) {
                case Type::FacebookAccount: {
                    auto token = services::SocialLogin::get().currentAccessToken();
                    // The id and the token are both required; with either one empty no request is
                    // sent and the menu is handed back.
                    if (!token || token->userId.empty() || token->tokenString.empty()) {
                        // Without the token the creation would make an account with no login.
                        DebugHelper::LogError("MainMenuLayer: the social login has no access token");
                        setStartButtonVisible(true);
                        break;
                    }
                    CreateUserWithFacebook(token->userId, token->tokenString);
                    break;
                }
                case Type::GameAccount:
                    ShowCreateAccountPopup();
                    break;
                case Type::Direct:
                    CreateDirectPlayUser();
                    break;
                case Type::None:
                    setStartButtonVisible(true);
                    break;
            }
        }
    } else if (popup == _createAccountPopupController.get()) {
        if (leftOrBack) ShowBindAccountPopup();
    } else if (popup == _gameContinuePopupController.get()) {
        // Back counts as the left button here, so leaving this popup by back also gives up the
        // saved battle and reports it as a loss.
        if (button == PopupButton::RIGHT)
            onContinue();
        else if (leftOrBack)
            onAbandon();
    } else if (popup == _downloadFailPopupController.get()) {
        // Starts over from the startup scene instead of retrying in place.
        if (centerOrBack) loadScene("StartupScene", false);
    } else if (popup == _replaceAccountPopupController.get()) {
        if (button == PopupButton::RIGHT)
            ShowChooseLoginPopup();
        else if (leftOrBack)
            setStartButtonVisible(true);
    } else if (popup == _dataRestorePopupController.get()) {
        if (button == PopupButton::RIGHT)
            onRedownload();
        else if (leftOrBack)
            setStartButtonVisible(true);
    } else if (popup == _fillInfoPopupController.get()) {
        if (centerOrBack) {
            if (isLoginBtnClicked)
                ShowAccountLoginPopup();
            else
                ShowCreateAccountPopup();
        }
    } else if (popup == _startGamePopupController.get()) {
        if (centerOrBack) startTutorial(nullptr);
    } else if (popup == _notEnoughSpacePopupController.get()) {
        if (!centerOrBack) return;
        // The download popup was created and given its files before the space popup appeared, so
        // its list is still the one to check.
        DownloadPopupController* download = _downloadPopupController.get();
        if (!download) return;
        int64_t freeMB = 0, totalMB = 0;
        // Measured again on each OK, as the player may have freed space meanwhile. If it is still
        // too little, the same popup returns with the new numbers.
        if (DownloadController::checkEnoughSpace(download->dlFiles, freeMB, totalMB))
            PopupGManager::ShowPopUp(download, true);
        else
            showNotEnoughSpacePopup(freeMB, totalMB);
    } else if (popup == _reDownloadPopupController.get() || popup == _tryAgainPopupController.get()) {
        // Nothing further.
    } else {
        // The error popups of the account requests.
        auto isErrorOf = [popup](const auto& action) { return action && action->ErrorPopup() == popup; };
        // An error popup belongs to the request that raised it, so each request is asked for its
        // own; one that was never made is null and skipped. A failed creation returns to the menu,
        // a failed account login to its form, and a failed Facebook login to the choice of logins.
        if (isErrorOf(actionCreateWithFB) || isErrorOf(actionCreateWithAccount) || isErrorOf(actionDirectPlay))
            setStartButtonVisible(true);
        else if (isErrorOf(actionLogin))
            ShowAccountLoginPopup();
        else if (isErrorOf(actionFBLogin))
            ShowChooseLoginPopup();
    }
}

// ------------------------------------------------------------------ template

std::shared_ptr<engine::PoolTemplate> MainMenuLayer::buildTemplate() {
    // Builds the screen in code, with its labels and buttons wired to the handlers. Texts are not
    // set here; init fills them at each opening.
    return engine::PoolTemplate::fromFactory("MainMenuLayer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("MainMenuLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* m = go->addComponent<MainMenuLayer>();
        m->accountIdLabel = popupparts::label(go, "AccountIdLabel");
        m->versionLabel = popupparts::label(go, "VersionLabel");
        m->noticeLabel = popupparts::label(go, "NoticeLabel");
        m->gameStartButton = popupparts::button(go, "GameStartButton");
        // The caption is looked up under the button's own object, since all three buttons name
        // theirs "Label".
        m->gameStartLabel = popupparts::label(m->gameStartButton->gameObject(), "Label");
        m->logInButton = popupparts::button(go, "LogInButton");
        m->logInLabel = popupparts::label(m->logInButton->gameObject(), "Label");
        m->dataRestoreButton = popupparts::button(go, "DataRestoreButton");
        m->dataRestoreLabel = popupparts::label(m->dataRestoreButton->gameObject(), "Label");
        // The click handlers keep this Ref and test it, so a click delivered after the screen is
        // gone does nothing.
        engine::Ref<MainMenuLayer> self(m);
        gui::EventDelegate::add(m->gameStartButton->onClick, gui::EventDelegate([self] {
                                    if (self) self->onStartGameBtnClick();
                                }));
        gui::EventDelegate::add(m->logInButton->onClick, gui::EventDelegate([self] {
                                    if (self) self->onLoginClick();
                                }));
        gui::EventDelegate::add(m->dataRestoreButton->onClick, gui::EventDelegate([self] {
                                    if (self) self->onDataRestoreClick();
                                }));
        // A bare object serves as the logo, which is enough for init to spawn and place it and for
        // Show, Hide and onDespawned to handle it.
        m->logoBackground3DTemplate = engine::PoolTemplate::fromFactory("LogoBackground3D", [](engine::Transform* p) {
            return engine::GameObject::create("LogoBackground3D", p);
        });
        return go;
    });
}
