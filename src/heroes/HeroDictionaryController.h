#pragma once
// The dictionary tab of the hero management screen (stand-in until the hero collection's
// later issue builds it behind the same names): it keeps what the screen hands it and
// counts its set-ups and resets; its tab content stays empty.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class HeroEditLayer;
class LobbySceneController;
namespace gui {
class UITable;
}

class HeroDictionaryController : public engine::MonoBehaviour {
public:
    // The screen initialises no dictionary; the entry is here for the later build.
    void init() { ++inits; }
    // The tab forgets what it built; the next showing builds it again.
    void reset() { ++resets; }

    int inits = 0;
    int resets = 0;
};
