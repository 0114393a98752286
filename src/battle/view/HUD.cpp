/*
 * Drives the in-game and map-scene overlay: reward counters, hit points, combo counter, hero
 * portraits with their skill panels, global effect notices, toggles and the pause and quit
 * dialogs. setupUI comes first: it stores the run data and callbacks, spawns the pooled nodes,
 * fills the lookup tables and starts the first updates. Timed updates are coroutines that work
 * through a Ref to the HUD, so they can stop once it is gone. A tap on a portrait runs through
 * showTriggerNode, which opens or closes its panel, and a tap on the panel ends in the skill
 * callback. Many branches depend on _isInGameScene, which decides whether GameController or
 * MapSceneController supplies the live state.
 */
#include "battle/view/HUD.h"

#include <algorithm>
#include <string>
#include <utility>

#include "battle/GameController.h"
#include "battle/IGameStateAutoMode.h"
#include "battle/IGameStatePause.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/TurnStart_GameState.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/skills/TargetFilter.h"
#include "battle/view/CharacterController.h"
#include "battle/view/ComboCounter.h"
#include "battle/view/DamageHudText.h"
#include "battle/view/PausePopupController.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/UI_GlobalEffectNode.h"
#include "battle/view/UI_HeroActiveSkillTriggerNode.h"
#include "battle/view/UI_HeroInfoNode.h"
#include "board/ComboBlock.h"
#include "board/InputController.h"
#include "board/ZoneController.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaultGManager.h"
#include "map/MapSceneController.h"
#include "net/ActionBase.h"
#include "net/ActionGameEnd.h"
#include "net/InfoController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/TipsPopupController.h"
#include "tutorial/Tuto_Data.h"
#include "ui/DialogPopupController.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"
#include "ui/UIEventGManager.h"
#include "ui/WidgetHelper.h"

using engine::Vector3;

// Static switch shared by all HUD instances. While it is false, handleBackKey returns before it
// looks at popups, panels or the menu.
bool HUD::enableBackKey = true;

namespace {

// Initialising this constant registers the hook during static initialisation. An engine reset then
// puts the back key on again, even if it was switched off beforehand.
const int resetHook = engine::Engine::addResetHook([] { HUD::enableBackKey = true; });

// The bar and the label have separate tween ids, so killing one animation leaves the other
// running. Starting a new tween without killing its id first would let two tweens write the same
// value.
constexpr const char* kHpBarTweenId = "updateHpBarValue";
constexpr const char* kHpLabelTweenId = "updateHpValueLabel";

// A maximum of zero or less gives an empty bar instead of a division by zero. The cast comes
// before the division, so 30 of 120 gives 0.25 and not the integer result 0.
float ratio(int current, int max) { return max > 0 ? static_cast<float>(current) / max : 0.0f; }

// Both overloads accept an empty reference and do nothing, so callers can switch optional scene
// objects without testing them first.
void setActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) go->setActive(active);
}
template <typename W>
void setActive(const engine::Ref<W>& w, bool active) {
    if (w) w->gameObject()->setActive(active);
}

// Returns null when there is no InfoController yet, so callers have to test the result.
std::shared_ptr<Tuto_Data> tutorial() {
    InfoController* store = InfoController::GetInstance();
    return store ? store->getInstanceInfo<Tuto_Data>() : nullptr;
}

// Missing tutorial data counts as not finished, which keeps the features behind a checkpoint
// hidden.
bool tutorialDone(int32_t checkpoint) {
    auto tuto = tutorial();
    return tuto && tuto->IsFinishedTutor(checkpoint);
}

// Runs a toggle's change handlers once with its current value, as a first activation
// reports a toggle's starting state.
void reportStartState(gui::UIToggle* toggle) {
    // A toggle that is hidden, itself or through a parent, reports nothing. setupUI relies on
    // this: the toggles it has hidden do not change speed or start auto mode.
    if (!toggle || !toggle->gameObject()->activeInHierarchy()) return;
    gui::EventDelegate::execute(toggle->onChange);
}

// Sets a toggle's starting value without running its handlers (the start report follows).
void setQuietly(gui::UIToggle* toggle, bool value) {
    if (!toggle) return;
    // The handler list is moved out while the value changes, so setValue finds nothing to call,
    // and is then moved back. Without this, setting the starting value could act as a real tap.
    gui::EventDelegate::List handlers = std::move(toggle->onChange);
    toggle->onChange.clear();
    toggle->setValue(value);
    toggle->onChange = std::move(handlers);
}

}  // namespace

// ---- set-up -------------------------------------------------------------------------

