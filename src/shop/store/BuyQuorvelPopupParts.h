#pragma once
// What the two premium-currency popups (App Store and Google Play) build and show alike: the
// popup's layout of product cells with its cancel button, and the box that tells a refused
// verification. Only the store calls and what the opener hears differ.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "shop/store/StoreCellList.h"
#include "ui/IPopupCallBack.h"
#include "ui/TapFace.h"

class GeneralPopupController;

// Shows `message` (its localised text when it is a key) in the error box, made on first use
// with `owner` as its callback and kept in `errorPopup`; logged under `who` when the box's
// template is missing.
void showBuyQuorvelErrorPopup(engine::Ref<GeneralPopupController>& errorPopup, PopupCallBackRef owner,
                              const std::string& message, const char* who);

// Builds a popup of type Popup on `root`: a vertical grid of product cells in a scroll view and
// a cancel button that calls the popup's onCancelBtnClick.
template <class Popup>
void buildBuyQuorvelPopup(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* popup = root->template addComponent<Popup>();
    buildStoreCellList(*popup, root);
    auto* cancel = engine::GameObject::create("CancelBtn", root->transform());
    tapface::placeButton(cancel, 0, -300);  // under the product list
    auto* button = cancel->addComponent<gui::UIButton>();
    popup->cancelBtnLabel = engine::Ref<gui::UILabel>(
        engine::GameObject::create("Label", cancel->transform())->addComponent<gui::UILabel>());
    engine::Ref<Popup> self(popup);
    gui::EventDelegate::set(button->onClick, gui::EventDelegate([self] {
                                if (auto* p = self.get()) p->onCancelBtnClick();
                            }));
}
