/*
 * Slides a text label to the left and jumps it back to its start. checkPos begins a run from the
 * text, localPos and expandedWidth set beforehand, update moves the label while labelBool is set,
 * and reset stops the run and folds the banner away.
 */
#include "ui/UI_ScrollingTextBanner.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void UI_ScrollingTextBanner::checkPos() {
    engine::Transform* obj = labelObj.get();
    if (!obj) return;
    obj->setLocalPosition(localPos);
    if (auto* l = textToShow.get()) l->setDimensions(expandedWidth, l->height());
    labelBool = true;
    if (auto* l = textToShow.get()) l->setText(text);
    if (auto* l = textToShowB.get()) l->setText(text);
    // Measured after the text and dimensions are set. From x 100 with a width of 300, moveTo.x is
    // -200, six seconds away at Speed; without a widget moveTo equals localPos and the text stands
    // still.
    auto* w = obj->gameObject()->getComponent<gui::UIWidget>();
    moveTo = localPos - engine::Vector3(w ? static_cast<float>(w->width()) : 0.0f, 0, 0);
}

void UI_ScrollingTextBanner::update() {
    engine::Transform* obj = labelObj.get();
    if (!obj || !labelBool) return;
    engine::Vector3 p = obj->localPosition();
    if (p.x > moveTo.x) {
        p.x -= Speed * engine::Time::deltaTime();
        obj->setLocalPosition(p);
    } else {
        obj->setLocalPosition(localPos);
    }
}

void UI_ScrollingTextBanner::reset() {
    labelBool = false;
    text.clear();
    if (auto* l = textToShowB.get()) l->setText("");
    if (auto* obj = labelObj.get()) obj->setLocalPosition(collapsedPos);
    if (auto* l = textToShow.get()) l->setDimensions(collapsedWidth, l->height());
}
