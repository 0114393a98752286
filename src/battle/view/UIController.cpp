/*
 * Runs the display side of a battle: HUD, timers, colour layer, panel effects, cameras, preview
 * die and flying reward sprites. init must come first, as it records the camera sizes that zooms
 * are computed from and sets up the HUD whose containers hold the timer and the preview die. HUD
 * updates are routines: some last until the HUD has finished, others start its work on this
 * controller and wait one frame. Tweens are played through PresentationPace, while the gesture
 * zoom's lock and automatic return wait in engine seconds. Small state flags decide whether a zoom
 * or pan request is taken or ignored.
 */
#include "battle/view/UIController.h"

#include "battle/view/CharacterController.h"

#include <cmath>

#include "battle/GameController.h"
#include "battle/InGameData.h"
#include "battle/InGame_Hero.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/TurnStart_GameState.h"
#include "battle/view/PresentationPace.h"
#include "board/InputController.h"
#include "board/ZoneController.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "map/Map.h"
#include "platform/engine/Random.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "ui/BackGroundGManager.h"
#include "ui/SoundGManager.h"
#include "ui/UI_DebugConsole.h"
#include "ui/WidgetHelper.h"

using engine::Vector3;

namespace {

// The engine's float comparison: a difference below a millionth of the larger
// magnitude, with a tiny floor so that a comparison with 0 works.
bool approximately(float a, float b) {
    // The strict less-than is why the floor is needed: for two zeros the relative part is 0, and 0
    // < 0 would call them different. Near 5 the margin is about 0.000005, so 5 and 5.001 differ.
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1e-45f * 8);
}

// Camera tweens and fades are display time: they follow the presentation pace.
tween::TweenPtr orthoSizeTo(engine::Camera* cam, float size, float duration) {
    // The tween can outlive the camera, so both lambdas hold a Ref and test it at each step
    // instead of keeping a raw pointer.
    engine::Ref<engine::Camera> c(cam);
    auto t = tween::to<float>([c] { return c ? c->orthographicSize : 0.0f; },
                              [c](const float& v) {
                                  if (c) c->orthographicSize = v;
                              },
                              size, duration);
    t->setEase(tween::Ease::Linear);
    return PresentationPace::play(t);
}

// Takes the routine by value, so this coroutine's frame owns it while the controller runs it. The
// hero updates below start HUD work this way and wait one frame, so their callers do not sit
// through the whole HUD animation.
engine::Routine awaitOnHost(engine::Routine inner) { co_await inner; }

}  // namespace

// ---- set-up -------------------------------------------------------------------------

void UIController::init() {
    if (auto* backgrounds = BackGroundGManager::GetInstance()) {
        backgrounds->SetCamera(backCamera.get());
        backgrounds->changeBackground(BGTag::BattleMap);
    }
    // The order matters: the camera table must be built while the cameras still have their
    // original sizes, and initHUD must run before initDiceTimer and initPreviewDice, which look
    // for their parents in the HUD's containers. Without a container both hang under this
    // controller.
    buildCameraTable();
    initHUD();
    initDiceTimer();
    initPreviewDice();
    // Only a console the scene has: registering none would drop one registered before.
    if (debugConsole) UI_DebugConsole::regDebugConsole(debugConsole.get());
}

void UIController::initHUD() {
    if (hudTemplate) {
        gui::UIRoot* root = gui::UIRoot::list().empty() ? nullptr : gui::UIRoot::list().front();
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, hudTemplate, root ? root->transform() : nullptr);
        if (t) hud = engine::Ref<HUD>(t->gameObject()->getComponent<HUD>());
    }
    // Reached with no HUD set, whether the template is missing, the spawn failed or the instance
    // has no HUD component. A HUD assigned earlier is kept when there is no template.
    if (!hud) hud = engine::Ref<HUD>(engine::GameObject::create("HUD", transform())->addComponent<HUD>());
    connectHUD();
}

void UIController::connectHUD() {
    if (!hud) return;
    GameController* game = GameController::GetInstance();
    // The HUD is handed callbacks that may run much later, so they hold Refs and test them.
    // Without a GameController, fire stays an empty function and the data is null, but the HUD is
    // still set up.
    engine::Ref<UIController> self(this);
    HUD::ActiveSkillCallback fire;
    if (game) {
        engine::Ref<GameController> controller(game);
        fire = [controller](std::shared_ptr<InGame_Hero> hero, engine::Routine onDone) {
            if (controller) controller->onActiveSkillTrigger(std::move(hero), std::move(onDone));
        };
    }
    hud->setupUI(game ? game->inGameData : nullptr, std::move(fire), [self](bool forcePan) {
        if (self) self->onPanEnemyCameraBtnClick(forcePan);
    });
}

