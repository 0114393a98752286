#pragma once
// One section of the hero table: an optional title bar (stars or a title, with a toggle
// that collapses the section) above a grid of icons. The visible height is the clip
// rectangle of the cell's panel, animated between the collapsed 56 and the content's
// height.
#include <memory>
#include <vector>

#include "heroes/UI_HeroTableCell.h"
#include "platform/engine/Routine.h"
#include "platform/gui/UIMath.h"

namespace engine {
class GameObject;
class PoolTemplate;
class Transform;
}  // namespace engine
namespace gui {
class UILabel;
class UIPanel;
class UIPlayAnimation;
class UISprite;
class UITable;
}  // namespace gui
class UIBetterGrid;
class UI_HeroMultipleSelectorTableCell;

// `cell->DisplayType = 3` redraws the stars; reading gives the stored value.
class UI_HeroMultipleSelectorTableCellDisplayType {
public:
    explicit UI_HeroMultipleSelectorTableCellDisplayType(UI_HeroMultipleSelectorTableCell* owner) : owner_(owner) {}
    UI_HeroMultipleSelectorTableCellDisplayType(const UI_HeroMultipleSelectorTableCellDisplayType&) = delete;
    UI_HeroMultipleSelectorTableCellDisplayType& operator=(int value);
    operator int() const { return value_; }  // NOLINT: reads like the field it stands for

private:
    UI_HeroMultipleSelectorTableCell* owner_;
    int value_ = 0;
};

class UI_HeroMultipleSelectorTableCell : public UI_HeroTableCell {
public:
    static constexpr float tweenDuration = 0.2f;
    static constexpr float kCollapsedHeight = 56;
    static constexpr int kStarWidth = 28;
    static constexpr float kStarSpacing = 30;

    std::shared_ptr<engine::PoolTemplate> starTemplate;
    engine::Ref<gui::UITable> uiTable;
    engine::Ref<gui::UIPanel> mPanel;
    engine::Ref<engine::GameObject> titleBar;
    engine::Ref<gui::UILabel> titleLabel;
    engine::Ref<engine::Transform> starContainer;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
    engine::Ref<gui::UIPlayAnimation> playAnim;
    engine::Ref<UIBetterGrid> uiGrid;
    UI_HeroMultipleSelectorTableCellDisplayType DisplayType{this};
    bool expand = true;

    void init(HeroTableViewController* controller) override;
    void AddIconNode(engine::Transform* icon);
    void SetStars(int count);
    void ToggleTitleBar(bool active);
    // Bound to a tap on the title bar.
    void RepositionVariableHeight();
    void Reposition() override;
    void reset() override;
    // The animated height, over frames; the duration caps at tweenDuration.
    static engine::Routine UpdateExpand(engine::Ref<UI_HeroMultipleSelectorTableCell> self, float duration);

    static constexpr const char* kTemplateName = "UI_HeroMultipleSelectorTableCell";
    static constexpr const char* kStarTemplateName = "UI_HeroTableStar";
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();
    static std::shared_ptr<engine::PoolTemplate> starPoolTemplate();

private:
    void startExpand(float duration);
    // The size of the content table's widgets, inactive ones too, in the cell's space.
    gui::Vector3 contentSize() const;
};
