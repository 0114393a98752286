/*
 * Runs the player's settings screen: volumes, reminder kinds and hours, quality, language, account
 * binding, name change and links. init fills the controls from the stored values with filling_
 * set, so that this does not count as a change by the player. Later changes stay on the screen,
 * the volumes as an audible preview, until onConfirmBackBtnClick stores them; Hide takes back a
 * preview that was not confirmed. Confirming ends with a language request, with the reload popup
 * or with the removal of the layer. Requests, popups and widget events come back through
 * engine::Ref handles that are tested before use, as the screen may be gone by then.
 */
#include "shell/OptionLayer.h"

#include <algorithm>

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionBase.h"
#include "net/ActionBindingFB.h"
#include "net/ActionBindingPassword.h"
#include "net/ActionSwitchLanguage.h"
#include "net/ActionUpdateName.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/Application.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIPopupList.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UIToggle.h"
#include "platform/services/Browser.h"
#include "platform/services/SocialLogin.h"
#include "shell/CreditPagePopupController.h"
#include "shell/FacebookManager.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "shell/TipsLayer.h"
#include "shell/WebviewPopupController.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetSet.h"

namespace {

using FileType = UserDefaultGManager::FileType;

std::string optionText(const std::string& key) { return gui::Localization::get(key); }

// Error popups of the binding and language requests answer here, as long as the screen lives.
class ErrorAnswer : public IPopupCallBack {
public:
    // Holds the screen by reference handle and does not own it. An error popup can outlast the
    // screen, and a click on it is then ignored.
    explicit ErrorAnswer(engine::Ref<OptionLayer> screen) : screen_(std::move(screen)) {}
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        if (auto* s = screen_.get()) s->onPopupBtnClick(popup, button);
    }

private:
    engine::Ref<OptionLayer> screen_;
};

}  // namespace

OptionLayer::OptionLayerInfo::OptionLayerInfo(LobbySceneController* lobby) : lobbySceneController(lobby) {}

OptionLayer::OptionLayer() {
    // The kinds that have a checkbox on this screen. The true values are placeholders that init
    // overwrites. Kinds outside this map, such as Login_Bonus, are neither shown nor changed by a
    // confirm.
    includedNotifiType = {
        {ReceiveType::STA_Full, true}, {ReceiveType::Special_Mission, true}, {ReceiveType::Constellation, true}};
}

// ---------------------------------------------------------------- list helpers

int OptionLayer::indexOf(const gui::UIPopupList* list) {
    // Finds the position by comparing the shown text, so the first of two equal texts is found. A
    // missing list or a value that is not among the items gives -1, which callers take as no
    // choice.
    if (!list) return -1;
    auto it = std::find(list->items.begin(), list->items.end(), list->value());
    return it == list->items.end() ? -1 : static_cast<int>(it - list->items.begin());
}

// An index outside the items falls back to the first one: index 5 in a list of three selects item
// 0. An empty list gets an empty value.
void OptionLayer::select(gui::UIPopupList* list, int index) {
    if (!list) return;
    if (index < 0 || index >= static_cast<int>(list->items.size())) index = 0;
    list->setValue(list->items.empty() ? std::string() : list->items[static_cast<size_t>(index)]);
}

// ---------------------------------------------------------------- opening

