/*
 * Drives the start-up screen from its first display to the title menu. Showing it starts a chain
 * of coroutines: set up the network, send the info request, then either hand the missing files to
 * a download popup or go straight to the completeness check. A complete set is installed and the
 * main menu layer is added. A failed or incomplete download ends in a message popup whose
 * confirmation runs the chain again from the start. The request kept in actionGetInfo and the flag
 * isDownloadFail tie the steps of one attempt together, while the coroutines hold the layer
 * through a Ref and look it up again after waiting.
 */
#include "shell/StartupLayer.h"

#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionAddTrack.h"
#include "net/ActionGetInfo.h"
#include "net/InfoController.h"
#include "net/NetworkGManager.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIPanel.h"
#include "shell/DownloadPopupController.h"
#include "shell/MainMenuLayer.h"
#include "shell/StartupSceneController.h"
#include "shell/TrackingHelper.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace {
// The version keys read from this file are the ones StartupSceneController blanks when content is
// stale, so both classes must name the same file type.
constexpr auto kStartupUserFile = UserDefaultGManager::FileType::UserDefault;
constexpr auto kStartupTrack = ActionAddTrack::TrackType::Device;
}  // namespace

void StartupLayer::init(std::shared_ptr<LayerInfo> info) {
    // The cast gives null both for a null info and for another LayerInfo type. In either case
    // layerInfo ends up null and startupSceneController is left as it was.
    layerInfo = std::dynamic_pointer_cast<StartupLayerInfo>(info);
    if (!layerInfo) {
        engine::Log::error("StartupLayer.init: the open info is not a StartupLayerInfo");
        return;
    }
    startupSceneController = layerInfo->startupSceneController;
}

void StartupLayer::Show() {
    Layer::Show();
    DebugHelper::Log("child:" + name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StartScene);
    TrackingHelper::checkUserPlayProgress(kStartupTrack, QB_Setting::DNS_In_App);
    startRoutine("load", load(engine::Ref<StartupLayer>(this), false));
    OnShowDone();
}

void StartupLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + name() + " OnHide");
    OnHideDone();
}

// Despawns whichever of the four popups were opened, so none outlives the screen that handles its
// buttons and callbacks. Hide calls this directly.
void StartupLayer::OnHideDone() {
    Layer::OnHideDone();
    PopupGManager::DespawnPopup(_downloadPopupController);
    PopupGManager::DespawnPopup(_downloadFailPopupController);
    PopupGManager::DespawnPopup(_reDownloadPopupController);
    PopupGManager::DespawnPopup(_notEnoughSpacePopupController);
}

// First display passes delay as false; a retry from a message popup passes true and waits one
// second before the network is set up again. The coroutine is static and takes a Ref, so a layer
// destroyed during the waits shows up as a null get() instead of a dangling this.
engine::Routine StartupLayer::load(engine::Ref<StartupLayer> self, bool delay) {
    if (delay) co_await engine::WaitForSeconds(1.0f);
    NetworkGManager::GetInstance()->init();
    co_await engine::NextFrame{};
    if (auto* s = self.get()) s->startRoutine("runStartupRequest", runStartupRequest(self));
}

// Builds the parameter object that tells the server which file lists are wanted. An empty stored
// version means either nothing was ever saved or StartupSceneController reset it, and both cases
// ask for the list. With data_ver empty and text_ver "7", for example, data_db_hash_list is added
// and text_zip_hash_list is left out.
Value StartupLayer::buildStartupRequestBlocks(bool& is_logined) {
    auto* settings = UserDefaultGManager::GetInstance();
    std::string dataVer = settings->Load<std::string>("data_ver", kStartupUserFile, "", true);
    std::string textVer = settings->Load<std::string>("text_ver", kStartupUserFile, "", true);
    std::string assetVer = settings->Load<std::string>("asset_ver", kStartupUserFile, "", true);
    std::string soundVer = settings->Load<std::string>("sound_ver", kStartupUserFile, "", true);
    is_logined = false;
    Value blocks = Value::object();
    if (dataVer.empty()) blocks["data_db_hash_list"] = Value::array();
    if (textVer.empty()) blocks["text_zip_hash_list"] = Value::array();
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    // A missing user and a user who has not finished the tutorial are treated alike: is_logined
    // stays false and the asset list is requested with tutorial set to 1, whatever versions are
    // stored.
    if (user && user->tutor_complete) {
        // Assets and sounds share one bundle list, so either version being empty is enough to
        // request it.
        if (assetVer.empty() || soundVer.empty()) blocks["asset_bundle_hash_list"] = Value{{"tutorial", 0}};
        auto* saves = SerializationGManager::GetInstance();
        // Both map files must exist for the player to count as an existing one. If only
        // MapExploration is present, newPlayer is still true.
        bool newPlayer = !(saves->CheckIfUserDefaultFileExist(UserDefaultFileType::MapExploration) &&
                           saves->CheckIfUserDefaultFileExist(UserDefaultFileType::MapCompletion));
        ActionBase::AddUserRequestParams(newPlayer, blocks);
        is_logined = true;
    } else {
        blocks["asset_bundle_hash_list"] = Value{{"tutorial", 1}};
    }
    ActionBase::AddGameDataRequestParams(blocks);
    return blocks;
}

