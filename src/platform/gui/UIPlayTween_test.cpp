// Play-tween groups: a play reaches only its group's tweeners under its target, with or
// without the children, and tells when they have all ended; the kind query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/gui/TweenAlpha.h"
#include "platform/gui/TweenPosition.h"
#include "platform/gui/TweenScale.h"
#include "platform/gui/UIPlayTween.h"
#include "platform/gui/UISprite.h"

namespace {

using namespace gui;

// Adds a tweener that starts disabled, so finding it enabled later means that a play reached it.
template <typename T>
T* disabledTweener(engine::GameObject* go, int group, float duration = 0.5f) {
    auto* t = go->addComponent<T>();
    t->tweenGroup = group;
    t->duration = duration;
    t->setEnabled(false);
    return t;
}

// Puts the player on host and aims it at burst, a child of host; spark lies below burst, and
// outsider stands apart. Tweeners of groups 0, 1 and 2 sit on burst, with one more of group 1 on
// spark and on outsider, so the enabled ones show whether group, depth and target were respected.
class UIPlayTweenTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = engine::GameObject::create("gacha");
        burst = engine::GameObject::create("pongSprite", host->transform());
        burst->addComponent<UISprite>();
        spark = engine::GameObject::create("spark", burst->transform());
        outsider = engine::GameObject::create("outsider");
        scale0 = disabledTweener<TweenScale>(burst, 0);
        scale1 = disabledTweener<TweenScale>(burst, 1);
        alpha1 = disabledTweener<TweenAlpha>(burst, 1);
        alpha2 = disabledTweener<TweenAlpha>(burst, 2);
        childPosition1 = disabledTweener<TweenPosition>(spark, 1);
        outsiderScale1 = disabledTweener<TweenScale>(outsider, 1);
        player = host->addComponent<UIPlayTween>();
        player->tweenTarget = burst;
    }
    // The order of the result is fixed here and not by the play, which lets tests compare whole
    // vectors.
    std::vector<UITweener*> playing() const {
        std::vector<UITweener*> out;
        for (UITweener* t : std::vector<UITweener*>{scale0, scale1, alpha1, alpha2, childPosition1, outsiderScale1})
            if (t->enabled()) out.push_back(t);
        return out;
    }
    engine::GameObject *host = nullptr, *burst = nullptr, *spark = nullptr, *outsider = nullptr;
    TweenScale *scale0 = nullptr, *scale1 = nullptr, *outsiderScale1 = nullptr;
    TweenAlpha *alpha1 = nullptr, *alpha2 = nullptr;
    TweenPosition* childPosition1 = nullptr;
    UIPlayTween* player = nullptr;
};

TEST_F(UIPlayTweenTest, AGroupOnePlayPlaysOnlyTheGroupOneTweenersUnderItsTarget) {
    player->tweenGroup = 1;
    player->playForward();
    EXPECT_EQ(playing(), (std::vector<UITweener*>{scale1, alpha1})) << "the target's own, without children";

    // playing() returns a copy, so disabling tweeners inside the loop does not disturb it.
    // Clearing them makes the next check show what the second play alone enabled.
    for (UITweener* t : playing()) t->setEnabled(false);
    player->includeChildren = true;
    player->playForward();
    EXPECT_EQ(playing(), (std::vector<UITweener*>{scale1, alpha1, childPosition1}));
    for (UITweener* t : playing()) EXPECT_EQ(t->direction(), UITweener::Direction::Forward);

    player->playReverse();
    for (UITweener* t : playing()) EXPECT_EQ(t->direction(), UITweener::Direction::Reverse);
    EXPECT_FALSE(outsiderScale1->enabled()) << "never a tweener outside the target";

    // Without a target, the player's own object is the target.
    for (UITweener* t : playing()) t->setEnabled(false);
    // With a null target, target() falls back to host. Its children include burst and spark, hence
    // the same three tweeners once includeChildren is set.
    player->tweenTarget = nullptr;
    player->includeChildren = false;
    player->playForward();
    EXPECT_TRUE(playing().empty()) << "the host has no tweener of its own";
    player->includeChildren = true;
    player->playForward();
    EXPECT_EQ(playing(), (std::vector<UITweener*>{scale1, alpha1, childPosition1}));
}

