#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenBlocks.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

using namespace engine;
using namespace tween;

namespace {

class DueHost : public Behaviour {};

// What a case works on: the watched tween (0.5 s from the frame's start), a long one that
// keeps a later end in the answer, one waiting in a 1 s delay, and the ends seen.
struct DueScene {
    float watched = 0, other = 0, late = 0, made = 0, helper = 0;
    TweenPtr w, o, d, x;
    double wEnd = -1, dEnd = -1, madeEnd = -1, helperEnd = -1;
};

TweenPtr dueTween(float* v, float duration) {
    return to<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, duration);
}

struct DueCase {
    std::string name;
    // Before the first frame (after the three tweens are made).
    std::function<void(DueScene&)> setUp;
    // At the deadline 0.25 s into the frame.
    std::function<void(DueScene&)> change;
    double wEnd, dEnd, madeEnd;
};

}  // namespace

class TweenDueTest : public qbtest::EngineTest {};

// The engine asks for the next due moment at every deadline; the answer is kept between
// changes. Every change a tween's due moment depends on, made at a deadline inside a frame
// (or by another tween's callback in the middle of a pass), is seen: the answer kept is
// what a fresh look at every tween finds, and each tween ends exactly where it should,
// not at the frame's end.
TEST_F(TweenDueTest, EveryChangeOfADueMomentInsideAFrameIsSeen) {
    const std::vector<DueCase> cases = {
        {"nothing", nullptr, nullptr, 0.5, 1.25, -1},
        {"a tween made", nullptr, [](DueScene& s) { dueTween(&s.made, 0.125f)->onComplete([&s] { s.madeEnd = Time::time(); }); },
         0.5, 1.25, 0.375},
        {"kill", nullptr, [](DueScene& s) { s.w->kill(); }, -1, 1.25, -1},
        {"kill by id", nullptr, [](DueScene&) { EXPECT_EQ(Tweens::kill("w"), 1); }, -1, 1.25, -1},
        {"complete", nullptr, [](DueScene& s) { s.w->complete(); }, 0.25, 1.25, -1},
        {"pause", nullptr, [](DueScene& s) { s.w->pause(); }, -1, 1.25, -1},
        {"pause by id", nullptr, [](DueScene&) { EXPECT_EQ(Tweens::pause("w"), 1); }, -1, 1.25, -1},
        {"play", [](DueScene& s) { s.w->pause(); }, [](DueScene& s) { s.w->play(); }, 0.75, 1.25, -1},
        {"play by id", [](DueScene& s) { s.w->pause(); }, [](DueScene&) { EXPECT_EQ(Tweens::play("w"), 1); }, 0.75, 1.25,
         -1},
        {"seek", nullptr, [](DueScene& s) { s.w->seek(0.125f); }, 0.625, 1.25, -1},
        {"restart", nullptr, [](DueScene& s) { s.w->restart(); }, 0.75, 1.25, -1},
        {"time scale", nullptr, [](DueScene& s) { s.w->setTimeScale(2); }, 0.375, 1.25, -1},
        {"time scale zero", nullptr, [](DueScene& s) { s.w->setTimeScale(0); }, -1, 1.25, -1},
        // At half the engine's time scale the unscaled clock runs twice as fast as game time.
        {"unscaled", [](DueScene&) { Time::setTimeScale(0.5f); }, [](DueScene& s) { s.w->setUpdate(true); },
         0.25 + 0.25 / 2, 1.25, -1},
        {"delay", nullptr, [](DueScene& s) { s.d->setDelay(0.375f); }, 0.5, 0.625, -1},
        {"loops", nullptr, [](DueScene& s) { s.w->setLoops(2); }, 0.5, 1.25, -1},
        // With the watched tween held, the waiting one's start was the earliest due moment;
        // now it starts 1.25 s into a sequence that waits 1 s.
        {"into a sequence", [](DueScene& s) { s.w->pause(); },
         [](DueScene& s) {
             auto q = Sequence::create();
             q->setDelay(1.0f);
             q->append(s.d);
         },
         -1, 2.5, -1},
        // A callback in the middle of a pass changes a tween the pass has already brought
        // to that moment (listed before it) and one it has yet to (listed after it).
        {"from a pass, before", nullptr,
         [](DueScene& s) {
             dueTween(&s.helper, 0.125f)->onComplete([&s] {
                 s.helperEnd = Time::time();
                 s.o->setTimeScale(8);  // listed before: 1.625 s left at 8 x
             });
         },
         0.5, 1.25, -1},
        {"from a pass, after",
         [](DueScene& s) {
             dueTween(&s.helper, 0.125f)->onComplete([&s] {
                 s.helperEnd = Time::time();
                 s.x->setTimeScale(1);  // listed after, due at this very moment until now
             });
             s.x = dueTween(&s.made, 0.25f)->setTimeScale(2)->onComplete([&s] { s.madeEnd = Time::time(); });
         },
         nullptr, 0.5, 1.25, 0.25},
    };
    for (const DueCase& c : cases) {
        engine::Engine::resetForTests();
        DueScene s;
        auto* host = GameObject::create("host")->addComponent<DueHost>();
        s.w = dueTween(&s.watched, 0.5f)->setId("w")->onComplete([&s] { s.wEnd = Time::time(); });
        s.o = dueTween(&s.other, 2.0f);
        s.d = dueTween(&s.late, 0.25f)->setDelay(1.0f)->onComplete([&s] { s.dEnd = Time::time(); });
        if (c.setUp) c.setUp(s);
        double oEnd = -1;
        s.o->onComplete([&oEnd] { oEnd = Time::time(); });
        bool checked = false;
        host->invoke("change",
                     [&] {
                         // The answer is kept from the pass that brought every tween here.
                         EXPECT_EQ(Tweens::nextDueForTests(), Tweens::nextDueUncached()) << c.name;
                         if (c.change) c.change(s);
                         EXPECT_EQ(Tweens::nextDueForTests(), Tweens::nextDueUncached()) << c.name;
                         checked = true;
                     },
                     0.25f);
        Engine::step(1.0f);
        EXPECT_TRUE(checked) << c.name;
        EXPECT_EQ(Tweens::nextDueForTests(), Tweens::nextDueUncached()) << c.name;
        for (int i = 0; i < 4; ++i) Engine::step(1.0f);
        EXPECT_NEAR(s.wEnd, c.wEnd, 1e-9) << c.name;
        EXPECT_NEAR(s.dEnd, c.dEnd, 1e-9) << c.name;
        EXPECT_NEAR(s.madeEnd, c.madeEnd, 1e-9) << c.name;
        if (c.name == "from a pass, before") {
            EXPECT_NEAR(s.helperEnd, 0.375, 1e-9);
            EXPECT_NEAR(oEnd, 0.375 + 1.625 / 8, 1e-9);
        } else if (c.name == "from a pass, after") {
            EXPECT_NEAR(s.helperEnd, 0.125, 1e-9);
        }
        if (c.name == "time scale zero") {
            EXPECT_TRUE(s.w->isActive());
        }
    }
}

