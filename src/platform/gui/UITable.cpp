/*
 * Places an object's children in a grid where each column is as wide as its widest child and each
 * row as high as its tallest. A layout pass takes the filtered and sorted child list, measures
 * each child, works out the column and row sizes and then writes local positions. The first layout
 * runs at start, after which the component switches itself off. A later request sets a flag and
 * switches it on again, so the next update does one pass however many requests came before it.
 */
#include "platform/gui/UITable.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"

namespace gui {

std::vector<engine::Transform*> UITable::getChildList() const {
    std::vector<engine::Transform*> list;
    for (engine::Transform* t : transform()->children())
        if (t->isAlive() && (!hideInactive || t->gameObject()->activeSelf())) list.push_back(t);
    // A negative result puts a first. The sort is stable, so children that compare equal keep
    // their order under the parent.
    auto by = [&](auto cmp) {
        std::stable_sort(list.begin(), list.end(), [&](engine::Transform* a, engine::Transform* b) { return cmp(a, b) < 0; });
    };
    switch (sorting) {
        case Sorting::None: break;
        case Sorting::Alphabetic: by(UIGrid::sortByName); break;
        case Sorting::Horizontal: by(UIGrid::sortHorizontal); break;
        case Sorting::Vertical: by(UIGrid::sortVertical); break;
        case Sorting::Custom:
            if (onCustomSort) {
                // Sorts through a copy, so a comparator that assigns onCustomSort does not replace
                // itself in mid-sort.
                auto cmp = onCustomSort;
                by(cmp);
            } else {
                sort(list);
            }
            break;
    }
    return list;
}

void UITable::setRepositionNow(bool now) {
    if (!now) return;
    reposition_ = true;
    setEnabled(true);
}

void UITable::reposition() {
    reposition_ = false;
    auto list = getChildList();
    int cols = columns > 0 ? columns : static_cast<int>(list.size());
    if (cols <= 0) cols = 1;
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows. An empty list has one column,
    // which keeps this from dividing by zero, and no rows.
    int rows = (static_cast<int>(list.size()) + cols - 1) / cols;
    // A child without widgets counts as an empty box at its origin.
    std::vector<UIBounds> b;
    for (engine::Transform* t : list) b.push_back(UIMath::calculateRelativeWidgetBounds(t, t).value_or(UIBounds{}));
    std::vector<float> colWidth(static_cast<size_t>(cols), 0), rowHeight(static_cast<size_t>(rows), 0);
    for (size_t i = 0; i < list.size(); ++i) {
        size_t c = i % static_cast<size_t>(cols), r = i / static_cast<size_t>(cols);
        colWidth[c] = std::max(colWidth[c], b[i].size().x);
        rowHeight[r] = std::max(rowHeight[r], b[i].size().y);
    }
    float y = 0;
    for (int r = 0; r < rows; ++r) {
        float x = 0;
        for (int c = 0; c < cols; ++c) {
            size_t i = static_cast<size_t>(r * cols + c);
            if (i >= list.size()) break;
            engine::Transform* t = list[i];
            Vector3 pos = t->localPosition();
            // Subtracting the minimum cancels the child's own offset: at x = 0 with padding 5 and
            // bounds from -50 to 50, an unscaled child's origin goes to 55 and its left edge to 5.
            pos.x = x + padding.x - b[i].min.x;
            if (direction == Direction::Down)
                pos.y = -(y + padding.y) - b[i].max.y;
            else
                pos.y = y + padding.y - b[i].min.y;
            t->setLocalPosition(pos);
            x += colWidth[static_cast<size_t>(c)] + padding.x * 2;
        }
        y += rowHeight[static_cast<size_t>(r)] + padding.y * 2;
    }
    if (keepWithinPanel)
        if (UIPanel* p = UIPanel::find(transform()))
            if (auto* sv = p->gameObject()->getComponent<UIScrollView>()) sv->restrictWithinBounds(true);
    if (onReposition) {
        // Runs a copy, since the callback may assign onReposition.
        auto fn = onReposition;
        engine::Engine::guarded("UITable.onReposition", fn);
    }
}

void UITable::start() {
    reposition();
    setEnabled(false);
}

void UITable::update() {
    if (reposition_) reposition();
    setEnabled(false);
}

}  // namespace gui
