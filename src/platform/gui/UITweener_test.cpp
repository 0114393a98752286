// The UI toolkit's tween components: exact timing whatever the frame step, the three
// styles, enabling as playing, direction changes, resets and the end callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/gui/TweenAlpha.h"
#include "platform/gui/TweenPosition.h"
#include "platform/gui/TweenScale.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"

namespace {

using namespace gui;

// Tests name moments by absolute game time through runTo, so an expected value follows from the
// clock alone, without counting frames.
class UITweenerTest : public qbtest::EngineTest {
protected:
    // Steps frames of at most dt until the game time reaches t (the last one shorter).
    void runTo(double t, float dt) {
        // The margin keeps rounding in the summed frame times from adding a frame at the
        // checkpoint. The game clock has to be running: with a time scale of 0 it would never
        // reach t and the loop would not end.
        while (engine::Time::time() < t - 1e-9) {
            double left = t - engine::Time::time();
            // Capping the frame at what is left makes the last one land on t instead of passing
            // it, so a dt of 10 covers the 0.25 s to a first checkpoint in a single frame.
            step(1, static_cast<float>(std::min<double>(dt, left)));
        }
    }
    // The sprite's object is a child of one with its own UIPanel, because a widget is only drawn
    // under a panel on its object or above it.
    UISprite* widget(const std::string& name = "widget") {
        auto* panelGo = engine::GameObject::create(name + " panel");
        panelGo->addComponent<UIPanel>();
        return engine::GameObject::create(name, panelGo->transform())->addComponent<UISprite>();
    }
};

TEST_F(UITweenerTest, APingPongAlphaReadsTheSameAtAQuarterAndThreeQuartersWhateverTheFrameStep) {
    struct Case {
        const char* name;
        float dt;
    };
    const Case cases[] = {{"one step per checkpoint", 10.0f}, {"60 frames a second", 1.0f / 60.0f}, {"20 frames a second", 0.05f},
                          {"uneven 0.07 s", 0.07f}};
    struct Point {
        double t;
        float alpha;
    };
    // With passes of 0.5 s, 0.25 s is half way down from 1 to 0. 1.125 s is 2.25 passes: two
    // passes lead back to the start, and a quarter of the third takes alpha from 1 to 0.75.
    const Point points[] = {{0.25, 0.5f}, {0.5, 0.0f}, {0.75, 0.5f}, {1.0, 1.0f}, {1.125, 0.75f}, {2.0, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The checkpoints are absolute times, so each case has to begin with the clock at zero;
        // with the clock of the case before, runTo would return without stepping a frame.
        engine::Engine::resetForTests();
        // Both kinds of target: a widget's alpha and a panel's.
        UISprite* sprite = widget();
        auto* onWidget = sprite->gameObject()->addComponent<TweenAlpha>();
        auto* panel = engine::GameObject::create("fade")->addComponent<UIPanel>();
        auto* onPanel = panel->gameObject()->addComponent<TweenAlpha>();
        for (TweenAlpha* t : {onWidget, onPanel}) {
            t->from = 1;
            t->to = 0;
            t->duration = 0.5f;
            t->style = UITweener::Style::PingPong;
        }
        for (const auto& p : points) {
            SCOPED_TRACE(p.t);
            runTo(p.t, c.dt);
            EXPECT_NEAR(sprite->alpha(), p.alpha, 1e-4);
            EXPECT_NEAR(panel->alpha(), p.alpha, 1e-4);
            EXPECT_TRUE(onWidget->enabled()) << "a ping-pong never ends";
        }
    }
}

// The end is due at 0.25 + 0.5 = 0.75 s. With the 2 s step, the frame from 0.2 to 2.2 holds the
// end of the delay and the end of the tween, so the moment can't be read off a frame boundary.
TEST_F(UITweenerTest, AOnceTweenCallsOnFinishedOnceAtItsEndWhateverTheFrameStep) {
    for (float dt : {2.0f, 1.0f / 60.0f, 0.3f}) {
        SCOPED_TRACE(dt);
        engine::Engine::resetForTests();
        UISprite* sprite = widget();
        // 0.2 is neither end of the tween, so a start value applied too early, during the delay,
        // would show as 0.
        sprite->setAlpha(0.2f);
        auto* tw = sprite->gameObject()->addComponent<TweenAlpha>();
        tw->from = 0;
        tw->to = 1;
        tw->delay = 0.25f;
        tw->duration = 0.5f;
        int finished = 0;
        double finishedAt = -1;
        float alphaAtFinish = -1;
        UITweener* current = nullptr;
        // The callback records instead of checking afterwards, because the clock at the end and
        // current() can only be seen while it runs; the test goes on to 3.0 s before it compares
        // them.
        EventDelegate::add(tw->onFinished, EventDelegate([&] {
                               ++finished;
                               finishedAt = engine::Time::time();
                               alphaAtFinish = sprite->alpha();
                               current = UITweener::current();
                           }));
        runTo(0.2, dt);
        EXPECT_FLOAT_EQ(sprite->alpha(), 0.2f) << "nothing changes during the delay";
        // Running far past the end leaves room for a second call, which the count below would
        // show.
        runTo(3.0, dt);
        EXPECT_EQ(finished, 1);
        EXPECT_NEAR(finishedAt, 0.75, 1e-6) << "handled at its own moment inside the frame";
        EXPECT_FLOAT_EQ(alphaAtFinish, 1.0f) << "the end value is set before the callbacks";
        EXPECT_EQ(current, tw);
        EXPECT_EQ(UITweener::current(), nullptr);
        EXPECT_FALSE(tw->enabled()) << "a finished Once tweener disables itself";
        EXPECT_FLOAT_EQ(sprite->alpha(), 1.0f);
    }
}

// No frame step is given here: the playing tween itself has to keep the run from counting as idle,
// and its end must still be reported at 0.7 s.
TEST_F(UITweenerTest, AnIdleRunJumpsToTheTweensEnd) {
    auto* go = engine::GameObject::create("mover");
    auto* tw = go->addComponent<TweenPosition>();
    tw->from = {0, 0, 0};
    tw->to = {0, 156, 0};
    tw->duration = 0.7f;
    double end = -1;
    EventDelegate::add(tw->onFinished, EventDelegate([&] { end = engine::Time::time(); }));
    engine::Engine::advanceUntilIdle(10);
    EXPECT_NEAR(end, 0.7, 1e-6);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 156.0f);
}

TEST_F(UITweenerTest, DisablingStopsItWhereItIsAndEnablingGoesOnFromThere) {
    auto* go = engine::GameObject::create("mover");
    auto* tw = go->addComponent<TweenPosition>();
    tw->from = {0, 0, 0};
    tw->to = {100, 0, 0};
    tw->delay = 0.2f;
    tw->duration = 1.0f;
    // 0.6 s less the 0.2 s delay leaves 0.4 of the one-second pass, hence x = 40.
    runTo(0.6, 1.0f / 60.0f);
    EXPECT_NEAR(go->transform()->localPosition().x, 40.0f, 1e-3);
    tw->setEnabled(false);
    runTo(2.0, 0.1f);
    EXPECT_NEAR(go->transform()->localPosition().x, 40.0f, 1e-3) << "stopped where it was";
    EXPECT_NEAR(tw->tweenFactor(), 0.4f, 1e-5);
    tw->setEnabled(true);
    // The 0.3 s since enabling take the position from 0.4 to 0.7. Had the delay been waited again,
    // only 0.1 s of movement would have fit and x would be 50.
    runTo(2.3, 0.1f);
    EXPECT_NEAR(go->transform()->localPosition().x, 70.0f, 1e-3) << "goes on without waiting the delay again";

    // An inactive object holds its tweener too.
    go->setActive(false);
    runTo(3.0, 0.1f);
    go->setActive(true);
    // Only the 0.1 s since the object became active again counts, so x goes from 70 to 80; the 0.7
    // s it was inactive add nothing.
    runTo(3.1, 0.1f);
    EXPECT_NEAR(go->transform()->localPosition().x, 80.0f, 1e-3);
}

TEST_F(UITweenerTest, ResetToBeginningPutsTheStartValueBackAndWaitsTheDelayAgain) {
    auto* go = engine::GameObject::create("caption");
    auto* tw = go->addComponent<TweenScale>();
    tw->from = {1, 1, 1};
    tw->to = {2, 2, 1};
    tw->delay = 0.5f;
    tw->duration = 1.0f;
    runTo(1.0, 0.25f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-4);
    // The reset happens at 1.0 s, so the new delay ends at 1.5 s: 1.4 s still shows the start
    // value, and 2.0 s is half way through the pass again.
    tw->resetToBeginning();
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f) << "at once";
    runTo(1.4, 0.1f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f) << "the delay is waited again";
    runTo(2.0, 0.1f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-4);