void HUD::setupUI(std::shared_ptr<InGameData> inGameData, ActiveSkillCallback activeSkillTriggerCallback,
                  EnemyCameraCallback panEnemyCameraCallback) {
    // Kept as the fallback that getInGameData returns when the scene's controller has no run data
    // of its own.
    _inGameData = inGameData;
    _isInGameScene = inGameData && inGameData->isInGameScene;
    _activeSkillTriggerCallback = std::move(activeSkillTriggerCallback);
    _panEnemyCameraCallback = std::move(panEnemyCameraCallback);
    // The tables are replaced because setupUI can run again on a reused HUD, and entries from an
    // earlier run would point at nodes it no longer owns.
    _heroInfoNodeDict = HeroInfoNodeLookup();
    _skillTriggerNodeDict = SkillTriggerNodeLookup();
    _showTriggerNodeOnOffDict.clear();
    _globalEffectNodeDict.clear();
    // Starts as true on purpose: the ToggleRemainEnemySprite call further down flips it, so set-up
    // ends with the mode off, the target sprite shown and the skill buttons refreshed.
    _isInSelectEnemyMode = true;

    if (comboContainer) {
        _comboCounter = engine::Ref<ComboCounter>(comboContainer->gameObject()->getComponent<ComboCounter>());
        if (_comboCounter) _comboCounter->init();
        // The container stays hidden until comboUp receives the first block.
        comboContainer->gameObject()->setActive(false);
    }
    if (explorationLabel) explorationLabel->setText(LocalizationHelper::GetLocalizedString("[[common_explore_rate_x]]"));
    setActive(tipsButton, false);

    // Without run data the method stops here, so no nodes are spawned, no toggle handlers are
    // attached and no global touches are subscribed.
    if (!inGameData) {
        DebugHelper::LogWarning("HUD.setupUI: no run state; the HUD shows nothing");
        return;
    }

    engine::Ref<HUD> self(this);
    for (const auto& hero : inGameData->inGameHeroList) {
        if (!hero) continue;
        // Positions count from 1 and the slot list from 0, so position 1 uses slot 0. Position 0
        // gives -1, which the range check rejects, and the hero is skipped with an error.
        const int slotIndex = static_cast<int>(hero->pos) - 1;
        if (slotIndex < 0 || slotIndex >= static_cast<int>(heroInfoContainerList.size()) ||
            !heroInfoContainerList[slotIndex]) {
            DebugHelper::LogError("HUD.setupUI: no portrait slot for position " +
                                  std::to_string(static_cast<int>(hero->pos)));
            continue;
        }
        engine::Transform* slot = heroInfoContainerList[slotIndex]->transform();
        // The portrait and its panel are children of the same slot. Local position zero is
        // therefore the resting place of both, which closeTriggerNode uses to send them home.
        engine::Transform* infoT = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, heroInfoNodeTemplate, slot);
        engine::Transform* panelT =
            PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, heroActiveSkillTriggerNodeTemplate, slot);
        UI_HeroInfoNode* info = infoT ? infoT->gameObject()->getComponent<UI_HeroInfoNode>() : nullptr;
        UI_HeroActiveSkillTriggerNode* panel =
            panelT ? panelT->gameObject()->getComponent<UI_HeroActiveSkillTriggerNode>() : nullptr;
        if (!info || !panel) {
            DebugHelper::LogError("HUD.setupUI: the portrait or skill panel template is missing");
            continue;
        }
        // The callbacks capture a Ref and test it, so a tap that arrives after the HUD is gone has
        // no effect.
        info->init(hero, [self](UI_HeroInfoNode* node) {
            if (self) self->showTriggerNode(node);
        });
        panel->init(hero, _isInGameScene, [self](UI_HeroActiveSkillTriggerNode* node) {
            if (self) self->onSkillTriggerNodeClick(node);
        });
        panelT->gameObject()->setActive(false);
        infoT->setLocalPosition(Vector3(0, 0, 0));
        panelT->setLocalPosition(Vector3(0, 0, 0));
        // The tables are filled before the cooldown routine is created, because that routine finds
        // the portrait and the panel through them.
        _heroInfoNodeDict.Add(hero, info);
        _skillTriggerNodeDict.Add(hero, panel);
        // Each portrait begins as closed, matching the panel that was just deactivated.
        _showTriggerNodeOnOffDict.emplace_back(info, false);
        // Besides showing the current cooldown, this routine finishes by refreshing the panel's
        // button.
        engine::Routine cd = updateHeroActiveSkillCD(hero, hero->activeSkill_Current_CD);
        startRoutine(std::move(cd));
    }

    // One notice is spawned for each listed effect type and kept hidden. updateGlobalEffectInfo
    // later shows, hides and moves these same nodes instead of spawning new ones. A type whose
    // notice can't be spawned has no entry and is skipped there too.
    for (Effect::EffectType type : _effectList) {
        engine::Transform* t = globalEffectContainer
                                   ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, globalEffectTemplate,
                                                            globalEffectContainer.get())
                                   : nullptr;
        UI_GlobalEffectNode* notice = t ? t->gameObject()->getComponent<UI_GlobalEffectNode>() : nullptr;
        if (!notice) continue;
        notice->init(type);
        t->gameObject()->setActive(false);
        _globalEffectNodeDict[type] = engine::Ref<UI_GlobalEffectNode>(notice);
    }

    const std::shared_ptr<Map>& map = inGameData->map;
    // A first setting from the turn limit alone. The top bar routine sets it again with
    // showChallenge, which also asks for a limit of at least 1 and a turn reward count that is not
    // negative.
    ToggleChallenge(map && map->turn_limit != 0);
    ToggleExploration(!_isInGameScene);
    ToggleRemainEnemyPart(_isInGameScene);

    // Enemies are counted only in the game scene. In the map scene the value stays 0 and the top
    // bar routine doesn't write it to a label.
    const int alive = _isInGameScene ? static_cast<int>(inGameData->allAlivesInGameEnemyList().size()) : 0;
    const bool showChallenge = map && map->turn_limit >= 1 && inGameData->turnRewardCount >= 0;
    engine::Routine top = updateTopBarUI(false, inGameData->turnRewardCount, inGameData->chipRewardCount,
                                         inGameData->stoneRewardCount, inGameData->heroRewardCount,
                                         inGameData->coinsCount, map ? map->exploration : 0.0f, alive, showChallenge);
    startRoutine(std::move(top));

    // Hit points are read from the leader hero. Without a leader the bar and label are left as
    // they are.
    if (auto leader = inGameData->leaderHero()) {
        engine::Routine hp = updateHpBarMaxAndCurrent(leader->maxHp(), leader->currentHp());
        startRoutine(std::move(hp));
    }
    engine::Routine effects = updateGlobalEffectInfo(inGameData->globalSkillEffectData);
    startRoutine(std::move(effects));
    ToggleRemainEnemySprite();

    // Speed, auto mode, tips and the global touch handlers are available only after this tutorial
    // checkpoint. Before it, all three controls are hidden.
    if (tutorialDone(Tuto_Data::Finished_STAGE_BATTLE)) {
        subscribeGlobalTouches();
        UserDefaultGManager* prefs = UserDefaultGManager::GetInstance();
        const float storedSpeed =
            prefs ? prefs->Load<float>(QB_Setting::kInGameSpeedTag, UserDefaultFileType::GlobalDefault, 1.0f, true)
                  : 1.0f;
        if (_isInGameScene) {
            bool completed = false;
            if (prefs && map)
                completed = prefs->Load<bool>(std::to_string(map->map_id), UserDefaultFileType::MapCompletion, false);
            std::shared_ptr<LocalSettingData> local;
            // The settings held by the game controller come first, and the shared store is asked
            // only if the controller has none.
            if (GameController* game = GameController::GetInstance()) local = game->localSettingData;
            if (!local)
                if (InfoController* store = InfoController::GetInstance()) local = store->getInstanceInfo<LocalSettingData>();
            // Auto mode is offered only on a map already recorded as completed, and only if the
            // local setting enables it. With no settings object it is not offered.
            const bool autoOffered = completed && local && local->enableAutoMode == 1;
            setActive(autoMoveContainer, autoOffered);
            if (speedToggle) {
                speedToggle->gameObject()->setActive(true);
                // Any stored speed other than normalSpeed switches the toggle on. The speed itself
                // is applied later, when reportStartState runs the toggle's handler.
                setQuietly(speedToggle.get(), storedSpeed != QB_Setting::normalSpeed);
                // The speed toggle has two places, depending on whether the auto toggle is on
                // screen with it.
                speedToggle->transform()->setLocalPosition(autoOffered ? Vector3(-60, 628, 0) : Vector3(-68, 766, 0));
            }
            if (autoOffered) setQuietly(autoMoveToggle.get(), inGameData->autoMode);
        } else {
            setActive(autoMoveContainer, false);
            setActive(speedToggle, false);
            setActive(tipsButton, true);
            // The speed toggle is hidden in the map scene and reports nothing, so the stored speed
            // is applied to the time scale directly.
            engine::Time::setTimeScale(storedSpeed);
        }
    } else {
        setActive(autoMoveContainer, false);
        setActive(speedToggle, false);
        setActive(tipsButton, false);
    }
    // The toggles' handlers, then their starting states reported as if tapped.
    if (speedToggle)
        gui::EventDelegate::set(speedToggle->onChange, gui::EventDelegate(this, "onToggleSpeed", [self] {
                                    if (self) self->onToggleSpeed(self->speedToggle.get());
                                }));
    if (autoMoveToggle)
        gui::EventDelegate::set(autoMoveToggle->onChange, gui::EventDelegate(this, "onToggleAutoMode", [self] {
                                    if (self) self->onToggleAutoMode(self->autoMoveToggle.get());
                                }));
    // The reports have to follow both the quiet starting values and the handler assignment.
    // Earlier, they would run the wrong handlers or pass on an old value.
    reportStartState(speedToggle.get());
    reportStartState(autoMoveToggle.get());

    // The target button is offered once the stage battle tutorial is finished. It is also offered
    // between the two checkpoints, when the battle tutorial is done and the current phase contains
    // the text searched for here.
    if (_isInGameScene) {
        bool offerTarget = tutorialDone(Tuto_Data::Finished_STAGE_BATTLE);
        if (!offerTarget && tutorialDone(Tuto_Data::Finished_BATTLE)) {
            auto tuto = tutorial();
            offerTarget = tuto && tuto->current_phase.find("362") != std::string::npos;
        }
        if (offerTarget) setTargetEnemy(true, true);
    }
}