void UIController::initDiceTimer() {
    engine::Transform* parent = hud && hud->diceTimerContainer ? hud->diceTimerContainer.get() : transform();
    if (diceTimerTemplate) {
        if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, diceTimerTemplate, parent))
            diceTimer = engine::Ref<DiceTimer>(t->gameObject()->getComponent<DiceTimer>());
    }
    if (!diceTimer) diceTimer = engine::Ref<DiceTimer>(DiceTimer::build(parent));
    diceTimer->init();
}

// A timer call that comes before initDiceTimer gets a timer built on the spot under this
// controller, so the timer pass-throughs below use the result without a check.
DiceTimer* UIController::timer() {
    if (!diceTimer) diceTimer = engine::Ref<DiceTimer>(DiceTimer::build(transform()));
    return diceTimer.get();
}

void UIController::initPreviewDice() {
    engine::Transform* parent = hud && hud->dicePreviewContainer ? hud->dicePreviewContainer.get() : transform();
    engine::Transform* frame = dicePreviewTemplate ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, dicePreviewTemplate, parent)
                                                   : nullptr;
    if (!frame) frame = engine::GameObject::create("DicePreview", parent)->transform();
    engine::Transform* container = frame->find("Preview Dice Container");
    if (!container) container = engine::GameObject::create("Preview Dice Container", frame)->transform();
    previewDiceContainer = engine::Ref<engine::Transform>(container);
    if (diceTemplate) {
        if (engine::Transform* d = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, diceTemplate, container))
            previewDice = engine::Ref<Dice>(d->gameObject()->getComponent<Dice>());
    }
    // Seen from slightly above: the backward vector turned 40 degrees about the right
    // axis, then a quarter turn about the own right axis and -135 degrees about the own up.
    Vector3 dir = engine::math::angleAxis(40, engine::math::right()) * engine::math::back();
    // dir is about (0, 0.64, -0.77) here: up by sin 40, back by cos 40. quatLookAtLH needs a unit
    // vector, hence the normalize. The second self rotation turns about an axis the first has
    // already moved, so swapping the two gives another view.
    container->setRotation(glm::quatLookAtLH(glm::normalize(dir), engine::math::up()));
    container->rotate(90, 0, 0, engine::Space::Self);
    container->rotate(0, -135, 0, engine::Space::Self);
    hidePreviewDice();
}

// ---- HUD pass-throughs --------------------------------------------------------------

void UIController::updateUI(bool tweening) { startRoutine(updateUIRoutine(tweening)); }

engine::Routine UIController::updateUIRoutine(bool tweening) {
    GameController* game = GameController::GetInstance();
    std::shared_ptr<InGameData> data = game ? game->inGameData : nullptr;
    engine::Ref<HUD> h = hud;
    if (!data || !h) co_return;
    // A negative turnRewardCount is shown as 0 and also turns the challenge display off: with
    // turn_limit 10, a count of -1 gives reward 0 and challenge false, while 0 gives reward 0 and
    // challenge true.
    const int turnReward = data->turnRewardCount < 0 ? 0 : data->turnRewardCount;
    const float exploration = data->map ? data->map->exploration : 0.0f;
    const int enemiesLeft = data->isInGameScene ? static_cast<int>(data->allAlivesInGameEnemyList().size()) : 0;
    const bool challenge = data->map && data->map->turn_limit >= 1 && data->turnRewardCount >= 0;
    engine::Routine inner = h->updateTopBarUI(tweening, turnReward, data->chipRewardCount, data->stoneRewardCount,
                                              data->heroRewardCount, data->coinsCount, exploration, enemiesLeft,
                                              challenge);
    co_await inner;
}

engine::Routine UIController::updateHpBar(int deltaValue) {
    engine::Ref<HUD> h = hud;
    if (!h) co_return;
    engine::Routine inner = h->updateHpBar(deltaValue);
    co_await inner;
}

engine::Routine UIController::updateHpBarMaxAndCurrent(int newMax, int newCurrent) {
    engine::Ref<HUD> h = hud;
    if (!h) co_return;
    engine::Routine inner = h->updateHpBarMaxAndCurrent(newMax, newCurrent);
    co_await inner;
}

