/*
 * Places a node's children in rows, columns or snapped cells, and switches off those that fall
 * outside the panel's visible region. GetChildList supplies the order on which layout, index
 * lookup and culling rely. Reposition runs the whole sequence: it lays the children out, culls
 * them by their new positions, optionally pulls the content back within the panel, and then
 * notifies the listener. Culling also hooks the panel's clip movement, so scrolling repeats the
 * cull without a new layout. The component disables itself after each layout made by start or
 * update, and setRepositionNow wakes it for one more.
 */
#include "ui/UIBetterGrid.h"

#include <algorithm>
#include <cmath>

#include "foundation/DebugHelper.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/SpringPosition.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIScrollView.h"
#include "ui/WidgetHelper.h"

namespace {

// Gives the pivot as fractions of the layout's extent, with x growing to the right and y growing
// upwards, so the top edge is 1.
engine::Vector2 pivotFractions(gui::Pivot p) {
    switch (p) {
        case gui::Pivot::TopLeft: return {0, 1};
        case gui::Pivot::Top: return {0.5f, 1};
        case gui::Pivot::TopRight: return {1, 1};
        case gui::Pivot::Left: return {0, 0.5f};
        case gui::Pivot::Center: return {0.5f, 0.5f};
        case gui::Pivot::Right: return {1, 0.5f};
        case gui::Pivot::BottomLeft: return {0, 0};
        case gui::Pivot::Bottom: return {0.5f, 0};
        case gui::Pivot::BottomRight: return {1, 0};
    }
    return {0, 1};
}

// Nearest multiple of the cell size; halves go to the even multiple.
float snap(float v, float cell) { return cell > 0 ? std::nearbyint(v / cell) * cell : v; }

}  // namespace

std::vector<engine::Transform*> UIBetterGrid::GetChildList() const {
    std::vector<engine::Transform*> list(transform()->children().begin(), transform()->children().end());
    // Snapped children take their cell from where they stand and not from their index, so sorting
    // is skipped and child order is returned.
    if (arrangement == Arrangement::CellSnap) return list;
    switch (sorting) {
        case Sorting::None: break;
        case Sorting::Alphabetic:
            // The sorts are stable, so children with equal keys keep their child order and an
            // index does not jump between calls.
            std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) {
                return a->gameObject()->name() < b->gameObject()->name();
            });
            break;
        case Sorting::Horizontal:
            std::stable_sort(list.begin(), list.end(),
                             [](auto* a, auto* b) { return a->localPosition().x < b->localPosition().x; });
            break;
        case Sorting::Vertical:
            // Larger y comes first because y grows upwards, which lists the children from top to
            // bottom.
            std::stable_sort(list.begin(), list.end(),
                             [](auto* a, auto* b) { return a->localPosition().y > b->localPosition().y; });
            break;
        case Sorting::Custom:
            // A negative result from the comparator puts a before b. Without a comparator the
            // virtual Sort decides, and its base version leaves child order as it is.
            if (onCustomSort) {
                auto cmp = onCustomSort;
                std::stable_sort(list.begin(), list.end(), [&cmp](auto* a, auto* b) { return cmp(a, b) < 0; });
            } else {
                const_cast<UIBetterGrid*>(this)->Sort(list);
            }
            break;
    }
    return list;
}

// The list is built and sorted again on each call, so a loop over many indices is cheaper with one
// GetChildList.
engine::Transform* UIBetterGrid::GetChild(int index) const {
    auto list = GetChildList();
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : nullptr;
}

