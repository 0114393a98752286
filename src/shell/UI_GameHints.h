#pragma once
// The tips viewer: a set of tips as a horizontally paged strip with page dots and left
// and right arrows, each page a UI_GameHintsDetailNode. It shows the tips of a given id
// list, the first n tips in order, or n distinct tips drawn at random.
//
// A random draw asks for at most the number of tips there are (tipsCount - 1: atlas 0 is
// no tip), and nothing is drawn when there are no tips, so the draw always ends.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UICenterOnChild;
class UIGrid;
class UILabel;
class UIScrollView;
class UIWrapContent;
}  // namespace gui
class UI_GameHintsDetailNode;
class UI_PageControl;

class UI_GameHints : public engine::MonoBehaviour {
public:
    std::shared_ptr<engine::PoolTemplate> gameHintsDetailTemplate;
    // The page template's own page component (its tipAtlas gives the number of tips).
    engine::Ref<UI_GameHintsDetailNode> gameHintsDetailNode;
    std::shared_ptr<engine::PoolTemplate> pageControlTemplate;
    engine::Ref<engine::GameObject> pageControlContainer;
    engine::Ref<UI_PageControl> pageControl;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<gui::UIGrid> uiGrid;
    engine::Ref<gui::UICenterOnChild> centerOnChild;
    engine::Ref<gui::UIWrapContent> uiWrapContent;
    engine::Ref<engine::GameObject> scrollLeftBtn, scrollRightBtn;
    engine::Ref<gui::UILabel> titleLabel;

    int tipsTotalCount = 0;
    int tipsCount = 0;
    int showTipsCount = 0;
    bool isTipsRandom = false;
    std::optional<std::vector<int>> showSpecifiedTipsIdList;
    bool autoScrolling = false;
    std::vector<engine::Ref<UI_GameHintsDetailNode>> hintsDetailNodeList;

    void init(int count, bool random, std::optional<std::vector<int>> idList);
    void updateHints();
    void OnLeftArrowClick();
    void OnRightArrowClick();
    void setScrollBtnActive();
    void OnCenterCallback(engine::GameObject* centered);
    void reset();
    void onDespawned() override;

    // The tip numbers to show: the list's ids within 1 .. tipsCount - 1 in list order;
    // else 1 .. count in order; else count distinct numbers drawn from 1 .. tipsCount - 1,
    // in the order drawn, count clamped to the number of tips.
    static std::vector<int> selectTipNumbers(int tipsCount, int count, bool random, const std::optional<std::vector<int>>& idList);

    // The viewer template ("GameHints") with pages of `atlasCount` atlases.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate(int atlasCount);

private:
    int atlasCount();
    void arrowMove(float dx);
};
