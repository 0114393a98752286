/*
 * Finds or builds the tap-catching child of a popup's root. ensure looks for an existing one
 * first, so a pooled popup shown many times keeps a single blocker.
 */
#include "ui/PopupBlocker.h"

#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIWidget.h"

gui::UIWidget* PopupBlocker::find(const engine::GameObject* popupRoot) {
    if (!popupRoot) return nullptr;
    // Looks at direct children only, and a child must have both the name and a UIWidget to count.
    for (engine::Transform* child : popupRoot->transform()->children())
        if (child->gameObject()->name() == ObjectName)
            if (auto* w = child->gameObject()->getComponent<gui::UIWidget>()) return w;
    return nullptr;
}

gui::UIWidget* PopupBlocker::ensure(engine::GameObject* popupRoot) {
    if (!popupRoot) return nullptr;
    if (gui::UIWidget* w = find(popupRoot)) return w;
    engine::GameObject* go = engine::GameObject::create(ObjectName, popupRoot->transform());
    go->setLayer(popupRoot->layer());
    auto* w = go->addComponent<gui::UIWidget>();
    w->setDimensions(kCoverSize, kCoverSize);
    w->setDepth(kDepth);
    w->setCountsInBounds(false);
    // The collider has the widget's width and height, so the area that takes taps equals the area
    // the widget covers.
    go->addComponent<engine::BoxCollider>()->size = engine::Vector3(float(kCoverSize), float(kCoverSize), 1);
    return w;
}
