#pragma once
// The battle state when every enemy of the current fight is dead. It ends the fight in
// the current district: books the boss zone, totals the turns, shows the fight's
// rewards, clears what must not carry into the next fight, updates the map's exploration
// and the run's route position and saves the run state. Then the battle scene is loaded
// again for the next district of the route, or, at the route's end, the game-end request
// reports the win and the lobby opens with the mission result. The state has no
// successor: it ends by changing the scene.
//
// The tutorial's win state derives from this one and replaces gameWin and loadMapScene;
// playEndTransition, doGameEndRewardPresentation, actionSuccess and onPopupBtnClick are
// virtual for it too. The state must be held by a std::shared_ptr (the controller's
// state slot): its routines keep it alive while they run.
#include <memory>

#include "battle/GameState.h"
#include "foundation/IntVector2.h"
#include "net/ActionCallBack.h"
#include "net/ErrorType.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "ui/IPopupCallBack.h"

class ActionGameEnd;
class District;
class GameController;
class InGameData;

class GameWin_GameState : public GameState,
                          public ActionCallBack,
                          public IPopupCallBack {
public:
    GameWin_GameState() = default;

    // The game-end reply: map records, the result record for the lobby, popups closed,
    // normal time, the end transition released. Replies of other requests are ignored.
    void actionSuccess(ActionBase& action) override;
    // Board and UI input off, then the win routine on the controller.
    void enterState(GameController& controller) override;
    void leaveState(GameController& controller) override;
    // Any button of the game-end request's error popup sends the request again.
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    virtual engine::Routine gameWin(engine::Ref<GameController> ctrl);
    // Shows the fight's rewards (district, enemies' drops, a killed boss's reward) flying
    // to the HUD and adds them to the run's district rewards.
    virtual engine::Routine doGameEndRewardPresentation(engine::Ref<GameController> ctrl);
    // Reloads the battle scene for the next district.
    virtual engine::Routine loadMapScene(bool l_chestExists, IntVector2 keyCoor);
    // Leaves the battle for the lobby once the game-end reply has been handled.
    virtual engine::Routine playEndTransition();

    const std::shared_ptr<ActionGameEnd>& actionGameEnd() const { return _actionGameEnd; }
    bool gameEndApiSuccess() const { return _gameEndApiSuccess; }

    // Exploration bookkeeping of a won fight: with the mission completed every district
    // but start and end counts as explored and the map's exploration becomes 100;
    // otherwise the current district (a boss district: its whole zone) joins the explored
    // list and the map's exploration rises to the explored share of the countable
    // districts, leaving out the zones whose boss lives.
    static void updateExploration(InGameData& run, bool missionCompleted);

protected:
    // Where the rewards start their flight, in UI coordinates.
    virtual engine::Vector3 rewardStartPoint(GameController& ctrl);
    void sendGameEnd();
    void onGameEndFailed(ErrorType kind, const std::string& message);

    std::shared_ptr<ActionGameEnd> _actionGameEnd;
    bool _gameEndApiSuccess = false;
    engine::Ref<GameController> _gameController;
    std::shared_ptr<InGameData> _inGameData;
};
