/*
 * Runs the player creation form, from filling its fields to the request that completes the
 * tutorial and the return to the map scene. Show() fills the texts and opens the introductory
 * dialog; toggle and name events recompute the chosen gender and sign from the toggles themselves.
 * OnConfirmClick() recomputes them once more, then either shows a warning or sends the request
 * with the start hero from the stored progress. The reply comes back in actionSuccess(), which
 * stores the new progress before it starts the scene load. buildTemplate() creates the widgets and
 * binds their events to these methods.
 */
#include "tutorial/onboarding/CreateUserLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionAddTrack.h"
#include "net/ActionCompleteTutorial.h"
#include "net/InfoController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "shell/TrackingHelper.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/Tuto_Data.h"
#include "ui/BackGroundGManager.h"
#include "ui/DialogPopup.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/WidgetSet.h"

namespace {

constexpr const char* kCreateUserMapScene = "Tuto_MapScene";
constexpr int32_t kCreateUserFunnelStep = 12;  // UNS_Create_User

// Gives the stored settings or, when the store or its entry is absent, a freshly read copy. That
// copy is not put into the store, so each such call reads the settings again.
std::shared_ptr<LocalSettingData> createUserSettings() {
    auto* store = InfoController::GetInstance();
    auto settings = store ? store->getInstanceInfo<LocalSettingData>() : nullptr;
    if (!settings) {
        // Before the first login pass nothing has read the settings rows into the store.
        settings = std::make_shared<LocalSettingData>();
        settings->setupLocalSettingData();
    }
    return settings;
}

}  // namespace

// The order carries meaning: horoscropeOfName() turns a position into the value that is sent,
// Aries being 1 and Pisces 12. buildTemplate() names the toggles from the same table, so both ends
// stay in agreement.
const std::array<std::string, 12>& CreateUserLayer::horoscropeNames() {
    static const std::array<std::string, 12> names = {"Aries", "Taurus",  "Gemini",      "Cancer",
                                                      "Leo",   "Virgo",   "Libra",       "Scorpio",
                                                      "Sagittarius", "Capricornus", "Aquarius", "Pisces"};
    return names;
}

int32_t CreateUserLayer::horoscropeOfName(const std::string& objectName) {
    // Without a blank, find() gives npos and substr() takes the whole name. "Leo 2" becomes "Leo",
    // found at index 4, which gives 5. A name that starts with a blank gives an empty head and so
    // 0.
    const std::string head = objectName.substr(0, objectName.find(' '));
    const auto& names = horoscropeNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == head) return static_cast<int32_t>(i + 1);
    return 0;
}

void CreateUserLayer::init(std::shared_ptr<LayerInfo>) {
    // Brings gender and sign in line with the toggles' starting state before any event arrives.
    checkConfirmBtnEnabled();
}

void CreateUserLayer::Show() {
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    WidgetSet::setLocalizedText(titleLabel, "[[common_create_user_titel]]");
    WidgetSet::setLocalizedText(inputReferCodeLabel, "[[common_fill_in_referral_code]]");
    WidgetSet::setLocalizedText(inputNameLabel, "[[common_input_name]]");
    WidgetSet::setLocalizedText(selectHoroLabel, "[[common_select_horoscope]]");
    WidgetSet::setLocalizedText(okBtnLabel, "[[common_confirm]]");
    // Each Show() puts the default name back in place of whatever the field held.
    if (auto* field = inputName.get()) field->setValue(gui::Localization::get("[[common_default_user_name]]"));
    auto settings = createUserSettings();
    // Just the value 1 switches referrals on; with any other value the whole referral row is
    // hidden.
    const bool referrals = settings && settings->toggleReferral == 1;
    if (auto* row = codeFrame.get()) row->setActive(referrals);
    if (auto* field = inputName.get()) field->setCharacterLimit(settings ? settings->maxUserNameLength : 0);
    std::vector<std::string> sentences = {gui::Localization::get("[[dialog_tuto_87_content]]"),
                                          gui::Localization::get("[[dialog_tuto_88_content]]"),
                                          gui::Localization::get("[[dialog_tuto_113_content]]")};
    // The last sentence belongs to the referral row, so it is dropped together with it. It has to
    // stay last in the list for pop_back() to remove the right one.
    if (!referrals) sentences.pop_back();
    std::vector<DialogData::Emotion> emotions(3, DialogData::Emotion::None);
    showDialog(std::move(sentences), std::move(emotions));
    // Reports the show as finished at once, as this screen plays no opening movement. While a
    // layer counts as moving, the layer controller refuses to open another.
    OnShowDone();
}

void CreateUserLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    // Hiding likewise ends at once, without a closing movement.
    OnHideDone();
}

// Packs the sentences into a single dialog entry spoken by the gacha NPC, and hands this layer
// over along with it.
void CreateUserLayer::showDialog(std::vector<std::string> sentences, std::vector<DialogData::Emotion> emotions) {
    auto entry = DialogData::__Tuto__setDialogData(true, std::move(sentences), std::move(emotions),
                                                   DialogData::Position::P_3, true, QB_Setting::gachaNPC_assetKey,
                                                   std::nullopt);
    DialogPopup::ShowDialog({entry}, false, nullptr, this);
}

// Selects the name field so that the player can type straight away; the right and centre buttons
// do nothing on this screen.
void CreateUserLayer::onLeftBtnClick(std::shared_ptr<Popup>) {
    if (auto* field = userNameInput.get()) field->setSelected(true);
}

// Rebuilds both choices from nothing. They are cleared first, so switching a toggle off again
// leads back to None or 0 instead of keeping the earlier choice. Despite its name it leaves the
// button enabled in every case; OnConfirmClick() does the testing.
void CreateUserLayer::checkConfirmBtnEnabled() {
    gender = Gender::None;
    // The first box that is on wins, and boxes whose toggle is gone are passed over.
    for (const auto& box : genderCheckBoxes)
        if (auto* t = box.uiToggle.get(); t && t->isOn()) {
            gender = box.gender;
            break;
        }
    horoscrope = 0;
    if (auto* grid = horoscropeGrid.get()) {
        engine::Transform* gt = grid->transform();
        for (int i = 0; i < gt->childCount(); ++i) {
            engine::Transform* c = gt->getChild(i);
            auto* t = c ? c->gameObject()->getComponent<gui::UIToggle>() : nullptr;
            // Children of the grid without a toggle are skipped, so decoration may sit among the
            // signs.
            if (!t || !t->isOn()) continue;
            horoscrope = horoscropeOfName(c->gameObject()->name());
            // A toggle that is on but has an unknown name ends the search with 0, so the confirm
            // then shows the warning as if no sign had been chosen.
            if (horoscrope == 0)
                DebugHelper::LogError("CreateUserLayer: the zodiac toggle \"" + c->gameObject()->name() +
                                      "\" names no sign; no sign is chosen");
            break;
        }
    }
    if (auto* b = confirmBtn.get()) b->setIsEnabled(true);
}

void CreateUserLayer::onToggleValueChange() {
    DebugHelper::Log("onToggleValueChange");
    checkConfirmBtnEnabled();
}

void CreateUserLayer::OnGenderPressed() {
    DebugHelper::Log("onGenderClick");
    checkConfirmBtnEnabled();
}

void CreateUserLayer::OnConfirmClick() {
    // The test below reads gender and horoscrope, so they are taken anew from the toggles and do
    // not depend on an earlier event.
    checkConfirmBtnEnabled();
    // The name comes from the label and not from the input's value, so a template must connect the
    // two. An unset label counts as an empty name and ends in the warning.
    const std::string name = userNameLabel ? userNameLabel->text() : std::string();
    if (name.empty() || horoscrope == 0 || gender == Gender::None) {
        showPopup(gui::Localization::get("[[popup_fill_userInfo]]"));
        return;
    }
    // The overlay goes up only after the form has passed; on the warning path it would cover the
    // popup.
    Loading::Show(false, true, true);
    auto tuto = TutorialProgress::read();
    // Without stored progress the hero id is 0. This is logged, but the request is still sent.
    const int32_t heroId = tuto ? tuto->selectedNewbieHeroId : 0;
    if (!tuto) DebugHelper::LogError("CreateUserLayer: no tutorial progress is stored; no start hero is sent");
    // The member keeps the request alive after this method returns. Its parameters and its
    // callback are set before send(), so that a reply finds them in place.
    actionCompleteTutorial = std::make_shared<ActionCompleteTutorial>();
    actionCompleteTutorial->layerToCall = engine::Ref<engine::Behaviour>(this);
    actionCompleteTutorial->setParams(name, static_cast<int32_t>(gender), horoscrope, heroId,
                                      codeLabel ? codeLabel->text() : std::string());
    actionCompleteTutorial->setCallback(engine::Ref<CreateUserLayer>(this));
    actionCompleteTutorial->send();
}

