#include "battle/view/DiceTimer.h"

#include "battle/view/PresentationPace.h"
#include "foundation/DebugHelper.h"

#include "platform/engine/Transform.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

namespace {

engine::Ref<engine::GameObject> childObject(engine::Transform* parent, const char* name) {
    return engine::Ref<engine::GameObject>(engine::GameObject::create(name, parent));
}

engine::Ref<gui::UIProgressBar> barObject(engine::Transform* parent, const char* name) {
    auto* go = engine::GameObject::create(name, parent);
    go->addComponent<gui::UISprite>();  // carries the bar's alpha
    return engine::Ref<gui::UIProgressBar>(go->addComponent<gui::UIProgressBar>());
}

}  // namespace

DiceTimer* DiceTimer::build(engine::Transform* parent) {
    auto* go = engine::GameObject::create("DiceTimer", parent);
    auto* timer = go->addComponent<DiceTimer>();
    timer->progressBar = barObject(go->transform(), "progressBar");
    timer->GFXContainer = childObject(go->transform(), "GFXContainer");
    timer->gfx0006 = childObject(go->transform(), "gfx0006");
    timer->skillTimerProgressBar = barObject(go->transform(), "skillTimerProgressBar");
    timer->skillTimerGFXContainer = childObject(go->transform(), "skillTimerGFXContainer");
    timer->progressBar->setValue(1);
    timer->skillTimerProgressBar->setValue(1);
    timer->GFXContainer->setActive(false);
    timer->gfx0006->setActive(false);
    timer->skillTimerProgressBar->gameObject()->setActive(false);
    timer->skillTimerGFXContainer->setActive(false);
    return timer;
}

void DiceTimer::init() {
    if (gfx0006) gfx0006->setActive(true);
}

float DiceTimer::alphaOf(const engine::Ref<gui::UIProgressBar>& bar) {
    if (!bar) return 0;
    auto* w = bar->gameObject()->getComponent<gui::UIWidget>();
    return w ? w->alpha() : 1.0f;
}

void DiceTimer::setAlpha(const engine::Ref<gui::UIProgressBar>& bar, float a) {
    if (!bar) return;
    if (auto* w = bar->gameObject()->getComponent<gui::UIWidget>()) w->setAlpha(a);
}

tween::TweenPtr DiceTimer::fadeBar(const engine::Ref<gui::UIProgressBar>& bar, float to, float duration) {
    engine::Ref<gui::UIProgressBar> b = bar;
    auto t = tween::to<float>([b] { return alphaOf(b); }, [b](const float& a) { setAlpha(b, a); }, to, duration);
    t->setEase(tween::Ease::Linear);
    return PresentationPace::play(t);  // a fade is display time, unlike the countdown
}

// One full turn in the negative direction about the ring's own z axis, from where it is.
tween::TweenPtr DiceTimer::turnRing(engine::Transform* ring, float duration) {
    if (!ring) return nullptr;
    engine::Ref<engine::Transform> r(ring);
    const engine::Quaternion base = ring->localRotation();
    auto angle = std::make_shared<float>(0.0f);
    auto t = tween::to<float>([angle] { return *angle; },
                              [r, base, angle](const float& a) {
                                  *angle = a;
                                  if (r) r->setLocalRotation(base * engine::math::angleAxis(a, engine::math::forward()));
                              },
                              -360.0f, duration);
    t->setEase(tween::Ease::Linear);
    t->setTarget(ring);
    return t;
}

void DiceTimer::killCountdown() {
    if (_countdown) _countdown->kill();
    if (_ringTurn) _ringTurn->kill();
    _countdown.reset();
    _ringTurn.reset();
}

