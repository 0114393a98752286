#pragma once
// A grid layout of a node's children that also switches off the children outside the
// visible part of its scroll view (re-culled on every scroll), answers whether a cell is
// visible, and gives children by their sorted index.
#include <functional>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIWidget.h"
#include "platform/gui/UIWidgetContainer.h"

class UIBetterGrid : public gui::UIWidgetContainer {
public:
    enum class Arrangement { Horizontal = 0, Vertical = 1, CellSnap = 2 };
    enum class Sorting { None = 0, Alphabetic = 1, Horizontal = 2, Vertical = 3, Custom = 4 };
    using OnReposition = std::function<void()>;

    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    gui::Pivot pivot = gui::Pivot::TopLeft;
    int maxPerLine = 0;
    float cellWidth = 200;
    float cellHeight = 200;
    bool animateSmoothly = false;
    bool hideInactive = false;  // kept for templates: every child is listed whatever it says
    bool keepWithinPanel = false;
    bool cullContent = true;
    OnReposition onReposition;
    std::function<int(engine::Transform*, engine::Transform*)> onCustomSort;
    bool sorted = false;

    // Every direct child, inactive ones included, in the grid's order. A new list each call.
    std::vector<engine::Transform*> GetChildList() const;
    engine::Transform* GetChild(int index) const;
    int GetIndex(engine::Transform* t) const;
    void AddChild(engine::Transform* t);
    void AddChild(engine::Transform* t, bool /*sort*/) { AddChild(t); }
    bool RemoveChild(engine::Transform* t);
    void setRepositionNow(bool value);

    virtual void OnMove(gui::UIPanel* panel);
    virtual void Init();
    virtual void Sort(std::vector<engine::Transform*>& list);
    virtual void Reposition();
    virtual void ResetPosition(const std::vector<engine::Transform*>& list);

    void CullContent(const std::vector<engine::Transform*>& list);
    bool isCellVisible(engine::Transform* cell) const;
    void ConstrainWithinPanel();

    void start() override;
    void update() override;

private:
    struct Span {
        float low, high, centre, e, offset;
        int axis;
    };
    bool span(gui::UIPanel* panel, Span& out) const;
    float offsetOf(engine::Transform* child, const Span& s) const;

    bool mReposition = false;
    engine::Ref<gui::UIPanel> mPanel;
    bool mInitDone = false;
};
