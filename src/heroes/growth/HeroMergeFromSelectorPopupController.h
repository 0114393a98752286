#pragma once
// The material selector of the merge screen ("HeroMergeFromSelectorPopup"): the owned
// heroes of one slot's kind. Heroes in a team, heroes already placed in another slot and
// (with enableLock) locked heroes are shown marked and refused with "#sfx_002"; a choice
// puts the hero into the slot and closes with RIGHT; back without a choice empties it.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/engine/Object.h"
#include "ui/SelectorPopupBaseController.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
}
class UI_HeroIconNode;
class UI_HeroMergeNode;
class UIBetterGrid;
class UserHero;

class HeroMergeFromSelectorPopupController : public SelectorPopupBaseController {
public:
    engine::Ref<gui::UILabel> titleLabel, filterLabel, filterTypeLabel, filterBtnLabel;
    std::vector<engine::Ref<UI_HeroIconNode>> heroIconNodes;
    std::vector<engine::Ref<UI_HeroIconNode>> selectedIconNodes;
    std::set<int32_t> heroesInUse;  // in a team, or placed in another slot
    // The heroes the other slots hold: in use for this one.
    std::set<int32_t> heroesInOtherSlots;
    bool enableLock = false;
    int filterHeroId = 0;
    engine::Ref<UI_HeroMergeNode> mergeNode;
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> userHeroList;

    void init() override;
    void rebuild() override;
    void createTable() override;
    void OnHeroSelected(UI_HeroIconNode* iconNode);
    void updateSelection();
    void cancelSelection();
    void onBackBtnClick() override;
    void OnCloseHeroDetail(std::shared_ptr<UserHero> userHero);
    void onDespawned() override;

    static void buildTemplate(engine::GameObject* root);
    // Makes "HeroMergeFromSelectorPopup" known to the popup manager (idempotent).
    static void registerTemplate();

private:
    UIBetterGrid* grid() const;
    void releaseIcons();
    void showInSlot(UI_HeroIconNode* icon);
    engine::Ref<engine::GameObject> cell_;
};