void CreateUserLayer::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    // The callback interface is shared by all kinds of request, so a reply to another one must not
    // finish the tutorial.
    if (action.actionName() != ActionName::ACTION_COMPLETE_TUTORIAL) return;
    // If the cast fails, the pointer is null and the reward below is stored as none; the rest of
    // the completion goes on.
    auto* completed = dynamic_cast<ActionCompleteTutorial*>(&action);
    TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, kCreateUserFunnelStep);
    // Progress is read again here instead of being kept from the confirm, because the reply's
    // profile may have stored a new model in the meantime.
    auto tuto = TutorialProgress::read();
    if (!tuto) {
        // The parsed profile stores a model; without one the progress is made afresh.
        DebugHelper::LogError("CreateUserLayer: no tutorial progress after the player's creation; a new one is stored");
        tuto = std::make_shared<Tuto_Data>();
    }
    tuto->FinishTutor(Tuto_Data::Finished_BATTLE);
    // The phase is written twice, here in the model and below through the phaseStored() hook. Both
    // have to carry the same value.
    tuto->current_phase = "5.15";
    tuto->completeTutoReward = completed ? completed->completeTutoReward : nullptr;
    // Needed above all for a model made afresh a few lines up, which the store doesn't know yet.
    InfoController::GetInstance()->setInstanceInfo(tuto);
    // The hook may be empty, and calling an empty function object would throw, hence the test.
    if (TutorialProgress::phaseStored()) TutorialProgress::phaseStored()("5.15");
    if (auto* settings = UserDefaultGManager::GetInstance())
        settings->Save("", "asset_ver", UserDefaultGManager::FileType::UserDefault);
    // The load comes last, once checkpoint, phase and reward are stored, so that the next scene
    // starts from them.
    startRoutine(real_loadTutoMapScene(engine::Ref<CreateUserLayer>(this)));
}

engine::Routine CreateUserLayer::real_loadTutoMapScene(engine::Ref<CreateUserLayer>) {
    Loading::LoadScene(kCreateUserMapScene, false, true, true, nullptr);
    // The body awaits nothing; this statement is what makes the function a coroutine that
    // startRoutine() can run.
    co_return;
}

// Creates the popup on first use and keeps it, so a second warning while it is still held changes
// just the text. If creation fails, the form stays as it is and can be confirmed again.
void CreateUserLayer::showPopup(const std::string& description) {
    if (!_userInfoWarningPopupl) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) {
            DebugHelper::LogError("CreateUserLayer: no \"GeneralPopup\" template; the warning is not shown");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_OK;
        // Makes this layer the receiver of the popup's button, which arrives in onPopupBtnClick().
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        _userInfoWarningPopupl = engine::Ref<GeneralPopupController>(p);
    }
    _userInfoWarningPopupl->setDescription(description);
    PopupGManager::ShowPopUp(_userInfoWarningPopupl.get(), true);
}

void CreateUserLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton) {
    // Compares addresses, so a button of some other popup can't close the warning. Whichever
    // button of the warning is pressed closes it.
    if (!popupController || popupController != _userInfoWarningPopupl.get()) return;
    despawnPopup();
}

void CreateUserLayer::despawnPopup() {
    if (_userInfoWarningPopupl) PopupGManager::DespawnPopup(_userInfoWarningPopupl);
    // Clearing the reference makes the next showPopup() create a new popup instead of reusing the
    // despawned one. Calling this with no popup held does nothing.
    _userInfoWarningPopupl.reset();
}