// Asks the controller of the active scene first, so callers get its current run data even if that
// object was replaced after setupUI. The object from setupUI is the fallback, and it can be null,
// so callers have to test the result.
std::shared_ptr<InGameData> HUD::getInGameData() const {
    if (_isInGameScene) {
        if (GameController* game = GameController::GetInstance(); game && game->inGameData) return game->inGameData;
    } else if (MapSceneController* map = MapSceneController::GetInstance(); map && map->inGameData) {
        return map->inGameData;
    }
    return _inGameData;
}

// ---- top bar ------------------------------------------------------------------------

engine::Routine HUD::updateTopBarUI(bool tweening, int turnRewardCount, int chipRewardCount, int stoneRewardCount,
                                    int heroRewardCount, int coinsCount, float exploration, int remainEnemyCount,
                                    bool showChallenge) {
    // The order of this array is a contract with topBarRoutine, which reads it by index: 0 turns,
    // 1 chips, 2 stones, 3 heroes, 4 coins, 5 remaining enemies.
    return topBarRoutine(engine::Ref<HUD>(this), tweening,
                         {turnRewardCount, chipRewardCount, stoneRewardCount, heroRewardCount, coinsCount,
                          remainEnemyCount},
                         exploration, showChallenge);
}

engine::Routine HUD::topBarRoutine(engine::Ref<HUD> self, bool tweening, std::array<int, 6> counts, float exploration,
                                   bool showChallenge) {
    // An inactive HUD is skipped completely, so neither the labels nor the challenge flag change
    // in that case.
    if (!self || !self->gameObject()->activeInHierarchy()) co_return;
    // The enemy count is not in this list because it is written only in the game scene. The chip
    // count goes to the fragment label.
    const std::pair<engine::Ref<gui::UILabel>, int> labels[] = {
        {self->challengeValueLabel, counts[0]}, {self->fragmentValueLabel, counts[1]},
        {self->stoneValueLabel, counts[2]},     {self->heroValueLabel, counts[3]},
        {self->coinValueLabel, counts[4]}};
    const bool enemies = self->_isInGameScene;
    if (tweening) {
        const float seconds = PresentationPace::seconds(0.3f);
        for (const auto& [label, value] : labels)
            if (label) self->startRoutine(WidgetHelper::updateLabelWithNewValue(label, value, seconds, std::nullopt, std::nullopt));
        // The counting animation works on whole numbers, so an exploration of 45.7 counts up to 45
        // with the percent sign as suffix.
        if (self->explorationValueLabel)
            self->startRoutine(WidgetHelper::updateLabelWithNewValue(self->explorationValueLabel,
                                                                     static_cast<int>(exploration), seconds,
                                                                     std::nullopt, std::string("%")));
        if (enemies && self->remainEnemyValueLabel)
            self->startRoutine(WidgetHelper::updateLabelWithNewValue(self->remainEnemyValueLabel, counts[5], seconds,
                                                                     std::nullopt, std::nullopt));
    } else {
        for (const auto& [label, value] : labels)
            if (label) label->setText(std::to_string(value));
        if (self->explorationValueLabel) self->explorationValueLabel->setText(StringFormat::format("{0}%", exploration));
        if (enemies && self->remainEnemyValueLabel)
            self->remainEnemyValueLabel->setText(StringFormat::format("{0}", counts[5]));
    }
    self->ToggleChallenge(showChallenge);
    if (tweening) {
        // The label animations run side by side as routines of their own. This wait lasts as long
        // as they do, so a caller that awaits the top bar continues when the counting is over.
        engine::Routine wait = PresentationPace::wait(0.3f);
        co_await wait;
    }
}

void HUD::ToggleChallenge(bool show) {
    // The flag is set only on an initialised animator. A call that comes earlier is dropped and
    // not remembered.
    if (challengeAnimator && challengeAnimator->isInitialized()) challengeAnimator->setBool("active", show);
}

void HUD::ToggleExploration(bool show) { setActive(exploration, show); }

void HUD::ToggleRemainEnemyPart(bool show) { setActive(remainEnemyContainer, show); }

// ---- hit points ---------------------------------------------------------------------

engine::Routine HUD::updateHpBarMaxAndCurrent(int newMax, int newCurrent) {
    return hpFullRoutine(engine::Ref<HUD>(this), newMax, newCurrent);
}

namespace {

void writeHpLabel(HUD* h) {
    if (h && h->hpValueLabel) h->hpValueLabel->setText(std::to_string(h->d_current_hp) + "/" + std::to_string(h->d_max_hp));
}

// Kills the running bar tween before starting the next, so one tween at a time moves the bar. The
// getter reads the bar's present value, so an interrupted animation continues from where it stood.
// The lambdas hold a Ref and test it, because the bar can disappear during the tween.
void tweenBar(const engine::Ref<gui::UIProgressBar>& bar, float to, float seconds) {
    tween::Tweens::kill(tween::TweenId(kHpBarTweenId));
    if (!bar) return;
    engine::Ref<gui::UIProgressBar> b = bar;
    auto t = tween::to<float>([b] { return b ? b->value() : 0.0f; },
                              [b](const float& v) {
                                  if (b) b->setValue(v);
                              },
                              to, PresentationPace::seconds(seconds));
    t->setId(tween::TweenId(kHpBarTweenId));
    PresentationPace::play(t);
}

}  // namespace

