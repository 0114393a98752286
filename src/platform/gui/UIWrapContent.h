#pragma once
// An endless row (or column) of recycled items under a scroll view: the children are
// laid out itemSize apart, and as the panel scrolls, an item that falls more than half
// the row's length behind the panel's centre jumps to the front, so a few children show
// an unbounded list. onInitializeItem(item, wrapIndex, realIndex) runs for each item
// that jumps (realIndex counts from the first layout; limited to [minIndex, maxIndex]
// unless both are equal). With cullContent items outside the clip region are switched
// off. It listens to the panel's clip-move notice (the single slot is taken).
// Children are kept as handles: a child destroyed (or queued for destruction) is left out
// of the sort and skipped when wrapping, so a refill (destroy the old items, add new ones,
// sort again in one frame) never touches a freed item.
#include <functional>
#include <vector>

#include "platform/gui/UIRect.h"

namespace gui {

class UIPanel;
class UIScrollView;

class UIWrapContent : public engine::Behaviour {
public:
    float itemSize = 100;
    bool cullContent = true;
    int minIndex = 0;
    int maxIndex = 0;
    std::function<void(engine::GameObject*, int wrapIndex, int realIndex)> onInitializeItem;

    // Sorts the children by position along the row and lays them out from 0.
    void sortBasedOnScrollMovement();
    void wrapContent();
    bool horizontal() const;

    void start() override;

private:
    bool setup();
    std::vector<engine::Ref<engine::Transform>> children_;
    engine::Ref<UIPanel> panel_;
    engine::Ref<UIScrollView> scroll_;
};

}  // namespace gui
