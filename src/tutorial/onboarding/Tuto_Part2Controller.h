#pragma once
// The guided tour of the lobby. Stand-in until the tutorial onboarding builds it: init
// records the tutorial record and the lobby it was started with.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "tutorial/Tuto_Data.h"

class LobbySceneController;

class Tuto_Part2Controller : public engine::MonoBehaviour {
public:
    // While set, the tour blocks touch.
    static inline bool s_isBlockingTouch = false;
    // The map id of the fourth tutorial stage (the district walk shows its tip once).
    static inline int stage_4 = 0;
    // The map achievement the tour has the player claim.
    static inline int achievement_id = 0;
    // While set, the tour's first dialog shows and the mission screen ignores map taps.
    static inline bool s_isShowingState1Dialog = false;
    // How often the tour's arrow was hidden (the mission screen hides it when the strip moves).
    static inline int hideArrowCalls = 0;
    static void hideArrow() { ++hideArrowCalls; }

    void init(std::shared_ptr<Tuto_Data> tutoData, LobbySceneController* lobbySceneController);

    std::shared_ptr<Tuto_Data> tutoData;
    engine::Ref<LobbySceneController> lobbySceneController;
    int inits = 0;
};
