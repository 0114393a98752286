/*
 * Builds the hero limit popup's object tree in code and registers that builder with the popup
 * manager under the template name. The builder puts a panel and the controller on the root, then
 * adds two text labels and three buttons, handing each label to the controller so that the popup's
 * users can fill it. A button click goes straight to the matching handler of the base popup.
 */
#include "heroes/HeroLimitPopupController.h"

#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"

namespace {

engine::Ref<gui::UILabel> heroLimitLabel(engine::GameObject* parent, const std::string& name) {
    return engine::Ref<gui::UILabel>(
        engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>());
}

// A button in the row at the popup's foot, at x; which of the three show depends on the
// popup's kind, so each keeps a place of its own.
engine::Ref<gui::UILabel> heroLimitButton(engine::GameObject* root, const std::string& name, float x,
                                          std::function<void()> onClick) {
    // The button is placed and wired here, but only its label is returned, since the text is all
    // the controller keeps of it. The three sit at x -260, 0 and 260.
    engine::GameObject* go = engine::GameObject::create(name, root->transform());
    tapface::placeButton(go, x, -160);
    gui::EventDelegate::add(go->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(std::move(onClick)));
    return heroLimitLabel(go, "Label");
}

}  // namespace

void HeroLimitPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroLimitPopupController>();
    p->popupPanel = p->basePanel;
    p->popupTitle = heroLimitLabel(root, "Title");
    p->popupDesc = heroLimitLabel(root, "Desc");
    // The click handlers hold this reference and test it first, so a click that comes after the
    // controller is destroyed does nothing.
    engine::Ref<PopupBaseControllerV2> self(p);
    p->leftButtonText = heroLimitButton(root, "LeftButton", -260, [self] {
        if (self) self->onLeftBtnClick();
    });
    p->centerButtonText = heroLimitButton(root, "CenterButton", 0, [self] {
        if (self) self->onCenterBtnClick();
    });
    p->rightButtonText = heroLimitButton(root, "RightButton", 260, [self] {
        if (self) self->onRightBtnClick();
    });
}

void HeroLimitPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &HeroLimitPopupController::buildTemplate);
}