void OptionLayer::init(std::shared_ptr<LayerInfo> info) {
    // Any other kind of info ends here, before filling_ and layerInfo are touched.
    // onConfirmBackBtnClick does nothing while layerInfo is empty, so a screen that was never
    // filled cannot overwrite stored settings.
    auto optionInfo = std::dynamic_pointer_cast<OptionLayerInfo>(info);
    if (!optionInfo) {
        DebugHelper::LogError("OptionLayer: the open info is no OptionLayerInfo");
        return;
    }
    // SetDirty hangs on the change events of the controls and ignores them while this is set. It
    // has to be cleared at the end of init, or the player's own changes would not count either.
    filling_ = true;
    layerInfo = optionInfo;
    lobbySceneController = optionInfo->lobbySceneController;
    settings_ = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    user_ = InfoController::GetInstance()->getInstanceInfo<User>();

    // A binding button is enabled just as long as that binding is missing. Without a stored player
    // the rest of the screen is still filled.
    if (user_) {
        if (auto* in = inputName.get()) in->setValue(user_->name);
        if (auto* b = fbBindBtn.get()) b->setIsEnabled(!user_->IsBindedWithFacebook());
        if (auto* b = createAccountBtn.get()) b->setIsEnabled(!user_->IsBindedWithPassword());
    } else {
        DebugHelper::LogError("OptionLayer: no player stored");
    }

    auto* store = UserDefaultGManager::GetInstance();
    // The original values are what Hide returns to, the others follow the sliders. With nothing
    // stored both start at full volume, 1.0.
    bgmValue = originalBgmValue = store->Load<float>("music", FileType::UserDefault, 1.0f);
    soundValue = originalSoundValue = store->Load<float>("sound", FileType::UserDefault, 1.0f);
    // Set silently to keep the handlers, which preview the volume and play a sound, out of the
    // filling.
    if (auto* s = musicSlider.get()) s->setValueSilently(bgmValue);
    if (auto* s = soundSlider.get()) s->setValueSilently(soundValue);

    auto* notifications = NotificationGManager::GetInstance();
    const auto& kinds = notifications->receiveTypeList;
    // Takes the state from the kinds the manager accepts now, which are also what a confirm starts
    // from.
    for (auto& [kind, on] : includedNotifiType) on = std::find(kinds.begin(), kinds.end(), kind) != kinds.end();

    // The order of the three entries must agree with receiveTimeRangeToPopupListValueMapping. The
    // position is the link between entry and range, both here and when a confirm translates it
    // back.
    if (auto* list = notiRecevieTimePopupList.get()) {
        list->clear();
        list->addItem(optionText("[[common_notifi_option_anytime]]"));
        list->addItem(optionText("[[common_notice_option_time]]"));
        list->addItem(optionText("[[common_notice_option_off]]"));
        auto mapped = receiveTimeRangeToPopupListValueMapping.find(notifications->timeRange);
        // A stored range that the list does not show selects the first entry.
        select(list, mapped == receiveTimeRangeToPopupListValueMapping.end() ? 0 : mapped->second);
    }
    for (auto& box : notifiCheckBoxes) {
        auto entry = includedNotifiType.find(box.notifiType);
        if (auto* t = box.uiToggle.get(); t && entry != includedNotifiType.end()) t->setValue(entry->second);
    }

    if (auto* list = quarityPopupList.get()) {
        list->clear();
        list->addItem(optionText("[[common_low_quarity]]"));
        list->addItem(optionText("[[common_high_quarity]]"));
        // The list position is the stored quality level: 0 for low, 1 for high. With nothing
        // stored the list shows high.
        select(list, store->Load<int>("qualityLevel", FileType::GlobalDefault, 1));
    }

    // Runs parallel to the language list: the name at position i belongs to the code at position
    // i. Both are cleared together, since init may run again on the same screen and old codes
    // would shift the pairs.
    languageCodes_.clear();
    if (auto* list = languagePopupList.get()) {
        list->clear();
        if (settings_ && settings_->availableLanguageDict && settings_->availableLanguageDict->is_object()) {
            for (auto& [code, shown] : settings_->availableLanguageDict->items()) {
                // A name that is not a JSON string is shown as its JSON text, so the entry is
                // still added and the positions stay in step with the codes.
                list->addItem(shown.is_string() ? shown.get<std::string>() : std::string(shown.dump()));
                languageCodes_.push_back(code);
            }
        }
        std::string stored = store->Load("language", FileType::GlobalDefault, "");
        auto at = std::find(languageCodes_.begin(), languageCodes_.end(), stored);
        // A stored code that is not offered (or none) selects the first entry.
        select(list, stored.empty() || at == languageCodes_.end() ? 0 : static_cast<int>(at - languageCodes_.begin()));
    }

    WidgetSet::setLocalizedText(qualityLabel, "[[common_quarity]]");
    WidgetSet::setLocalizedText(languageLabel, "[[common_language]]");
    WidgetSet::setLocalizedText(fbBindLabel, "[[common_fb_bind_button]]");
    WidgetSet::setLocalizedText(createAccountLabel, "[[common_create_acc]]");
    WidgetSet::setLocalizedText(customerServiceLabel, "[[common_customer_service]]");
    WidgetSet::setLocalizedText(fbPageLabel, "[[common_facebook_page]]");
    WidgetSet::setLocalizedText(logoutLabel, "[[common_logout]]");
    WidgetSet::setLocalizedText(okBtnLabel, "[[common_ok_button]]");
    WidgetSet::setLocalizedText(tabSettingLabel, "[[common_setting]]");
    WidgetSet::setLocalizedText(tabUserNameLabel, "[[common_change_user_name]]");
    WidgetSet::setLocalizedText(announceLabel, "[[common_announce]]");
    WidgetSet::setLocalizedText(musicLabel, "[[common_music]]");
    WidgetSet::setLocalizedText(soundLabel, "[[common_sound_effect]]");
    WidgetSet::setLocalizedText(noticeTypeLabel, "[[common_notice_type]]");
    WidgetSet::setLocalizedText(noticeOptionLabel, "[[common_notice_option]]");
    WidgetSet::setLocalizedText(staNotifiLabel, "[[common_sta_notification]]");
    WidgetSet::setLocalizedText(specialMissionNotifiLabel, "[[common_spec_miss_notification]]");
    WidgetSet::setLocalizedText(starNotifiLAbel, "[[common_star_notification]]");
    WidgetSet::setLocalizedText(inputNameLabel, "[[common_input_name]]");
    WidgetSet::setLocalizedText(inputReminderLabel, "[[common_input_name_remind]]");
    WidgetSet::setLocalizedText(changeBtnLabel, "[[common_change_button]]");
    WidgetSet::setLocalizedText(creditBtnLabel, "[[common_credit_page]]");
    WidgetSet::setLocalizedText(tipsLabel, "[[common_tips]]");
    WidgetSet::setLocalizedText(forumGamerLabel, "[[common_forum_gamer]]");
    if (auto* l = versionLabel.get()) l->setText(optionText("[[common_version]]") + QB_Setting::APP_VERSION);

    if (settings_)
        if (auto* in = inputName.get()) in->setCharacterLimit(settings_->maxUserNameLength);
    // Clears what an earlier opening may have left. The changes made by this method never set it,
    // because filling_ was on.
    dirty_ = false;
    filling_ = false;
}