// Works in three stages: the objects and their widgets, then the layer component with its
// references, then the event bindings, which need both.
void CreateUserLayer::buildTemplate(engine::GameObject* go) {
    go->addComponent<gui::UIPanel>();
    auto child = [](engine::GameObject* under, const std::string& name) {
        return engine::GameObject::create(name, under->transform());
    };
    auto label = [&](engine::GameObject* under, const std::string& name) {
        return child(under, name)->addComponent<gui::UILabel>();
    };
    auto* title = label(go, "TitleLabel");
    auto* nameCaption = label(go, "InputNameLabel");
    auto* nameField = child(go, "InputName");
    auto* nameText = label(nameField, "UserNameLabel");
    auto* nameInput = nameField->addComponent<gui::UIInput>();
    // The same label is given to the layer as userNameLabel below, so what the player types is
    // what the confirm reads.
    nameInput->label = engine::Ref<gui::UILabel>(nameText);
    auto* frame = child(go, "CodeFrame");
    auto* codeCaption = label(frame, "InputReferCodeLabel");
    auto* codeField = child(frame, "InputReferCode");
    auto* codeText = label(codeField, "CodeLabel");
    auto* codeInput = codeField->addComponent<gui::UIInput>();
    codeInput->label = engine::Ref<gui::UILabel>(codeText);
    auto* horoCaption = label(go, "SelectHoroLabel");
    auto* gridObject = child(go, "HoroscropeGrid");
    auto* grid = gridObject->addComponent<gui::UIGrid>();
    // Twelve signs at four per line give three rows.
    grid->maxPerLine = 4;
    std::vector<gui::UIToggle*> signs;
    for (const auto& sign : horoscropeNames()) {
        // The object's name is the sign's identity: horoscropeOfName() reads it back when the
        // toggle is on, so renaming the child would lose the choice.
        auto* s = child(gridObject, sign);
        s->addComponent<gui::UISprite>();
        auto* t = s->addComponent<gui::UIToggle>();
        // A shared group lets one sign at most be on. With optionCanBeNone the chosen one can also
        // be switched off, which returns the sign to 0.
        t->group = 7;
        t->optionCanBeNone = true;
        signs.push_back(t);
    }
    std::vector<std::pair<gui::UIToggle*, Gender>> genders;
    for (auto [name, g] : {std::pair{"Male", Gender::Male}, std::pair{"Female", Gender::Female}}) {
        auto* s = child(go, std::string("Gender") + name);
        s->addComponent<gui::UISprite>();
        auto* t = s->addComponent<gui::UIToggle>();
        // The group must differ from the signs' 7, otherwise picking a gender would switch the
        // sign off.
        t->group = 8;
        t->optionCanBeNone = true;
        genders.emplace_back(t, g);
    }
    auto* confirm = child(go, "ConfirmBtn");
    confirm->addComponent<gui::UISprite>();
    auto* button = confirm->addComponent<gui::UIButton>();
    auto* okLabel = label(confirm, "OkBtnLabel");

    auto* layer = go->addComponent<CreateUserLayer>();
    layer->titleLabel = engine::Ref<gui::UILabel>(title);
    layer->inputNameLabel = engine::Ref<gui::UILabel>(nameCaption);
    layer->userNameLabel = engine::Ref<gui::UILabel>(nameText);
    layer->inputName = engine::Ref<gui::UIInput>(nameInput);
    // Both references point to the one name input: inputName is used for its value and length
    // limit, userNameInput for selecting it.
    layer->userNameInput = engine::Ref<gui::UIInput>(nameInput);
    // The frame is the parent of the referral caption and field, so Show() hides both by switching
    // off this one object.
    layer->codeFrame = engine::Ref<engine::GameObject>(frame);
    layer->inputReferCodeLabel = engine::Ref<gui::UILabel>(codeCaption);
    layer->codeLabel = engine::Ref<gui::UILabel>(codeText);
    layer->referralInput = engine::Ref<gui::UIInput>(codeInput);
    layer->selectHoroLabel = engine::Ref<gui::UILabel>(horoCaption);
    layer->horoscropeGrid = engine::Ref<gui::UIGrid>(grid);
    layer->confirmBtn = engine::Ref<gui::UIButton>(button);
    layer->okBtnLabel = engine::Ref<gui::UILabel>(okLabel);
    engine::Ref<CreateUserLayer> self(layer);
    // The delegate holds a Ref and looks the layer up each time it runs, so an event that fires
    // after the layer is gone does nothing. A raw pointer would dangle there.
    auto bind = [self](void (CreateUserLayer::*op)()) {
        return gui::EventDelegate([self, op] {
            if (auto* l = self.get()) (l->*op)();
        });
    };
    gui::EventDelegate::add(nameInput->onChange, bind(&CreateUserLayer::onNameInputChange));
    // Moving from one sign to another can fire two toggles in turn. Since each event recomputes
    // everything, the last one leaves the right result.
    for (auto* t : signs) gui::EventDelegate::add(t->onChange, bind(&CreateUserLayer::onToggleValueChange));
    for (auto& [t, g] : genders) {
        // Fills the list that checkConfirmBtnEnabled() searches; a toggle left out here would
        // never count as a chosen gender.
        layer->genderCheckBoxes.push_back({engine::Ref<gui::UIToggle>(t), g});
        gui::EventDelegate::add(t->onChange, bind(&CreateUserLayer::OnGenderPressed));
    }
    gui::EventDelegate::add(button->onClick, bind(&CreateUserLayer::OnConfirmClick));
}

void CreateUserLayer::registerTemplate() {
    // The test makes repeated calls harmless and leaves a template already registered under this
    // name in place.
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, buildTemplate);
}
