#pragma once
// The battle's countdown display: the turn bar that drains while the player may move
// dice, with a ring that turns once in that time, and the skill bar with its own ring,
// shown while a skill lets dice move freely. It decides no rule: it calls back when the
// turn bar reaches zero. Times are the engine's scaled game time.
//
// At most one turn countdown exists: start and reset end any earlier one (running or
// paused) first, so a countdown paused at the end of one input phase can never fire
// after the next phase began.
#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Tween.h"

class DiceTimer : public engine::MonoBehaviour {
public:
    using Callback = std::function<void()>;

    // Scene wiring (the template's objects).
    engine::Ref<gui::UIProgressBar> progressBar;
    engine::Ref<engine::GameObject> GFXContainer;
    engine::Ref<engine::GameObject> gfx0006;
    engine::Ref<gui::UIProgressBar> skillTimerProgressBar;
    engine::Ref<engine::GameObject> skillTimerGFXContainer;

    // A timer object with its bars and rings, for scenes without a timer template.
    static DiceTimer* build(engine::Transform* parent = nullptr);

    void init();
    using engine::MonoBehaviour::start;  // the engine's start-up hook stays reachable
    void start(float turnTime, Callback onTimerEnd);
    void stop();
    void resume();
    void reset();
    float getCurrentPercentage() const;

    engine::Routine showSkillTimer();
    void startSkillTimer(float skillTime);
    engine::Routine resetSkillTimer();

    bool isRunning() const;
    void onDestroy() override;

protected:
    virtual void timerEnded();

private:
    void killCountdown();
    static float alphaOf(const engine::Ref<gui::UIProgressBar>& bar);
    static void setAlpha(const engine::Ref<gui::UIProgressBar>& bar, float a);
    static tween::TweenPtr fadeBar(const engine::Ref<gui::UIProgressBar>& bar, float to, float duration);
    static tween::TweenPtr turnRing(engine::Transform* ring, float duration);

    Callback _onTimerEnd;
    tween::TweenPtr _countdown;  // the one turn countdown, while it lives
    tween::TweenPtr _ringTurn;
};