void OptionLayer::Show() {
    LobbySceneController* lobby = lobbySceneController.get();
    AssignTransition(lobby);
    Layer::Show();
    DebugHelper::Log("child:" + name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (lobby) {
        // The top bar keeps this handler, so it holds a reference handle to the lobby that is
        // tested on each click.
        engine::Ref<LobbySceneController> ref(lobby);
        lobby->setTopBarBackBtnEnabled(true, [ref] {
            if (auto* l = ref.get()) l->onTopBarBackBtnClick();
        });
    }
    // The settings page is one tall cell in a scrolling grid.
    if (auto* cell = settingCellPref.get(); cell && settingGrid) {
        // Moves the cell on the first showing. On a later one it already sits in the grid and is
        // left alone.
        if (cell->transform()->parent() != settingGrid->transform()) cell->transform()->setParent(settingGrid->transform(), false);
    }
    if (auto* s = scrollView.get()) {
        s->resetPosition();
        s->updateScrollbars(true);
    }
    if (auto* g = settingGrid.get()) g->Reposition();
}

// With music stored at 1.0 and previewed at 0.4, leaving plays at 1.0 again. After a confirm the
// originals equal the current values, so nothing is reverted. UpdateVolume takes the sound volume
// first and the music volume second.
void OptionLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + name() + " OnHide");
    // Leaving without confirming drops the preview.
    if (bgmValue != originalBgmValue || soundValue != originalSoundValue) {
        if (auto* sound = SoundGManager::GetInstance()) sound->UpdateVolume(originalSoundValue, originalBgmValue);
        bgmValue = originalBgmValue;
        soundValue = originalSoundValue;
    }
}

// Called after hiding and again on despawn, so the slots may already be empty the second time. The
// bind-success popup is not in the list, as it stays with the screen.
void OptionLayer::despawnPopups() {
    PopupGManager::DespawnPopup(_createAccountPopupController);
    PopupGManager::DespawnPopup(_webViewPopupController);
    PopupGManager::DespawnPopup(_creditPagePopupController);
    PopupGManager::DespawnPopup(_logoutPopupController);
    PopupGManager::DespawnPopup(_reloadPopupController);
    PopupGManager::DespawnPopup(_fillInfoPopupController);
}

// The popups go when the hiding is finished, not when it starts in Hide.
void OptionLayer::OnHideDone() {
    Layer::OnHideDone();
    despawnPopups();
}

void OptionLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + name());
    despawnPopups();
}

// ---------------------------------------------------------------- controls

void OptionLayer::onVolumeChange(gui::UISlider* slider, float& previewed) {
    // Stops when the value is the one already previewed, so a repeated event plays no second
    // sound. The reference parameter is bgmValue or soundValue, which lets one body serve both
    // sliders.
    if (!slider || slider->value() == previewed) return;
    DebugHelper::Log("value =" + std::to_string(slider->value()));
    previewed = slider->value();
    // The mixer takes both volumes at once, so the slider that did not move is read too. If a
    // slider is missing, its last previewed value is used.
    if (auto* sound = SoundGManager::GetInstance())
        sound->UpdateVolume(soundSlider ? soundSlider->value() : soundValue, musicSlider ? musicSlider->value() : bgmValue);
    // Played after the new volumes are set, so the player hears the effect at the chosen level.
    SoundGManager::Play("#sfx_001");
}

void OptionLayer::onMusicValueChange() { onVolumeChange(musicSlider.get(), bgmValue); }
void OptionLayer::onSoundValueChange() { onVolumeChange(soundSlider.get(), soundValue); }

void OptionLayer::OnNotificationPressed() {
    // The handler has no parameter, so the toggle that raised the event is taken from the
    // toolkit's current one. Called outside such an event it does nothing.
    gui::UIToggle* toggle = gui::UIToggle::current();
    if (!toggle) return;
    for (auto& box : notifiCheckBoxes) {
        if (box.uiToggle.get() != toggle) continue;
        auto entry = includedNotifiType.find(box.notifiType);
        // Notes the choice in the map alone. The manager and the server hear of it on confirm.
        if (entry != includedNotifiType.end()) entry->second = toggle->value();
        return;
    }
}

void OptionLayer::SetDirty() {
    // Without this, filling the controls in init would already mark the screen as changed and
    // enable the confirm button.
    if (filling_) return;
    dirty_ = true;
    if (auto* b = confirmBtn.get()) b->setIsEnabled(true);
}

