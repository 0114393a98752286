/*
 * Shows the lobby's daily-draw drawer from the user's draw record and runs its info panel. init
 * applies the record: it sets the die, button and effect for a draw left or spent, switches on the
 * stamps of the current run, then fades the panel out or, when the stored event is ready, opens it
 * and starts the stamp routine. The show and close handlers share _isRewardInfoShown and one tween
 * id, so a new fade replaces the running one. While the stamp plays, input is off and _stamping
 * marks that for onDisable to undo.
 */
#include "rewards/UI_DailyRewardDrawer.h"

#include <algorithm>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/TemplateGManager.h"
#include "foundation/UserDefaultGManager.h"
#include "net/InfoController.h"
#include "net/UserLuckyDrawInfo.h"
#include "platform/engine/Animation.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/LobbySceneController.h"
#include "ui/WidgetSet.h"

namespace {

constexpr const char* kDrawerAutoClose = "autoCloseRewardInfo";

// Reads and writes go through a Ref, so a widget destroyed during the fade is skipped; it then
// reads as alpha 0.
tween::TweenPtr drawerFade(gui::UIWidget* w, float to, float duration) {
    engine::Ref<gui::UIWidget> r(w);
    return tween::to<float>([r] { return r ? r->alpha() : 0.0f; },
                            [r](const float& a) {
                                if (auto* q = r.get()) q->setAlpha(a);
                            },
                            to, duration)
        ->setTarget(w);
}

}  // namespace

// -1 tells the stamp routine there is nothing to animate. Day 3 gives min(3, 7) - 1 = 2 and day 9
// gives 6, both positions in rewardGetSpriteList.
int UI_DailyRewardDrawer::stampIndexOf(int32_t consecutiveDay) {
    if (consecutiveDay <= 0) return -1;
    return std::min(consecutiveDay, kStampCount) - 1;
}

// None until the effect has been made, so callers have to test the result.
engine::GameObject* UI_DailyRewardDrawer::canDrawGFX() const {
    auto* c = _canDrawGFX.get();
    return c ? c->gameObject() : nullptr;
}

// Called from both start and init, in either order; the first effect made is kept. When playGFX
// gives nothing, the reference stays empty and the next call tries again.
void UI_DailyRewardDrawer::ensureCanDrawGFX() {
    if (_canDrawGFX) return;
    if (FXLManager* fx = FXLManager::playGFX("GFX0183", gfx0183Container.get(), -1)) _canDrawGFX = engine::Ref<engine::Component>(fx);
}

// The template gives the container after the component is added, so the effect starts on
// the widget's first frame (or at a set-up before it).
void UI_DailyRewardDrawer::start() { ensureCanDrawGFX(); }

