#pragma once
// The download scene's controller ("DownloadScene"): the way back to the lobby after a
// battle and after the tutorial. It asks the server for the complete content lists,
// downloads what is missing through the download popup, runs the after-download
// installation and loads "LobbyScene". Failures wait in their popups and end in a resend
// or in "StartupScene".
#include <memory>
#include <string>

#include "foundation/DownloadController.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"
#include "ui/PopupName.h"

class ActionGetInfo;
class DownloadPopupController;
class GeneralPopupController;
class Tuto_Data;

class DownloadSceneController : public engine::MonoBehaviour,
                                public ActionCallBack,
                                public IPopupCallBack,
                                public DownloadControllerCallBack {
public:
    std::shared_ptr<ActionGetInfo> actionGetInfo;
    bool isDownloadFail = false;
    engine::Ref<DownloadPopupController> _downloadPopupController;
    engine::Ref<GeneralPopupController> _returnPopupController;
    engine::Ref<GeneralPopupController> _downloadFailPopupController;
    engine::Ref<GeneralPopupController> _notEnoughSpacePopupController;

    void start() override;
    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    // The answers of the scene's own popups.
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    // The answer of the info request's error popup. Kept apart from the own popups: that
    // popup goes back to the pool when it closes, and a later popup of this scene may be
    // the same instance.
    void onRequestErrorAnswer(PopupBaseControllerV2* popupController, PopupButton popupButton);
    void downloadSuccess() override;
    void downloadFail() override;

    // With nothing downloaded, the installation still runs right after the tutorial's
    // hand-over: the checkpoint Finished_BATTLE with the phase "6.1". The tutorial relies
    // on this rule.
    static bool installsWithoutDownload(const Tuto_Data* tutorial);

    // The scene "DownloadScene", registered with the engine.
    static void registerScene();

private:
    static engine::Routine startRoutineBody(engine::Ref<DownloadSceneController> self);
    static engine::Routine WaitDownloadComplete(engine::Ref<DownloadSceneController> self);
    void sendInfoRequest();
    void showErrorPopup();
    // The download popup, or with the debug switch on and too little free space the
    // space readout; the readout's answer checks again.
    void showDownloadOrSpaceShortage();
    GeneralPopupController* messagePopup(engine::Ref<GeneralPopupController>& slot, PopupName name, bool titled,
                                         const char* descriptionKey);
    std::shared_ptr<IPopupCallBack> popupAnswers();
    std::shared_ptr<IPopupCallBack> popupAnswers_;
    std::string lastErrorMsg_;
};
