/*
 * Builds the credits popup, with its title on the root and its grid inside a scroll view, and
 * refreshes the layout on each showing while the title text is set once in init.
 */
#include "shell/CreditPagePopupController.h"

#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "shell/PopupTemplateParts.h"
#include "ui/PopupGManager.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetSet.h"

void CreditPagePopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<CreditPagePopupController>();
    p->uiTitle = popupparts::label(root, "Title");
    engine::GameObject* scroll = engine::GameObject::create("ScrollView", root->transform());
    // A panel of its own lets the scroll view move the grid while the title, which hangs on the
    // root, stays put.
    scroll->addComponent<gui::UIPanel>();
    p->scrollView = engine::Ref<gui::UIScrollView>(scroll->addComponent<gui::UIScrollView>());
    p->creditGrid = popupparts::child<UIBetterGrid>(scroll, "CreditGrid");
}

void CreditPagePopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("CreditPagePopup", buildTemplate);
}

void CreditPagePopupController::init() { WidgetSet::setLocalizedText(uiTitle, "[[common_credit_page]]"); }

void CreditPagePopupController::showPopUp() {
    // The grid is laid out first because the scroll position depends on the extent of its content.
    if (creditGrid) creditGrid->Reposition();
    if (scrollView) scrollView->resetPosition();
}