// A tween that moves within its loop has its next due moment worked out from the end it was
// due at. Every change a tween makes to itself while it steps (from its own update callback)
// is seen instead: right after that pass the answer kept is what a fresh look at every tween
// finds, and the tween ends exactly where it should.
TEST_F(TweenDueTest, EveryChangeATweenMakesToItselfWhileItStepsIsSeen) {
    struct Case {
        std::string name;
        std::function<void(DueScene&)> change;  // by the watched tween's update at 0.25 s
        double wEnd;
    };
    const std::vector<Case> cases = {
        {"nothing", [](DueScene&) {}, 0.5},
        {"kill", [](DueScene& s) { s.w->kill(); }, -1},
        {"complete", [](DueScene& s) { s.w->complete(); }, 0.25},
        {"pause", [](DueScene& s) { s.w->pause(); }, -1},
        {"seek", [](DueScene& s) { s.w->seek(0.125f); }, 0.625},
        {"restart", [](DueScene& s) { s.w->restart(); }, 0.75},
        {"time scale", [](DueScene& s) { s.w->setTimeScale(2); }, 0.375},
        {"time scale zero", [](DueScene& s) { s.w->setTimeScale(0); }, -1},
        {"delay after the start", [](DueScene& s) { s.w->setDelay(0.5f); }, 0.5},
        {"loops after the start", [](DueScene& s) { s.w->setLoops(3); }, 0.5},
        {"killed by id", [](DueScene&) { EXPECT_EQ(Tweens::kill("w"), 1); }, -1},
    };
    for (const Case& c : cases) {
        engine::Engine::resetForTests();
        DueScene s;
        auto* host = GameObject::create("host")->addComponent<DueHost>();
        bool changed = false;
        s.w = dueTween(&s.watched, 0.5f)->setId("w")->onComplete([&s] { s.wEnd = Time::time(); });
        s.w->onUpdate([&] {
            if (changed || Time::time() < 0.25 - 1e-9) return;
            changed = true;
            c.change(s);
        });
        s.o = dueTween(&s.other, 2.0f);
        s.d = dueTween(&s.late, 0.25f)->setDelay(1.0f)->onComplete([&s] { s.dEnd = Time::time(); });
        bool checked = false;
        // After the pass that brought every tween to 0.25 s, and before any other.
        host->invoke("check",
                     [&] {
                         EXPECT_TRUE(changed) << c.name;
                         EXPECT_EQ(Tweens::nextDueForTests(), Tweens::nextDueUncached()) << c.name;
                         checked = true;
                     },
                     0.25f);
        Engine::step(1.0f);
        EXPECT_TRUE(checked) << c.name;
        EXPECT_EQ(Tweens::nextDueForTests(), Tweens::nextDueUncached()) << c.name;
        for (int i = 0; i < 4; ++i) Engine::step(1.0f);
        EXPECT_NEAR(s.wEnd, c.wEnd, 1e-9) << c.name;
        EXPECT_NEAR(s.dEnd, 1.25, 1e-9) << c.name;
    }
}

