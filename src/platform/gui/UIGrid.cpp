#include "platform/gui/UIGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/gui/SpringPosition.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"

namespace gui {

namespace {
// Rounds halves to the even integer.
float roundEven(float v) { return std::nearbyint(v); }

void sortWith(std::vector<engine::Transform*>& list, const std::function<int(engine::Transform*, engine::Transform*)>& cmp) {
    std::stable_sort(list.begin(), list.end(), [&](engine::Transform* a, engine::Transform* b) { return cmp(a, b) < 0; });
}
}  // namespace

int UIGrid::sortByName(engine::Transform* a, engine::Transform* b) { return a->name().compare(b->name()); }

int UIGrid::sortHorizontal(engine::Transform* a, engine::Transform* b) {
    float x = a->localPosition().x, y = b->localPosition().x;
    return x < y ? -1 : (x > y ? 1 : 0);
}

int UIGrid::sortVertical(engine::Transform* a, engine::Transform* b) {
    float x = a->localPosition().y, y = b->localPosition().y;
    return x > y ? -1 : (x < y ? 1 : 0);
}

std::vector<engine::Transform*> UIGrid::getChildList() const {
    std::vector<engine::Transform*> list;
    for (engine::Transform* t : transform()->children()) {
        if (!t->isAlive()) continue;
        if (hideInactive && !t->gameObject()->activeSelf()) continue;
        list.push_back(t);
    }
    if (arrangement == Arrangement::CellSnap) return list;
    switch (sorting) {
        case Sorting::None: break;
        case Sorting::Alphabetic: sortWith(list, sortByName); break;
        case Sorting::Horizontal: sortWith(list, sortHorizontal); break;
        case Sorting::Vertical: sortWith(list, sortVertical); break;
        case Sorting::Custom:
            if (onCustomSort) {
                auto cmp = onCustomSort;
                sortWith(list, cmp);
            } else {
                sort(list);
            }
            break;
    }
    return list;
}

engine::Transform* UIGrid::getChild(int index) const {
    auto list = getChildList();
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

int UIGrid::getIndex(engine::Transform* t) const {
    auto list = getChildList();
    auto it = std::find(list.begin(), list.end(), t);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void UIGrid::addChild(engine::Transform* t) {
    if (!t) return;
    t->setParent(transform(), false);
    t->setLocalPosition({0, 0, 0});
    t->setLocalRotation(engine::math::identity());
    t->setLocalScale({1, 1, 1});
    t->gameObject()->setLayer(gameObject()->layer());
    UIRect::markParentAsChanged(t->gameObject());
    resetPosition(getChildList());
}

bool UIGrid::removeChild(engine::Transform* t) {
    auto list = getChildList();
    auto it = std::find(list.begin(), list.end(), t);
    if (it == list.end()) return false;
    list.erase(it);
    resetPosition(list);
    return true;
}

void UIGrid::setRepositionNow(bool now) {
    if (!now) return;
    reposition_ = true;
    setEnabled(true);
}

void UIGrid::resetPosition(const std::vector<engine::Transform*>& list) {
    reposition_ = false;
    int x = 0, y = 0, maxX = 0, maxY = 0;
    for (engine::Transform* t : list) {
        Vector3 pos = t->localPosition();
        float depth = pos.z;
        if (arrangement == Arrangement::CellSnap) {
            if (cellWidth > 0) pos.x = roundEven(pos.x / cellWidth) * cellWidth;
            if (cellHeight > 0) pos.y = roundEven(pos.y / cellHeight) * cellHeight;
        } else if (arrangement == Arrangement::Horizontal) {
            pos = Vector3(x * cellWidth, -y * cellHeight, depth);
        } else {
            pos = Vector3(y * cellWidth, -x * cellHeight, depth);
        }
        if (animateSmoothly && started_) {
            SpringPosition* sp = SpringPosition::begin(t->gameObject(), pos, 15);
            sp->updateScrollView = true;
            sp->ignoreTimeScale = true;
        } else {
            t->setLocalPosition(pos);
        }
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        if (maxPerLine > 0 && ++x >= maxPerLine) {
            x = 0;
            ++y;
        } else if (maxPerLine <= 0) {
            ++x;
        }
    }
    if (pivot == Pivot::TopLeft) return;
    Vector2 po = pivotOffset(pivot);
    float dx, dy;
    if (arrangement == Arrangement::Horizontal) {
        dx = po.x * (maxX * cellWidth);
        dy = -(maxY * cellHeight) * (1 - po.y);
    } else {
        dx = po.x * (maxY * cellWidth);
        dy = -(maxX * cellHeight) * (1 - po.y);
    }
    for (engine::Transform* t : list) {
        if (auto* sp = t->gameObject()->getComponent<SpringPosition>(); sp && sp->enabled()) {
            sp->target -= Vector3(dx, dy, 0);
        } else {
            t->setLocalPosition(t->localPosition() - Vector3(dx, dy, 0));
        }
    }
}

void UIGrid::reposition() {
    resetPosition(getChildList());
    if (keepWithinPanel) constrainWithinPanel();
    if (onReposition) {
        auto fn = onReposition;
        engine::Engine::guarded("UIGrid.onReposition", fn);
    }
}

void UIGrid::constrainWithinPanel() {
    UIPanel* panel = UIPanel::find(transform());
    if (!panel) return;
    UIScrollView* sv = panel->gameObject()->getComponent<UIScrollView>();
    if (sv) {
        sv->restrictWithinBounds(true);
        sv->updateScrollbars(true);
    }
}

void UIGrid::start() {
    bool smooth = animateSmoothly;
    animateSmoothly = false;
    reposition();
    animateSmoothly = smooth;
    started_ = true;
    setEnabled(false);
}

void UIGrid::update() {
    if (reposition_) reposition();
    setEnabled(false);
}

}  // namespace gui