engine::Routine UIController::updateHeroStatePresent(std::shared_ptr<InGame_Hero> hero,
                                                     std::vector<std::shared_ptr<State>> stateList) {
    // The one-frame wait stands outside the if, so the caller gets the same timing with or without
    // a HUD.
    if (hud) startRoutine(awaitOnHost(hud->updateHeroState(hero, stateList)));
    co_await engine::NextFrame();
}

engine::Routine UIController::updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int targetValue) {
    if (hud) startRoutine(awaitOnHost(hud->updateHeroActiveSkillCD(hero, targetValue)));
    co_await engine::NextFrame();
}

engine::Routine UIController::updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                          int targetValue) {
    if (hud) startRoutine(awaitOnHost(hud->updateHeroActiveSkillSealCD(hero, skillSeal, targetValue)));
    co_await engine::NextFrame();
}

engine::Routine UIController::updateGlobalEffectInfo(std::shared_ptr<InGameGlobalSkillEffectData> data) {
    if (hud) startRoutine(awaitOnHost(hud->updateGlobalEffectInfo(data)));
    co_await engine::NextFrame();
}

// Starts one update per hero in the same pass, so the heroes refresh side by side and the caller
// waits one frame, not one per hero. The next two methods work the same way with the cooldown and
// seal values.
engine::Routine UIController::updateHeroesStatePresent_usingCurrentValue() {
    GameController* game = GameController::GetInstance();
    if (game && game->inGameData)
        for (const auto& hero : game->inGameData->inGameHeroList)
            if (hero) startRoutine(updateHeroStatePresent(hero, hero->stateList));
    co_await engine::NextFrame();
}

engine::Routine UIController::updateHeroesActiveSkillCD_usingCurrentValue() {
    GameController* game = GameController::GetInstance();
    if (game && game->inGameData)
        for (const auto& hero : game->inGameData->inGameHeroList)
            if (hero) startRoutine(updateHeroActiveSkillCD(hero, hero->activeSkill_Current_CD));
    co_await engine::NextFrame();
}

engine::Routine UIController::updateHeroesActiveSkillSealCD_usingCurrentValue() {
    GameController* game = GameController::GetInstance();
    if (game && game->inGameData && hud)
        for (const auto& hero : game->inGameData->inGameHeroList)
            if (hero)
                startRoutine(awaitOnHost(hud->updateHeroActiveSkillSealCD(hero, hero->isInSkillSeal_ActiveSkill(),
                                                                          hero->maxSkillSealTurn_ActiveSkill())));
    co_await engine::NextFrame();
}

engine::Routine UIController::playLeaderSkillFx(std::shared_ptr<InGame_Hero> hero) {
    engine::Ref<HUD> h = hud;
    if (!h) co_return;
    engine::Routine inner = h->playLeaderSkillFx(hero);
    co_await inner;
}

engine::Routine UIController::hideCombo() {
    engine::Ref<HUD> h = hud;
    if (!h) co_return;
    engine::Routine inner = h->hideCombo();
    co_await inner;
}

void UIController::comboUp(const ComboBlock& block) {
    if (hud) hud->comboUp(block);
}

void UIController::playCDUpFx() {
    if (hud) hud->playHeroCDUpFx();
}

void UIController::toggleAutoMode(bool active) {
    if (hud) hud->setAutoMoveToggleValue(active);
}

void UIController::onShowDebugConsoleBtnClick() {
    if (!QB_Setting::enabled_DebugConsole || !debugConsole) return;
    if (engine::GameObject* go = debugConsole->gameObject()) go->setActive(true);
}

// ---- timers -------------------------------------------------------------------------

void UIController::startTimer(float turnTime, std::function<void()> onTimerEnd) {
    timer()->start(turnTime, std::move(onTimerEnd));
}
void UIController::stopTimer() { timer()->stop(); }
void UIController::resumeTimer() { timer()->resume(); }
void UIController::resetTimer() { timer()->reset(); }
float UIController::getCurrentTimerPercentage() { return timer()->getCurrentPercentage(); }
engine::Routine UIController::showSkillTimer() {
    engine::Routine inner = timer()->showSkillTimer();
    co_await inner;
}
void UIController::startSkillTimer(float turnTime) { timer()->startSkillTimer(turnTime); }
engine::Routine UIController::resetSkillTimer() {
    engine::Routine inner = timer()->resetSkillTimer();
    co_await inner;
}

// ---- colour layer -------------------------------------------------------------------

