#pragma once
// The task detail popup: a task's title, its description and one cell per part of its
// reward, with one centre button that claims or just closes (the opener's callback hears
// CENTER). Each task row kind keeps one of these, made on first use and shared by its rows.
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/PopupBaseControllerV2.h"

class Reward;
class UIBetterGrid;
namespace gui {
class UILabel;
}

class MailBoxPopupController : public PopupBaseControllerV2 {
public:
    static constexpr const char* kTemplateName = "MailBoxPopup";

    engine::Ref<gui::UILabel> uiTitle;
    engine::Ref<gui::UILabel> uiDesc;
    engine::Ref<gui::UILabel> centerBtnText;
    engine::Ref<UIBetterGrid> uiGrid;
    std::shared_ptr<engine::PoolTemplate> itemCellTemplate;  // a cell carries a UI_ItemInfo

    const std::shared_ptr<Reward>& reward() const { return _reward; }
    // Keeps the bundle and takes the cells of the last one back to the pool.
    void setReward(std::shared_ptr<Reward> reward);

    void init() override {}
    void showPopUp() override;
    void onDespawned() override;
    // Cells back to the pool, texts emptied, the centre button back to "[[common_confirm]]".
    void reset();

    static void registerTemplate();
    // The reward cell: a UI_ItemInfo with its texture, sprites and quantity.
    static std::shared_ptr<engine::PoolTemplate> itemCellTemplateOf();
    static void buildTemplate(engine::GameObject* root);

private:
    void clearCells();
    void addCell(const std::string& picture, bool sprite, int qty);

    std::shared_ptr<Reward> _reward;
};
