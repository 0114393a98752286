#pragma once
// The whole-team selector: fills the four positions of a team in tap order, leader first.
// A tap on a chosen hero frees its position, a tap on another hero takes the lowest free
// one (nothing once all four are taken); the clear button frees all, the confirm button
// hands the positions to the teams tab (not without a leader) and closes the popup.
// Made once per opener from the template "HeroTeamSelectorPopup"; it keeps its table.
#include <array>
#include <memory>
#include <vector>

#include "heroes/HeroSelectorPopupController.h"
#include "heroes/HeroTeamRules.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Object.h"
#include "ui/SelectorPopupBaseController.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UILabel;
}  // namespace gui
class TeamEditController;
class UI_HeroIconNode;

class HeroTeamSelectorPopupController : public SelectorPopupBaseController {
public:
    static constexpr int maxHeroCount = HeroTeamRules::kPositions;

    engine::Ref<gui::UILabel> selectedValueLabel;
    engine::Ref<gui::UILabel> titleLabel, filterLabel, filterTypeLabel, filterBtnLabel, okBtnLabel, cancelBtnLabel;
    engine::Ref<gui::UIButton> okButton, cancelButton;
    std::vector<engine::Ref<UI_HeroIconNode>> _heroIconNodes;
    // Position i holds the icon chosen for job roll i + 1, or none: the icons of `positions`.
    std::array<engine::Ref<UI_HeroIconNode>, maxHeroCount> _selectedIconNodes;
    HeroTeamRules::Positions positions;
    std::shared_ptr<UserHeroList> userHeroList;
    std::shared_ptr<UserHeroTeam> team;
    engine::Ref<TeamEditController> teamEditController;

    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    // The clear button.
    void onLeftBtnClick() override;
    // The confirm button.
    void onRightBtnClick() override;
    void createTable() override;

    void OnHeroSelected(UI_HeroIconNode* iconNode);
    void updateSelection();
    void OnCloseHeroDetail(std::shared_ptr<UserHero> hero);
    int filledCount() const;

    static constexpr const char* kTemplateName = "HeroTeamSelectorPopup";
    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();

private:
    // The list's icon of an owned hero, or none.
    UI_HeroIconNode* iconOf(int32_t userHeroId) const;
    // _selectedIconNodes from `positions`.
    void showPositions();

    heroteampicker::TapTokens tapTokens_;
};
