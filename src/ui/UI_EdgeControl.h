#pragma once
// Hides watched widgets while they are narrower than 3 units (alpha 0), else shows them.
#include <vector>

#include "platform/gui/UIWidget.h"

class UI_EdgeControl : public engine::MonoBehaviour {
public:
    std::vector<engine::Ref<gui::UIWidget>> widgets;

    void start() override;
    static void onChange(gui::UIWidget* widget);
};