// Volumes, reminder settings and quality are stored here, while the language waits for the server.
// The order matters because the language branch returns early: whatever must be kept in any case
// has to be stored before it.
void OptionLayer::onConfirmBackBtnClick() {
    if (!layerInfo) return;
    auto* store = UserDefaultGManager::GetInstance();
    if (musicSlider) bgmValue = musicSlider->value();
    if (soundSlider) soundValue = soundSlider->value();
    // Makes the confirmed values the ones to return to. Otherwise Hide would see a difference and
    // undo them.
    originalBgmValue = bgmValue;
    originalSoundValue = soundValue;
    store->Save(bgmValue, "music", FileType::UserDefault);
    store->Save(soundValue, "sound", FileType::UserDefault);
    if (auto* sound = SoundGManager::GetInstance()) sound->UpdateVolume(soundValue, bgmValue);

    int rangeIndex = indexOf(notiRecevieTimePopupList.get());
    // Translates the list position back into a range. A position that the mapping does not hold,
    // such as the -1 of a missing list, leaves AnyTime.
    ReceiveTimeRange range = ReceiveTimeRange::AnyTime;
    for (const auto& [r, position] : receiveTimeRangeToPopupListValueMapping)
        if (position == rangeIndex) range = r;

    auto* notifications = NotificationGManager::GetInstance();
    // Starts from the accepted kinds instead of an empty list, so that kinds without a checkbox
    // survive. With 1, 2 and 4 accepted, box 1 left on, box 2 switched off and box 3 switched on,
    // the result is 1, 4, 3.
    std::vector<ReceiveType> kinds = notifications->receiveTypeList;
    for (const auto& [kind, on] : includedNotifiType) {
        if (on) {
            // The search keeps a kind that is already accepted from being added twice.
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
        } else {
            kinds.erase(std::remove(kinds.begin(), kinds.end(), kind), kinds.end());
        }
    }
    // With true the choice also goes to the server; the manager re-arms or disarms the existing
    // reminders to match.
    notifications->updateNotificationSetting(true, kinds, static_cast<int32_t>(range));

    int quality = indexOf(quarityPopupList.get());
    int languageIndex = indexOf(languagePopupList.get());
    std::string language = languageIndex >= 0 && languageIndex < static_cast<int>(languageCodes_.size())
                               ? languageCodes_[static_cast<size_t>(languageIndex)]
                               : std::string();
    // The default is -1 and not the 1 that init shows. With nothing stored, a list left on high
    // gives 1 against -1, which counts as a change: it is stored and the reload popup follows.
    int storedQuality = store->Load<int>("qualityLevel", FileType::GlobalDefault, -1);
    std::string storedLanguage = store->Load("language", FileType::GlobalDefault, "");

    bool qualityChanged = quality >= 0 && quality != storedQuality;
    // Stored before the language is looked at. If both changed, the popup that follows the
    // language switch picks this value up when it is answered.
    if (qualityChanged) store->Save(quality, "qualityLevel", FileType::GlobalDefault);

    // An empty list offers no language to switch to.
    bool languageChanged = !language.empty() && language != storedLanguage;
    if (languageChanged) {
        // Saved when the server has taken it: a failed switch stays a change to retry.
        pendingLanguage_ = language;
        // Kept in a member so that actionFail can tell by its address which request failed. The
        // callbacks are attached before sending.
        actionSwitchLanguage = std::make_shared<ActionSwitchLanguage>();
        attachFailure(actionSwitchLanguage);
        actionSwitchLanguage->setParams(language);
        actionSwitchLanguage->send();
        return;  // its success shows the reload popup
    }
    // Reached when the language is unchanged. A new quality takes effect when the popup is
    // answered, so the screen stays open for it.
    if (qualityChanged) {
        showReloadPopup();
        return;
    }
    // Nothing needs a reload, so the screen closes at once.
    LayerController::GetInstance()->removeLayer();
}

// ---------------------------------------------------------------- popups

GeneralPopupController* OptionLayer::generalPopup(engine::Ref<GeneralPopupController>& slot, PopupName name) {
    // Makes the popup on first use and hands out the same one while the slot holds it. If it
    // cannot be made, the slot stays empty, the caller gets null and the next call tries again.
    if (!slot) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) return nullptr;
        popup->popupName = name;
        // Sends the popup's buttons to onPopupBtnClick of this screen, which tells the popups
        // apart by comparing them with the slots.
        popup->popupCallBack = this;
        slot = engine::Ref<GeneralPopupController>(popup);
    }
    return slot.get();
}

void OptionLayer::showReloadPopup() {
    // Must be read before generalPopup runs, since that call fills the slot and a new popup could
    // no longer be told from an old one.
    bool made = !_reloadPopupController;
    auto* popup = generalPopup(_reloadPopupController, PopupName::POPUP_GENERAL_OK);
    if (!popup) return;
    if (made) {
        popup->setTitle(optionText("[[popup_title]]"));
        popup->setDescription(optionText("[[popup_force_reload_setting]]"));
        if (auto* l = popup->centerButtonText.get()) l->setText(optionText("[[common_confirm]]"));
    }
    PopupGManager::ShowPopUp(popup, true);
}

