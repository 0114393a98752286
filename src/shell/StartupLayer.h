#pragma once
// The start-up screen: the first screen of the start-up scene. It sends the info request
// that compares the content on the device with the server's file lists, lets the download
// popup fetch what is missing, checks that the listed files are complete, runs the
// request's after-download installation and opens the title menu. It records the first
// three steps of the device's newbie funnel.
#include <memory>
#include <string>

#include "foundation/DownloadController.h"
#include "foundation/Value.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"
#include "ui/PopupName.h"
#include "ui/Layer.h"

class ActionGetInfo;
class DownloadPopupController;
class GeneralPopupController;
class StartupSceneController;

class StartupLayer : public Layer, public ActionCallBack, public DownloadControllerCallBack, public IPopupCallBack {
public:
    class StartupLayerInfo : public Layer::LayerInfo {
    public:
        engine::Ref<StartupSceneController> startupSceneController;
    };

    std::shared_ptr<StartupLayerInfo> layerInfo;
    engine::Ref<StartupSceneController> startupSceneController;
    bool is_logined = false;
    bool isDownloadFail = false;
    std::shared_ptr<ActionGetInfo> actionGetInfo;
    std::shared_ptr<engine::PoolTemplate> mainMenuLayerTemplate;

    engine::Ref<DownloadPopupController> _downloadPopupController;
    engine::Ref<GeneralPopupController> _downloadFailPopupController;
    engine::Ref<GeneralPopupController> _reDownloadPopupController;
    engine::Ref<GeneralPopupController> _notEnoughSpacePopupController;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnHideDone() override;

    void actionSuccess(ActionBase& action) override;
    void downloadSuccess() override;
    void downloadFail() override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    void showDownloadFailPopup();
    void showReDownloadPopup();
    void showNotEnoughSpacePopup(int64_t freeSizeMB, int64_t totalSizeMB);

    // The wanted info blocks for the stored versions and the stored player.
    static Value buildStartupRequestBlocks(bool& is_logined);

    // The screen template ("StartupLayer") opening the given title-menu template.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate(std::shared_ptr<engine::PoolTemplate> mainMenuLayerTemplate);

private:
    static engine::Routine load(engine::Ref<StartupLayer> self, bool delay);
    static engine::Routine runStartupRequest(engine::Ref<StartupLayer> self);
    static engine::Routine WaitDownloadComplete(engine::Ref<StartupLayer> self);
    void startWaitDownloadComplete();
    void showDownloadPopup();
    GeneralPopupController* messagePopup(engine::Ref<GeneralPopupController>& slot, PopupName name, const char* titleKey,
                                         const char* descriptionKey);
};
