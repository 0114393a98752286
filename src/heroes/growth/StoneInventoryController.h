#pragma once
// The stone tab of the hero growth screen: every stone of the game with the quantity the
// player owns, grouped by grade (the item subtype; 5 and above share group 5), the highest
// group first, five to a row, each group of grade 2 and above followed by a separator
// line. Built on the first showing and again after a reset.
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"

namespace gui {
class UITable;
}
namespace engine {
class GameObject;
}
class Item;
class UserItem;
class UI_StoneIconNode;

class StoneInventoryController : public engine::MonoBehaviour {
public:
    static constexpr int STONES_IN_ONE_ROW = 5;
    static constexpr int kTopGroup = 5;

    std::shared_ptr<engine::PoolTemplate> rowTemplate, cellTemplate, lineTemplate;
    engine::Ref<gui::UITable> stoneTableView;
    std::vector<std::shared_ptr<Item>> stoneItemList;
    std::map<int, std::vector<std::shared_ptr<Item>>> stoneSubTypeDict;
    std::map<int, int> stoneQtyDict;
    std::vector<engine::Ref<UI_StoneIconNode>> stoneIconNodes;
    bool is_ui_setup = false;

    // ---- The grouping and layout, apart from the widgets
    // group -> stones ordered by display_priority (min(subtype, 5) groups).
    static std::map<int, std::vector<std::shared_ptr<Item>>> groupStones(const std::vector<std::shared_ptr<Item>>& stones);
    // Every known stone at 0, then each owned stone entry's quantity added to its id.
    static void countOwned(std::map<int, int>& qty, const std::vector<std::shared_ptr<UserItem>>& ownedStones);
    // One row or separator line of the table, in the order they are added.
    struct Placement {
        bool isLine = false;
        int group = 0;
        int row = 0;
        float y = 0;
        std::vector<std::shared_ptr<Item>> stones;  // a row's stones
    };
    static std::vector<Placement> layoutPlan(const std::map<int, std::vector<std::shared_ptr<Item>>>& groups);

    // Builds the table and its row, cell and line templates under the tab's panel.
    static void buildPanel(engine::GameObject* panel, StoneInventoryController* controller);

    void init();
    void onEnable() override;
    void reset();

protected:
    static engine::Routine setupUI(engine::Ref<StoneInventoryController> self);

private:
    void build(const std::vector<std::shared_ptr<UserItem>>& ownedStones);
    std::vector<engine::Ref<engine::GameObject>> tableChildren_;
    bool setupRunning_ = false;
    int generation_ = 0;
};
