#include "ui/GeneralPopupController.h"

#include "foundation/LocalizationHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"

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

std::string GeneralPopupController::title() const { return textOf(popupTitle); }
void GeneralPopupController::setTitle(const std::string& text) { setIfDifferent(popupTitle, text); }
std::string GeneralPopupController::description() const { return textOf(textDesc); }
void GeneralPopupController::setDescription(const std::string& text) { setIfDifferent(textDesc, text); }

bool GeneralPopupController::hasTwoButtons() const { return confirmPanel && confirmPanel->activeSelf(); }

void GeneralPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<GeneralPopupController>();
    engine::Ref<GeneralPopupController> self(p);
    p->popupTitle = engine::Ref<gui::UILabel>(label(root, "Title"));
    p->textDesc = engine::Ref<gui::UILabel>(label(root, "Desc"));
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

void GeneralPopupController::init() {
    std::string ok = LocalizationHelper::GetLocalizedString("[[common_ok_button]]");
    setIfDifferent(centerButtonText, ok);
    setIfDifferent(rightButtonText, ok);
    setIfDifferent(leftButtonText, LocalizationHelper::GetLocalizedString("[[common_cancel_button]]"));
}

void GeneralPopupController::onDespawned() {
    setTitle("");
    setDescription("");
    PopupBaseControllerV2::onDespawned();
}

void GeneralPopupController::showPopUp() {
    bool one = popupName == PopupName::POPUP_GENERAL_OK || popupName == PopupName::POPUP_DOWNLOAD_FAIL ||
               popupName == PopupName::POPUP_INVALID_ACCESS_TOKEN || popupName == PopupName::POPUP_FORCE_UPDATE;
    bool two = popupName == PopupName::POPUP_GENERAL_CONFIRM;
    if (okPanel) okPanel->setActive(one);
    if (confirmPanel) confirmPanel->setActive(two);
}

engine::Routine GeneralPopupController::showWithAnimation() { co_await engine::NextFrame{}; }
engine::Routine GeneralPopupController::closeWithAnimation() { co_await engine::NextFrame{}; }