void UIController::setColorLayerEnabled(bool enabled, bool animation, float duration) {
    // Only one fade may drive the panel's alpha. Each call first kills the tween with this id, so
    // a fade-out still running cannot fight a new fade-in.
    tween::Tweens::kill(tween::TweenId("colorLayerPanel"));
    engine::Ref<gui::UIPanel> panel = colorLayerPanel;
    auto alphaTween = [panel](float to, float d) {
        auto t = tween::to<float>([panel] { return panel ? panel->alpha() : 0.0f; },
                                  [panel](const float& a) {
                                      if (panel) panel->setAlpha(a);
                                  },
                                  to, d);
        t->setEase(tween::Ease::Linear);
        t->setId("colorLayerPanel");
        return t;  // handed to the pace once complete
    };
    if (enabled) {
        if (colorLayerCamera) colorLayerCamera->gameObject()->setActive(true);
        if (panel) panel->gameObject()->setActive(true);
        if (!panel) return;
        if (animation) {
            // A fade-in starts from 0 even if a fade-out was cut off halfway, say at 0.4; a
            // fade-out starts from the alpha it finds.
            panel->setAlpha(0);
            PresentationPace::play(alphaTween(1, duration));
        } else {
            panel->setAlpha(1);
        }
        return;
    }
    if (animation) {
        engine::Ref<UIController> self(this);
        // Camera and panel must stay active until the fade ends, or the layer would vanish at
        // once; onColorLayerDisableCompleted switches them off. With no panel the tween still
        // runs, so that its completion can switch the camera off.
        PresentationPace::play(alphaTween(0, duration)->onComplete([self] {
            if (self) self->onColorLayerDisableCompleted();
        }));
    } else {
        if (colorLayerCamera) colorLayerCamera->gameObject()->setActive(false);
        if (panel) panel->gameObject()->setActive(false);
    }
}

void UIController::onColorLayerDisableCompleted() {
    DebugHelper::Log("onColorLayerDisableCompleted");
    if (colorLayerCamera) colorLayerCamera->gameObject()->setActive(false);
    if (colorLayerPanel) colorLayerPanel->gameObject()->setActive(false);
}

// ---- screen effects -----------------------------------------------------------------

FXLManager* UIController::spawnPanelFx(const TemplatePtr& tpl, const char* what) {
    if (!tpl) {
        DebugHelper::LogError(std::string("UIController: no ") + what + " template");
        return nullptr;
    }
    engine::Transform* inst = PoolHelper::QuickSpawn(PoolHelper::PoolType::FX, tpl);
    if (!inst) {
        DebugHelper::LogError(std::string("UIController: the ") + what + " did not spawn");
        return nullptr;
    }
    engine::Transform* parent = whiteColorPanel ? whiteColorPanel.get() : transform();
    WidgetHelper::AddChild(parent->gameObject(), inst->gameObject());
    auto* fx = inst->gameObject()->getComponent<FXLManager>();
    if (!fx) {
        DebugHelper::LogError(std::string("UIController: the ") + what + " template has no FXLManager on its root");
        // The instance goes back to the pool before null is returned, so a failed call leaves
        // nothing under the panel and callers see the same result as for a missing template.
        PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, inst);
    }
    return fx;
}

void UIController::showWhiteColorEffect(OnFXEnd onFXEnd) {
    FXLManager* fx = spawnPanelFx(whiteColorFxTemplate, "white-flash effect");
    if (!fx) {
        // The callback is called even when no effect could be made, so a flow waiting for the
        // flash to end can go on. It must therefore accept null.
        if (onFXEnd) onFXEnd(nullptr);
        return;
    }
    fx->playFX(FXLManager::PlayType::Once, std::move(onFXEnd));
}

engine::Routine UIController::playFullStrikeFx() {
    FXLManager* fx = spawnPanelFx(fullStrikeFxTemplate, "full-strike effect");
    if (!fx) co_return;
    fx->playFX(FXLManager::PlayType::Once, nullptr);
    // The effect gets no end callback; the caller is held by a wait for its duration at the
    // presentation pace instead.
    engine::Routine wait = PresentationPace::wait(fx->duration());
    co_await wait;
}

// ---- camera -------------------------------------------------------------------------

engine::Camera* UIController::mainCamera() const { return engine::Camera::main(); }

