/*
 * Moves a set of renderers to a render queue beside that of a widget's draw call, writing to their
 * materials only when the computed queue differs from the last one.
 */
#include "ui/RenderQueueModifier.h"

#include "platform/gui/UIDrawCall.h"

void RenderQueueModifier::Reset() {
    _renderers.clear();
    if (gameObject())
        for (auto* r : gameObject()->getComponentsInChildren<engine::Renderer>(false)) _renderers.emplace_back(r);
    _lastQueue = 0;
}

void RenderQueueModifier::lateUpdate() {
    gui::UIWidget* target = m_target.get();
    if (!target) return;
    gui::UIDrawCall* dc = target->drawCall();
    if (!dc) return;
    // With the draw call at 3000 and an offset of 1, FRONT gives 3001 and BACK 2999.
    int queue = m_type == RenderType::FRONT ? dc->renderQueue + offset : dc->renderQueue - offset;
    if (queue == _lastQueue) return;
    _lastQueue = queue;
    for (auto& r : _renderers) {
        if (!r) continue;
        if (auto m = r->sharedMaterial()) m->setRenderQueue(queue);
        r->setSortingOrder(sortingOrder);
    }
    currentRenderQueue_ = queue;
}
