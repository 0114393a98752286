#pragma once
// The vertical table of hero sections inside a scroll view. It owns its cells: they come
// from the UI pool (tableCellPref) and go back there on RemoveCell and reset. The icons in
// the cells belong to the list screen.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class PoolTemplate;
}
namespace gui {
class UIDragScrollView;
class UIScrollView;
class UITable;
}  // namespace gui
class UI_HeroTableCell;

class HeroTableViewController : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UIDragScrollView> dragScrollView;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<gui::UITable> tableView;
    std::shared_ptr<engine::PoolTemplate> tableCellPref;
    std::vector<engine::Ref<UI_HeroTableCell>> cells;

    void InitWithNumCells(int count);
    // The new cell, or none when the template gives no cell.
    UI_HeroTableCell* AddCell();
    void RemoveCell(UI_HeroTableCell* cell);
    template <typename T>
    T* GetCell(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= cells.size()) return nullptr;
        return dynamic_cast<T*>(cells[static_cast<size_t>(index)].get());
    }
    int cellCount() const { return static_cast<int>(cells.size()); }
    void Reposition();
    void reset();

    void onDespawned() override;

    // The table's parts under root: scroll view, table layout, cell template (a
    // UI_HeroMultipleSelectorTableCell).
    static HeroTableViewController* build(engine::GameObject* root);
};