// A step by the frame's delta (the frame hook's way, outside the engine's passes) moves
// every tween: the due moments the engine gets afterwards in the same frame are worked
// out again, not the ones kept from the frame's last pass.
TEST_F(TweenDueTest, AStepByTheFrameDeltaIsSeenByTheNextDueMoment) {
    float value = 0;
    auto t = dueTween(&value, 1.0f);
    Engine::step(0.25f);
    // Current at the frame's end: 0.75 s left at 0.25 s a frame.
    EXPECT_DOUBLE_EQ(Tweens::nextDueForTests(), 1.0 + 0.75 / 0.25);
    Tweens::update(0.5f, 0.5f);
    EXPECT_DOUBLE_EQ(Tweens::nextDueForTests(), 1.0 + 0.25 / 0.25);
    EXPECT_EQ(Tweens::nextDueForTests(), Tweens::nextDueUncached());
    EXPECT_FLOAT_EQ(value, 0.75f);
}

// In a frame of no time (the engine runs them between deadlines) no tween moves, so its
// passes leave the tweens standing still alone; what must still happen in it does: a lost
// target's tween ends, a killed one lets go of its callbacks, one with no delay starts,
// and the time of the others goes on from where it stood.
TEST_F(TweenDueTest, AFrameOfNoTimeDoesWhatItMustAndMovesNothingElse) {
    struct Scene {
        float watched = 0, made = 0;
        double wEnd = -1;
        GameObject* go = nullptr;
        TweenPtr w, moved, killed, fresh;
        std::shared_ptr<int> held = std::make_shared<int>(0);
    };
    struct Case {
        std::string name;
        std::function<void(Scene&)> between;  // before the frame of no time
        std::function<void(Scene&)> check;    // after it
    };
    const std::vector<Case> cases = {
        {"nothing", nullptr, [](Scene& s) { EXPECT_TRUE(s.moved->isActive()); }},
        {"target lost", [](Scene& s) { destroyImmediate(s.go); }, [](Scene& s) { EXPECT_FALSE(s.moved->isActive()); }},
        {"killed", [](Scene& s) { s.killed->kill(); }, [](Scene& s) { EXPECT_EQ(s.held.use_count(), 1); }},
        {"made", [](Scene& s) { s.fresh = dueTween(&s.made, 0.5f)->setRelative()->onStart([] {}); },
         [](Scene& s) { EXPECT_TRUE(s.fresh->hasStarted()); }},
        {"paused and played", [](Scene& s) { s.w->pause(); }, [](Scene& s) { s.w->play(); }},
    };
    for (const Case& c : cases) {
        engine::Engine::resetForTests();
        Scene s;
        s.go = GameObject::create("moved");
        s.w = dueTween(&s.watched, 0.5f)->onComplete([&s] { s.wEnd = Time::time(); });
        s.moved = localMoveX(s.go->transform(), 4, 2.0f);
        s.killed = dueTween(&s.made, 2.0f)->onComplete([held = s.held] {});
        Engine::step(0.25f);
        if (c.between) c.between(s);
        Engine::step(0.0f);
        EXPECT_EQ(Tweens::nextDueForTests(), Tweens::nextDueUncached()) << c.name;
        c.check(s);
        Engine::step(0.0f);
        EXPECT_FLOAT_EQ(s.watched, 0.5f) << c.name;  // half way, as before the frames of no time
        for (int i = 0; i < 4; ++i) Engine::step(0.125f);
        EXPECT_NEAR(s.wEnd, 0.5, 1e-9) << c.name;
    }
}

