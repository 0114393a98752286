#pragma once
// The lobby scene's controller, reduced to what the screen framework reads of it: the
// full-screen fade panel that covers screen transitions, and the top and bottom bars.
// The application shell grows it into the real scene controller behind the same names.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "shell/BotBarController.h"
#include "shell/TopBarController.h"

namespace gui {
class UIPanel;
}

class LobbySceneController : public engine::MonoBehaviour {
public:
    // Inactive except while a screen transition runs; alpha 1 hides everything below it.
    engine::Ref<gui::UIPanel> fadePanel;
    engine::Ref<TopBarController> topBarController;
    engine::Ref<BotBarController> botBarController;

    TopBarController* GetTopBarController() const { return topBarController.get(); }
    BotBarController* GetBotBarController() const { return botBarController.get(); }

    // Refreshes the top bar from the stored profile. Stand-in: counts the calls until the
    // lobby scene is built.
    void updateTopBar() { ++topBarUpdates; }
    int topBarUpdates = 0;
};