engine::Routine StartupLayer::runStartupRequest(engine::Ref<StartupLayer> self) {
    DebugHelper::Log("runStartupRequest");
    Loading::Show(false, true, true);
    co_await engine::WaitForEndOfFrame{};
    auto* s = self.get();
    if (!s) co_return;
    // Clears the failure of an earlier attempt. Without this, downloadSuccess would ignore a retry
    // that worked, because nothing else here sets the flag back to false.
    s->isDownloadFail = false;
    Value blocks = buildStartupRequestBlocks(s->is_logined);

    auto action = std::make_shared<ActionGetInfo>();
    action->reloadGameIfActionFail = true;
    action->setParams(blocks);
    action->setCallback(self);
    action->layerToCall = engine::Ref<engine::Behaviour>(s);
    action->verifyFlag = ActionGetInfo::VERIFY_DB | ActionGetInfo::VERIFY_TEXT;
    action->tutorialAssetsOnly = !s->is_logined;
    // Stored before sending because the later steps read the request from this field: downloadFail
    // drops its stored lists, and WaitDownloadComplete takes its error, file lists and
    // installation step from it.
    s->actionGetInfo = action;
    action->send();
    TrackingHelper::checkUserPlayProgress(kStartupTrack, QB_Setting::DNS_Start_Loading);
}

void StartupLayer::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    if (action.actionName() != ActionName::ACTION_GETINFO) return;
    auto* info = dynamic_cast<ActionGetInfo*>(&action);
    if (!info) return;
    if (auto* c = startupSceneController.get()) {
        // Each list is passed on only when the reply carried it. A block that was not requested
        // comes back empty and must not wipe the list the scene controller already holds.
        if (!info->data_db_hash_json.empty()) c->data_db_hash_list = info->data_db_hash_json;
        if (!info->text_zip_hash_json.empty()) c->text_zip_hash_list = info->text_zip_hash_json;
        if (!info->asset_bundle_hash_json.empty()) c->asset_bundle_hash_list = info->asset_bundle_hash_json;
    }
    // Nothing to fetch, so no popup is created and the loading overlay stays up. The completeness
    // check still runs before installation.
    if (info->dlFiles.empty()) {
        startWaitDownloadComplete();
        return;
    }
    Loading::Hide();
    if (!_downloadPopupController) {
        auto* popup = PopupGManager::Create<DownloadPopupController>("DownloadPopup");
        if (!popup) {
            engine::Log::error("StartupLayer: no \"DownloadPopup\" template; the download cannot run");
            showDownloadFailPopup();
            return;
        }
        popup->popupName = PopupName::POPUP_DOWNLOAD;
        _downloadPopupController = engine::Ref<DownloadPopupController>(popup);
    }
    auto* popup = _downloadPopupController.get();
    popup->dlFiles = info->dlFiles;
    popup->downloadControllerCallBack = std::make_shared<DownloadCallBackRef<StartupLayer>>(engine::Ref<StartupLayer>(this));
    // The popup can be shown more than once for one reply, since showDownloadPopup brings the same
    // one back after a space shortage. The shared flag lets the callback record the tracking step
    // on the first showing only, and each new reply gets a new flag.
    auto fired = std::make_shared<bool>(false);
    popup->onPopupDidShown = [fired] {
        if (*fired) return;
        *fired = true;
        TrackingHelper::checkUserPlayProgress(kStartupTrack, QB_Setting::DNS_Start_Download);
    };
    // The debug switch adds a space check; only a real shortage stops the download.
    int64_t freeMB = 0, totalMB = 0;
    // With SHOW_DEBUG_LOG off, the short circuit skips checkEnoughSpace and the popup is shown
    // directly. The two size variables are filled only when the check runs, which is the only way
    // to reach the shortage branch.
    if (!QB_Setting::SHOW_DEBUG_LOG || DownloadController::checkEnoughSpace(popup->dlFiles, freeMB, totalMB))
        PopupGManager::ShowPopUp(popup, true);
    else
        showNotEnoughSpacePopup(freeMB, totalMB);
}