// A frame of no time walks no tween when it can tell nothing is lost: the last look that saw
// every target alive holds while no object was destroyed and no tween was listed or given a
// target since. Each way a target can be lost since that look is seen: the tween ends, silently,
// at the frame of no time, as a pass that looks at each tween ends it.
TEST_F(TweenDueTest, ATargetLostSinceTheLastLookEndsItsTweenAtAFrameOfNoTime) {
    struct Thing : engine::Object {
        void lose() { markDestroyed(); }
    };
    struct Scene {
        float watched = 0, other = 0, held = 0;
        GameObject* go = nullptr;
        Thing lost;   // already destroyed when the case begins
        Thing alive;  // the target of `holding`
        TweenPtr w, moved, holding, fresh;
    };
    struct Case {
        std::string name;
        std::function<void(Scene&)> inPass;   // from a callback in the last pass of time
        std::function<void(Scene&)> between;  // after it, before the frame of no time
        std::function<TweenPtr(Scene&)> ended;
    };
    const std::vector<Case> cases = {
        {"nothing", nullptr, nullptr, nullptr},
        {"target destroyed", nullptr, [](Scene& s) { destroyImmediate(s.go); }, [](Scene& s) { return s.moved; }},
        {"target destroyed inside the pass", [](Scene& s) { s.alive.lose(); }, nullptr,
         [](Scene& s) { return s.holding; }},
        {"given a lost target", nullptr, [](Scene& s) { s.w->setTarget(&s.lost); }, [](Scene& s) { return s.w; }},
        {"made on a lost target",
         nullptr,
         [](Scene& s) {
             // Given its target before it is listed.
             float* v = &s.other;
             auto t = tween::detail::makeTween<ValueTween<float>>([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f,
                                                           0.5f);
             t->setDelay(1.0f)->setTarget(&s.lost);
             Tweens::add(t);
             s.fresh = t;
         },
         [](Scene& s) { return s.fresh; }},
    };
    for (const Case& c : cases) {
        engine::Engine::resetForTests();
        Scene s;
        s.lost.lose();
        s.go = GameObject::create("moved");
        s.moved = localMoveX(s.go->transform(), 4, 2.0f);
        s.w = dueTween(&s.watched, 1.0f);
        s.holding = dueTween(&s.held, 2.0f)->setTarget(&s.alive);
        // Listed after the others: its update in the second frame's only pass comes after the
        // pass has looked at theirs.
        bool armed = false;
        dueTween(&s.other, 2.0f)->onUpdate([&s, &c, &armed] {
            if (armed && c.inPass) c.inPass(s);
            armed = false;
        });
        bool killCalled = false;
        for (auto* t : {&s.moved, &s.w, &s.holding}) (*t)->onKill([&killCalled] { killCalled = true; });
        Engine::step(0.25f);
        armed = true;
        Engine::step(0.25f);
        Engine::step(0.0f);  // a frame of no time whose look sees every target alive
        if (c.between) c.between(s);
        if (s.fresh) s.fresh->onKill([&killCalled] { killCalled = true; });
        Engine::step(0.0f);
        for (TweenPtr t : {s.moved, s.w, s.holding, s.fresh}) {
            if (!t) continue;
            const bool ends = c.ended && t == c.ended(s);
            EXPECT_EQ(t->isActive(), !ends) << c.name;
        }
        EXPECT_FALSE(killCalled) << c.name;
        EXPECT_EQ(Tweens::nextDueForTests(), Tweens::nextDueUncached()) << c.name;
        EXPECT_TRUE(Tweens::indexConsistent()) << c.name;
    }
}

// Two deadlines at one moment: the pass before the second finds every tween already
// current there, so it leaves them alone, but does what the first one's handler left to
// do at that moment: a lost target's tween ends, a killed one lets go of its callbacks,
// one with no delay starts.
TEST_F(TweenDueTest, ASecondPassAtAMomentDoesWhatTheFirstHandlerLeftToDo) {
    struct Scene {
        float watched = 0, made = 0;
        double wEnd = -1;
        GameObject* go = nullptr;
        TweenPtr w, moved, killed, fresh;
        std::shared_ptr<int> held = std::make_shared<int>(0);
    };
    struct Case {
        std::string name;
        std::function<void(Scene&)> first;   // at the first deadline
        std::function<void(Scene&)> second;  // at the second, at the same moment
    };
    const std::vector<Case> cases = {
        {"nothing", nullptr, [](Scene& s) { EXPECT_TRUE(s.moved->isActive()); }},
        {"target lost", [](Scene& s) { destroyImmediate(s.go); }, [](Scene& s) { EXPECT_FALSE(s.moved->isActive()); }},
        {"killed", [](Scene& s) { s.killed->kill(); }, [](Scene& s) { EXPECT_EQ(s.held.use_count(), 1); }},
        {"made", [](Scene& s) { s.fresh = dueTween(&s.made, 0.5f); }, [](Scene& s) { EXPECT_TRUE(s.fresh->hasStarted()); }},
        {"paused and played",
         [](Scene& s) {
             s.w->pause();
             s.w->play();
         },
         [](Scene& s) { EXPECT_FLOAT_EQ(s.watched, 0.5f); }},
    };
    for (const Case& c : cases) {
        engine::Engine::resetForTests();
        Scene s;
        auto* host = GameObject::create("host")->addComponent<DueHost>();
        s.go = GameObject::create("moved");
        s.w = dueTween(&s.watched, 0.5f)->onComplete([&s] { s.wEnd = Time::time(); });
        s.moved = localMoveX(s.go->transform(), 4, 2.0f);
        s.killed = dueTween(&s.made, 2.0f)->onComplete([held = s.held] {});
        bool checked = false;
        host->invoke("first", [&] { if (c.first) c.first(s); }, 0.25f);
        host->invoke("second",
                     [&] {
                         c.second(s);
                         EXPECT_EQ(Tweens::nextDueForTests(), Tweens::nextDueUncached()) << c.name;
                         checked = true;
                     },
                     0.25f);
        Engine::step(1.0f);
        EXPECT_TRUE(checked) << c.name;
        EXPECT_NEAR(s.wEnd, 0.5, 1e-9) << c.name;
    }
}

// A tween made at a deadline brings a second pass at the same moment; the tweens the first pass
// visited are where it left them, unless something changed since. Every change made together
// with the new tween is seen by that second pass: the earliest due moment is what a fresh look
// finds, and each tween ends where it should. A frame of no time brings its passes too.
TEST_F(TweenDueTest, APassAtTheMomentATweenIsMadeSeesEveryOtherChangeSince) {
    struct Scene {
        float watched = 0, made = 0;
        double wEnd = -1;
        GameObject* go = nullptr;
        TweenPtr w, moved, fresh;
    };
    struct Case {
        std::string name;
        std::function<void(Scene&)> change;  // with the new tween, at the first deadline
        double wEnd;
        bool movedAlive;
    };
    const std::vector<Case> cases = {
        {"nothing else", nullptr, 0.5, true},
        {"seek", [](Scene& s) { s.w->seek(0.125f); }, 0.625, true},
        {"time scale", [](Scene& s) { s.w->setTimeScale(2); }, 0.375, true},
        {"pause", [](Scene& s) { s.w->pause(); }, -1, true},
        {"kill", [](Scene& s) { s.w->kill(); }, -1, true},
        {"target lost", [](Scene& s) { destroyImmediate(s.go); }, 0.5, false},
    };
    for (const Case& c : cases) {
        engine::Engine::resetForTests();
        Scene s;
        auto* host = GameObject::create("host")->addComponent<DueHost>();
        s.go = GameObject::create("moved");
        s.w = dueTween(&s.watched, 0.5f)->onComplete([&s] { s.wEnd = Time::time(); });
        s.moved = localMoveX(s.go->transform(), 4, 2.0f);
        bool checked = false;
        host->invoke("first",
                     [&] {
                         s.fresh = dueTween(&s.made, 0.5f);
                         if (c.change) c.change(s);
                     },
                     0.25f);
        host->invoke("second",
                     [&] {
                         EXPECT_TRUE(s.fresh->hasStarted()) << c.name;
                         EXPECT_EQ(s.moved->isActive(), c.movedAlive) << c.name;
                         EXPECT_EQ(Tweens::nextDueForTests(), Tweens::nextDueUncached()) << c.name;
                         checked = true;
                     },
                     0.25f);
        Engine::step(1.0f);
        EXPECT_TRUE(checked) << c.name;
        EXPECT_NEAR(s.wEnd, c.wEnd, 1e-9) << c.name;
        EXPECT_NEAR(s.made, 1.0f, 1e-6) << c.name;
    }
    // A frame of no time: its first pass is left out (nothing moves), so the next one, after a
    // tween is made at its start, has no findings of this frame to go by.
    engine::Engine::resetForTests();
    Scene s;
    auto* host = GameObject::create("host")->addComponent<DueHost>();
    s.w = dueTween(&s.watched, 0.75f)->onComplete([&s] { s.wEnd = Time::time(); });
    Engine::step(0.5f);
    bool checked = false;
    host->invoke("made",
                 [&] {
                     s.fresh = dueTween(&s.made, 0.5f);
                     host->invoke("look",
                                  [&] {
                                      EXPECT_EQ(Tweens::nextDueForTests(), Tweens::nextDueUncached());
                                      checked = true;
                                  },
                                  0.0f);
                 },
                 0.0f);
    Engine::step(0.0f);
    EXPECT_TRUE(checked);
    Engine::step(0.5f);
    EXPECT_NEAR(s.wEnd, 0.75, 1e-9);

    // A tween whose loops are too short to tell apart on the frame's scale is still due at the
    // moment of the pass that started it: the pass after a tween is made steps it on, and it
    // ends at that moment. (Its times are powers of two: its clock holds every end exactly.)
    engine::Engine::resetForTests();
    Scene q;
    auto* other = GameObject::create("host")->addComponent<DueHost>();
    int loopsDone = 0;
    other->invoke("short",
                  [&] {
                      q.w = dueTween(&q.watched, std::ldexp(1.0f, -60))
                                ->setLoops(3)
                                ->onStepComplete([&] { ++loopsDone; })
                                ->onComplete([&q] { q.wEnd = Time::time(); });
                  },
                  0.25f);
    other->invoke("made", [&] { q.fresh = dueTween(&q.made, 0.5f); }, 0.25f);
    Engine::step(1.0f);
    EXPECT_EQ(loopsDone, 3);
    EXPECT_NEAR(q.wEnd, 0.25, 1e-9);
}

// A frame that closes on a pass leaves what the next frame's earliest due moment and the
// idle time between frames are worked out from. Every change between two frames that a due
// moment depends on is seen by both: at the next frame's first look (taken inside that frame,
// where its own rate applies) and between the frames, each is what a fresh look at every
// tween finds, and each tween still ends exactly where it should.
TEST_F(TweenDueTest, EveryChangeBetweenFramesIsSeenByTheNextFrame) {
    struct Scene {
        float watched = 0, other = 0, late = 0, made = 0;
        TweenPtr w, o, d, x;
        double wEnd = -1, dEnd = -1, madeEnd = -1;
    };
    struct Case {
        std::string name;
        std::function<void(Scene&)> setUp;    // before the first frame
        std::function<void(Scene&)> between;  // after the first frame (0.25 s), before the second
        double wEnd, dEnd, madeEnd;
    };
    const std::vector<Case> cases = {
        {"nothing", nullptr, nullptr, 0.5, 1.25, -1},
        {"a tween made", nullptr,
         [](Scene& s) { dueTween(&s.made, 0.125f)->onComplete([&s] { s.madeEnd = Time::time(); }); }, 0.5, 1.25, 0.375},
        {"an unscaled tween made", [](Scene&) { Time::setTimeScale(0.5f); },
         [](Scene& s) {
             dueTween(&s.made, 0.125f)->setUpdate(true)->onComplete([&s] { s.madeEnd = Time::time(); });
         },
         0.5, 1.25, 0.125 + 0.125 * 0.5},
        {"kill", nullptr, [](Scene& s) { s.w->kill(); }, -1, 1.25, -1},
        {"kill by id", nullptr, [](Scene&) { EXPECT_EQ(Tweens::kill("w"), 1); }, -1, 1.25, -1},
        {"complete", nullptr, [](Scene& s) { s.w->complete(); }, 0.25, 1.25, -1},
        {"pause", nullptr, [](Scene& s) { s.w->pause(); }, -1, 1.25, -1},
        {"play", [](Scene& s) { s.w->pause(); }, [](Scene& s) { s.w->play(); }, 0.75, 1.25, -1},
        {"seek", nullptr, [](Scene& s) { s.w->seek(0.125f); }, 0.625, 1.25, -1},
        {"restart", nullptr, [](Scene& s) { s.w->restart(); }, 0.75, 1.25, -1},
        {"time scale", nullptr, [](Scene& s) { s.w->setTimeScale(2); }, 0.375, 1.25, -1},
        {"time scale zero", nullptr, [](Scene& s) { s.w->setTimeScale(0); }, -1, 1.25, -1},
        // Kept at half speed from the start: the frame's end leaves it to each tween's own look.
        {"another time scale", [](Scene& s) { s.w->setTimeScale(0.5f); }, nullptr, 1.0, 1.25, -1},
        {"back to a time scale of 1", [](Scene& s) { s.w->setTimeScale(0.5f); },
         [](Scene& s) { s.w->setTimeScale(1); }, 0.25 + 0.375, 1.25, -1},
        // Tweens run on game time: their ends stay, the frames that reach them are shorter.
        {"engine time scale", nullptr, [](Scene&) { Time::setTimeScale(2.0f); }, 0.5, 1.25, -1},
        // At half the engine's time scale the first frame is 0.125 s of game time.
        {"unscaled", [](Scene&) { Time::setTimeScale(0.5f); }, [](Scene& s) { s.w->setUpdate(true); },
         0.125 + 0.375 * 0.5, 1.25, -1},
        {"delay", nullptr, [](Scene& s) { s.d->setDelay(0.375f); }, 0.5, 0.625, -1},
        {"loops", nullptr, [](Scene& s) { s.w->setLoops(2); }, 0.5, 1.25, -1},  // started: kept at one
        {"a step by a delta", nullptr, [](Scene&) { Tweens::update(0.125f, 0.125f); }, 0.375, 1.125, -1},
        {"into a sequence", [](Scene& s) { s.w->pause(); },
         [](Scene& s) {
             auto q = Sequence::create();
             q->setDelay(1.0f);
             q->append(s.d);
         },
         -1, 2.5, -1},
        // A sequence not yet started gets a tween that moves its own start.
        {"a sequence's insert",
         [](Scene& s) {
             s.w->pause();
             s.d->kill();
             s.x = Sequence::create()->setDelay(1.0f);
         },
         [](Scene& s) {
             auto q = std::static_pointer_cast<Sequence>(s.x);
             q->insert(0, dueTween(&s.made, 0.25f)->onComplete([&s] { s.madeEnd = Time::time(); }));
             q->setDelay(0.5f);
         },
         -1, -1, 0.75},
    };
    // Inside each frame, right after the tweens answered the engine's first look.
    bool probing = false;
    int probed = 0;
    Engine::TimeSource probe;
    probe.nextDue = [&] {
        if (probing) {
            EXPECT_EQ(Tweens::nextDueForTests(), Tweens::nextDueUncached());
            ++probed;
            probing = false;
        }
        return std::numeric_limits<double>::infinity();
    };
    int probeId = -1;
    for (const Case& c : cases) {
        engine::Engine::resetForTests();
        Time::setTimeScale(1.0f);
        Scene s;
        s.w = dueTween(&s.watched, 0.5f)->setId("w")->onComplete([&s] { s.wEnd = Time::time(); });
        s.o = dueTween(&s.other, 2.0f);
        s.d = dueTween(&s.late, 0.25f)->setDelay(1.0f)->onComplete([&s] { s.dEnd = Time::time(); });
        if (probeId < 0) probeId = Engine::addTimeSource(probe);
        if (c.setUp) c.setUp(s);
        Engine::step(0.25f, 0.25f);
        EXPECT_EQ(Tweens::idleSecondsForTests(), Tweens::idleSecondsUncached()) << c.name;
        if (c.between) c.between(s);
        EXPECT_EQ(Tweens::idleSecondsForTests(), Tweens::idleSecondsUncached()) << c.name;
        // Frames of other lengths, each checked at its start and after it.
        for (float dt : {0.5f, 0.0f, 0.125f, 0.375f, 1.0f, 0.75f}) {
            probing = true;
            probed = 0;
            Engine::step(dt);
            EXPECT_EQ(probed, 1) << c.name;
            EXPECT_EQ(Tweens::idleSecondsForTests(), Tweens::idleSecondsUncached()) << c.name << " after " << dt;
        }
        EXPECT_NEAR(s.wEnd, c.wEnd, 1e-9) << c.name;
        EXPECT_NEAR(s.dEnd, c.dEnd, 1e-9) << c.name;
        EXPECT_NEAR(s.madeEnd, c.madeEnd, 1e-9) << c.name;
    }
    Engine::removeTimeSource(probeId);
    Time::setTimeScale(1.0f);
}