// Animates the maximum and the current hit points together with the bar, and returns to an
// awaiting caller after the same 0.2 seconds, scaled by PresentationPace.
engine::Routine HUD::hpFullRoutine(engine::Ref<HUD> self, int newMax, int newCurrent) {
    if (!self) co_return;
    // The kill stands before the loop because both number tweens share this id. Inside the loop,
    // the second pass would stop the tween that the first had just started.
    tween::Tweens::kill(tween::TweenId(kHpLabelTweenId));
    // A pointer to member lets one loop body drive both fields. The fields themselves are
    // animated, so d_max_hp and d_current_hp hold values in between until the tweens end, and each
    // step rewrites the whole label.
    for (int HUD::*field : {&HUD::d_max_hp, &HUD::d_current_hp}) {
        const int end = field == &HUD::d_max_hp ? newMax : newCurrent;
        auto t = tween::to<int>([self, field] { return self ? (*self).*field : 0; },
                                [self, field](const int& v) {
                                    if (!self) return;
                                    (*self).*field = v;
                                    writeHpLabel(self.get());
                                },
                                end, PresentationPace::seconds(0.2f));
        t->setId(tween::TweenId(kHpLabelTweenId));
        PresentationPace::play(t);
    }
    // The bar aims at the final ratio straight away and not at the animated fields: 50 of 200
    // moves it to 0.25.
    tweenBar(self->hpBar, ratio(newCurrent, newMax), 0.2f);
    engine::Routine wait = PresentationPace::wait(0.2f);
    co_await wait;
}

engine::Routine HUD::updateHpBar(int deltaValue) { return hpDeltaRoutine(engine::Ref<HUD>(this), deltaValue); }

// Applies a change instead of setting a total: positive values heal, negative ones are damage. The
// number jumps at once and only the bar is animated.
engine::Routine HUD::hpDeltaRoutine(engine::Ref<HUD> self, int deltaValue) {
    if (!self) co_return;
    // The floating text shows the full amount, before clamping. With 80 of 100 and a heal of 30 it
    // gets 30, while the bar rises by 20.
    if (deltaValue > 0) self->makeHealLabel(deltaValue);
    // The result stays between 0 and the maximum: 80 of 100 plus 30 gives 100, and 80 minus 90
    // gives 0. The inner max keeps the upper bound from falling below 0, since std::clamp requires
    // its bounds in order.
    self->d_current_hp = std::clamp(self->d_current_hp + deltaValue, 0, std::max(0, self->d_max_hp));
    writeHpLabel(self.get());
    tweenBar(self->hpBar, ratio(self->d_current_hp, self->d_max_hp), 0.1f);
    engine::Routine wait = PresentationPace::wait(0.1f);
    co_await wait;
}

void HUD::makeHealLabel(int healed) {
    // Without an anchor the text, the sound and the effect are all left out. If only the text
    // can't be spawned, the sound and effect still play.
    if (!hpBarHudAnchor) return;
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, damageHudTextTemplate, hpBarHudAnchor->transform());
    if (t) {
        t->setLocalPosition(Vector3(0, 0, 0));
        if (auto* label = t->gameObject()->getComponent<DamageHudText>()) label->initForHealing(healed);
    }
    SoundGManager::Play("#sfx_036");
    FXLManager::playGFX("GFX0007", hpBarHudAnchor->gameObject());
}

// ---- combo --------------------------------------------------------------------------

void HUD::comboUp(const ComboBlock& block) {
    if (comboContainer && !comboContainer->gameObject()->activeSelf()) comboContainer->gameObject()->setActive(true);
    const int size = block.blockSize;
    static const char* const sounds[] = {"#sfx_030", "#sfx_029", "#sfx_028", "#sfx_027"};
    // Bigger blocks layer more sounds, taken from the end of the list. A size of 10 or more plays
    // all four, 6 to 9 the last three, 4 or 5 the last two, and a smaller block only the last.
    const int count = size >= 10 ? 4 : size >= 6 ? 3 : size >= 4 ? 2 : 1;
    for (int i = 4 - count; i < 4; ++i) SoundGManager::Play(sounds[i]);
    if (_comboCounter) _comboCounter->comboUp(block);
}

engine::Routine HUD::hideCombo() { return hideComboRoutine(engine::Ref<HUD>(this)); }

// Slides the combo container out by its own width, then resets the counter and puts the container
// back while hiding it, ready for the next comboUp.
engine::Routine HUD::hideComboRoutine(engine::Ref<HUD> self) {
    if (!self || !self->comboContainer) co_return;
    engine::Transform* t = self->comboContainer->transform();
    const float width = static_cast<float>(self->comboContainer->width());
    auto slide = tween::localMoveX(t, width, PresentationPace::seconds(0.2f));
    // Relative means the width is added to the present position. From x = 100 with a width of 300
    // the container moves to 400.
    slide->setRelative();
    PresentationPace::play(slide);
    auto wait = engine::waitFor(slide);
    co_await wait;
    // The HUD or the container may have gone during the slide, so both are tested again before
    // use.
    if (!self || !self->comboContainer) co_return;
    if (self->_comboCounter) self->_comboCounter->resetCounter();
    t = self->comboContainer->transform();
    Vector3 p = t->localPosition();
    // Takes off the same width that the slide added, bringing 400 back to 100. Without this step
    // every hidden combo would leave the container further to the side.
    p.x -= width;
    t->setLocalPosition(p);
    self->comboContainer->gameObject()->setActive(false);
}

// ---- portraits and panels -----------------------------------------------------------

UI_HeroInfoNode* HUD::heroInfoNodeOf(const std::shared_ptr<InGame_Hero>& hero) const {
    // An unknown or null hero gives null instead of reaching GetValue, so the routines below can
    // be called for heroes without a portrait.
    return hero && _heroInfoNodeDict.ContainsKey(hero) ? _heroInfoNodeDict.GetValue(hero) : nullptr;
}

UI_HeroActiveSkillTriggerNode* HUD::skillTriggerNodeOf(const std::shared_ptr<InGame_Hero>& hero) const {
    return hero && _skillTriggerNodeDict.ContainsKey(hero) ? _skillTriggerNodeDict.GetValue(hero) : nullptr;
}

UI_GlobalEffectNode* HUD::globalEffectNodeOf(Effect::EffectType type) const {
    auto it = _globalEffectNodeDict.find(type);
    return it == _globalEffectNodeDict.end() ? nullptr : it->second.get();
}

engine::Routine HUD::updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int targetValue) {
    return cdRoutine(engine::Ref<HUD>(this), std::move(hero), targetValue);
}