void UI_DailyRewardDrawer::init(LobbySceneController* lobbySceneController) {
    _lobbySceneController = engine::Ref<LobbySceneController>(lobbySceneController);
    _userLuckyDrawInfo = InfoController::GetInstance()->getInstanceInfo<UserLuckyDrawInfo>(true);
    if (lobbySceneController) _uiCamera = lobbySceneController->uiCamera;
    // Nothing below can be decided without the record, so the whole drawer hides; a later init
    // that finds one shows it again.
    if (!_userLuckyDrawInfo) {
        DebugHelper::LogError("_userLuckyDrawInfo is null.");
        gameObject()->setActive(false);
        return;
    }
    gameObject()->setActive(true);
    // Comes before the state is applied, so that canDrawGFX has an effect to switch even when
    // start has not run yet.
    ensureCanDrawGFX();
    _state = _userLuckyDrawInfo->canDraw() ? DrawerState::Can_Draw : DrawerState::Cannot_Draw;
    // Kept in the user defaults, so the event outlives this object. The one value this class saves
    // is Completed_Show, at the end of the stamp routine.
    _drawerShowEventState = static_cast<DrawerShowEventState>(UserDefaultGManager::GetInstance()->Load<int32_t>(
        kEventStateKey, UserDefaultGManager::FileType::UserDefault, static_cast<int32_t>(DrawerShowEventState::No_Event_To_Show),
        true));

    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    const Value* multiple = settings && settings->dailyLuckyDrawRewardMultipleDict ? settings->dailyLuckyDrawRewardMultipleDict.get()
                                                                                  : nullptr;
    // A missing table or day leaves the sprite as it is, silently; an entry that exists without a
    // string "infoSprite" is logged.
    auto badge = [multiple](const char* day, const engine::Ref<gui::UISprite>& sprite) {
        if (!multiple || !multiple->is_object()) return;
        auto it = multiple->find(day);
        if (it == multiple->end()) return;
        auto info = it->is_object() ? it->find("infoSprite") : it->end();
        if (!it->is_object() || info == it->end() || !info->is_string()) {
            DebugHelper::LogError(std::string("UI_DailyRewardDrawer: the reward-multiple entry of day ") + day +
                                  " has no \"infoSprite\"; no badge");
            return;
        }
        WidgetSet::setSprite(sprite.get(), info->get<std::string>());
    };
    badge("3", day_3_BonusSprite);
    badge("7", day_7_BonusSprite);

    // A run longer than the seven stamps shows all seven; a negative one none.
    const int32_t days = std::clamp(_userLuckyDrawInfo->consecutive_day, 0, kStampCount);
    // A run of 3 switches on positions 0 to 2 and switches the rest off, which also clears stamps
    // left by an earlier set-up.
    for (size_t i = 0; i < rewardGetSpriteList.size(); ++i)
        if (auto* s = rewardGetSpriteList[i].get()) s->gameObject()->setActive(static_cast<int32_t>(i) < days);

    if (auto* b = rewardInfoShowBtn.get()) b->setIsEnabled(true);
    engine::Animation* anim = luckyDiceAnimation.get();
    if (_state == DrawerState::Can_Draw) {
        if (auto* b = drawerBtn.get()) b->setIsEnabled(true);
        if (auto* t = diceTexture.get()) t->setColor(engine::colors::fromBytes(255, 255, 255, 255));
        if (auto* fx = canDrawGFX()) fx->setActive(true);
        if (anim) {
            anim->wrapMode = engine::WrapMode::Loop;
            // A clip already running is blended into the new one; with nothing running the clip
            // starts directly.
            if (anim->isPlaying())
                anim->crossFade("Anim_1");
            else
                anim->play("Anim_1");
        }
    } else {
        if (auto* b = drawerBtn.get()) b->setIsEnabled(false);
        if (auto* fx = canDrawGFX()) fx->setActive(false);
        if (anim) {
            anim->wrapMode = engine::WrapMode::Loop;
            // A fade length of 0 changes to this clip at once instead of blending.
            anim->crossFade("Anim_0", 0);
        }
        if (auto* t = diceTexture.get()) t->setColor(engine::colors::fromBytes(128, 128, 128, 255));
    }

    if (auto* panel = rewardInfoSpriteContainer.get()) panel->gameObject()->setActive(false);
    if (_drawerShowEventState != DrawerShowEventState::Ready_To_Show) {
        // The close handler returns early when the panel counts as closed, so the flag is raised
        // first. The handler then stops a pending auto-close and fades the panel out, whatever an
        // earlier set-up left behind.
        _isRewardInfoShown = true;
        onRewardInfoCloseBtnClick();
    } else {
        // The reverse case: a flag left true would make the show handler return early.
        _isRewardInfoShown = false;
        onRewardInfoShowBtnClick();
        // Started after the show handler, because the routine's wait for the panel ends at once
        // while _isRewardInfoShown is false.
        startRoutine(runShowGetSpriteEvent(engine::Ref<UI_DailyRewardDrawer>(this)));
    }
}

void UI_DailyRewardDrawer::onRewardInfoShowBtnClick() {
    if (_isRewardInfoShown) return;
    _isRewardInfoShown = true;
    gui::UIWidget* panel = rewardInfoSpriteContainer.get();
    if (!panel) return;
    panel->gameObject()->setActive(true);
    panel->setAlpha(0);
    // A close fade still running would otherwise end by deactivating the panel that was just
    // opened.
    tween::Tweens::kill(tween::TweenId(panel));
    drawerFade(panel, 1, 0.5f)->setId(tween::TweenId(panel));
    // With the draw spent, the panel closes itself after 3 seconds; with a draw left it stays
    // until it is closed. Stopping the old routine first gives this opening its full 3 seconds.
    if (_state == DrawerState::Cannot_Draw) {
        stopRoutine(kDrawerAutoClose);
        startRoutine(kDrawerAutoClose, autoCloseRewardInfo(engine::Ref<UI_DailyRewardDrawer>(this)));
    }
}

