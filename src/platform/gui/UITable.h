#pragma once
// Lays out this object's children in rows and columns sized by their widgets' bounds:
// each child's bounds (measured in its own space) are placed edge to edge with padding
// on every side, `columns` per row (0: one row), rows going down (or up). Sorting as in
// UIGrid; reposition() raises onReposition.
#include <functional>
#include <vector>

#include "platform/gui/UIWidget.h"
#include "platform/gui/UIWidgetContainer.h"

namespace gui {

class UITable : public UIWidgetContainer {
public:
    enum class Direction { Down, Up };
    enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };

    int columns = 0;
    Direction direction = Direction::Down;
    Sorting sorting = Sorting::None;
    Vector2 padding{0, 0};
    bool hideInactive = true;
    bool keepWithinPanel = false;
    std::function<void()> onReposition;
    std::function<int(engine::Transform*, engine::Transform*)> onCustomSort;

    std::vector<engine::Transform*> getChildList() const;
    void setRepositionNow(bool now);
    virtual void reposition();

    void start() override;
    void update() override;

protected:
    virtual void sort(std::vector<engine::Transform*>& list) const { (void)list; }

private:
    bool reposition_ = false;
};

}  // namespace gui
