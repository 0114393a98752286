#pragma once
// The popup ("MessagePopup") that shows one mail message in full: its title, its text, one
// cell per reward kind and the button row of its type (General, Gift, Constellation). A
// message without reward shows its text in a scroll view, pinned to the top when it is
// taller than the view, centred otherwise. It sends nothing: the mailbox reads the answer.
#include <memory>
#include <vector>

#include "net/MessageData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/PopupBaseControllerV2.h"

namespace gui {
class UIDragScrollView;
class UILabel;
class UIScrollView;
class UITable;
}  // namespace gui
class UIBetterGrid;
class UI_ItemInfo;

class MessagePopupController : public PopupBaseControllerV2 {
public:
    static constexpr const char* kTemplateName = "MessagePopup";

    std::shared_ptr<engine::PoolTemplate> itemCellTemplate;
    engine::Ref<gui::UILabel> uiTitle;
    engine::Ref<gui::UILabel> uiDesc;
    engine::Ref<UIBetterGrid> uiGrid;
    engine::Ref<engine::GameObject> buttonStyle1;  // General
    engine::Ref<engine::GameObject> buttonStyle2;  // Gift
    engine::Ref<engine::GameObject> buttonStyle3;  // Constellation
    engine::Ref<gui::UITable> uiTable;
    engine::Ref<gui::UIScrollView> msgScrollView;
    engine::Ref<gui::UILabel> noItemMsgLabel;
    engine::Ref<gui::UIDragScrollView> dragScrollView;
    std::shared_ptr<MessageData> messageData;

    void init() override {}
    void showPopUp() override;
    void onDespawned() override;
    // Hides the button rows and returns every reward cell to the UI pool.
    void reset();

    // The cells under the grid, in order.
    std::vector<UI_ItemInfo*> rewardCells() const;

    // Registers the built-in template under kTemplateName (once).
    static void registerTemplate();
    static void buildTemplate(engine::GameObject* root);
    static constexpr float kTextViewHeight = 200;
    static constexpr float kTextWidth = 420;
};
