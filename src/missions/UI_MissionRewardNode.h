#pragma once
// A strip of drop cells for a map's display reward: the items first, then the heroes, in
// the reward's order; an entry without its icon texture is left out. The battle's pause
// popup and the tutorial's boss information show it; the mission detail screen lays out
// the same cells on its reward page (fillCells).
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class Reward;
namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UIGrid;
}

class UI_MissionRewardNode : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> rewardContainer;
    engine::Ref<gui::UIGrid> cellContainer;  // the grid of the cells
    std::shared_ptr<engine::PoolTemplate> dropItemCellTemplate;

    // A node added without a template gets its own container, grid and cell template.
    void awake() override;
    // Shows a mission's display reward; a null reward shows nothing.
    void init(std::shared_ptr<Reward> reward);
    // Returns the shown cells to the UI pool.
    void reset();
    void onDespawned() override { reset(); }

    // The reward last shown (none after reset) and how many rewards were shown since the
    // node was made.
    const std::shared_ptr<Reward>& reward() const { return _reward; }
    int shownCount() const { return _shownCount; }

    // One pooled cell per item and hero of the reward that has its "#{0}-icon" texture, added
    // under the grid, which then lays them out (also when there is none).
    static void fillCells(const Reward* reward, gui::UIGrid* grid, const std::shared_ptr<engine::PoolTemplate>& cellTemplate);

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();

private:
    void ensureParts();
    std::shared_ptr<Reward> _reward;
    int _shownCount = 0;
};