void StartupLayer::downloadSuccess() {
    DebugHelper::Log(std::string("ACTION_GETINFO downloadSuccess1: isDownloadFail:") + (isDownloadFail ? "True" : "False"));
    // A success report that follows a failure in the same attempt is ignored, so the completeness
    // check does not start behind the failure popup.
    if (!isDownloadFail) startWaitDownloadComplete();
}

void StartupLayer::downloadFail() {
    isDownloadFail = true;
    DebugHelper::Log("ACTION_GETINFO downloadFail1");
    // A download resumed from a stored list goes to the address that list was served from;
    // the popup's retry asks the server for those lists again.
    if (actionGetInfo) actionGetInfo->forgetStoredLists();
    showDownloadFailPopup();
}

void StartupLayer::startWaitDownloadComplete() {
    startRoutine("WaitDownloadComplete", WaitDownloadComplete(engine::Ref<StartupLayer>(this)));
}

engine::Routine StartupLayer::WaitDownloadComplete(engine::Ref<StartupLayer> self) {
    auto* s = self.get();
    if (!s || !s->actionGetInfo) co_return;
    // This local shared_ptr keeps the request alive across the waits below, even if a retry
    // replaces actionGetInfo or the layer is destroyed meanwhile.
    std::shared_ptr<ActionGetInfo> action = s->actionGetInfo;
    if (!action->error.empty()) {
        engine::Log::warning("StartupLayer: the info request ended with an error: " + action->error);
        s->showDownloadFailPopup();
        co_return;
    }
    using FileType = DownloadController::FileType;
    const std::pair<FileType, const std::map<std::string, int64_t>*> lists[] = {
        {FileType::DBFile, &action->staticDataFileList()},
        {FileType::ZIP, &action->staticZipDataFileList()},
        {FileType::Asset_Bundle, &action->assetDataFileList()}};
    // Checks databases, zips and bundles in that order and stops at the first incomplete kind, so
    // one popup appears even if several are damaged. Empty lists have nothing to verify and are
    // skipped.
    for (const auto& [kind, list] : lists) {
        if (list->empty()) continue;
        if (!DownloadController::checkFilesCompletion(kind, *list)) {
            DebugHelper::Log("func:WaitDownloadComplete, open reDownload popup.");
            engine::Log::warning(std::string("StartupLayer: the ") + DownloadController::fileTypeName(kind) +
                                 " files are incomplete after the download");
            s->showReDownloadPopup();
            co_return;
        }
    }
    // Present only if this screen opened a download popup. Installation waits until it has
    // finished closing, and the callback looks the layer up again because it may be gone by then.
    if (s->_downloadPopupController) {
        engine::Routine closing = DownloadPopupController::waitForCompletionAndClose(s->_downloadPopupController, [self] {
            if (auto* layer = self.get()) PopupGManager::DespawnPopup(layer->_downloadPopupController);
        });
        co_await closing;
    }
    // The overlay was hidden if a download popup had to be shown, but is still up from
    // runStartupRequest if there was nothing to fetch.
    if (!Loading::IsActive()) Loading::Show(false, true, true);
    engine::Routine install = action->handleResponseAfterDownload(true);
    co_await install;
    // The layer may have been destroyed during the installation, so the earlier pointer must not
    // be used past this point without a new lookup.
    s = self.get();
    if (!s) co_return;
    User::checkIfFeatureUnlocked();
    Loading::Hide();
    UserDefaultGManager::GetInstance()->Save(DateTimeHelper::getCurrentTimeStamp(true, true), "Force_Refresh_TimeStamp", kStartupUserFile);
    auto info = std::make_shared<MainMenuLayer::MainMenuLayerInfo>();
    info->startupSceneController = s->startupSceneController;
    LayerController::GetInstance()->addLayer(s->mainMenuLayerTemplate, info, false);
}

