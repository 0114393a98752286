#pragma once
// Places the decorations of the zone's floor tiles: one container per decorated tile
// from the UI pool, under the decoration panel, following an anchor over the tile.
#include <memory>
#include <vector>

#include "battle/InGameControllerBase.h"
#include "board/DecorationContainer.h"
#include "board/Grid.h"
#include "foundation/DecorationData.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIPanel.h"

class DecorationController : public InGameControllerBase<DecorationController> {
public:
    std::shared_ptr<engine::PoolTemplate> decoContainerTemplate;
    engine::Ref<gui::UIPanel> decorationPanel;

    virtual void init(const std::vector<Grid*>& decorationGrids);
    // Nothing without a row. Answers the container (none when nothing was placed).
    virtual DecorationContainer* generateDecorations(const engine::Vector3& worldPos,
                                                     const std::shared_ptr<DecorationData>& row, bool flipX);
    // The depth of a decoration at a world point: lower on the screen draws over higher.
    static int depthAt(const engine::Vector3& worldPos);
};