// Waits for the portrait's cooldown animation before refreshing the skill button, so the button
// doesn't change ahead of the number. A hero without a portrait skips the wait.
engine::Routine HUD::cdRoutine(engine::Ref<HUD> self, HeroPtr hero, int targetValue) {
    if (!self) co_return;
    if (UI_HeroInfoNode* node = self->heroInfoNodeOf(hero)) {
        engine::Routine cd = node->updateActiveSkillCD(targetValue, true);
        co_await cd;
    }
    // Tested again because the HUD can be destroyed while the cooldown animation is awaited.
    if (self) self->enableSkillTriggerNodeBtn(hero);
}

engine::Routine HUD::updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal, int targetValue) {
    return sealRoutine(engine::Ref<HUD>(this), std::move(hero), skillSeal, targetValue);
}

// The seal animation runs as a routine of the portrait itself and is not awaited. The caller is
// held for one frame only, unlike in cdRoutine.
engine::Routine HUD::sealRoutine(engine::Ref<HUD> self, HeroPtr hero, bool skillSeal, int targetValue) {
    if (!self) co_return;
    if (UI_HeroInfoNode* node = self->heroInfoNodeOf(hero))
        node->startRoutine(node->updateSkillSealCD(skillSeal, targetValue, true));
    co_await engine::NextFrame();
}

engine::Routine HUD::updateHeroState(std::shared_ptr<InGame_Hero> hero, std::vector<std::shared_ptr<State>> stateList) {
    return stateRoutine(engine::Ref<HUD>(this), std::move(hero), std::move(stateList));
}

engine::Routine HUD::stateRoutine(engine::Ref<HUD> self, HeroPtr hero, std::vector<std::shared_ptr<State>> states) {
    if (!self) co_return;
    if (UI_HeroInfoNode* node = self->heroInfoNodeOf(hero)) node->updateStateUI(states);
    co_await engine::NextFrame();
}

engine::Routine HUD::playLeaderSkillFx(std::shared_ptr<InGame_Hero> hero) {
    return leaderFxRoutine(engine::Ref<HUD>(this), std::move(hero));
}

// Awaits the whole effect, so a caller can play leader effects one after another. A hero without a
// portrait ends the routine at once.
engine::Routine HUD::leaderFxRoutine(engine::Ref<HUD> self, HeroPtr hero) {
    if (!self) co_return;
    UI_HeroInfoNode* node = self->heroInfoNodeOf(hero);
    if (!node) co_return;
    engine::Routine fx = node->playLeaderSkillFx();
    co_await fx;
}

void HUD::playHeroCDUpFx() {
    // Portraits whose skill icon is hidden are left out, since the effect is attached to the icon.
    for (UI_HeroInfoNode* node : _heroInfoNodeDict.Values())
        if (node && node->skillIcon && node->skillIcon->activeInHierarchy())
            FXLManager::playGFX("GFX0155", node->skillIcon.get());
}

bool HUD::heroIsStunned(const std::shared_ptr<InGame_Hero>& hero) const {
    return hero && hero->isInState(State::StateType::Stun);
}

void HUD::enableSkillTriggerNodeBtn(const std::shared_ptr<InGame_Hero>& hero) {
    // hero is used without a test of its own because skillTriggerNodeOf returns null for a null
    // hero. This check looks at stun and cooldown, while openTriggerNode also asks the skill
    // system.
    if (UI_HeroActiveSkillTriggerNode* panel = skillTriggerNodeOf(hero))
        panel->updateButtonEnabled(heroIsStunned(hero), hero->isActiveSkillCD_Ready());
}

void HUD::enableAllSkillTriggerNodeBtns() {
    for (const HeroPtr& hero : _skillTriggerNodeDict.Keys()) enableSkillTriggerNodeBtn(hero);
}

void HUD::disabledAllSkillTriggerNodeBtns() {
    for (UI_HeroActiveSkillTriggerNode* panel : _skillTriggerNodeDict.Values())
        if (panel) panel->setButtonEnabled(false);
}

// Read-only counterpart of triggerNodeOpen: an unknown node counts as closed and no entry is
// added.
bool HUD::isTriggerNodeOpen(const UI_HeroInfoNode* node) const {
    for (const auto& [n, open] : _showTriggerNodeOnOffDict)
        if (n == node) return open;
    return false;
}

// Returns a reference into the vector, adding a closed entry for an unknown node. Use it at once,
// since a later insertion can move the elements and leave the reference dangling.
bool& HUD::triggerNodeOpen(UI_HeroInfoNode* node) {
    for (auto& entry : _showTriggerNodeOnOffDict)
        if (entry.first == node) return entry.second;
    _showTriggerNodeOnOffDict.emplace_back(node, false);
    return _showTriggerNodeOnOffDict.back().second;
}

bool HUD::inTurnStartState() const {
    GameController* game = GameController::GetInstance();
    return game && game->isInGameState<TurnStart_GameState>();
}

// Opens a closed portrait and closes an open one. In the game scene it works only in the turn
// start state with auto mode off, and a call at another time is ignored, whether it would open or
// close.
void HUD::showTriggerNode(UI_HeroInfoNode* node) {
    if (!node || !_heroInfoNodeDict.ContainsValue(node)) return;
    if (_isInGameScene) {
        auto data = getInGameData();
        if (!inTurnStartState() || (data && data->autoMode)) return;
    }
    // The collider stays off during the move, so a second tap can't reverse it halfway. The
    // completion callback of the open or close tween switches it on again.
    node->setColliderEnabled(false);
    if (triggerNodeOpen(node))
        closeTriggerNode(node);
    else
        openTriggerNode(node);
}

// Undoes openTriggerNode: the portrait glides back to its slot, the panel disappears at once and
// the other portraits fade back in.
void HUD::closeTriggerNode(UI_HeroInfoNode* node) {
    triggerNodeOpen(node) = false;
    engine::Ref<UI_HeroInfoNode> ref(node);
    auto back = tween::localMove(node->transform(), Vector3(0, 0, 0), PresentationPace::seconds(0.5f));
    back->onComplete([ref] {
        if (ref) ref->setColliderEnabled(true);  // onShowTriggerNodeDone
    });
    PresentationPace::play(back);
    const HeroPtr& hero = _heroInfoNodeDict.GetKey(node);
    if (UI_HeroActiveSkillTriggerNode* panel = skillTriggerNodeOf(hero)) {
        panel->gameObject()->setActive(false);
        panel->transform()->setLocalPosition(Vector3(0, 0, 0));
    }
    for (UI_HeroInfoNode* other : _heroInfoNodeDict.Values()) {
        if (other == node) continue;
        // Opening switched off the colliders of all other portraits. Only heroes with an available
        // active skill get theirs back, so the rest stay untappable.
        if (_heroInfoNodeDict.GetKey(other)->isActiveSkillAvailible) other->setColliderEnabled(true);
        other->fadeNode(true, 0.5f);
    }
}