void DiceTimer::start(float turnTime, Callback onTimerEnd) {
    killCountdown();
    _onTimerEnd = std::move(onTimerEnd);
    // The countdown ends the player's input, so it runs whether or not there is a bar to show it.
    if (!progressBar) DebugHelper::LogError("DiceTimer: no progress bar; the countdown runs without it");
    engine::Ref<gui::UIProgressBar> bar = progressBar;
    auto shown = std::make_shared<float>(bar ? bar->value() : 1.0f);
    engine::Ref<DiceTimer> self(this);
    _countdown = tween::to<float>([shown] { return *shown; },
                                  [bar, shown](const float& v) {
                                      *shown = v;
                                      if (bar) bar->setValue(v);
                                  },
                                  0.0f, turnTime);
    _countdown->setEase(tween::Ease::Linear);
    if (progressBar) _countdown->setId(progressBar.get());
    _countdown->onComplete([self] {
        if (self) self->timerEnded();
    });
    if (GFXContainer) {
        _ringTurn = turnRing(GFXContainer->transform(), turnTime);
        GFXContainer->setActive(true);
    }
}

void DiceTimer::timerEnded() {
    _countdown.reset();
    _ringTurn.reset();
    if (GFXContainer) GFXContainer->setActive(false);
    if (_onTimerEnd) {
        Callback cb = _onTimerEnd;  // the callback may start the next countdown
        cb();
    }
}

void DiceTimer::stop() {
    if (_countdown) _countdown->pause();
    if (_ringTurn) _ringTurn->pause();
    if (GFXContainer) GFXContainer->setActive(false);
}

void DiceTimer::resume() {
    if (_countdown) _countdown->play();
    if (_ringTurn) _ringTurn->play();
    if (GFXContainer) GFXContainer->setActive(true);
}

void DiceTimer::reset() {
    killCountdown();
    if (progressBar) progressBar->setValue(1);
    if (GFXContainer) {
        GFXContainer->transform()->setLocalRotation(engine::math::identity());
        GFXContainer->setActive(false);
    }
}

float DiceTimer::getCurrentPercentage() const { return progressBar ? progressBar->value() : 1.0f; }

bool DiceTimer::isRunning() const { return _countdown && _countdown->isPlaying(); }

engine::Routine DiceTimer::showSkillTimer() {
    engine::Ref<gui::UIProgressBar> skill = skillTimerProgressBar, turn = progressBar;
    if (skill) {
        skill->gameObject()->setActive(true);
        setAlpha(skill, 0);
    }
    fadeBar(turn, 0, 0.8f);
    fadeBar(skill, 1, 0.8f);
    engine::Routine faded = PresentationPace::wait(0.8f);
    co_await std::move(faded);
}

void DiceTimer::startSkillTimer(float skillTime) {
    if (skillTimerProgressBar) {
        engine::Ref<gui::UIProgressBar> bar = skillTimerProgressBar;
        auto t = tween::to<float>([bar] { return bar ? bar->value() : 0.0f; },
                                  [bar](const float& v) {
                                      if (bar) bar->setValue(v);
                                  },
                                  0.0f, skillTime);
        t->setEase(tween::Ease::Linear);
    }
    if (skillTimerGFXContainer) {
        turnRing(skillTimerGFXContainer->transform(), skillTime);
        skillTimerGFXContainer->setActive(true);
    }
}

engine::Routine DiceTimer::resetSkillTimer() {
    engine::Ref<gui::UIProgressBar> skill = skillTimerProgressBar, turn = progressBar;
    engine::Ref<engine::GameObject> skillRing = skillTimerGFXContainer;
    if (skill) skill->setValue(1);
    if (skillRing) skillRing->setActive(false);
    {
        engine::Routine pause = PresentationPace::wait(0.3f);
        co_await std::move(pause);
    }
    if (turn) {
        turn->gameObject()->setActive(true);
        setAlpha(turn, 0);
    }
    fadeBar(turn, 1, 0.8f);
    fadeBar(skill, 0, 0.8f);
    {
        engine::Routine faded = PresentationPace::wait(0.8f);
        co_await std::move(faded);
    }
    if (skill) skill->gameObject()->setActive(false);
}

void DiceTimer::onDestroy() {
    if (progressBar) tween::Tweens::kill(tween::TweenId(progressBar.get()));
    killCountdown();
}