// Creates the popup on first use and keeps it in the caller's slot. Name, callback and texts are
// set only at creation, so a later call with a filled slot returns the existing popup and ignores
// the keys. Returns null when the template is missing, which callers must check.
GeneralPopupController* StartupLayer::messagePopup(engine::Ref<GeneralPopupController>& slot, PopupName popupName,
                                                   const char* titleKey, const char* descriptionKey) {
    if (!slot) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            engine::Log::error("StartupLayer: no \"GeneralPopup\" template");
            return nullptr;
        }
        popup->popupName = popupName;
        popup->popupCallBack = PopupCallBackRef(this);
        if (titleKey) popup->setTitle(gui::Localization::get(titleKey));
        if (descriptionKey) popup->setDescription(gui::Localization::get(descriptionKey));
        slot = engine::Ref<GeneralPopupController>(popup);
    }
    return slot.get();
}

void StartupLayer::showDownloadFailPopup() {
    if (auto* p = messagePopup(_downloadFailPopupController, PopupName::POPUP_DOWNLOAD_FAIL, "[[popup_title]]",
                               "[[common_download_fail]]"))
        PopupGManager::ShowPopUp(p, true);
}

void StartupLayer::showReDownloadPopup() {
    if (auto* p = messagePopup(_reDownloadPopupController, PopupName::POPUP_GENERAL_OK, "[[popup_title]]",
                               "[[common_files_invalid]]"))
        PopupGManager::ShowPopUp(p, true);
}

void StartupLayer::showNotEnoughSpacePopup(int64_t freeSizeMB, int64_t totalSizeMB) {
    auto* p = messagePopup(_notEnoughSpacePopupController, PopupName::POPUP_GENERAL_OK, nullptr, nullptr);
    if (!p) return;
    // Set on every call, not at creation, because the figures change between showings. Sizes of
    // 120 and 800 give "Not Enough Space. 120MB/800MB".
    p->setDescription(StringFormat::format("Not Enough Space. {0}MB/{1}MB", freeSizeMB, totalSizeMB));
    PopupGManager::ShowPopUp(p, true);
}

void StartupLayer::showDownloadPopup() {
    if (auto* p = _downloadPopupController.get()) PopupGManager::ShowPopUp(p, true);
}

void StartupLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // An unopened popup's slot also yields null, so without this check a null controller would
    // match an empty slot below and start a retry.
    if (!popupController) return;
    bool ok = popupButton == PopupButton::CENTER || popupButton == PopupButton::BACK;
    if (!ok) return;
    if (popupController == _downloadFailPopupController.get() || popupController == _reDownloadPopupController.get()) {
        // The failed download's popup stays open behind the answer; the retry's list opens
        // a fresh one, which a popup still showing would refuse.
        PopupGManager::DespawnPopup(_downloadPopupController);
        startRoutine("load", load(engine::Ref<StartupLayer>(this), true));
    } else if (popupController == _notEnoughSpacePopupController.get()) {
        auto* download = _downloadPopupController.get();
        if (!download) return;
        int64_t freeMB = 0, totalMB = 0;
        // Measures again for the same file list, so space freed meanwhile lets the waiting
        // download popup appear. Otherwise the message returns with the new figures.
        if (DownloadController::checkEnoughSpace(download->dlFiles, freeMB, totalMB))
            showDownloadPopup();
        else
            showNotEnoughSpacePopup(freeMB, totalMB);
    }
}

std::shared_ptr<engine::PoolTemplate> StartupLayer::buildTemplate(std::shared_ptr<engine::PoolTemplate> mainMenuLayerTemplate) {
    // The factory captures the main menu template by value, which shares its ownership and keeps
    // it available for each layer built later.
    return engine::PoolTemplate::fromFactory("StartupLayer", [mainMenuLayerTemplate](engine::Transform* parent) {
        auto* go = engine::GameObject::create("StartupLayer", parent);
        go->addComponent<gui::UIPanel>();
        go->addComponent<StartupLayer>()->mainMenuLayerTemplate = mainMenuLayerTemplate;
        return go;
    });
}
