/*
 * Builds the summon confirmation in code: a panel with three labels and two buttons, whose clicks
 * go to the controller's left and right handlers. Registration hands buildTemplate to the popup
 * manager as a function, so registering builds nothing by itself.
 */
#include "shop/summon/HeroSummonPopupController.h"

#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"

namespace {

engine::Ref<gui::UILabel> summonPopupLabel(engine::GameObject* parent, const std::string& name) {
    return engine::Ref<gui::UILabel>(engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>());
}

// A button of the row at the popup's foot, at x, pressed on its sprite.
engine::Ref<gui::UILabel> summonPopupButton(engine::GameObject* root, const std::string& name, float x,
                                            std::function<void()> onClick) {
    // Returns the caption's label and not the button; code that needs the button reaches it
    // through the label's parent.
    engine::GameObject* go = engine::GameObject::create(name, root->transform());
    go->transform()->setLocalPosition(engine::Vector3(x, -160, 0));
    go->addComponent<gui::UISprite>();
    tapface::give(go);
    gui::EventDelegate::add(go->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(std::move(onClick)));
    return summonPopupLabel(go, "Label");
}

}  // namespace

void HeroSummonPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroSummonPopupController>();
    p->popupPanel = p->basePanel;
    p->popupTitle = summonPopupLabel(root, "Title");
    p->requireDesc = summonPopupLabel(root, "RequireDesc");
    p->requireLabel = summonPopupLabel(root, "RequireLabel");
    // The click handlers outlive this call, so they capture a reference and test it at each click;
    // once it is empty, a click does nothing.
    engine::Ref<PopupBaseControllerV2> self(p);
    // The object names come from the constants in the header, so a lookup by those constants finds
    // the buttons.
    p->leftButtonText = summonPopupButton(root, kCancelObjectName, -150, [self] {
        if (self) self->onLeftBtnClick();
    });
    p->rightButtonText = summonPopupButton(root, kConfirmObjectName, 150, [self] {
        if (self) self->onRightBtnClick();
    });
}

void HeroSummonPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &HeroSummonPopupController::buildTemplate);
}
