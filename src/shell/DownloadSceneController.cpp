/*
 * Takes the scene from the info request through download and installation to the next scene. The
 * request's answer either goes straight to WaitDownloadComplete, when there is nothing to fetch,
 * or hands its file list to the download popup, whose callback returns as downloadSuccess or
 * downloadFail. WaitDownloadComplete then closes the popup and lets the same request object
 * install its content. Routines and callbacks can outlive the controller, so they hold a Ref and
 * test it before use. Popup answers are told apart by comparing instances with the stored slots.
 */
#include "shell/DownloadSceneController.h"

#include "foundation/DebugHelper.h"
#include "foundation/DownloadController.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "net/ActionGetInfo.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/Localization.h"
#include "shell/DownloadPopupController.h"
#include "shell/StartupSceneController.h"
#include "tutorial/Tuto_Data.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace {
// Hands the request's error popup's answer to the controller while it lives (requests take
// their popup callback as a shared object).
class AnswerForwarder : public IPopupCallBack {
public:
    explicit AnswerForwarder(engine::Ref<DownloadSceneController> target) : target_(std::move(target)) {}
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        if (auto* t = target_.get()) t->onRequestErrorAnswer(popup, button);
    }

private:
    engine::Ref<DownloadSceneController> target_;
};

void loadLevel(const std::string& name) { Loading::LoadScene(name, false, true, true, nullptr); }
}  // namespace

// The null test comes first, so a missing tutorial record counts as false. The phase is compared
// as exact text: "6.1" passes, "6.10" and "6.2" do not.
bool DownloadSceneController::installsWithoutDownload(const Tuto_Data* tutorial) {
    return tutorial && tutorial->IsFinishedTutor(Tuto_Data::Finished_BATTLE) && tutorial->current_phase == "6.1";
}

std::shared_ptr<IPopupCallBack> DownloadSceneController::popupAnswers() {
    // Made on first use, then shared by every showing of the error popup. The forwarder holds only
    // a Ref back, so owning it through popupAnswers_ creates no ownership cycle.
    if (!popupAnswers_) popupAnswers_ = std::make_shared<AnswerForwarder>(engine::Ref<DownloadSceneController>(this));
    return popupAnswers_;
}

void DownloadSceneController::start() {
    startRoutine("start", startRoutineBody(engine::Ref<DownloadSceneController>(this)));
}

// Static, with the Ref passed by value: the parameter is copied into the coroutine frame and
// survives the suspension, where a raw this could dangle.
engine::Routine DownloadSceneController::startRoutineBody(engine::Ref<DownloadSceneController> self) {
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    Loading::Show(false, true, true);
    auto unloaded = engine::waitFor(engine::Application::unloadUnusedAssets());
    co_await unloaded;
    if (auto* s = self.get()) s->sendInfoRequest();
}

void DownloadSceneController::sendInfoRequest() {
    isDownloadFail = false;
    auto action = std::make_shared<ActionGetInfo>();
    action->setParams(Value{{"dh", Value::array()}, {"th", Value::array()}, {"ah", Value::array()}});
    engine::Ref<DownloadSceneController> self(this);
    action->setCallback(self);
    action->layerToCall = engine::Ref<engine::Behaviour>(this);
    action->actionFailCallback = [self](ActionBase& a, const std::string& code, const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(a, code, msg);
    };
    // Kept after sending because a retry sends this same object, onRequestErrorAnswer compares
    // against its error popup, and WaitDownloadComplete installs from it.
    actionGetInfo = action;
    action->send();
}

void DownloadSceneController::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    if (action.actionName() != ActionName::ACTION_GETINFO) return;
    auto* info = dynamic_cast<ActionGetInfo*>(&action);
    if (!info) return;
    // With nothing to fetch no popup is created here, and an empty slot makes WaitDownloadComplete
    // decide by the tutorial state. The loading screen is not hidden on this path.
    if (info->dlFiles.empty()) {
        startRoutine("WaitDownloadComplete", WaitDownloadComplete(engine::Ref<DownloadSceneController>(this)));
        return;
    }
    Loading::Hide();
    if (!_downloadPopupController) {
        auto* popup = PopupGManager::Create<DownloadPopupController>("DownloadPopup");
        if (!popup) {
            engine::Log::error("DownloadSceneController: no \"DownloadPopup\" template; the download cannot run");
            downloadFail();
            return;
        }
        popup->popupName = PopupName::POPUP_DOWNLOAD;
        _downloadPopupController = engine::Ref<DownloadPopupController>(popup);
    }
    auto* popup = _downloadPopupController.get();
    popup->dlFiles = info->dlFiles;
    popup->downloadControllerCallBack =
        std::make_shared<DownloadCallBackRef<DownloadSceneController>>(engine::Ref<DownloadSceneController>(this));
    showDownloadOrSpaceShortage();
}

void DownloadSceneController::showDownloadOrSpaceShortage() {
    auto* popup = _downloadPopupController.get();
    if (!popup) return;
    // The debug switch adds a space check; only a real shortage stops the download.
    int64_t freeMB = 0, totalMB = 0;
    // With the switch off the left side decides and checkEnoughSpace is not called. The message
    // branch is therefore reached only after a failed check, which supplies both numbers: 120 and
    // 300 read "Not Enough Space. 120MB/300MB".
    if (!QB_Setting::SHOW_DEBUG_LOG || DownloadController::checkEnoughSpace(popup->dlFiles, freeMB, totalMB)) {
        PopupGManager::ShowPopUp(popup, true);
    } else if (auto* p = messagePopup(_notEnoughSpacePopupController, PopupName::POPUP_GENERAL_OK, false, nullptr)) {
        p->setDescription(StringFormat::format("Not Enough Space. {0}MB/{1}MB", freeMB, totalMB));
        PopupGManager::ShowPopUp(p, true);
    }
}