// Records each camera once with its present size, which later zooms treat as the original; calling
// this while zoomed out would make the zoomed size the new original. The duplicate check matters
// when the main camera is also one of the named ones: a second entry would put two tweens on it.
void UIController::buildCameraTable() {
    _camSizeDict.clear();
    auto add = [this](engine::Camera* cam) {
        if (!cam) return;
        for (const auto& e : _camSizeDict)
            if (e.first.get() == cam) return;
        _camSizeDict.emplace_back(engine::Ref<engine::Camera>(cam), cam->orthographicSize);
    };
    add(mainCamera());
    for (const auto* c : {&diceCamera, &indicatorCamera, &heroCamera, &enemyCamera, &transformCamera,
                          &decorationCamera, &fx_behindCamera, &fx_beyondCamera})
        add(c->get());
}

// Targets come from the recorded size, not the current one, so repeated zooms do not add up: a
// recorded 5 with scale 1.2 gives 6 each time, not 7.2. Returns the zoom's length at the
// presentation pace, or 0 on meeting a camera already at its target, so a caller can wait for the
// result.
float UIController::cameraZoomTo(bool animation, float scale, float duration) {
    const float d = animation ? PresentationPace::seconds(duration) : 0.0f;
    for (const auto& [cam, size] : _camSizeDict) {
        if (!cam) continue;
        if (approximately(size * scale, cam->orthographicSize)) return 0;
        orthoSizeTo(cam.get(), size * scale, d);
    }
    return d;
}

// Has no check for cameras already at their size, so the full length comes back even when nothing
// has to move.
float UIController::cameraZoomToOriginalSize(float duration) {
    const float d = PresentationPace::seconds(duration);
    for (const auto& [cam, size] : _camSizeDict)
        if (cam) orthoSizeTo(cam.get(), size, d);
    return d;
}

void UIController::doubleTapZoomOut() {
    // _isZoomOut tells whether a gesture zoom is open: a double tap needs it false, a single tap
    // needs it true. The lock keeps a tap that follows at once from undoing the zoom, and
    // doAutoZoomBack closes it if the player does nothing.
    if (_isZoomOut || _zoomingLock) return;
    _isZoomOut = true;
    cameraZoomTo(true, kZoomOutFactor, kGestureZoomSeconds);
    startRoutine(setZoomingLock());
    startRoutine(doAutoZoomBack());
}

void UIController::singleTapZoomBack(bool forceZoomBack) {
    if (!_isZoomOut) return;
    // forceZoomBack gets past the lock but not past the check before it. The start-up zoom does
    // not set _isZoomOut, so a tap does not cut it short.
    if (_zoomingLock && !forceZoomBack) return;
    _isZoomOut = false;
    cameraZoomToOriginalSize(kGestureZoomSeconds);
    startRoutine(setZoomingLock());
}

engine::Routine UIController::setZoomingLock() {
    _zoomingLock = true;
    co_await engine::WaitForSeconds(kZoomLockSeconds);
    _zoomingLock = false;  // overlapping locks: the first to end clears it
}

engine::Routine UIController::doAutoZoomBack() {
    co_await engine::WaitForSeconds(kAutoZoomBackSeconds);
    // The state is read again after the wait, since a single tap may have zoomed back in the
    // meantime.
    if (_isZoomOut && !_zoomingLock) {
        _isZoomOut = false;
        cameraZoomToOriginalSize(kGestureZoomSeconds);
    }
}

// The main and transform cameras move together because transformPointFromUIWorldTo3DWorld casts
// its ray from transformCamera; moving just one would shift the points it finds away from what the
// main camera shows.
void UIController::moveCameraToWorldPos(Vector3 position, bool animation, float duration) {
    const float d = animation ? duration : 0.0f;
    if (engine::Camera* main = mainCamera()) PresentationPace::play(tween::move(main->transform(), position, d));
    if (transformCamera) PresentationPace::play(tween::move(transformCamera->transform(), position, d));
}

void UIController::moveCameraToCentre(bool animation, float duration) {
    ZoneController* zone = ZoneController::GetInstance();
    moveCameraToWorldPos(zone ? zone->getZoneCentreWorldPosInGameCamera() : Vector3(0, 0, 0), animation, duration);
}

bool UIController::isCameraAtCentre() {
    engine::Camera* main = mainCamera();
    ZoneController* zone = ZoneController::GetInstance();
    // With no camera or no zone the answer is true, so a caller that waits for the centre is not
    // held up. The distance is compared squared: 1e-10 stands for 0.00001 units, so being off by
    // 0.001 (squared 1e-6) is not at the centre.
    if (!main || !zone) return true;
    Vector3 d = main->transform()->position() - zone->getZoneCentreWorldPosInGameCamera();
    return glm::dot(d, d) < 1e-10f;
}