TEST_F(UIPlayTweenTest, TheScaleTweenQueryIsTrueOnlyWithATweenScaleThere) {
    engine::GameObject* alphaOnly = engine::GameObject::create("alphaOnly");
    disabledTweener<TweenAlpha>(alphaOnly, 0);
    engine::GameObject* scaleBelow = engine::GameObject::create("scaleBelow");
    // The tween sits one level below the target, so only a search through the children finds it.
    disabledTweener<TweenScale>(engine::GameObject::create("child", scaleBelow->transform()), 0);
    struct Case {
        const char* name;
        engine::GameObject* target;
        bool includeChildren;
        bool hasScale;
    };
    // In the first row burst has scale tweens in groups 0 and 1. The player's own group plays no
    // part, because hasTweener walks tweeners(), which does not filter by group.
    const Case cases[] = {
        {"scale tweens of any group", burst, false, true},
        {"alpha only", alphaOnly, false, false},
        {"nothing at all", engine::GameObject::create("bare"), false, false},
        {"a scale tween in a child, children left out", scaleBelow, false, false},
        {"a scale tween in a child, children included", scaleBelow, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player->tweenTarget = c.target;
        player->includeChildren = c.includeChildren;
        EXPECT_EQ(player->hasTweener<TweenScale>(), c.hasScale);
    }
    player->tweenTarget = alphaOnly;
    EXPECT_TRUE(player->hasTweener<TweenAlpha>());
    EXPECT_FALSE(player->hasTweener<TweenPosition>());
}

TEST_F(UIPlayTweenTest, OnFinishedRunsOnceWhenEveryTweenerOfThePlayHasEnded) {
    player->tweenGroup = 1;
    player->includeChildren = true;
    // The longest tweener decides the end: 0.5 seconds for alpha1 against 0.2 and 0.3 for the
    // others, which is the time expected in at.
    scale1->duration = 0.2f;
    alpha1->duration = 0.5f;
    childPosition1->duration = 0.3f;
    int finished = 0;
    double at = -1;
    // Recording both the count and the time exposes a finish that comes too early or more than
    // once.
    EventDelegate::add(player->onFinished, EventDelegate([&] {
                           ++finished;
                           at = engine::Time::time();
                       }));
    player->playForward();
    // scale1, alpha1 and childPosition1 count once each; scale0 and alpha2 belong to other groups,
    // and outsiderScale1 lies outside the target.
    EXPECT_EQ(player->pending(), 3);
    step(1, 0.25f);
    EXPECT_EQ(finished, 0);
    step(1, 0.5f);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(at, 0.5, 1e-6) << "when the last one ended";
    EXPECT_EQ(player->pending(), 0);

    // With resetOnPlay the tweeners start over; a play that reaches no Once tweener is done at once.
    player->resetOnPlay = true;
    player->playForward();
    // alpha1 had run to its end before, so a factor of 0 ahead of any step shows that the play
    // itself rewound it.
    EXPECT_FLOAT_EQ(alpha1->tweenFactor(), 0.0f);
    step(1, 1.0f);
    EXPECT_EQ(finished, 2);
    // Each delegate removes itself when it runs, so repeated plays do not pile up entries on the
    // tweener.
    EXPECT_EQ(alpha1->onFinished.size(), 0u) << "the play's own delegates are taken out";
    player->tweenGroup = 7;
    // No tweener has group 7, so nothing is counted and onFinished runs inside this call, without
    // a step.
    player->playForward();
    EXPECT_EQ(finished, 3);
}

}  // namespace
