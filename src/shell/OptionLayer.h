#pragma once
// The options screen of the lobby, opened from the top bar. Settings tab: music and
// sound volumes (previewed while the sliders move, kept only on confirm), the three
// kinds of notification the player chooses and their hours, graphics quality, language;
// account: binding to the social login, creating a game account; the news board, links,
// tips, credits, the version and log-out. Name tab: a new player name.
//
// Confirm saves the volumes, hands the notification choice to the notification manager
// (which tells the server only when something changed), and saves a new quality. A new
// language is sent to the server first and saved only once the server took it, so a
// failed switch can be confirmed again. Quality and language changes end in the reload
// popup and the start-up scene.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "shell/CreateAccountPopupController.h"
#include "shell/NotificationGManager.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

namespace gui {
class UIButton;
class UIInput;
class UILabel;
class UIPopupList;
class UIScrollView;
class UISlider;
class UIToggle;
}  // namespace gui
class ActionBase;
class ActionBindingFB;
class ActionBindingPassword;
class ActionSwitchLanguage;
class ActionUpdateName;
class CreditPagePopupController;
class GeneralPopupController;
class LobbySceneController;
class LocalSettingData;
class UIBetterGrid;
class User;
class WebviewPopupController;

class OptionLayer : public Layer, public ActionCallBack, public IPopupCallBack, public IBindPasswordScreen {
public:
    using ReceiveType = NotificationGManager::ReceiveType;
    using ReceiveTimeRange = NotificationGManager::ReceiveTimeRange;

    class OptionLayerInfo : public Layer::LayerInfo {
    public:
        OptionLayerInfo() = default;
        explicit OptionLayerInfo(LobbySceneController* lobby);
        engine::Ref<LobbySceneController> lobbySceneController;
    };

    class NotifiCheckBox {
    public:
        engine::Ref<gui::UIToggle> uiToggle;
        ReceiveType notifiType = ReceiveType::Nil;
    };

    std::shared_ptr<OptionLayerInfo> layerInfo;
    engine::Ref<LobbySceneController> lobbySceneController;

    std::map<ReceiveType, bool> includedNotifiType;
    const std::map<ReceiveTimeRange, int> receiveTimeRangeToPopupListValueMapping = {
        {ReceiveTimeRange::AnyTime, 0}, {ReceiveTimeRange::DayTime_8_am_12_pm, 1}, {ReceiveTimeRange::None, 2}};
    std::vector<NotifiCheckBox> notifiCheckBoxes;

    float bgmValue = 1, soundValue = 1;
    float originalBgmValue = 1, originalSoundValue = 1;

    engine::Ref<gui::UISlider> musicSlider, soundSlider;
    engine::Ref<gui::UIPopupList> notiRecevieTimePopupList, quarityPopupList, languagePopupList;
    engine::Ref<gui::UIInput> inputName;
    engine::Ref<gui::UILabel> nameLabel;
    engine::Ref<gui::UIButton> fbBindBtn, createAccountBtn, confirmBtn;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> settingGrid;
    engine::Ref<engine::GameObject> settingCellPref;
    std::shared_ptr<engine::PoolTemplate> tipsTemplate;

    engine::Ref<gui::UILabel> qualityLabel, languageLabel, fbBindLabel, createAccountLabel, customerServiceLabel,
        fbPageLabel, logoutLabel, okBtnLabel, tabSettingLabel, tabUserNameLabel, announceLabel, musicLabel, soundLabel,
        noticeTypeLabel, noticeOptionLabel, staNotifiLabel, specialMissionNotifiLabel, starNotifiLAbel, inputNameLabel,
        inputReminderLabel, changeBtnLabel, creditBtnLabel, tipsLabel, forumGamerLabel, versionLabel;

    engine::Ref<CreateAccountPopupController> _createAccountPopupController;
    engine::Ref<CreditPagePopupController> _creditPagePopupController;
    engine::Ref<WebviewPopupController> _webViewPopupController;
    engine::Ref<GeneralPopupController> _logoutPopupController, _reloadPopupController, _fillInfoPopupController,
        _bindSuccessPopupController;

    std::shared_ptr<ActionBindingFB> actionBindingFB;
    std::shared_ptr<ActionBindingPassword> actionBindPassword;
    std::shared_ptr<ActionSwitchLanguage> actionSwitchLanguage;
    std::shared_ptr<ActionUpdateName> actionUpdateName;

    OptionLayer();

    // ---- Layer
    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnHideDone() override;
    void onDespawned() override;  // OnDespawned

    // ---- requests and popups
    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override;

    // ---- control handlers
    void onMusicValueChange();
    void onSoundValueChange();
    void onQualityChange() {}
    void OnNotificationPressed();
    void SetDirty();
    void onConfirmBackBtnClick();
    void onBindWithFacebook();
    void onCreateAccount();
    void OnChangeNameClick();
    void onBoardClick();
    void onCustomerServiceClick();
    void onFacebookPageClick();
    void onForumGamerBtnClick();
    void onTipsBtnClick();
    void onCreditPageBtnClick();
    void OnLogoutBtnClick();

    // ---- the create-account popup's side
    void BindUserAccountWithPassword(const std::string& loginName, const std::string& password) override;
    void ShowFillAllInfoPopup(const std::string& message) override;

    void RegisterWithFB();
    void showReloadPopup();
    void showLogOutPopup();

    // The language codes of the language list's entries, in entry order.
    const std::vector<std::string>& languageCodes() const { return languageCodes_; }
    // Set by SetDirty since the screen opened.
    bool isDirty() const { return dirty_; }

    // The screen template; `tips` is the tips screen's template.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate(std::shared_ptr<engine::PoolTemplate> tips);

private:
    static int indexOf(const gui::UIPopupList* list);
    static void select(gui::UIPopupList* list, int index);
    void onVolumeChange(gui::UISlider* slider, float& previewed);
    void showBindSuccessPopup(const std::string& key);
    GeneralPopupController* generalPopup(engine::Ref<GeneralPopupController>& slot, PopupName name);
    void despawnPopups();
    template <typename A>
    void attachFailure(const std::shared_ptr<A>& action);
    std::shared_ptr<IPopupCallBack> errorAnswer();

    std::shared_ptr<LocalSettingData> settings_;
    std::shared_ptr<User> user_;
    std::vector<std::string> languageCodes_;
    std::string pendingLanguage_;
    std::string pendingName_;
    bool dirty_ = false;
    bool filling_ = false;  // init sets the controls: their change handlers mark nothing dirty
};