    // In reverse the beginning is the `to` end.
    tw->setEnabled(false);
    tw->playReverse();
    // No frame runs between this call and the checks, so the value must come from the reset
    // itself. z is 1 at both ends and stays 1.
    tw->resetToBeginning();
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().z, 1.0f);
}

TEST_F(UITweenerTest, PlayReverseTurnsWhereItIsAndEndsAtTheStart) {
    UISprite* sprite = widget();
    auto* tw = sprite->gameObject()->addComponent<TweenAlpha>();
    tw->from = 0;
    tw->to = 1;
    tw->duration = 1.0f;
    std::vector<UITweener::Direction> ends;
    EventDelegate::add(tw->onFinished, EventDelegate([&] { ends.push_back(tw->direction()); }));
    runTo(0.6, 0.2f);
    EXPECT_NEAR(sprite->alpha(), 0.6f, 1e-4);
    // Turning at 0.6 keeps the position: 0.4 s later alpha is 0.2, and the start is reached at 1.2
    // s, not after a full second.
    tw->playReverse();
    runTo(1.0, 0.2f);
    EXPECT_NEAR(sprite->alpha(), 0.2f, 1e-4);
    runTo(2.0, 0.2f);
    EXPECT_FLOAT_EQ(sprite->alpha(), 0.0f);
    // An assertion that stops the test, since the next line reads the first element.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], UITweener::Direction::Reverse);
    // Played forward again from the start: ends once more, at 1.
    tw->playForward();
    // Started at 2.0 s from position 0, the forward pass ends at 3.0 s, inside this run.
    runTo(3.5, 0.2f);
    EXPECT_FLOAT_EQ(sprite->alpha(), 1.0f);
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(UITweenerTest, LoopStartsOverAndIgnoreTimeScaleRunsOnUnscaledTime) {
    auto* scaled = engine::GameObject::create("scaled")->addComponent<TweenPosition>();
    auto* unscaled = engine::GameObject::create("unscaled")->addComponent<TweenPosition>();
    for (TweenPosition* t : {scaled, unscaled}) {
        t->from = {0, 0, 0};
        t->to = {0, 100, 0};
        t->duration = 1.0f;
        t->style = UITweener::Style::Loop;
    }
    unscaled->ignoreTimeScale = true;
    // 1.25 passes leave a quarter of the second one, so both stand at 25 while the two clocks
    // agree.
    runTo(1.25, 0.05f);
    EXPECT_NEAR(scaled->transform()->localPosition().y, 25.0f, 1e-3) << "starts over after each pass";
    EXPECT_NEAR(unscaled->transform()->localPosition().y, 25.0f, 1e-3);
    engine::Time::setTimeScale(0);
    // Frames are counted here instead of calling runTo, which waits on the game clock that now
    // stands still.
    step(10, 0.05f);  // half a second of real time, none of game time
    EXPECT_NEAR(scaled->transform()->localPosition().y, 25.0f, 1e-3);
    EXPECT_NEAR(unscaled->transform()->localPosition().y, 75.0f, 1e-3);
    // The time scale is shared by everything that runs on game time, so the test puts it back.
    engine::Time::setTimeScale(1);
}

TEST_F(UITweenerTest, AnEaseShapesTheValueAndTheEndsStayExact) {
    auto* go = engine::GameObject::create("eased");
    auto* tw = go->addComponent<TweenPosition>();
    tw->from = {0, 0, 0};
    tw->to = {100, 0, 0};
    tw->duration = 1.0f;
    tw->method = tween::Ease::InQuad;
    // InQuad squares the position: 0.5 becomes 0.25, and x is 25 instead of 50.
    runTo(0.5, 0.1f);
    EXPECT_NEAR(go->transform()->localPosition().x, 25.0f, 1e-3);
    runTo(1.5, 0.1f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 100.0f);
}

// With no time to spend between the ends, the first frame must set the end value and run the
// callback; the five frames after it show that neither happens again.
TEST_F(UITweenerTest, AZeroDurationOnceTweenEndsOnItsFirstFrame) {
    UISprite* sprite = widget();
    auto* tw = sprite->gameObject()->addComponent<TweenAlpha>();
    tw->from = 1;
    tw->to = 0.25f;
    tw->duration = 0;
    int finished = 0;
    EventDelegate::add(tw->onFinished, EventDelegate([&] { ++finished; }));
    step();
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(sprite->alpha(), 0.25f);
    step(5);
    EXPECT_EQ(finished, 1);
}

}  // namespace
