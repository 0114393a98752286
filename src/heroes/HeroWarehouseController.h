#pragma once
// The hero box tab of the hero management screen (stand-in until the hero collection's
// later issue builds it behind the same names): it keeps what the screen hands it and
// counts its set-ups and resets; its tab content stays empty.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class HeroEditLayer;
class LobbySceneController;
namespace gui {
class UITable;
}

class HeroWarehouseController : public engine::MonoBehaviour {
public:
    // Keeps the screen, the lobby and the shared hero table for the later build.
    void init(HeroEditLayer* layer, LobbySceneController* lobby, gui::UITable* table);
    engine::Ref<HeroEditLayer> heroEditLayer;
    engine::Ref<LobbySceneController> lobbySceneController;
    engine::Ref<gui::UITable> heroSelectTable;
    // The tab forgets what it built; the next showing builds it again.
    void reset() { ++resets; }

    int inits = 0;
    int resets = 0;
};