// The routine keeps its own Ref and tests it after the wait, since the drawer may be gone by then.
engine::Routine UI_DailyRewardDrawer::autoCloseRewardInfo(engine::Ref<UI_DailyRewardDrawer> self) {
    co_await engine::WaitForSeconds(3.0f);
    if (UI_DailyRewardDrawer* d = self.get()) d->onRewardInfoCloseBtnClick();
}

void UI_DailyRewardDrawer::onRewardInfoCloseBtnClick() {
    if (!_isRewardInfoShown) return;
    _isRewardInfoShown = false;
    stopRoutine(kDrawerAutoClose);
    gui::UIWidget* panel = rewardInfoSpriteContainer.get();
    if (!panel) return;
    tween::Tweens::kill(tween::TweenId(panel));
    engine::Ref<gui::UIWidget> p(panel);
    // The panel is deactivated once the fade has ended; doing it here directly would cut the fade
    // off.
    drawerFade(panel, 0, 0.5f)->setId(tween::TweenId(panel))->onComplete([p] {
        if (auto* q = p.get()) q->gameObject()->setActive(false);
    });
}

// Plays the newest day's stamp. The checks at the top return before input is switched off, so
// leaving through them needs no undoing and keeps the stored event as it was.
engine::Routine UI_DailyRewardDrawer::runShowGetSpriteEvent(engine::Ref<UI_DailyRewardDrawer> self) {
    UI_DailyRewardDrawer* d = self.get();
    if (!d || !d->_userLuckyDrawInfo) co_return;
    const int index = stampIndexOf(d->_userLuckyDrawInfo->consecutive_day);
    if (index < 0 || static_cast<size_t>(index) >= d->rewardGetSpriteList.size()) co_return;
    gui::UISprite* stamp = d->rewardGetSpriteList[static_cast<size_t>(index)].get();
    if (!stamp) co_return;
    // init has already activated this stamp, so it is made transparent and doubled in size before
    // the wait; otherwise it would show as finished while the panel fades in.
    stamp->setAlpha(0);
    stamp->transform()->setLocalScale(engine::Vector3(2));
    d->enableInput(false);
    // Tells onDisable that this routine is what holds input off.
    d->_stamping = true;
    // The stamp lands once the panel is fully in (or gone: then it does not wait).
    auto panelIn = engine::WaitUntil([self] {
        UI_DailyRewardDrawer* v = self.get();
        gui::UIWidget* panel = v ? v->rewardInfoSpriteContainer.get() : nullptr;
        return !panel || !v->_isRewardInfoShown || panel->alpha() >= 1.0f;
    });
    co_await panelIn;
    d = self.get();
    if (!d) co_return;
    engine::Ref<gui::UISprite> s(stamp);
    if (stamp) {
        drawerFade(stamp, 1, 0.25f)->setEase(tween::Ease::InCubic);
        tween::TweenPtr scaling = tween::scale(stamp->transform(), 1.0f, 0.5f);
        auto scaled = engine::WaitUntil([scaling] { return !scaling->isActive(); });
        co_await scaled;
    }
    d = self.get();
    if (!d) co_return;
    d->enableInput(true);
    d->_stamping = false;
    // Marked complete only at the end. The next init reads the saved value, takes the closing
    // branch and does not play the stamp again.
    d->_drawerShowEventState = DrawerShowEventState::Completed_Show;
    UserDefaultGManager::GetInstance()->Save(static_cast<int32_t>(DrawerShowEventState::Completed_Show), kEventStateKey,
                                             UserDefaultGManager::FileType::UserDefault);
}

// The back-key flag is static, so it changes even when no camera is held.
void UI_DailyRewardDrawer::enableInput(bool enable) {
    if (auto* camera = _uiCamera.get()) {
        camera->useMouse = enable;
        camera->useTouch = enable;
    }
    LobbySceneController::enableBackKey = enable;
}

void UI_DailyRewardDrawer::onDisable() {
    // Without a stamp playing, input is left alone: if it is off, something else switched it off.
    if (!_stamping) return;
    // The stamp did not finish: the event stays ready and plays at the next set-up.
    _stamping = false;
    enableInput(true);
}