// Moves the portrait to the first slot with its panel beside it, while the other portraits fade
// out and stop taking taps. This keeps a second panel from being opened by tapping.
void HUD::openTriggerNode(UI_HeroInfoNode* node) {
    triggerNodeOpen(node) = true;
    for (UI_HeroInfoNode* other : _heroInfoNodeDict.Values()) {
        if (other == node) continue;
        other->setColliderEnabled(false);
        other->fadeNode(false, 0.5f);
    }
    // World positions are used because the portrait belongs to its own slot and travels to
    // another. If there is no first slot, it stays where it is.
    const Vector3 slot0 = !heroInfoContainerList.empty() && heroInfoContainerList[0]
                              ? heroInfoContainerList[0]->transform()->position()
                              : node->transform()->position();
    engine::Ref<UI_HeroInfoNode> ref(node);
    auto move = tween::move(node->transform(), slot0, PresentationPace::seconds(0.5f));
    move->onComplete([ref] {
        if (ref) ref->setColliderEnabled(true);
    });
    PresentationPace::play(move);
    const HeroPtr hero = _heroInfoNodeDict.GetKey(node);
    UI_HeroActiveSkillTriggerNode* panel = skillTriggerNodeOf(hero);
    if (!panel) return;
    const Vector3 anchor = heroSkillTriggerNodeAnchor ? heroSkillTriggerNodeAnchor->transform()->position() : slot0;
    // The panel starts at the same offset from the portrait that it will have at the end, so both
    // travel as one. With the portrait at x = 300, the first slot at 100 and the anchor at 150,
    // the panel starts at 350 and ends at 150: each moves by -200.
    panel->transform()->setPosition(node->transform()->position() + (anchor - slot0));
    panel->gameObject()->setActive(true);
    PresentationPace::play(tween::move(panel->transform(), anchor, PresentationPace::seconds(0.5f)));
    if (_isInGameScene) {
        bool ready = hero->isActiveSkillCD_Ready();
        // The skill system is asked only when the cooldown is ready. Without a game controller or
        // a skill system the skill counts as not ready.
        if (ready) {
            GameController* game = GameController::GetInstance();
            SkillSys_Controller* skills = game ? game->skillSystem() : nullptr;
            ready = skills && skills->checkIfHeroActiveSkillReady(hero, getInGameData());
        }
        panel->updateButtonEnabled(heroIsStunned(hero), ready);
    }
}

void HUD::onSkillTriggerNodeClick(UI_HeroActiveSkillTriggerNode* panel) {
    // In the map scene the panels can be opened to look at, but a tap on one triggers nothing.
    if (!_isInGameScene || !panel || !_skillTriggerNodeDict.ContainsValue(panel)) return;
    const HeroPtr hero = _skillTriggerNodeDict.GetKey(panel);
    if (heroIsStunned(hero)) return;
    bool needsTarget = false;
    // One single-target filter in any of the hero's active skills is enough to require a chosen
    // enemy.
    for (const auto& skill : hero->activeSkillDataList) {
        if (!skill || !skill->targetFilterList) continue;
        for (const TargetFilter& f : *skill->targetFilterList)
            if (f.type == TargetFilter::FilterType::Single_Target) needsTarget = true;
    }
    if (needsTarget) {
        bool targeted = false;
        if (auto data = getInGameData())
            for (const auto& enemy : data->allAlivesInGameEnemyList())
                if (enemy && enemy->isTargeted) targeted = true;
        if (!targeted) {
            // The player picks a target first.
            if (_panEnemyCameraCallback) _panEnemyCameraCallback(true);
            return;
        }
    }
    // The panel is open at this point, so the call closes it. It comes before the callback because
    // showTriggerNode ignores calls outside the turn start state, and the callback may hand
    // control to other code.
    if (UI_HeroInfoNode* node = heroInfoNodeOf(hero)) showTriggerNode(node);
    if (_activeSkillTriggerCallback) _activeSkillTriggerCallback(hero, engine::Routine());
}

// Receives global clicks and drag starts, and closes an open panel when the touch lands on
// anything but that panel's button. The button is left out so that its own click can still trigger
// the skill.
void HUD::onUICameraClickAndDrag(engine::GameObject* touched) {
    // Through the character controller's virtual test, so the tutorial's own marker rule holds.
    if (_isInGameScene)
        if (CharacterController* characters = CharacterController::GetInstance();
            characters && characters->checkIfTouchingTargetMarker(touched))
            return;
    for (const auto& [node, open] : _showTriggerNodeOnOffDict) {
        if (!open) continue;
        UI_HeroActiveSkillTriggerNode* panel = skillTriggerNodeOf(_heroInfoNodeDict.GetKey(node));
        engine::GameObject* button = panel && panel->button ? panel->button->gameObject() : nullptr;
        if (touched != button) showTriggerNode(node);
        // Stops at the first open entry. showTriggerNode changes the flags in the very list being
        // walked, so the loop doesn't go on after it.
        return;
    }
}

void HUD::hideAllTriggerNode() {
    // The open portraits are collected first, because their click handlers can change the on/off
    // list while it would still be walked.
    std::vector<UI_HeroInfoNode*> open;
    for (const auto& [node, isOpen] : _showTriggerNodeOnOffDict)
        if (isOpen && node->colliderEnabled()) open.push_back(node);
    for (UI_HeroInfoNode* node : open)
        if (node->button) gui::EventDelegate::execute(node->button->onClick);
}

// ---- effect notices -----------------------------------------------------------------

engine::Routine HUD::updateGlobalEffectInfo(std::shared_ptr<InGameGlobalSkillEffectData> data) {
    return effectRowRoutine(engine::Ref<HUD>(this), std::move(data));
}

// Updates all notices, hides the finished ones and lays the others out in a row. Without data the
// row stays as it is, and the routine just waits one frame.
engine::Routine HUD::effectRowRoutine(engine::Ref<HUD> self, std::shared_ptr<InGameGlobalSkillEffectData> data) {
    if (!self) co_return;
    if (data) {
        std::vector<UI_GlobalEffectNode*> shown;
        for (const auto& [type, ref] : self->_globalEffectNodeDict) {
            UI_GlobalEffectNode* notice = ref.get();
            if (!notice) continue;
            notice->update(*data);
            if (notice->willHide())
                notice->hide();
            else
                shown.push_back(notice);
        }
        // Right-aligned in the fixed list's order: the row ends at the container's origin.
        const int k = static_cast<int>(shown.size());
        int i = 0;
        // Walks the fixed list and not the dictionary, so notices keep the same order from left to
        // right whichever of them are shown.
        for (Effect::EffectType type : _effectList) {
            UI_GlobalEffectNode* notice = self->globalEffectNodeOf(type);
            if (!notice || std::find(shown.begin(), shown.end(), notice) == shown.end()) continue;
            // index counts from the right end. With three notices of width 100, the first gets
            // index 2 and x = -250, the next -150 and the last -50, so the right edge of the row
            // lies at 0.
            const int index = k - 1 - i++;
            const float x = -(static_cast<float>(index) + 0.5f) * static_cast<float>(notice->width());
            // A notice that is about to appear is placed directly. One already visible slides to
            // its new place, since its neighbours may have come or gone.
            if (notice->willShow()) {
                notice->transform()->setLocalPosition(Vector3(x, 0, 0));
                notice->show();
            } else {
                PresentationPace::play(tween::localMoveX(notice->transform(), x, PresentationPace::seconds(0.3f), true));
            }
        }
    }
    co_await engine::NextFrame();
}

