/*
 * Supplies the labels and buttons from which the general popups are assembled. buildButtonPanels
 * creates both panels with their click handlers and returns references that the popup stores; the
 * popup later hands the three labels to localizeButtons and switches the panels itself. The text
 * helpers treat a missing label as empty and ignore writes to it.
 */
#include "ui/GeneralPopupParts.h"

#include <utility>

#include "foundation/LocalizationHelper.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "ui/PopupBaseControllerV2.h"

namespace generalpopup {

std::string textOf(const engine::Ref<gui::UILabel>& l) { return l ? l->text() : std::string(); }

void setIfDifferent(const engine::Ref<gui::UILabel>& l, const std::string& text) {
    if (l && l->text() != text) l->setText(text);
}

// The label belongs to the new game object; callers wrap the returned pointer in a Ref to keep it.
gui::UILabel* label(engine::GameObject* parent, const std::string& name) {
    return engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>();
}

namespace {

// At x -150 and 150 the two confirm buttons span -260 to -40 and 40 to 260, leaving a gap of 80.
constexpr int kButtonWidth = 220;
constexpr int kButtonHeight = 80;

// A button a finger can press: its face is the widget the UI camera ranks the hit by.
engine::Ref<gui::UILabel> button(engine::GameObject* parent, const std::string& name, float x,
                                 std::function<void()> onClick) {
    engine::GameObject* go = engine::GameObject::create(name, parent->transform());
    go->transform()->setLocalPosition(engine::Vector3(x, -160, 0));
    go->addComponent<gui::UISprite>()->setDimensions(kButtonWidth, kButtonHeight);
    // The collider takes the sprite's width and height, so the area that can be pressed matches
    // the face.
    go->addComponent<engine::BoxCollider>()->size = engine::Vector3(float(kButtonWidth), float(kButtonHeight), 1);
    gui::EventDelegate::add(go->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(std::move(onClick)));
    return engine::Ref<gui::UILabel>(label(go, "Label"));
}

}  // namespace

ButtonPanels buildButtonPanels(engine::GameObject* root, PopupBaseControllerV2* popup) {
    // Each handler copies this Ref and tests it at click time, so a click after the popup is gone
    // does nothing.
    engine::Ref<PopupBaseControllerV2> self(popup);
    ButtonPanels b;
    engine::GameObject* ok = engine::GameObject::create("OkPanel", root->transform());
    engine::GameObject* confirm = engine::GameObject::create("ConfirmPanel", root->transform());
    b.okPanel = engine::Ref<engine::GameObject>(ok);
    b.confirmPanel = engine::Ref<engine::GameObject>(confirm);
    b.center = button(ok, "CenterButton", 0, [self] {
        if (self) self->onCenterBtnClick();
    });
    b.left = button(confirm, "LeftButton", -150, [self] {
        if (self) self->onLeftBtnClick();
    });
    b.right = button(confirm, "RightButton", 150, [self] {
        if (self) self->onRightBtnClick();
    });
    return b;
}

void localizeButtons(const engine::Ref<gui::UILabel>& left, const engine::Ref<gui::UILabel>& center,
                     const engine::Ref<gui::UILabel>& right) {
    // Looked up once, as centre and right share the text.
    std::string ok = LocalizationHelper::GetLocalizedString("[[common_ok_button]]");
    setIfDifferent(center, ok);
    setIfDifferent(right, ok);
    setIfDifferent(left, LocalizationHelper::GetLocalizedString("[[common_cancel_button]]"));
}

}  // namespace generalpopup