void UI_DailyRewardDrawer::onDrawerBtnClick() {
    if (auto* lobby = _lobbySceneController.get()) lobby->showDrawDailyRewardLayer();
}

void UI_DailyRewardDrawer::buildTemplate(engine::GameObject* root) {
    auto* d = root->addComponent<UI_DailyRewardDrawer>();
    auto child = [](engine::GameObject* parent, const std::string& name) {
        return engine::GameObject::create(name, parent->transform());
    };
    engine::GameObject* dice = child(root, "DiceTexture");
    d->diceTexture = engine::Ref<gui::UITexture>(dice->addComponent<gui::UITexture>());
    auto* anim = dice->addComponent<engine::Animation>();
    // init picks the clip by the draw state, so neither clip may start by itself.
    anim->playAutomatically = false;
    anim->addClip(engine::AnimationClip::create("Anim_0", 2.0f, engine::WrapMode::Loop), "Anim_0");
    anim->addClip(engine::AnimationClip::create("Anim_1", 2.0f, engine::WrapMode::Loop), "Anim_1");
    d->luckyDiceAnimation = engine::Ref<engine::Animation>(anim);
    d->gfx0183Container = engine::Ref<engine::GameObject>(child(root, "GFX0183"));
    engine::Ref<UI_DailyRewardDrawer> self(d);
    // The click handler holds a Ref, so a click that arrives after the drawer is gone does
    // nothing.
    auto button = [&](const char* name, void (UI_DailyRewardDrawer::*fn)()) {
        auto* b = child(root, name)->addComponent<gui::UIButton>();
        gui::EventDelegate::add(b->onClick, gui::EventDelegate([self, fn] {
                                    if (auto* s = self.get()) (s->*fn)();
                                }));
        return engine::Ref<gui::UIButton>(b);
    };
    d->drawerBtn = button("DrawerButton", &UI_DailyRewardDrawer::onDrawerBtnClick);
    d->rewardInfoShowBtn = button("RewardInfoShowButton", &UI_DailyRewardDrawer::onRewardInfoShowBtnClick);
    engine::GameObject* panel = child(root, "RewardInfo");
    d->rewardInfoSpriteContainer = engine::Ref<gui::UIWidget>(panel->addComponent<gui::UIWidget>());
    // A child of the panel, so it disappears with it when the close fade ends.
    auto* close = child(panel, "RewardInfoCloseButton")->addComponent<gui::UIButton>();
    gui::EventDelegate::add(close->onClick, gui::EventDelegate([self] {
                                if (auto* s = self.get()) s->onRewardInfoCloseBtnClick();
                            }));
    d->rewardInfoCloseBtn = engine::Ref<gui::UIButton>(close);
    // Created in day order, because init and stampIndexOf address the stamps by position. They
    // stay off until init has counted the run.
    for (int i = 0; i < kStampCount; ++i) {
        engine::GameObject* stamp = child(panel, "Day" + std::to_string(i + 1) + "Stamp");
        d->rewardGetSpriteList.emplace_back(stamp->addComponent<gui::UISprite>());
        stamp->setActive(false);
    }
    d->day_3_BonusAnchor = engine::Ref<engine::GameObject>(child(panel, "Day3Bonus"));
    d->day_3_BonusSprite = engine::Ref<gui::UISprite>(d->day_3_BonusAnchor->addComponent<gui::UISprite>());
    d->day_7_BonusAnchor = engine::Ref<engine::GameObject>(child(panel, "Day7Bonus"));
    d->day_7_BonusSprite = engine::Ref<gui::UISprite>(d->day_7_BonusAnchor->addComponent<gui::UISprite>());
    panel->setActive(false);
}

// Without a registry nothing is registered. The factory builds a complete drawer under the parent
// it is given, and init still has to be called on it.
void UI_DailyRewardDrawer::registerTemplate() {
    if (auto* registry = TemplateGManager::GetInstance())
        registry->addTemplate(kTemplateName, engine::PoolTemplate::fromFactory(kTemplateName, [](engine::Transform* parent) {
                                  engine::GameObject* go = engine::GameObject::create(kTemplateName, parent);
                                  buildTemplate(go);
                                  return go;
                              }));
}