void DownloadSceneController::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    lastErrorMsg_ = errorMsg;
    action.ShowError(ErrorType::RETRY, errorMsg, popupAnswers());
}

void DownloadSceneController::showErrorPopup() {
    if (actionGetInfo) actionGetInfo->ShowError(ErrorType::RETRY, lastErrorMsg_, popupAnswers());
}

void DownloadSceneController::downloadSuccess() {
    DebugHelper::Log("ACTION_GETINFO downloadSuccess1");
    // An earlier failure wins: the flag stays set until sendInfoRequest clears it, so a late
    // success starts no installation behind the failure popup.
    if (!isDownloadFail)
        startRoutine("WaitDownloadComplete", WaitDownloadComplete(engine::Ref<DownloadSceneController>(this)));
}

void DownloadSceneController::downloadFail() {
    DebugHelper::Log("ACTION_GETINFO downloadFail1");
    isDownloadFail = true;
    if (auto* p = messagePopup(_downloadFailPopupController, PopupName::POPUP_DOWNLOAD_FAIL, true, "[[common_download_fail]]"))
        PopupGManager::ShowPopUp(p, true);
}

engine::Routine DownloadSceneController::WaitDownloadComplete(engine::Ref<DownloadSceneController> self) {
    auto* s = self.get();
    if (!s || !s->actionGetInfo) co_return;
    // A second owner keeps the request alive across the waits below, even if the controller goes
    // meanwhile; s is not used after the first wait.
    std::shared_ptr<ActionGetInfo> action = s->actionGetInfo;
    // An empty slot means no download took place. Finished_BATTLE with phase "6.1" then continues
    // to the installation, while phase "6.2" loads the lobby at once and installs nothing. With a
    // popup present the tutorial is not consulted.
    if (!s->_downloadPopupController) {
        auto tutorial = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true);
        if (!installsWithoutDownload(tutorial.get())) {
            loadLevel("LobbyScene");
            co_return;
        }
    }
    if (!action->error.empty()) {
        engine::Log::warning("DownloadSceneController: the info request ended with an error: " + action->error);
        s->downloadFail();
        co_return;
    }
    if (s->_downloadPopupController) {
        engine::Routine closing = DownloadPopupController::waitForCompletionAndClose(s->_downloadPopupController, [self] {
            if (auto* scene = self.get()) PopupGManager::DespawnPopup(scene->_downloadPopupController);
        });
        co_await closing;
    }
    // actionSuccess hid the loading screen before the download popup, while the path without a
    // download left it up, hence the test.
    if (!Loading::IsActive()) Loading::Show(false, true, true);
    engine::Routine install = action->handleResponseAfterDownload(true);
    co_await install;
    loadLevel("LobbyScene");
}

GeneralPopupController* DownloadSceneController::messagePopup(engine::Ref<GeneralPopupController>& slot, PopupName popupName,
                                                              bool titled, const char* descriptionKey) {
    // Title, text and callback are set only when the slot is filled; later calls return the same
    // popup. A null descriptionKey leaves the text to the caller, as for the space readout, whose
    // numbers change. A missing template gives null, so callers test the result.
    if (!slot) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            engine::Log::error("DownloadSceneController: no \"GeneralPopup\" template");
            return nullptr;
        }
        popup->popupName = popupName;
        popup->popupCallBack = PopupCallBackRef(this);
        if (titled) popup->setTitle(gui::Localization::get("[[popup_title]]"));
        if (descriptionKey) popup->setDescription(gui::Localization::get(descriptionKey));
        slot = engine::Ref<GeneralPopupController>(popup);
    }
    return slot.get();
}

void DownloadSceneController::onRequestErrorAnswer(PopupBaseControllerV2* popupController, PopupButton button) {
    if (!popupController || !actionGetInfo || popupController != actionGetInfo->ErrorPopup()) return;
    // RIGHT resends the same object with the parameters and callbacks it already has;
    // sendInfoRequest does not run again.
    if (button == PopupButton::RIGHT) {
        actionGetInfo->send();
    } else if (button == PopupButton::LEFT || button == PopupButton::BACK) {
        if (auto* p = messagePopup(_returnPopupController, PopupName::POPUP_GENERAL_CONFIRM, true,
                                   "[[common_confirm_back_homepage]]"))
            PopupGManager::ShowPopUp(p, true);
    }
}

void DownloadSceneController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton button) {
    if (!popupController) return;
    // BACK counts as both cancel and ok, and the popup it came from decides which applies: the
    // return popup raises the request error again, the download failure popup loads
    // "StartupScene", and the space readout repeats its check.
    bool cancel = button == PopupButton::LEFT || button == PopupButton::BACK;
    bool ok = button == PopupButton::CENTER || button == PopupButton::BACK;
    if (popupController == _returnPopupController.get()) {
        if (button == PopupButton::RIGHT)
            loadLevel("StartupScene");
        else if (cancel)
            showErrorPopup();
    } else if (popupController == _downloadFailPopupController.get()) {
        if (ok) loadLevel("StartupScene");
    } else if (popupController == _notEnoughSpacePopupController.get()) {
        if (ok) showDownloadOrSpaceShortage();
    }
}

void DownloadSceneController::registerScene() {
    DownloadPopupController::registerTemplates();
    engine::SceneManager::registerScene("DownloadScene", [](const engine::Scene&) {
        StartupSceneController::buildUIRoot();
        engine::GameObject::create("DownloadSceneController")->addComponent<DownloadSceneController>();
    });
}