void UIController::mainCameraFollowTarget(engine::Transform* target, Vector3 offset, float duration) {
    engine::Camera* main = mainCamera();
    if (!main || !target) return;
    // Passing true keeps the world position, so the camera does not jump when it changes parent.
    // The tween then brings it to offset in the target's local space, and it goes on following as
    // a child until mainCameraUnfollowTarget detaches it where it stands.
    main->transform()->setParent(target, true);
    PresentationPace::play(tween::localMove(main->transform(), offset, duration));
}

void UIController::mainCameraUnfollowTarget() {
    if (engine::Camera* main = mainCamera()) main->transform()->setParent(nullptr, true);
}

// Needs the table from init, which cameraZoomTo walks. This puts the cameras at the centre, zoomed
// out, without animation; runCameraStartUpAnimation then brings them in to the recorded sizes and
// returns how long that takes.
void UIController::initCameraStartUpPos() {
    moveCameraToCentre(false, 0);
    cameraZoomTo(false, kZoomOutFactor, 0);
}

float UIController::runCameraStartUpAnimation() { return cameraZoomToOriginalSize(2.0f); }

void UIController::onPanEnemyCameraBtnClick(bool forcePan) {
    // Ignored in auto mode and outside TurnStart_GameState. State 1 means the view is on the
    // enemies, 0 that it is not. A second press returns to the board, but a forced call while
    // already panned changes nothing.
    GameController* game = GameController::GetInstance();
    if (!game || (game->inGameData && game->inGameData->autoMode) || !game->isInGameState<TurnStart_GameState>())
        return;
    if (_panEnemyCameraState == 1) {
        if (!forcePan) resetPanEnemyCamera();
        return;
    }
    _panEnemyCameraState = 1;
    // The enemies go above the darkening layer, so the player sees whom to pick.
    CharacterController* characters = CharacterController::GetInstance();
    if (characters) characters->moveAllEnemiesLayerUp();
    // Closes an open gesture zoom so the pan is seen at normal size; false means the zoom lock is
    // still respected.
    singleTapZoomBack(false);
    if (InputController* input = InputController::GetInstance())
        input->enableInput(InputController::EnableMode::Set_3D_2D, {false, true});
    if (hud) hud->ToggleRemainEnemySprite();
    setColorLayerEnabled(true, true, 0.2f);
    moveCameraToWorldPos(Vector3(3, -0.5f, 8), true, 0.3f);
    if (characters) characters->updateEnemiesInfoContainerArrowEnabled(true);
}

// Undoes the pan step by step, so a step added to onPanEnemyCameraBtnClick needs its partner here.
// ToggleRemainEnemySprite is called in both directions without a wanted state, so pan and reset
// must alternate.
void UIController::resetPanEnemyCamera() {
    _panEnemyCameraState = 0;
    CharacterController* characters = CharacterController::GetInstance();
    if (characters) characters->moveAllEnemiesLayerDown();
    if (InputController* input = InputController::GetInstance())
        input->enableInput(InputController::EnableMode::Set_3D_2D, {true, true});
    setColorLayerEnabled(false, true, 0.2f);
    moveCameraToCentre(true, 0.3f);
    if (hud) hud->ToggleRemainEnemySprite();
    if (characters) characters->updateEnemiesInfoContainerArrowEnabled(false);
}

void UIController::onEnemyBtnClickCallBack() {
    if (_panEnemyCameraState == 1) resetPanEnemyCamera();
}

// Takes the point's place in heroCamera's viewport, casts a ray from transformCamera through the
// same place and returns where it meets the ground. If either camera is missing, the point comes
// back unchanged.
Vector3 UIController::transformPointFromUIWorldTo3DWorld(Vector3 uiWorldPoint) {
    if (!heroCamera || !transformCamera) return uiWorldPoint;
    Vector3 v = heroCamera->worldToViewportPoint(uiWorldPoint);
    engine::Ray ray = transformCamera->viewportPointToRay(v);
    // The ground plane y = -0.5, normal up.
    float enter = 0;
    // Solves origin.y + enter * direction.y = -0.5. From y = 9.5 with direction.y = -0.5, enter is
    // -10 / -0.5 = 20. A ray level with the ground never meets it; enter then stays 0, which gives
    // the ray's origin and avoids dividing by zero.
    if (std::fabs(ray.direction.y) > 1e-12f) enter = (-0.5f - ray.origin.y) / ray.direction.y;
    return ray.getPoint(enter);
}

