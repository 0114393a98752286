#pragma once
// Lays out this object's children in cells.
//
// Horizontal fills rows left to right, then downward; Vertical fills columns top to
// bottom, then rightward; CellSnap keeps positions, rounded to the nearest cell (halves
// to the even cell). maxPerLine > 0 breaks lines. The pivot anchors the block: TopLeft
// puts the first cell's centre at the origin; others shift it by the pivot's fraction of
// the span between the first and last cell centres.
//
// getChildList(): the children in child order (inactive ones left out with
// hideInactive), then sorted: Alphabetic by name, Horizontal by local x, Vertical by
// local y from the top, Custom by onCustomSort (a negative result puts a first), else
// by the virtual sort(). reposition() moves positions only, never the child order, and
// raises onReposition. With animateSmoothly children glide (SpringPosition, strength 15,
// unscaled time).
#include <functional>
#include <vector>

#include "platform/gui/UIWidget.h"
#include "platform/gui/UIWidgetContainer.h"

namespace gui {

class UIGrid : public UIWidgetContainer {
public:
    enum class Arrangement { Horizontal, Vertical, CellSnap };
    enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };

    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    Pivot pivot = Pivot::TopLeft;
    int maxPerLine = 0;
    float cellWidth = 200;
    float cellHeight = 200;
    bool animateSmoothly = false;
    bool hideInactive = true;
    bool keepWithinPanel = false;
    std::function<void()> onReposition;
    std::function<int(engine::Transform*, engine::Transform*)> onCustomSort;

    std::vector<engine::Transform*> getChildList() const;
    engine::Transform* getChild(int index) const;
    int getIndex(engine::Transform* t) const;
    // Parents the object under the grid (clean local transform, the grid's layer) and
    // lays out again.
    void addChild(engine::Transform* t);
    // Leaves it out of this layout (it stays a child; the next reposition places it).
    bool removeChild(engine::Transform* t);

    void setRepositionNow(bool now);
    bool repositionNow() const { return reposition_; }
    virtual void reposition();
    void constrainWithinPanel();

    void start() override;
    void update() override;

    static int sortByName(engine::Transform* a, engine::Transform* b);
    static int sortHorizontal(engine::Transform* a, engine::Transform* b);
    static int sortVertical(engine::Transform* a, engine::Transform* b);

protected:
    virtual void sort(std::vector<engine::Transform*>& list) const { (void)list; }
    void resetPosition(const std::vector<engine::Transform*>& list);

private:
    bool reposition_ = false;
    bool started_ = false;
};

}  // namespace gui
