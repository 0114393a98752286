/*
 * Pairs toggles and panels by index, up to the shorter of the two lists, and lets each toggle's
 * change event switch its panel; no panel is switched during the wiring itself.
 */
#include "heroes/growth/TabPanelWiring.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIToggle.h"

void WireTabPanels(const void* owner, const std::vector<engine::Ref<gui::UIToggle>>& tabs, engine::GameObject* const* panels,
                   std::size_t panelCount) {
    for (std::size_t i = 0; i < tabs.size() && i < panelCount; ++i) {
        gui::UIToggle* toggle = tabs[i].get();
        if (!toggle || !panels[i]) continue;
        // The handler holds Refs and checks both, as it can run long after this call.
        engine::Ref<gui::UIToggle> t(toggle);
        engine::Ref<engine::GameObject> panel(panels[i]);
        gui::EventDelegate::add(toggle->onChange, gui::EventDelegate(owner, "showTabPanel" + std::to_string(i), [t, panel] {
                                    if (t && panel) panel->setActive(t->value());
                                }));
    }
}