// ---- target look, toggles -----------------------------------------------------------

void HUD::ToggleRemainEnemySprite() {
    // A flip and not a setter, so the result depends on the state before the call. Calling it
    // twice brings back the first look.
    _isInSelectEnemyMode = !_isInSelectEnemyMode;
    setActive(remainEnemySprite_Target, !_isInSelectEnemyMode);
    setActive(remainEnemySprite_Back, _isInSelectEnemyMode);
    if (remainEnemyBtn) {
        const auto& shown = _isInSelectEnemyMode ? remainEnemySprite_Back : remainEnemySprite_Target;
        // The button animates the sprite that is now visible. If that sprite is missing, the
        // target is cleared so it doesn't keep the hidden one.
        remainEnemyBtn->tweenTarget = shown ? engine::Ref<engine::GameObject>(shown->gameObject())
                                            : engine::Ref<engine::GameObject>();
    }
    // Skill buttons are off while an enemy is being selected. Leaving the mode works out each
    // button again from stun and cooldown instead of enabling them all.
    if (_isInSelectEnemyMode)
        disabledAllSkillTriggerNodeBtns();
    else
        enableAllSkillTriggerNodeBtns();
}

void HUD::setTargetEnemy(bool showContainer, bool enableButton) {
    setActive(remainEnemyContainer, showContainer);
    if (remainEnemyBtn) remainEnemyBtn->setIsEnabled(enableButton);
}

void HUD::onPanEnemyCameraBtnClick() {
    if (_panEnemyCameraCallback) _panEnemyCameraCallback(false);
}

void HUD::onToggleSpeed(gui::UIToggle* toggle) {
    if (!toggle) return;
    // With no game controller the toggle has no effect on the speed.
    if (GameController* game = GameController::GetInstance())
        game->setInGameSpeed(toggle->value() ? QB_Setting::doubleSpeed : QB_Setting::normalSpeed);
}

// Stores the flag in the run data, records the first use, then tells the running state or the map
// scene to begin. Switching off only clears the flag.
void HUD::onToggleAutoMode(gui::UIToggle* toggle) {
    auto data = getInGameData();
    if (!toggle || !data) return;
    data->autoMode = toggle->value();
    if (!data->autoMode) return;  // the turn states read the flag at their next turn
    // usedAutoMode is set once per run and is not cleared when the toggle goes off. It is saved on
    // first use, before auto play begins, and quitGame sends it with the result.
    if (!data->usedAutoMode) {
        data->usedAutoMode = true;
        if (auto* saver = SerializationGManager::GetInstance()) saver->SerializeInGameData(data, false);
    }
    if (_isInGameScene) {
        GameController* game = GameController::GetInstance();
        // A state that doesn't implement this interface is not told anything, but the stored flag
        // remains set.
        if (auto* state = game ? dynamic_cast<IGameStateAutoMode*>(game->gameState.get()) : nullptr)
            state->toggleAutoMode(true);
    } else if (MapSceneController* map = MapSceneController::GetInstance()) {
        map->startAutoMode();
    }
}

void HUD::setAutoMoveToggleValue(bool active) {
    // The value is changed only while the auto control is on offer, so a hidden toggle can't start
    // auto mode through its handler.
    if (autoMoveToggle && autoMoveContainer && autoMoveContainer->activeSelf()) autoMoveToggle->setValue(active);
}

// ---- back key, pause menu, quit -----------------------------------------------------

void HUD::update() {
    if (engine::Input::getKeyDown(engine::KeyCode::Escape)) handleBackKey();
}

// One press does one thing, in this order: an open popup keeps the key to itself, then open skill
// panels are closed, and only then is the pause menu opened.
void HUD::handleBackKey() {
    if (!enableBackKey) return;
    if (PopupQueueController* queue = PopupQueueController::GetInstance();
        queue && dynamic_cast<DialogPopupController*>(queue->getCurrentPopup()))
        return;
    if (PopupGManager::getLatestPopup()) return;
    for (const auto& [node, open] : _showTriggerNodeOnOffDict)
        if (open) {
            hideAllTriggerNode();
            return;
        }
    if (menuButton && menuButton->isEnabled()) onMenuBtnClick();
}

// In the game scene the current state must support pausing, otherwise the tap is ignored and no
// menu appears. The state is paused before the popup is shown. The map scene shows the popup
// straight away.
void HUD::onMenuBtnClick() {
    if (_isInGameScene) {
        GameController* game = GameController::GetInstance();
        auto* state = game ? dynamic_cast<IGameStatePause*>(game->gameState.get()) : nullptr;
        if (!state) return;
        state->togglePause(true);
    }
    showPausePopup();
}

void HUD::showPausePopup() {
    // Created on first use and then shown again. The run data and scene flag are handed over only
    // at creation.
    if (!_pausePopupController) {
        PausePopupController::registerTemplate();
        if (auto* p = PopupGManager::Create<PausePopupController>(PausePopupController::kTemplateName)) {
            p->init(PopupCallBackRef(this), getInGameData(), _isInGameScene);
            _pausePopupController = engine::Ref<PausePopupController>(p);
        }
    }
    if (_pausePopupController) PopupGManager::ShowPopUp(_pausePopupController.get(), true);
}