void OptionLayer::showLogOutPopup() {
    auto* popup = generalPopup(_logoutPopupController, PopupName::POPUP_GENERAL_CONFIRM);
    if (!popup) return;
    popup->setTitle(optionText("[[popup_title]]"));
    popup->setDescription(optionText("[[popup_logout_confirm]]"));
    PopupGManager::ShowPopUp(popup, true);
}

void OptionLayer::showBindSuccessPopup(const std::string& key) {
    // Made once and kept with the screen; a later success only changes its text.
    bool made = !_bindSuccessPopupController;
    auto* popup = generalPopup(_bindSuccessPopupController, PopupName::POPUP_GENERAL_OK);
    if (!popup) return;
    if (made) popup->setTitle(optionText("[[popup_title]]"));  // its answer is ignored
    popup->setDescription(optionText(key));
    PopupGManager::ShowPopUp(popup, true);
}

void OptionLayer::ShowFillAllInfoPopup(const std::string& message) {
    // The text comes from the caller and is set on each showing. Answering this popup leads back
    // to the create-account popup.
    auto* popup = generalPopup(_fillInfoPopupController, PopupName::POPUP_GENERAL_OK);
    if (!popup) return;
    popup->setTitle(optionText("[[popup_title]]"));
    popup->setDescription(message);
    PopupGManager::ShowPopUp(popup, true);
}

// One entry for the popups that report to this screen and for the error popups passed on by
// ErrorAnswer. The popup is recognised by its address; one that matches no branch, such as the
// bind-success popup, has no further effect.
void OptionLayer::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    if (!popup) return;
    LobbySceneController* lobby = lobbySceneController.get();
    // Goes through the lobby while it exists and loads the scene directly when it does not, so
    // logging out or reloading works either way.
    auto loadStartup = [lobby] {
        if (lobby)
            lobby->loadScene("StartupScene");
        else
            Loading::LoadScene("StartupScene", false, true, true, nullptr);
    };
    bool centreOrBack = button == PopupButton::CENTER || button == PopupButton::BACK;
    if (popup == _logoutPopupController.get()) {
        // Logging out needs the right button. Any other answer, the back button included, leaves
        // the player logged in.
        if (button != PopupButton::RIGHT) return;
        User::ClearAllUserData();
        auto& social = services::SocialLogin::get();
        // The social login is ended along with the player's data and before the startup scene
        // loads, so that scene does not begin with the old session.
        if (social.isLoggedIn()) social.logOut();
        loadStartup();
        return;
    }
    if (popup == _reloadPopupController.get()) {
        if (!centreOrBack) return;
        // Reads the quality that the confirm stored. This popup also follows a plain language
        // switch, where the level is usually the current one and is then not set again; -1 means
        // that none was stored.
        int quality = UserDefaultGManager::GetInstance()->Load<int>("qualityLevel", FileType::GlobalDefault, -1);
        if (quality >= 0 && quality != engine::Application::qualityLevel()) engine::Application::setQualityLevel(quality);
        engine::Application::unloadUnusedAssets();
        if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance()) bundles->ClearCache();
        // Bundles, atlases and stored infos are emptied before the startup scene is loaded, so
        // that it does not begin with what was held under the former settings.
        QuorvelBrevint::UIAtlasManager::GetInstance()->RemoveAll();
        InfoController::GetInstance()->resetInfoController();
        loadStartup();
        return;
    }
    if (popup == _fillInfoPopupController.get()) {
        // Back to the input popup, so that the player can complete the entries and try again.
        if (centreOrBack) onCreateAccount();
        return;
    }
    // The request is empty until a first binding attempt. popup is known to be non-null here, so a
    // request without an error popup cannot match by accident.
    if (actionBindPassword && popup == actionBindPassword->ErrorPopup()) {
        if (centreOrBack) onCreateAccount();
        return;
    }
}

// ---------------------------------------------------------------- requests

std::shared_ptr<IPopupCallBack> OptionLayer::errorAnswer() {
    return std::make_shared<ErrorAnswer>(engine::Ref<OptionLayer>(this));
}

// Ties a request to this screen: success arrives through the callback, failure through the lambda.
// Works for any request type that has these two members. Both hold a reference handle, because the
// answer may come after the screen is gone.
template <typename A>
void OptionLayer::attachFailure(const std::shared_ptr<A>& action) {
    engine::Ref<OptionLayer> self(this);
    action->setCallback(self);
    action->actionFailCallback = [self](ActionBase& a, const std::string& code, const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(a, code, msg);
    };
}

void OptionLayer::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    // Compares addresses, so a failed binding does not discard a language switch still under way.
    // The stored language was not touched, so the next confirm sees the same choice as a change
    // and sends it again.
    if (&action == actionSwitchLanguage.get()) pendingLanguage_.clear();
    action.ShowError(ErrorType::SKIP, errorMsg, errorAnswer());
}

