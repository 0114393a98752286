/*
 * Hooks each widget's onChange at start, so alpha follows its changes: width 2 gives 0, 3 gives 1.
 */
#include "ui/UI_EdgeControl.h"

void UI_EdgeControl::start() {
    for (auto& w : widgets) {
        if (!w) continue;
        engine::Ref<gui::UIWidget> ref = w;
        w->onChange = [ref] {
            if (ref) onChange(ref.get());
        };
    }
}

void UI_EdgeControl::onChange(gui::UIWidget* widget) {
    if (widget) widget->setAlpha(widget->width() < 3 ? 0.0f : 1.0f);
}
