#pragma once
// "Tuto_MapScene", a stand-in until the tutorial's map and battle are built behind the same
// scene name: it finishes the tutorial at once as the tutorial's end does. It sends the
// tutorial completion (a name, the first zodiac sign and its hero from the settings),
// saves the tutorial as past its battle at phase "6.1" (ActionUpdateTutorialStep, as every
// checkpoint) and, once saved, loads "DownloadScene", which installs the player state and
// goes on to the lobby. A refused completion or save shows the request's error popup and
// stays.
#include <memory>

#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"

class ActionCompleteTutorial;
class ActionUpdateTutorialStep;

class Tuto_MapSceneStandIn : public engine::MonoBehaviour, public ActionCallBack {
public:
    // The name the stand-in gives the player's character.
    static constexpr const char* kPlayerName = "Player";

    std::shared_ptr<ActionCompleteTutorial> actionCompleteTutorial;
    std::shared_ptr<ActionUpdateTutorialStep> actionUpdateTutorialStep;

    void start() override;
    void actionSuccess(ActionBase& action) override;

    // The scene "Tuto_MapScene" (a UI root and this controller).
    static void registerScene();
};