// Brings the stored player and the controls in line with what the server accepted. Nothing is
// changed on the player before this point, so a failed request needs no undoing.
void OptionLayer::actionSuccess(ActionBase& action) {
    switch (action.actionName()) {
        case ActionName::ACTION_BINDINGFB: {
            if (auto* b = fbBindBtn.get()) b->setIsEnabled(false);
            if (user_) {
                auto token = services::SocialLogin::get().currentAccessToken();
                // The id is read from the login at the time of the answer. If the token is gone by
                // then, the player keeps the former id, while the button stays disabled.
                if (token) user_->facebook_id = token->userId;
                InfoController::GetInstance()->setInstanceInfo(user_);
            }
            showBindSuccessPopup("[[popup_bind_fb_success]]");
            return;
        }
        case ActionName::ACTION_BINDINGPASSWORD:
            if (auto* b = createAccountBtn.get()) b->setIsEnabled(false);
            if (user_) {
                // A mark that a password exists, not the password the player typed.
                user_->password = 1;
                InfoController::GetInstance()->setInstanceInfo(user_);
            }
            showBindSuccessPopup("[[popup_create_acc_success]]");
            return;
        case ActionName::ACTION_UPDATE_NAME:
            if (user_) {
                // The name that was sent, not the field's present text: the player may have typed
                // on while the request was under way.
                user_->name = pendingName_;
                InfoController::GetInstance()->setInstanceInfo(user_);
            }
            if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
            return;
        case ActionName::Action_SWITCH_LANGUAGE:
            // The guard keeps an empty code from replacing the stored language. The code is
            // cleared afterwards so that it is used once.
            if (!pendingLanguage_.empty())
                UserDefaultGManager::GetInstance()->Save(pendingLanguage_, "language", FileType::GlobalDefault);
            pendingLanguage_.clear();
            showReloadPopup();
            return;
        default:
            return;
    }
}

// ---------------------------------------------------------------- account

void OptionLayer::onBindWithFacebook() {
    // An existing social login is used directly. Otherwise the player logs in first and the
    // binding follows from the login's callback.
    if (services::SocialLogin::get().isLoggedIn()) {
        RegisterWithFB();
        return;
    }
    engine::Ref<OptionLayer> self(this);
    FacebookManager::GetInstance()->LogInWithReadPermissions([self](std::shared_ptr<Value>) {
        // The callback's argument is ignored and the login state asked instead, since a callback
        // alone does not prove that the player logged in.
        if (auto* s = self.get(); s && services::SocialLogin::get().isLoggedIn()) s->RegisterWithFB();
    });
}

void OptionLayer::RegisterWithFB() {
    auto token = services::SocialLogin::get().currentAccessToken();
    if (!token) {
        DebugHelper::LogError("OptionLayer: the social login has no access token");
        return;
    }
    actionBindingFB = std::make_shared<ActionBindingFB>();
    attachFailure(actionBindingFB);
    actionBindingFB->setParams(token->userId, token->tokenString);
    actionBindingFB->send();
}

// Serves the button as well as the retry after incomplete entries or a failed binding. The popup
// is made once and shown again, and its template is registered before it is created by name.
void OptionLayer::onCreateAccount() {
    if (!_createAccountPopupController) {
        CreateAccountPopupController::registerTemplate();
        auto* popup = PopupGManager::Create<CreateAccountPopupController>("CreateAccountPopup");
        if (!popup) return;
        popup->popupName = PopupName::POPUP_CREATE_ACCOUNT;
        popup->popupCallBack = this;
        popup->setOptionLayer(this);
        popup->newUser = false;
        _createAccountPopupController = engine::Ref<CreateAccountPopupController>(popup);
    }
    PopupGManager::ShowPopUp(_createAccountPopupController.get(), true);
}

void OptionLayer::BindUserAccountWithPassword(const std::string& loginName, const std::string& password) {
    // Each attempt replaces the former request, so the error popup compared in onPopupBtnClick is
    // the one of the latest attempt.
    actionBindPassword = std::make_shared<ActionBindingPassword>();
    attachFailure(actionBindPassword);
    actionBindPassword->setParams(loginName, password);
    actionBindPassword->send();
}

void OptionLayer::OnChangeNameClick() {
    // The field's value: its label shows the placeholder text while the field is empty.
    std::string name = inputName ? inputName->value() : std::string();
    // An unchanged name sends nothing, and without a stored player there is nothing to compare
    // with or update.
    if (!user_ || name == user_->name) return;
    // Kept until the answer arrives. actionSuccess copies it to the player and refreshes the top
    // bar.
    pendingName_ = name;
    actionUpdateName = std::make_shared<ActionUpdateName>();
    actionUpdateName->setCallback(engine::Ref<OptionLayer>(this));
    actionUpdateName->setParams(name);
    actionUpdateName->send();
}

// ---------------------------------------------------------------- links and pages