Vector3 UIController::transformPointFrom3DWorldToUIWorld(Vector3 worldPoint, bool useHeroCamera) {
    engine::Camera* main = mainCamera();
    engine::Camera* to = useHeroCamera ? heroCamera.get() : uiCamera.get();
    if (!main || !to) return Vector3(worldPoint.x, worldPoint.y, 0);
    Vector3 w = to->viewportToWorldPoint(main->worldToViewportPoint(worldPoint));
    return Vector3(w.x, w.y, 0);
}

// ---- preview die --------------------------------------------------------------------

void UIController::showPreviewDice(Dice* catchingDice) {
    if (!catchingDice || !previewDiceContainer) return;
    previewDiceContainer->gameObject()->setActive(true);
    if (!previewDice) return;
    // The preview takes over the held die's rotation as the start from which rotatePreviewDice
    // turns it, so this must come before the first roll is shown.
    previewDice->transform()->setLocalRotation(catchingDice->transform()->localRotation());
    if (catchingDice->facesElement) previewDice->setDiceAppearance(*catchingDice->facesElement, false, 1.0f);
}

void UIController::rotatePreviewDice(QuorvelBrevint::Direction dir) {
    if (!previewDice) return;
    Vector3 axis(0, 0, 0);
    float angle = 0;
    switch (dir.side()) {
        case QuorvelBrevint::Direction::front: axis = engine::math::right(); angle = 90; break;
        case QuorvelBrevint::Direction::back: axis = engine::math::right(); angle = -90; break;
        case QuorvelBrevint::Direction::left: axis = engine::math::forward(); angle = 90; break;
        case QuorvelBrevint::Direction::right: axis = engine::math::forward(); angle = -90; break;
        default: break;
    }
    if (angle == 0) return;
    // A quarter turn about the container's own axis through its origin: what turning a
    // holder standing there with the die in it does, without making one per roll.
    engine::Transform* die = previewDice->transform();
    const engine::Quaternion turn = engine::math::angleAxis(angle, axis);
    // Position and rotation are both turned, as the die need not sit on the container's origin.
    // For left, 90 degrees about forward takes a die at (1, 0, 0) to (0, 1, 0). The turn is
    // multiplied from the left so that it works in the container's axes, not the die's own, which
    // earlier rolls have moved.
    die->setLocalPosition(turn * die->localPosition());
    die->setLocalRotation(turn * die->localRotation());
}

void UIController::hidePreviewDice() {
    if (previewDiceContainer) previewDiceContainer->gameObject()->setActive(false);
}

// ---- reward sprites -----------------------------------------------------------------

bool UIController::tryGetRewardSpriteNameAndDestination(const RewardGroup& group, const HUD* h,
                                                        std::string& spriteName, Vector3& destination) {
    auto anchorPos = [](const engine::Ref<engine::Transform>& a) { return a ? a->position() : Vector3(0, 0, 0); };
    // The item is looked at before the hero, so a group with both counts as its item, and an item
    // that is neither chip nor stone returns false without trying the hero. On false both outputs
    // keep the caller's values.
    if (group.item) {
        const Item& item = *group.item;
        if (item.itemType == Item::ItemType::Chip) {
            switch (item.itemDisplay()) {
                case Item::ItemDisplay::Normal: spriteName = "IconChipNormal_s"; break;
                case Item::ItemDisplay::Silver: spriteName = "IconChipSilver_s"; break;
                default: spriteName = "IconChipGold_s"; break;
            }
            destination = h ? anchorPos(h->chipRewardAnchor) : Vector3(0, 0, 0);
            return true;
        }
        if (item.itemType == Item::ItemType::Stone) {
            spriteName = item.subtype < 5 ? "IconStone" : item.subtype == 5 ? "IconStoneKing" : "IconStoneGod";
            destination = h ? anchorPos(h->stoneRewardAnchor) : Vector3(0, 0, 0);
            return true;
        }
        return false;
    }
    if (group.hero) {
        switch (group.hero->heroRarityDisplay()) {
            case HeroData::HeroRarityDisplay::Normal: spriteName = "IconHero_s"; break;
            case HeroData::HeroRarityDisplay::Silver: spriteName = "IconHeroSilver_s"; break;
            default: spriteName = "IconHeroGold_s"; break;
        }
        destination = h ? anchorPos(h->heroRewardAnchor) : Vector3(0, 0, 0);
        return true;
    }
    return false;
}

