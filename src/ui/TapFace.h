#pragma once
// Makes a control pressable by a finger. A touch reaches only objects with a collider, and
// the hit test ranks what it hits by the widget on the hit object (a collider without one
// ranks under every widget), so a control needs both. A control drawn by a widget of its own
// keeps that widget as its face; one without gets a face that draws nothing. The face is the
// control's extent on the screen (what a blocker's cut-out measures to let a finger through to
// it); a tap area over the whole screen is left out of layout bounds by its caller.
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIWidget.h"

namespace tapface {

// The size of a popup's row buttons, as the general popups draw theirs.
constexpr int kPopupButtonWidth = 220;
constexpr int kPopupButtonHeight = 80;

// The control's face after the call. The collider covers width x height (the face's own
// size when the control already had a widget and width or height is 0). A face made here
// takes the given depth; an existing widget keeps its own.
inline gui::UIWidget* give(engine::GameObject* control, int width = 0, int height = 0, int depth = 0) {
    if (!control) return nullptr;
    auto* face = control->getComponent<gui::UIWidget>();
    if (!face) {
        face = control->addComponent<gui::UIWidget>();
        face->setDepth(depth);
        face->setDimensions(width > 0 ? width : face->width(), height > 0 ? height : face->height());
    }
    const int w = width > 0 ? width : face->width();
    const int h = height > 0 ? height : face->height();
    auto* box = control->getOrAddComponent<engine::BoxCollider>();
    box->size = engine::Vector3(float(w), float(h), 1);
    // Over the face's rect wherever its pivot puts it.
    const gui::Vector4 d = face->drawingDimensions();
    box->center = engine::Vector3((d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f, 0);
    return face;
}

// A popup's row button at (x, y) of its row, with a face of the row buttons' size.
inline gui::UIWidget* placeButton(engine::GameObject* control, float x, float y = 0) {
    if (!control) return nullptr;
    control->transform()->setLocalPosition(engine::Vector3(x, y, 0));
    return give(control, kPopupButtonWidth, kPopupButtonHeight);
}

}  // namespace tapface