void OptionLayer::onCustomerServiceClick() { services::Browser::get().openUrl(QB_Setting::CS_URL()); }
void OptionLayer::onFacebookPageClick() { services::Browser::get().openUrl(QB_Setting::FB_PAGE_URL()); }
void OptionLayer::onForumGamerBtnClick() { services::Browser::get().openUrl(QB_Setting::FORUMGAMER_URL()); }

void OptionLayer::onBoardClick() {
    // The address is set when the popup is made, and later clicks show the same popup again. No
    // popupCallBack is set, so its buttons do not reach this screen.
    if (!_webViewPopupController) {
        WebviewPopupController::registerTemplate();
        auto* popup = PopupGManager::Create<WebviewPopupController>("WebviewPopup");
        if (!popup) return;
        popup->popupName = PopupName::POPUP_WEBVIEW;
        popup->url = QB_Setting::BULLETIN_URL();
        _webViewPopupController = engine::Ref<WebviewPopupController>(popup);
    }
    PopupGManager::ShowPopUp(_webViewPopupController.get(), true);
}

void OptionLayer::onCreditPageBtnClick() {
    if (!_creditPagePopupController) {
        CreditPagePopupController::registerTemplate();
        auto* popup = PopupGManager::Create<CreditPagePopupController>("CreditPagePopup");
        if (!popup) return;
        popup->popupName = PopupName::POPUP_CREDIT_PAGE;
        // Storing the popup in the slot makes the next click reuse it, and despawnPopups finds it
        // there when the screen closes.
        _creditPagePopupController = engine::Ref<CreditPagePopupController>(popup);
    }
    PopupGManager::ShowPopUp(_creditPagePopupController.get(), true);
}

void OptionLayer::onTipsBtnClick() {
    // The tracking is optional: without the analytics manager the tips page opens all the same.
    if (auto* ga = GoogleAnalyticsGManager::GetInstance())
        ga->sendEventTracking(GA_Contents::ACTION_CLICK, GA_Contents::LABEL_SETTING_TIPS, GA_Contents::CATEGORY_TIPS, 0);
    LayerController::GetInstance()->addLayer(tipsTemplate,
                                             std::make_shared<TipsLayer::TipsLayerInfo>(lobbySceneController.get()), false);
}

void OptionLayer::OnLogoutBtnClick() { showLogOutPopup(); }

// ---------------------------------------------------------------- template

