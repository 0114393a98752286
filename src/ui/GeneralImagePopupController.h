#pragma once
// The general image popup ("GeneralImagePopup"): a title, a text and a row of icons, either
// the items and then the heroes of a reward, or a list of owned heroes; one button (OK) or
// two (confirm) by tag, none for any other tag. At most maxItem + 1 icons show (the running
// index runs from 0 to maxItem inclusive, so 11 with the default 10). Cells stay in
// the grid when the popup closes: a caller that reuses the popup calls reset() before
// filling it again. Shows and closes with the base fade.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
}
class Reward;
class UIBetterGrid;
class UserHero;

class GeneralImagePopupController : public PopupBaseControllerV2 {
public:
    using UserHeroList = std::vector<std::shared_ptr<UserHero>>;

    std::shared_ptr<engine::PoolTemplate> itemCellTemplate;  // a cell carries a UI_ItemInfo
    engine::Ref<engine::GameObject> okPanel;
    engine::Ref<engine::GameObject> confirmPanel;
    engine::Ref<gui::UILabel> uiTitle;
    engine::Ref<gui::UILabel> uiDesc;
    engine::Ref<gui::UILabel> okBtnLabel;
    engine::Ref<gui::UILabel> cancelBtnLabel;
    engine::Ref<gui::UILabel> centerBtnLabel;
    engine::Ref<UIBetterGrid> uiGrid;
    int maxItem = 10;

    std::string title() const;
    void setTitle(const std::string& text);  // writes the label only when the text differs
    std::string description() const;
    void setDescription(const std::string& text);
    const std::shared_ptr<UserHeroList>& userHeroList() const { return _userHeroList; }
    void setUserHeroList(std::shared_ptr<UserHeroList> list) { _userHeroList = std::move(list); }
    const std::shared_ptr<Reward>& gainedReward() const { return _gainedReward; }
    void setGainedReward(std::shared_ptr<Reward> reward) { _gainedReward = std::move(reward); }

    // Every icon cell back to the UI pool, empty title and text, no heroes and no reward.
    void reset();

    void init() override;
    void onDespawned() override;
    void showPopUp() override;

    // The built-in template: root panel, title, text, the two button panels, the grid and
    // the icon cell.
    static void buildTemplate(engine::GameObject* root);
    // The icon cell: a UI_ItemInfo with its texture, sprites and quantity label.
    static std::shared_ptr<engine::PoolTemplate> itemCellTemplateOf();

private:
    // False once the running index has passed maxItem (maxItem + 1 icons show).
    bool addIcon(int& shown, const std::string& assetKey, int qty);

    std::shared_ptr<UserHeroList> _userHeroList;
    std::shared_ptr<Reward> _gainedReward;
};
