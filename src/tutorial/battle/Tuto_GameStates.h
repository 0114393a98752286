#pragma once
// The scripted battle's states: the battle's own states with the lessons plugged into the
// hooks the base routines offer. Tuto_GameController::setGameState puts them in place of
// the states the battle makes. Each override ignores the hooks it is handed, runs the base
// routine on the battle controller with its own hooks and waits for it to end.
//
// - Start: the funnel steps of the stage lessons, the cells' body colliders off, the
//   opening dialogs and the chest lesson's tip.
// - Win: the way out of the first battle and the scene chosen by the checkpoint mask.
// - Loss: a short defeat scene, the team healed, and the battle goes on.
// - Hero attack: in the first battle each hero hits the enemy in its own position.
// - Enemy attack: the dialog of lesson "1.5", then the active-skill lesson.
// - Round end: the base's.
// - Turn start: the per-turn lesson script; the timer only after the demo.
// - Turn end: the lesson's move check and the retry after a wrong move.
//
// A tip wait ends when the tips popup has closed, or at the dialogs' longest showing
// (QB_Setting.inGameDialogMaxShowDuration, game time), when the popup is closed and the
// script goes on; a popup that cannot be made or shown starts no wait. Each is logged.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/EnemyAttack_GameState.h"
#include "battle/GameLose_GameState.h"
#include "battle/GameWin_GameState.h"
#include "battle/HeroAttack_GameState.h"
#include "battle/RoundEnd_GameState.h"
#include "battle/StartGame_GameState.h"
#include "battle/TurnEnd_GameState.h"
#include "battle/TurnStart_GameState.h"
#include "platform/engine/Object.h"
#include "ui/IPopupCallBack.h"

class Tuto_GameController;
class TipsPopupController;

// Who opens a tip and how the script waits for it (the start and the turn start).
class TutoTipWait {
  public:
    // Opens tip `tipId` answering to `answerer`; none (logged) when the popup cannot be
    // made or popups are off, in which case no wait starts.
    static TipsPopupController* open(const PopupCallBackRef& answerer, int tipId, const std::string& who);
    // Waits while `showing` answers true, at most the dialogs' longest showing; at the cap
    // the popup is closed, `stop` is called and the cap is logged.
    static engine::Routine wait(std::function<bool()> showing, std::function<void()> stop,
                                engine::Ref<TipsPopupController> popup, std::string who);
    // Registers `onClosed` on the popup's close; a popup whose close has already ended
    // (an instant close) gets it at once, so no wait is left hanging.
    static void onClose(TipsPopupController* popup, std::function<void()> onClosed);
};

class Tuto_StartGame_GameState : public StartGame_GameState, public IPopupCallBack {
  public:
    static constexpr int kChestTipId = 7;

    engine::Routine startGame(GameController& controller, engine::Routine beforeIntialDicesSpawn,
                              engine::Routine afterIntialDicesSpawn) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    engine::Routine beforeIntialDicesSpawn(GameController& controller);
    engine::Routine afterIntialDicesSpawn(GameController& controller);
    // Opens the tip; false when it could not be shown (no wait then).
    bool showTips(int tipsId);
    // The newbie-funnel step of the battle start in a phase (0: none).
    static int funnelStepFor(const std::string& phase);

    bool _showingTips = false;
    engine::Ref<TipsPopupController> _tipsPopup;

  private:
    static engine::Routine beforeRoutine(std::shared_ptr<Tuto_StartGame_GameState> self,
                                         engine::Ref<GameController> controller);
    static engine::Routine afterRoutine(std::shared_ptr<Tuto_StartGame_GameState> self,
                                        engine::Ref<GameController> controller);
};

class Tuto_GameWin_GameState : public GameWin_GameState {
  public:
    engine::Routine gameWin(engine::Ref<GameController> ctrl) override;
    engine::Routine loadMapScene(bool l_chestExists, IntVector2 keyCoor) override;
    engine::Routine real_loadTutoMapScene(bool opaqueBG);
    // The scene a won scripted battle goes to, by the checkpoint mask.
    static std::string sceneForMask(int32_t mask);
};

class Tuto_GameLose_GameState : public GameLose_GameState {
  public:
    static constexpr const char* kDefeatFx = "GFX0020";
    static constexpr const char* kDefeatSound = "#sfx_037";
    static constexpr float kColorLayerFade = 0.5f;

    explicit Tuto_GameLose_GameState(const GameLose_GameState& given) : GameLose_GameState(given) {}
    engine::Routine gameLose(engine::Ref<GameController> ctrl) override;
};

class Tuto_HeroAttack_GameState : public HeroAttack_GameState {
  public:
    explicit Tuto_HeroAttack_GameState(const HeroAttack_GameState& given) : HeroAttack_GameState(given) {}
    engine::Routine heroesAttackPeriod(engine::Ref<GameController> ctrl, AttackMapHook afterCalc) override;
    // The first battle's retargeting; a stage phase keeps the table.
    static AttackDataDict afterCalculation(AttackDataDict attackData);
};

class Tuto_EnemyAttack_GameState : public EnemyAttack_GameState {
  public:
    engine::Routine enemiesAttackPeriod(engine::Ref<GameController> ctrl, AttackMapHook afterCalc,
                                        RoutineMaker routineMaker) override;
    static AttackDataDict afterCalculation(AttackDataDict attackData) { return attackData; }
    // In "1.5": the dialog "1.5.1", then the phase "9.3.2".
    static engine::Routine afterCalculationRoutine(engine::Ref<GameController> ctrl);
};

class Tuto_RoundEnd_GameState : public RoundEnd_GameState {
  public:
    explicit Tuto_RoundEnd_GameState(const RoundEnd_GameState& given) : RoundEnd_GameState(given) {}
    engine::Routine roundEnded(GameController& controller, engine::Routine beforeRoundEnded) override;
    static engine::Routine beforeRoundEnded(engine::Ref<GameController> controller);
};

class Tuto_TurnStart_GameState : public TurnStart_GameState {
  public:
    static constexpr int kTipMove = 1;
    static constexpr int kTipClear = 6;

    engine::Routine turnStart(GameController& controller, engine::Routine afterTurnStart) override;
    void inputStart() override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    // Which board cells take touches: the active zone's (reset) or exactly the keys given.
    static void setTouchableGrids(const std::vector<std::string>* keys, bool reset);
    bool showTips(int tipsId);
    // Highlights and match help stay through the input in the phase.
    static bool keepsHighlights(const std::string& phase);

    bool _showingTips = false;
    engine::Ref<TipsPopupController> _tipsPopup;

  private:
    static engine::Routine afterTurnStart(std::shared_ptr<Tuto_TurnStart_GameState> self,
                                          engine::Ref<GameController> controller);
    static engine::Routine tipWait(std::shared_ptr<Tuto_TurnStart_GameState> self, int tipId);
};

class Tuto_TurnEnd_GameState : public TurnEnd_GameState {
  public:
    engine::Routine turnEnd(GameController& controller, MoveCheck moveCheck) override;
    // The move check; true lets the turn end go on.
    bool afterAllDiceIsStatic_CheckMoveValid(GameController& controller);
    // The dialog a retry shows for the lesson tag it was given.
    static std::string moveFailDialogFor(const std::string& tag);

  private:
    static engine::Routine onMoveFail(engine::Ref<GameController> controller, std::string tag, bool isInit);
};

// The scripted controller of the scene, none when the battle runs elsewhere (logged once
// by the caller).
Tuto_GameController* tutoSceneController(GameController& controller);
