#pragma once
// The recipe selector of the merge screen ("HeroMergeToSelectorPopup"): one icon per hero
// a recipe creates; a tap chooses that recipe and closes with RIGHT. During the merge
// tutorial only the recipe of the player's zodiac hero is listed and a long press shows
// nothing.
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "ui/SelectorPopupBaseController.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
}
class HeroMergeData;
class UI_HeroIconNode;
class UIBetterGrid;

class HeroMergeToSelectorPopupController : public SelectorPopupBaseController {
public:
    engine::Ref<gui::UILabel> titleLabel, filterBtnLabel, filterLabel, filterTypeLabel;
    std::vector<engine::Ref<UI_HeroIconNode>> heroIconNodes;
    std::vector<engine::Ref<UI_HeroIconNode>> selectedIconNodes;
    std::map<int, std::shared_ptr<HeroMergeData>> heroMergeDict;  // result hero id -> recipe
    std::vector<std::shared_ptr<HeroMergeData>> heroMergeList;
    std::shared_ptr<HeroMergeData> selectedMergeData;

    void init() override;
    void createTable() override;
    void OnHeroSelected(UI_HeroIconNode* iconNode);
    void updateSelection();
    void onDespawned() override;

    static void buildTemplate(engine::GameObject* root);
    // Makes "HeroMergeToSelectorPopup" known to the popup manager (idempotent).
    static void registerTemplate();

private:
    UIBetterGrid* grid() const;
    void releaseIcons();
    engine::Ref<engine::GameObject> cell_;
};
