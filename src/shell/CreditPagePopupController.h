#pragma once
// The credits ("CreditPagePopup"): a title and the credit lines of the template in a
// scrolled grid, laid out again and scrolled back to the top each time it shows.
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/PopupBaseControllerV2.h"

namespace gui {
class UILabel;
class UIScrollView;
}  // namespace gui
class UIBetterGrid;

class CreditPagePopupController : public PopupBaseControllerV2 {
public:
    engine::Ref<gui::UILabel> uiTitle;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> creditGrid;

    void init() override;
    void showPopUp() override;

    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();
};
