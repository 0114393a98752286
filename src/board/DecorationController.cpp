/*
 * Places decorations on board cells: it loads the rows for all the cells in one query, then spawns
 * a container for each cell whose row was found. Each container gets a world-space anchor and
 * stays hidden until a routine, one frame later, ties it to that anchor and shows it.
 */
#include "board/DecorationController.h"

#include <cmath>

#include "battle/view/UIController.h"
#include "board/BoardObjects.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/Camera.h"

namespace {
engine::Routine attachWhenReady(engine::Ref<DecorationContainer> container, engine::Ref<engine::Transform> anchor) {
    co_await engine::NextFrame{};
    // Checked after the wait, since the container may be gone by then.
    if (!container) co_return;
    if (auto* follow = container->followTarget.get()) {
        follow->target = anchor;
        follow->gameCamera = engine::Ref<engine::Camera>(engine::Camera::main());
        UIController* ui = engine::findObjectOfType<UIController>(true);
        follow->uiCamera = ui ? ui->heroCamera : engine::Ref<engine::Camera>();
        follow->setEnabled(true);
    }
    container->gameObject()->setActive(true);
}
}  // namespace

int DecorationController::depthAt(const engine::Vector3& worldPos) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return 0;
    const float v = cam->worldToViewportPoint(worldPos).y;
    // Negated so that cells higher on screen get a lower depth and are drawn behind nearer ones:
    // 0.25 gives -25, 0.75 gives -75.
    return -static_cast<int>(std::nearbyint(100.0f * v));  // halves to even
}

void DecorationController::init(const std::vector<Grid*>& decorationGrids) {
    if (decorationGrids.empty()) return;
    std::vector<DBParam> ids;
    for (Grid* g : decorationGrids)
        if (g) ids.emplace_back(g->gridData().decoId);
    auto rows = DatabaseGManager::GetInstance()->getDataFromDB<DecorationData>(
        DatabaseGManager::QueryEnum::GetDecorationByDecorationId_Batch, ids);
    for (auto& r : rows) r->init(false);
    // Goes by cell, not by row, so cells that share a decoration id each get their own container.
    // An id without a row passes null on, and nothing is spawned.
    for (Grid* g : decorationGrids) {
        if (!g) continue;
        std::shared_ptr<DecorationData> row;
        for (const auto& r : rows)
            if (r->decoration_id == g->gridData().decoId) {
                row = r;
                break;
            }
        generateDecorations(g->transform()->position(), row, g->gridData().scaleX == -1);
    }
}

DecorationContainer* DecorationController::generateDecorations(const engine::Vector3& p,
                                                               const std::shared_ptr<DecorationData>& row, bool flipX) {
    if (!row) return nullptr;
    engine::Transform* panel = decorationPanel ? decorationPanel->transform() : nullptr;
    engine::Transform* t = BoardObjects::spawn(BoardObjects::UI, decoContainerTemplate, panel);
    if (!t) return nullptr;
    BoardObjects::addChild(panel, t);
    auto* container = t->gameObject()->getComponent<DecorationContainer>();
    if (!container) {
        DebugHelper::LogError("DecorationController: the container template has no DecorationContainer");
        return nullptr;
    }
    container->init(*row, flipX, depthAt(p));

    UIController* ui = engine::findObjectOfType<UIController>(true);
    engine::GameObject* anchor = engine::GameObject::create("Anchor_" + t->gameObject()->name());
    if (ui && ui->anchorParent) anchor->transform()->setParent(ui->anchorParent.get(), false);
    // Set after parenting, so that the parent's own placement does not shift it. A position of (2,
    // 0, 3) puts the anchor at (2.5, 0, 2.5).
    anchor->transform()->setPosition(p + engine::Vector3(0.5f, 0, -0.5f));

    // The container returned is still inactive. The routine is started on this controller, not on
    // the container it has just switched off.
    t->gameObject()->setActive(false);
    startRoutine(attachWhenReady(engine::Ref<DecorationContainer>(container),
                                 engine::Ref<engine::Transform>(anchor->transform())));
    return container;
}
