#include "ui/GeneralCheckBoxPopupController.h"

#include <functional>
#include <utility>

#include "foundation/LocalizationHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIToggle.h"

namespace {

std::string textOf(const engine::Ref<gui::UILabel>& l) { return l ? l->text() : std::string(); }

void setIfDifferent(const engine::Ref<gui::UILabel>& l, const std::string& text) {
    if (l && l->text() != text) l->setText(text);
}

gui::UILabel* label(engine::GameObject* parent, const std::string& name) {
    return engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>();
}

gui::UILabel* button(engine::GameObject* parent, const std::string& name, std::function<void()> onClick) {
    engine::GameObject* go = engine::GameObject::create(name, parent->transform());
    gui::EventDelegate::add(go->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(std::move(onClick)));
    return label(go, "Label");
}

}  // namespace

std::string GeneralCheckBoxPopupController::title() const { return textOf(popupTitle); }
void GeneralCheckBoxPopupController::setTitle(const std::string& text) { setIfDifferent(popupTitle, text); }
std::string GeneralCheckBoxPopupController::description() const { return textOf(textDesc); }
void GeneralCheckBoxPopupController::setDescription(const std::string& text) { setIfDifferent(textDesc, text); }
std::string GeneralCheckBoxPopupController::checkBoxLabel() const { return textOf(checkBoxText); }
void GeneralCheckBoxPopupController::setCheckBoxLabel(const std::string& text) { setIfDifferent(checkBoxText, text); }
bool GeneralCheckBoxPopupController::isChecked() const { return checkBox && checkBox->value(); }

void GeneralCheckBoxPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<GeneralCheckBoxPopupController>();
    engine::Ref<GeneralCheckBoxPopupController> self(p);
    p->popupTitle = engine::Ref<gui::UILabel>(label(root, "Title"));
    p->textDesc = engine::Ref<gui::UILabel>(label(root, "Desc"));
    engine::GameObject* box = engine::GameObject::create("CheckBox", root->transform());
    p->checkBox = engine::Ref<gui::UIToggle>(box->addComponent<gui::UIToggle>());
    p->checkBoxText = engine::Ref<gui::UILabel>(label(box, "Label"));
    engine::GameObject* ok = engine::GameObject::create("OkPanel", root->transform());
    engine::GameObject* confirm = engine::GameObject::create("ConfirmPanel", root->transform());
    p->okPanel = engine::Ref<engine::GameObject>(ok);
    p->confirmPanel = engine::Ref<engine::GameObject>(confirm);
    p->centerButtonText = engine::Ref<gui::UILabel>(button(ok, "CenterButton", [self] {
        if (self) self->onCenterBtnClick();
    }));
    p->leftButtonText = engine::Ref<gui::UILabel>(button(confirm, "LeftButton", [self] {
        if (self) self->onLeftBtnClick();
    }));
    p->rightButtonText = engine::Ref<gui::UILabel>(button(confirm, "RightButton", [self] {
        if (self) self->onRightBtnClick();
    }));
}

void GeneralCheckBoxPopupController::init() {
    std::string ok = LocalizationHelper::GetLocalizedString("[[common_ok_button]]");
    setIfDifferent(centerButtonText, ok);
    setIfDifferent(rightButtonText, ok);
    setIfDifferent(leftButtonText, LocalizationHelper::GetLocalizedString("[[common_cancel_button]]"));
}

void GeneralCheckBoxPopupController::onDespawned() {
    setTitle("");
    setDescription("");
    setCheckBoxLabel("");
    PopupBaseControllerV2::onDespawned();
}

void GeneralCheckBoxPopupController::showPopUp() {
    bool one = popupName == PopupName::POPUP_GENERAL_OK;
    bool two = popupName == PopupName::POPUP_GENERAL_CONFIRM;
    if (okPanel) okPanel->setActive(one);
    if (confirmPanel) confirmPanel->setActive(two);
}

engine::Routine GeneralCheckBoxPopupController::showWithAnimation() { co_await engine::NextFrame{}; }
engine::Routine GeneralCheckBoxPopupController::closeWithAnimation() { co_await engine::NextFrame{}; }