// Returns -1 for a transform that is not a direct child, null included.
int UIBetterGrid::GetIndex(engine::Transform* t) const {
    auto list = GetChildList();
    auto it = std::find(list.begin(), list.end(), t);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void UIBetterGrid::AddChild(engine::Transform* t) {
    if (!t) return;
    WidgetHelper::AddChild(gameObject(), t->gameObject());
    ResetPosition(GetChildList());
    // The list is read again because Horizontal and Vertical sorting depend on the positions the
    // layout has just written.
    CullContent(GetChildList());
}

// The child leaves only this temporary list and keeps its parent. The next GetChildList includes
// it again unless the caller has moved or destroyed it.
bool UIBetterGrid::RemoveChild(engine::Transform* t) {
    auto list = GetChildList();
    auto it = std::find(list.begin(), list.end(), t);
    if (it == list.end()) return false;
    list.erase(it);
    ResetPosition(list);
    CullContent(list);
    return true;
}

// False does nothing. True enables the component, whose next update lays out once and disables it
// again.
void UIBetterGrid::setRepositionNow(bool value) {
    if (!value) return;
    mReposition = true;
    setEnabled(true);
}

void UIBetterGrid::Sort(std::vector<engine::Transform*>&) {}

void UIBetterGrid::Init() {
    mInitDone = true;
    mPanel = gui::UIPanel::find(transform());
}

void UIBetterGrid::OnMove(gui::UIPanel*) { CullContent(GetChildList()); }

void UIBetterGrid::start() {
    if (!mInitDone) Init();
    bool smooth = animateSmoothly;
    // The first layout is placed at once even when smooth movement is on, and the setting is
    // restored afterwards for later layouts.
    animateSmoothly = false;
    Reposition();
    animateSmoothly = smooth;
    setEnabled(false);
}

void UIBetterGrid::update() {
    Reposition();
    setEnabled(false);
}

void UIBetterGrid::Reposition() {
    if (!mInitDone && gameObject()->activeInHierarchy()) Init();
    // The sorted flag is used up here. It selects alphabetic order only when no sorting was
    // chosen, so an explicit choice wins.
    if (sorted) {
        sorted = false;
        if (sorting == Sorting::None) sorting = Sorting::Alphabetic;
    }
    auto list = GetChildList();
    ResetPosition(list);
    // Culling reads the children's positions, so it has to follow the layout.
    CullContent(list);
    if (keepWithinPanel) ConstrainWithinPanel();
    if (onReposition) {
        auto fn = onReposition;
        engine::Engine::guarded("UIBetterGrid.onReposition", fn);
    }
}

void UIBetterGrid::ResetPosition(const std::vector<engine::Transform*>& list) {
    mReposition = false;
    // x counts cells along a line and y counts lines. In the vertical arrangement a line runs
    // downwards, so the two swap roles when turned into positions.
    int x = 0, y = 0, maxX = 0, maxY = 0;
    for (engine::Transform* t : list) {
        engine::Vector3 pos = t->localPosition();
        if (arrangement == Arrangement::CellSnap) {
            // Halves go to the even cell: with a cell of 100, both 150 and 250 become 200.
            pos.x = snap(pos.x, cellWidth);
            pos.y = snap(pos.y, cellHeight);
        } else if (arrangement == Arrangement::Horizontal) {
            pos = {x * cellWidth, -y * cellHeight, pos.z};
        } else {
            pos = {y * cellWidth, -x * cellHeight, pos.z};
        }
        if (animateSmoothly) {
            gui::SpringPosition* sp = gui::SpringPosition::begin(t->gameObject(), pos, 15);
            if (sp) {
                sp->updateScrollView = true;
                sp->ignoreTimeScale = true;
            }
        } else {
            t->setLocalPosition(pos);
        }
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        // With a limit of 2, five children get (0,0), (1,0), (0,1), (1,1) and (0,2), so maxX is 1
        // and maxY is 2. A limit of 0 keeps everything on one line.
        if (maxPerLine > 0 && x + 1 >= maxPerLine) {
            x = 0;
            ++y;
        } else {
            ++x;
        }
    }
    if (pivot == gui::Pivot::TopLeft) return;
    engine::Vector2 po = pivotFractions(pivot);
    float dx, dy;
    if (arrangement == Arrangement::Horizontal) {
        // The extent runs from the first cell to the last and leaves out one cell's own size. For
        // those five children in 100 by 50 cells with a Center pivot, dx is 50 and dy is -50,
        // which moves the first child to (-50, 50).
        dx = po.x * (maxX * cellWidth);
        dy = -(maxY * cellHeight) * (1 - po.y);
    } else {
        dx = po.x * (maxY * cellWidth);
        dy = -(maxX * cellHeight) * (1 - po.y);
    }
    for (engine::Transform* t : transform()->children()) {
        gui::SpringPosition* sp = t->gameObject()->getComponent<gui::SpringPosition>();
        // A running spring would overwrite a position set here, so its target is shifted instead.
        if (sp && sp->enabled()) {
            sp->target.x -= dx;
            sp->target.y -= dy;
        } else {
            engine::Vector3 p = t->localPosition();
            t->setLocalPosition({p.x - dx, p.y - dy, p.z});
        }
    }
}

bool UIBetterGrid::span(gui::UIPanel* panel, Span& s) const {
    if (!panel) return false;
    const bool alongY = arrangement != Arrangement::Horizontal;
    s.axis = alongY ? 1 : 0;
    s.e = alongY ? cellHeight : cellWidth;
    gui::Corners c = panel->worldCorners();
    // The corners are brought into the grid's own space so that they compare directly with the
    // children's local positions.
    engine::Vector3 bl = transform()->inverseTransformPoint(c[0]);
    engine::Vector3 tr = transform()->inverseTransformPoint(c[2]);
    s.low = bl[s.axis];
    s.high = tr[s.axis];
    s.centre = (s.low + s.high) * 0.5f;
    // The corners already follow the scroll (they include the clip offset, and the grid
    // moves with the panel), so a child is measured against them where it stands.
    s.offset = 0;
    return true;
}

float UIBetterGrid::offsetOf(engine::Transform* child, const Span& s) const {
    return child->localPosition()[s.axis] + s.offset;
}

// The list must be in grid order, because its first and last entries get special treatment.
void UIBetterGrid::CullContent(const std::vector<engine::Transform*>& list) {
    if (!cullContent) return;
    gui::UIPanel* panel = gui::UIPanel::find(transform());
    if (!panel) return;
    auto* sv = panel->gameObject()->getComponent<gui::UIScrollView>();
    engine::Ref<UIBetterGrid> self(this);
    // The handler stays on the panel after this call, so it holds a Ref and tests it before use.
    // Each cull assigns it afresh, so handlers do not pile up.
    panel->onClipMove = [self](gui::UIPanel* p) {
        if (self) self->OnMove(p);
    };
    if (!sv) return;
    Span s{};
    if (!span(panel, s)) return;
    for (size_t i = 0; i < list.size(); ++i) {
        engine::Transform* child = list[i];
        // A pressed child keeps its state, so an object is not switched off while it is being
        // held.
        if (gui::UICamera::isPressed(child->gameObject())) continue;
        float p = offsetOf(child, s);
        bool on;
        // In a vertical list the last child stays on when it is below the region, and the first
        // when it is above. With a region from -100 to 100 and cells of 100, positions strictly
        // between -200 and 200 are on, so a child at exactly -200 is off unless it is the last.
        if (i + 1 == list.size() && p <= s.low - s.e)
            on = true;
        else
            on = (s.low - s.e < p && p < s.high + s.e) || (i == 0 && p >= s.high + s.e);
        if (child->gameObject()->activeSelf() != on) child->gameObject()->setActive(on);
    }
    sv->restrictWithinPanel = true;
}

// Uses the culling range without the exception for the first and last child, so either of those
// can be active and still be reported as not visible.
bool UIBetterGrid::isCellVisible(engine::Transform* cell) const {
    auto list = GetChildList();
    if (!cell || std::find(list.begin(), list.end(), cell) == list.end()) {
        DebugHelper::LogWarning("Input: " + (cell ? cell->gameObject()->name() : std::string("null")) +
                                " is not child of grid. This function only for child of grid.");
        return false;
    }
    Span s{};
    if (!span(gui::UIPanel::find(transform()), s)) return false;
    float p = offsetOf(cell, s);
    return s.low - s.e < p && p < s.high + s.e;
}

void UIBetterGrid::ConstrainWithinPanel() {
    // This panel is found once by Init, so nothing happens here until Init has run under a panel.
    gui::UIPanel* panel = mPanel.get();
    if (!panel) return;
    if (auto* sv = panel->gameObject()->getComponent<gui::UIScrollView>()) {
        sv->restrictWithinBounds(true);
        sv->updateScrollbars(true);
    }
}
