#pragma once
// The title menu: start, log in to another account, restore data. Starting takes one of
// four roads: a player without an account chooses how to create one (bind-account popup);
// an unfinished tutorial goes to the tutorial map; an unfinished battle saved on the device
// is offered to continue; everyone else enters the lobby. The screen also sends the account
// creations and logins the account popups ask for, fetches content again after a login,
// after abandoning a battle and on a data restore, and answers every popup it opens.
//
// The file check and the battle-save read run on a worker and are awaited by routines; the
// worker only sees copies of the three list texts. Scenes are loaded by name behind the
// loading overlay.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DownloadController.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"
#include "ui/PopupName.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UILabel;
class UIPanel;
}  // namespace gui
class ActionBase;
class ActionCreateUser;
class ActionGameEnd;
class ActionGetInfo;
class ActionLogin;
class AccountLoginPopupController;
class BindAccountPopupController;
class ChooseLoginPopupController;
class CreateAccountPopupController;
class DownloadPopupController;
class GeneralPopupController;
class InGameData;
class StartupSceneController;
class User;

class MainMenuLayer : public Layer, public ActionCallBack, public IPopupCallBack, public DownloadControllerCallBack {
public:
    class MainMenuLayerInfo : public Layer::LayerInfo {
    public:
        engine::Ref<StartupSceneController> startupSceneController;
        // The start-up controller's three stored content lists (JSON texts).
        std::string data_db_hash_list, text_zip_hash_list, asset_bundle_hash_list;
    };

    std::shared_ptr<MainMenuLayerInfo> layerInfo;
    engine::Ref<gui::UIPanel> layerPanel;
    engine::Ref<gui::UILabel> accountIdLabel, versionLabel, gameStartLabel, logInLabel, dataRestoreLabel, noticeLabel;
    engine::Ref<gui::UIButton> gameStartButton, logInButton, dataRestoreButton;
    engine::Ref<StartupSceneController> startupSceneController;
    engine::Ref<engine::GameObject> background;
    std::shared_ptr<engine::PoolTemplate> logoBackground3DTemplate;
    engine::Vector3 logoBackgroundPosition{-0.75f, 2.23f, 6.89f};

    std::shared_ptr<InGameData> _inGameData;
    std::shared_ptr<ActionGetInfo> actionGetInfo;
    std::shared_ptr<ActionLogin> actionLogin, actionFBLogin;
    std::shared_ptr<ActionCreateUser> actionDirectPlay, actionCreateWithFB, actionCreateWithAccount;
    std::shared_ptr<ActionGameEnd> actionGameEnd;

    bool updateAssets = false;
    bool isLoginBtnClicked = false;
    bool isStartGameBtnClicked = false;
    bool isDownloadFail = false;
    std::string cache_data_db_hash_list, cache_text_zip_hash_list, cache_asset_bundle_hash_list;

    engine::Ref<DownloadPopupController> _downloadPopupController;
    engine::Ref<ChooseLoginPopupController> _chooseLoginPopupController;
    engine::Ref<AccountLoginPopupController> _accountLoginPopupController;
    engine::Ref<BindAccountPopupController> _bindAccountPopupController;
    engine::Ref<CreateAccountPopupController> _createAccountPopupController;
    engine::Ref<GeneralPopupController> _gameContinuePopupController, _downloadFailPopupController,
        _replaceAccountPopupController, _dataRestorePopupController, _fillInfoPopupController, _startGamePopupController,
        _reDownloadPopupController, _notEnoughSpacePopupController;
    // The error popup of a creation or login whose reply brought no access token.
    engine::Ref<GeneralPopupController> _tryAgainPopupController;

    // --- screen life ---
    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void awake() override;
    void update() override;
    void onDespawned() override;

    // --- buttons ---
    void onStartGameBtnClick();
    void onLoginClick();
    void onDataRestoreClick();

    // --- the start's steps ---
    // The three kinds of content files listed in the given list texts are all on the
    // device. Pure: safe on a worker.
    static bool CheckAllFilesExisted(const std::string& dataDbHashList, const std::string& textZipHashList,
                                     const std::string& assetBundleHashList);
    // The tutorial's entry: "4.1" when the user's tutor_step is exactly the demo's
    // checkpoint, "1.1" otherwise (and always without a user).
    virtual void startTutorial(std::shared_ptr<User> user);
    void UpdateAssets(bool language);
    void onRedownload();

    // --- what the account popups call ---
    void CreateUserWithFacebook(const std::string& facebookId, const std::string& facebookToken);
    void CreateUserWithGameAccount(const std::string& loginName, const std::string& password);
    void CreateDirectPlayUser();
    void LogInWithAccount(const std::string& loginName, const std::string& password);
    void LogInWithFacebook(const std::string& facebookId, const std::string& facebookToken);
    void ShowFillAllInfoPopup(const std::string& message, bool isLogin);
    void ShowBindAccountPopup();
    void ShowAccountLoginPopup();
    void ShowCreateAccountPopup();
    void ShowChooseLoginPopup();

    // --- callbacks ---
    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void downloadSuccess() override;
    void downloadFail() override;

    // Loads a scene behind the loading overlay (fade-in and fade-out on), as the start-up
    // controller does.
    void loadScene(const std::string& sceneName, bool opaqueBG);
    void setStartButtonVisible(bool visible);
    bool isStartButtonVisible() const;

    // Told each time the title menu has shown; an engine reset clears it.
    static std::function<void(MainMenuLayer*)>& onTitleMenuShown();
    // The screen template ("MainMenuLayer").
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
    // The five account popup templates.
    static void registerPopupTemplates();

protected:
    static engine::Routine RunGameStart(engine::Ref<MainMenuLayer> self);
    static engine::Routine checkIfNotFinishGame(engine::Ref<MainMenuLayer> self);
    static engine::Routine WaitDownloadComplete(engine::Ref<MainMenuLayer> self);
    static engine::Routine showAfterClose(engine::Ref<MainMenuLayer> self);

private:
    GeneralPopupController* messagePopup(engine::Ref<GeneralPopupController>& slot, PopupName popupName,
                                         const std::string& description, bool withTitle = true);
    void showMessagePopup(engine::Ref<GeneralPopupController>& slot, PopupName popupName, const std::string& description,
                          bool withTitle = true);
    void showInvalidFilesPopup();
    void showDownloadFailPopup();
    void showNotEnoughSpacePopup(int64_t freeMB, int64_t totalMB);
    void showDownloadPopup(const std::vector<DLFile>& files);
    void onContinue();
    void onAbandon();
    void noAccessToken();
    template <typename A>
    void prepareAccountRequest(const std::shared_ptr<A>& action);
    void startWaitDownloadComplete();
    std::shared_ptr<DownloadControllerCallBack> downloadCallBack();
    std::shared_ptr<IPopupCallBack> errorPopupCallBack();

    // Without the download popup the files are fetched by a downloader of the screen's own.
    std::vector<DLFile> pendingDownload_;
    std::shared_ptr<DownloadController> downloader_;
    bool downloadPending_ = false;
};