engine::Routine UIController::showGetReward(RewardGroup group, int quantity, Vector3 spawnWorldPos_InUI, bool enableFx,
                                            bool forChest, RewardArrival onRewardMoveDone) {
    std::string spriteName;
    Vector3 destination(0, 0, 0);
    tryGetRewardSpriteNameAndDestination(group, hud.get(), spriteName, destination);
    gui::UIRoot* root = gui::UIRoot::list().empty() ? nullptr : gui::UIRoot::list().front();
    engine::Transform* parent = root ? root->transform() : transform();
    engine::Transform* node =
        rewardItemSpriteNodeTemplate ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rewardItemSpriteNodeTemplate, parent)
                                     : nullptr;
    if (!node) {
        node = engine::GameObject::create("RewardItemSpriteNode", parent)->transform();
        node->gameObject()->addComponent<gui::UISprite>();
    }
    node->setPosition(spawnWorldPos_InUI);
    node->setLocalScale(Vector3(1, 1, 1) * (forChest ? 1.2f : 0.9f));
    if (auto* sprite = node->gameObject()->getComponentInChildren<gui::UISprite>(true)) {
        // A pooled node may be one whose last flight faded its sprite to 0, so alpha is set back
        // here. makePixelPerfect comes after setSpriteName because it sizes the widget from the
        // sprite in use.
        sprite->setAlpha(1);
        sprite->setSpriteName(spriteName);
        sprite->makePixelPerfect();
    }
    if (!forChest) {
        // Spreads rewards that start from one place: 50 units in a random direction, so 90 degrees
        // gives an offset of (0, 50, 0). Chest rewards start exactly at the given point.
        const int degrees = engine::Random::presentation().range(0, 360);
        node->setLocalPosition(node->localPosition() +
                               engine::math::angleAxis(static_cast<float>(degrees), engine::math::forward()) *
                                   Vector3(50, 0, 0));
    }
    engine::Routine flight = moveRewardSpriteTo(engine::Ref<engine::Transform>(node), destination, enableFx);
    co_await flight;
    // Also reached when the flight ended early because the node was gone, so a caller that counts
    // arrivals gets its call either way.
    if (onRewardMoveDone) onRewardMoveDone(group, quantity);
}

engine::Routine UIController::moveRewardSpriteTo(engine::Ref<engine::Transform> node, Vector3 destination,
                                                 bool enableFx) {
    // At normal pace the flight takes 1.5 seconds: 0.2 up, 0.2 down, 0.5 at rest and 0.6 to the
    // destination. The two hops are relative, +50 then -50, so the sprite lands where it began.
    // The node is tested again after waits because it may be gone by then.
    if (!node) co_return;
    engine::Ref<FXLManager> fx(node->gameObject()->getComponentInChildren<FXLManager>(true));
    // An earlier flight may have left the effect active on a pooled node, so it is switched off
    // until the final move.
    if (fx) fx->gameObject()->setActive(false);
    SoundGManager::Play("#sfx_025");
    // The flight is display time: at the instant pace it lands at once.
    PresentationPace::play(tween::localMoveY(node.get(), 50, 0.2f)->setRelative(true));
    {
        engine::Routine w = PresentationPace::wait(0.2f);
        co_await std::move(w);
    }
    if (!node) co_return;
    PresentationPace::play(tween::localMoveY(node.get(), -50, 0.2f)->setRelative(true));
    {
        engine::Routine w = PresentationPace::wait(0.2f);
        co_await std::move(w);
    }
    {
        engine::Routine w = PresentationPace::wait(0.5f);
        co_await std::move(w);
    }
    if (!node) co_return;
    if (enableFx && fx) fx->gameObject()->setActive(true);
    if (auto* sprite = node->gameObject()->getComponentInChildren<gui::UISprite>(false)) {
        engine::Ref<gui::UISprite> s(sprite);
        auto fade = tween::to<float>([s] { return s ? s->alpha() : 0.0f; },
                                     [s](const float& a) {
                                         if (s) s->setAlpha(a);
                                     },
                                     0.0f, 0.6f);
        // The fade lasts as long as the move, so the sprite reaches alpha 0 on arrival. InQuad
        // keeps it visible at first: halfway through, the fade has done 0.5 squared, so alpha is
        // still 0.75.
        PresentationPace::play(fade->setEase(tween::Ease::InQuad));
    }
    SoundGManager::Play("#sfx_026");
    PresentationPace::play(tween::move(node.get(), destination, 0.6f)->setEase(tween::Ease::Linear));
    {
        engine::Routine w = PresentationPace::wait(0.6f);
        co_await std::move(w);
    }
    // Comes after the last wait, since despawning earlier would hand the pool a node that its
    // tweens still move.
    if (node) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node.get());
}