std::shared_ptr<engine::PoolTemplate> OptionLayer::buildTemplate(std::shared_ptr<engine::PoolTemplate> tips) {
    // The factory builds one screen each time it runs. It holds tips by value, so the tips
    // template lives at least as long as the factory that hands it to each screen.
    return engine::PoolTemplate::fromFactory("OptionLayer", [tips](engine::Transform* parent) {
        auto* go = engine::GameObject::create("OptionLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* o = go->addComponent<OptionLayer>();
        o->tipsTemplate = tips;
        engine::Ref<OptionLayer> self(o);
        // Turns a member function into a widget event that checks the screen first, so an event
        // after its end does nothing.
        auto call = [self](void (OptionLayer::*handler)()) {
            return gui::EventDelegate([self, handler] {
                if (auto* s = self.get()) (s->*handler)();
            });
        };
        auto make = [](engine::GameObject* under, const std::string& name) { return engine::GameObject::create(name, under->transform()); };

        auto* scroll = make(go, "ScrollView");
        scroll->addComponent<gui::UIPanel>();
        o->scrollView = engine::Ref<gui::UIScrollView>(scroll->addComponent<gui::UIScrollView>());
        o->settingGrid = engine::Ref<UIBetterGrid>(make(scroll, "SettingGrid")->addComponent<UIBetterGrid>());
        // Starts directly under the screen. Show moves it into the grid, and from then on the
        // controls made under it scroll as one block.
        auto* cell = make(go, "SettingCell");
        o->settingCellPref = engine::Ref<engine::GameObject>(cell);

        auto label = [&](engine::Ref<gui::UILabel>& slot, const std::string& name) {
            slot = engine::Ref<gui::UILabel>(make(cell, name)->addComponent<gui::UILabel>());
        };
        // A null slot means that no other code needs the button after it is wired. The buttons
        // given a slot are those enabled or disabled later.
        auto button = [&](engine::Ref<gui::UIButton>* slot, const std::string& name, void (OptionLayer::*handler)()) {
            auto* b = make(cell, name)->addComponent<gui::UIButton>();
            gui::EventDelegate::add(b->onClick, call(handler));
            if (slot) *slot = engine::Ref<gui::UIButton>(b);
        };
        auto slider = [&](engine::Ref<gui::UISlider>& slot, const std::string& name, void (OptionLayer::*handler)()) {
            auto* s = make(cell, name)->addComponent<gui::UISlider>();
            // The preview handler is added ahead of SetDirty, so each slider has both effects: the
            // volume is heard and the confirm button is enabled.
            gui::EventDelegate::add(s->onChange, call(handler));
            gui::EventDelegate::add(s->onChange, call(&OptionLayer::SetDirty));
            slot = engine::Ref<gui::UISlider>(s);
        };
        auto popupList = [&](engine::Ref<gui::UIPopupList>& slot, const std::string& name) {
            auto* l = make(cell, name)->addComponent<gui::UIPopupList>();
            gui::EventDelegate::add(l->onChange, call(&OptionLayer::SetDirty));
            slot = engine::Ref<gui::UIPopupList>(l);
        };

        slider(o->musicSlider, "MusicSlider", &OptionLayer::onMusicValueChange);
        slider(o->soundSlider, "SoundSlider", &OptionLayer::onSoundValueChange);
        popupList(o->notiRecevieTimePopupList, "TimeRangeList");
        popupList(o->quarityPopupList, "QualityList");
        gui::EventDelegate::add(o->quarityPopupList->onChange, call(&OptionLayer::onQualityChange));
        popupList(o->languagePopupList, "LanguageList");
        // The kinds must match those in the constructor's map. A box whose kind has no entry there
        // would be neither filled by init nor noticed by OnNotificationPressed.
        for (auto [kind, name] : {std::pair{ReceiveType::STA_Full, "StaNotifi"},
                                  std::pair{ReceiveType::Special_Mission, "SpecialMissionNotifi"},
                                  std::pair{ReceiveType::Constellation, "StarNotifi"}}) {
            auto* t = make(cell, name)->addComponent<gui::UIToggle>();
            gui::EventDelegate::add(t->onChange, call(&OptionLayer::OnNotificationPressed));
            gui::EventDelegate::add(t->onChange, call(&OptionLayer::SetDirty));
            NotifiCheckBox box;
            box.uiToggle = engine::Ref<gui::UIToggle>(t);
            box.notifiType = kind;
            o->notifiCheckBoxes.push_back(box);
        }
        // Made under the screen itself and not under the cell, so the name field does not move
        // with the scrolling settings.
        auto* input = make(go, "InputName")->addComponent<gui::UIInput>();
        o->inputName = engine::Ref<gui::UIInput>(input);
        o->nameLabel = engine::Ref<gui::UILabel>(make(input->gameObject(), "Label")->addComponent<gui::UILabel>());
        // The field writes its shown text, placeholder included, into this label. That is why
        // OnChangeNameClick reads the field's value and not the label.
        input->label = o->nameLabel;

        button(&o->fbBindBtn, "FbBindBtn", &OptionLayer::onBindWithFacebook);
        button(&o->createAccountBtn, "CreateAccountBtn", &OptionLayer::onCreateAccount);
        // Keeps its slot because SetDirty enables the button on the first change by the player.
        button(&o->confirmBtn, "ConfirmBtn", &OptionLayer::onConfirmBackBtnClick);
        button(nullptr, "ChangeNameBtn", &OptionLayer::OnChangeNameClick);
        button(nullptr, "BoardBtn", &OptionLayer::onBoardClick);
        button(nullptr, "CustomerServiceBtn", &OptionLayer::onCustomerServiceClick);
        button(nullptr, "FacebookPageBtn", &OptionLayer::onFacebookPageClick);
        button(nullptr, "ForumGamerBtn", &OptionLayer::onForumGamerBtnClick);
        button(nullptr, "TipsBtn", &OptionLayer::onTipsBtnClick);
        button(nullptr, "CreditPageBtn", &OptionLayer::onCreditPageBtnClick);
        button(nullptr, "LogoutBtn", &OptionLayer::OnLogoutBtnClick);

        // The labels are created without text here. init fills them, so a reopened screen gets its
        // texts set again.
        label(o->qualityLabel, "QualityLabel");
        label(o->languageLabel, "LanguageLabel");
        label(o->fbBindLabel, "FbBindLabel");
        label(o->createAccountLabel, "CreateAccountLabel");
        label(o->customerServiceLabel, "CustomerServiceLabel");
        label(o->fbPageLabel, "FbPageLabel");
        label(o->logoutLabel, "LogoutLabel");
        label(o->okBtnLabel, "OkBtnLabel");
        label(o->tabSettingLabel, "TabSettingLabel");
        label(o->tabUserNameLabel, "TabUserNameLabel");
        label(o->announceLabel, "AnnounceLabel");
        label(o->musicLabel, "MusicLabel");
        label(o->soundLabel, "SoundLabel");
        label(o->noticeTypeLabel, "NoticeTypeLabel");
        label(o->noticeOptionLabel, "NoticeOptionLabel");
        label(o->staNotifiLabel, "StaNotifiLabel");
        label(o->specialMissionNotifiLabel, "SpecialMissionNotifiLabel");
        label(o->starNotifiLAbel, "StarNotifiLabel");
        label(o->inputNameLabel, "InputNameLabel");
        label(o->inputReminderLabel, "InputReminderLabel");
        label(o->changeBtnLabel, "ChangeBtnLabel");
        label(o->creditBtnLabel, "CreditBtnLabel");
        label(o->tipsLabel, "TipsLabel");
        label(o->forumGamerLabel, "ForumGamerLabel");
        label(o->versionLabel, "VersionLabel");
        return go;
    });
}
