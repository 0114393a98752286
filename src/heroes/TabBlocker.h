#pragma once
// An invisible blocker laid over one tab of a tabbed screen, paired with that tab's toggle.
// While a screen has edits the server has not taken yet, its blockers catch taps on the
// other tabs, so that the screen can send what waits first and switch the tab afterwards.
#include <functional>

#include "platform/engine/Object.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIToggle;
}

class TabBlocker {
public:
    engine::Ref<engine::GameObject> tabBlock;  // the blocker over the tab, with a tap trigger
    engine::Ref<gui::UIToggle> tab;            // the toggle of the tab it covers

    // The one action a tap on the blocker runs (replacing what the trigger held).
    void setTapAction(std::function<void()> action);
    void show();
    void hide();
    bool isShown() const;
    // Switches the covered tab on (its group switches the others off).
    void switchTabOn();
};