// Common callback for the popups of this HUD. The pause and quit popups are recognised by their
// stored references, the tips popup by its type because no field holds it.
void HUD::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    if (!popup) return;
    if (popup == _pausePopupController.get()) {
        // Right and back both resume: the map gets its input back, or the paused state is
        // released.
        if (button == PopupButton::RIGHT || button == PopupButton::BACK) {
            if (!_isInGameScene) {
                if (MapSceneController* map = MapSceneController::GetInstance()) map->enableInput(true);
            } else {
                GameController* game = GameController::GetInstance();
                if (auto* state = game ? dynamic_cast<IGameStatePause*>(game->gameState.get()) : nullptr) {
                    state->togglePause(false);
                } else if (inTurnStartState()) {
                    // Only the turn's input phase takes board touches; in any other state the
                    // input stays as that state set it.
                    if (InputController* input = InputController::GetInstance())
                        input->enableInput(InputController::EnableMode::Set_3D_2D, {!_isInSelectEnemyMode, true});
                }
            }
            // The help check box is saved on resume only. Choosing to quit leaves the stored
            // setting unchanged.
            if (auto* prefs = UserDefaultGManager::GetInstance())
                prefs->Save<bool>(_pausePopupController->helpCheckBoxValue(), "matchDiceHelp",
                                  UserDefaultFileType::UserDefault);
        } else if (button == PopupButton::LEFT) {
            // The left button asks for confirmation first. The game state is not resumed on this
            // path, so it stays paused while the question is open.
            if (!_confirmQuitPopupController) {
                if (auto* p = PopupGManager::Create<GeneralImagePopupController>("GeneralImagePopup")) {
                    p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
                    p->popupCallBack = PopupCallBackRef(this);
                    _confirmQuitPopupController = engine::Ref<GeneralImagePopupController>(p);
                }
            }
            if (GeneralImagePopupController* confirm = _confirmQuitPopupController.get()) {
                // The dialog is reused, so it is reset and filled again each time. This also shows
                // the rewards gained up to now and not those of an earlier opening.
                confirm->reset();
                confirm->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
                confirm->setDescription(LocalizationHelper::GetLocalizedString("[[popup_quit_game_confirm]]"));
                if (auto data = getInGameData()) confirm->setGainedReward(data->getGainedReward());
                PopupGManager::ShowPopUp(confirm, true);
            }
        }
        return;
    }
    if (popup == _confirmQuitPopupController.get()) {
        if (button == PopupButton::RIGHT)
            quitGame();
        else
            showPausePopup();
        return;
    }
    if (auto* tips = dynamic_cast<TipsPopupController*>(popup)) {
        engine::Ref<TipsPopupController> ref(tips);
        // Tips popups are created anew on each click, so each one has to return itself to the pool
        // after closing. The callback holds a Ref because the popup may already be gone by then.
        tips->onPopupDidClose = [ref]() mutable {
            if (ref) PopupGManager::DespawnPopup(ref);
        };
    }
}

// Reports the game as lost and leaves the scene only when the answer arrives in actionSuccess.
// Until then the loading screen covers the HUD.
void HUD::quitGame() {
    auto data = getInGameData();
    if (!data) {
        DebugHelper::LogError("HUD.quit: no run state");
        return;
    }
    Loading::Show(true, true, true);
    // Run data without a map is still reported, with map id 0.
    const int mapId = data->map ? data->map->map_id : 0;
    if (auto* ga = GoogleAnalyticsGManager::GetInstance())
        ga->sendEventTracking("Stage Exist", StringFormat::format("(Map Id: {0}) | (Dis Id: {1})", mapId, data->currentDistrictId),
                              "Stage", 0);
    // A given-up game: no districts, chests, reward or turns, no team and no friend.
    auto request = std::make_shared<ActionGameEnd>();
    request->setLossParams(data->userGameId, mapId, data->usedAutoMode, data->statistics);
    // The request gets a Ref to this HUD as its callback, which is how the answer reaches
    // actionSuccess.
    request->setCallback(engine::Ref<HUD>(this));
    request->send();
}

void HUD::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    // Answers to other actions are ignored, so only the end of a game clears the board and changes
    // the scene.
    if (action.actionName() != ActionName::ACTION_GAMEEND) return;
    if (ZoneController* zone = ZoneController::GetInstance()) zone->destroyAllGrids();
    if (PopupQueueController* queue = PopupQueueController::GetInstance()) queue->closePopup();
    // The time scale is global and may still hold the chosen game speed, so it returns to 1 before
    // the next scene loads.
    engine::Time::setTimeScale(1);
    Loading::LoadScene("DownloadScene", true, true, true, nullptr);
}

void HUD::OnTipsButtonClick() {
    if (auto* ga = GoogleAnalyticsGManager::GetInstance()) ga->sendEventTracking("Click", "Map Scene Tips", "Tips", 0);
    TipsPopupController::registerTemplate();
    auto* tips = PopupGManager::Create<TipsPopupController>("TipsPopup");
    if (!tips) return;
    tips->popupCallBack = PopupCallBackRef(this);
    // The ids are shown in exactly this order because random choice is switched off. showTipsCount
    // matches the length of the list, so change the two together.
    tips->showSpecifiedTipsIdList = std::vector<int>{13, 6, 2, 1, 5, 4, 7};
    tips->showTipsCount = 7;
    tips->isTipsRandom = false;
    PopupGManager::ShowPopUp(tips, true);
}

// ---- global touches, life -----------------------------------------------------------

void HUD::subscribeGlobalTouches() {
    // A second subscription would run the handler twice for each touch and overwrite the tokens
    // needed to remove the first one.
    if (_subscribed) return;
    UIEventGManager::GetInstance();  // installs the hub as the toolkit's global handler
    engine::Ref<HUD> self(this);
    // The same handler serves clicks and drag starts, so swiping elsewhere closes an open panel
    // just as a tap does.
    auto handler = [self](engine::GameObject* go) {
        if (self) self->onUICameraClickAndDrag(go);
    };
    _clickToken = UIEventGManager::onClick.subscribe(handler);
    _dragStartToken = UIEventGManager::onDragStart.subscribe(handler);
    _subscribed = true;
}

void HUD::unsubscribeGlobalTouches() {
    // Does nothing when not subscribed, so onDespawned and onDestroy can both call it in either
    // order.
    if (!_subscribed) return;
    UIEventGManager::onClick.unsubscribe(_clickToken);
    UIEventGManager::onDragStart.unsubscribe(_dragStartToken);
    _subscribed = false;
}

void HUD::onDestroy() { unsubscribeGlobalTouches(); }

void HUD::onDespawned() {
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("OnDespawned: " + gameObject()->name());
    for (const auto& slot : heroInfoContainerList) {
        if (!slot) continue;
        for (engine::Transform* first : slot->transform()->children()) {
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, first);
            break;
        }
    }
    // The pooled portraits and notices are no longer this HUD's.
    _heroInfoNodeDict = HeroInfoNodeLookup();
    _skillTriggerNodeDict = SkillTriggerNodeLookup();
    _showTriggerNodeOnOffDict.clear();
    // Dropping the callbacks releases whatever they captured, so a pooled HUD doesn't keep the
    // previous scene's objects in use.
    _activeSkillTriggerCallback = nullptr;
    _panEnemyCameraCallback = nullptr;
    if (_pausePopupController) PopupGManager::DespawnPopup(_pausePopupController);
    if (_confirmQuitPopupController) PopupGManager::DespawnPopup(_confirmQuitPopupController);
    // Going back to the pool doesn't destroy the object, so waiting for onDestroy would leave an
    // unused HUD reacting to touches. A later setupUI can subscribe again.
    unsubscribeGlobalTouches();
}
