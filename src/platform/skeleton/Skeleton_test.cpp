/*
 * Runs skeletal models through a simulated frame clock and checks playback, bone transforms and
 * loading against times and positions worked out by hand. Models come from JSON text, or in one
 * test from a bundle record. A SkeletonAnimation component built on them is driven by step(frames,
 * seconds per frame), and its callbacks are recorded for comparison. The data object is shared
 * between components, while each component has its own Skeleton for the pose and its own
 * AnimationState for the tracks. Pose writes reach the world transforms only at an update, so the
 * transform tests read them both before and after one. Further down, parameterised and long-run
 * tests check that loop ends are neither lost, doubled nor endless.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/skeleton/BoneFollower.h"
#include "platform/skeleton/SkeletonAnimation.h"

using namespace engine;
using namespace skeleton;

namespace {

// The numbers here are what the expected values below are worked out from. The keys of "attack"
// are out of order on purpose of the sorting rule: 0.3, 0.1, 0.3, 0.4 must load as 0.1, 0.3, 0.3,
// 0.4 with both 0.3 keys kept. The last key has no name and must still load. The "hit" keys give
// no integer, so the 3 the tests see comes from the event's definition.
const char* kModel = R"({
  "name": "hero_1", "width": 120, "height": 200, "scale": 0.01,
  "bones": [{"name": "root"},
            {"name": "hip", "parent": "root", "x": 10, "y": 20},
            {"name": "Ground", "parent": "hip", "x": 0, "y": -5, "rotation": 90},
            {"name": "Gfxhelper", "parent": "Ground", "x": 2, "y": 0}],
  "slots": [{"name": "body", "bone": "hip", "color": [1, 0.5, 0.5, 1], "attachment": "body"}],
  "events": [{"name": "hit", "int": 3}],
  "animations": [
    {"name": "idle00", "duration": 1.0},
    {"name": "attack", "duration": 0.5, "events": [{"time": 0.3, "name": "hit"}, {"time": 0.1, "name": "hit"},
                                                     {"time": 0.3, "name": "hit"}, {"time": 0.4}]},
    {"name": "walk00", "duration": 0.25}]
})";

// Gives each test one playing model made from kModel, already started and with no entry on a
// track. Tests that need a second model build it on the same data pointer, which also shows that
// models sharing data do not disturb one another.
class SkeletonTest : public qbtest::EngineTest {
protected:
    // The base set-up has to come first, as the objects are created in the engine it prepares. A
    // failed ASSERT here makes GoogleTest skip the test body, so tests may use data without
    // checking it again.
    void SetUp() override {
        EngineTest::SetUp();
        data = SkeletonData::fromText(kModel);
        ASSERT_NE(data, nullptr);
        go = GameObject::create("model");
        model = go->addComponent<SkeletonAnimation>(data);
        // The frame has zero length, so the component starts while no time passes; the times in
        // the tests then count from their own first step.
        step(1, 0);  // start
    }
    std::shared_ptr<SkeletonData> data;
    // Plain pointers that the fixture does not free. A test that calls destroy(go) must not use go
    // or model after the next frame.
    GameObject* go = nullptr;
    SkeletonAnimation* model = nullptr;
    // Callbacks append a line each, so one comparison checks which ones came, how often and in
    // what order.
    std::vector<std::string> trace;
};

// After four frames the time is 0.4 of 0.5, so nothing may have come. Five frames of 0.1f add up
// to about 0.5, where rounding can decide whether the end is reached, so the trace is read again
// only after the sixth.
TEST_F(SkeletonTest, NonLoopingAnimationCompletesOnceAfterItsDuration) {
    auto e = model->state().setAnimation(0, "attack", false);
    ASSERT_NE(e, nullptr);
    e->complete += [&](AnimationState&, int track, int loops) {
        trace.push_back("complete " + std::to_string(track) + " " + std::to_string(loops));
    };
    step(4, 0.1f);
    EXPECT_TRUE(trace.empty());
    step(1, 0.1f);
    step(1, 0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"complete 0 1"}));
    // Two more seconds must not complete it again, and the animation time stays held at the
    // duration, 0.5, instead of running on.
    step(20, 0.1f);
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_TRUE(e->isComplete());
    EXPECT_FLOAT_EQ(e->animationTime(), 0.5f);
}

// Pass ends lie at multiples of 0.25, so 0.8 s holds those at 0.25, 0.5 and 0.75. The long frame
// runs from 0.8 to 1.8 and holds 1.0, 1.25, 1.5 and 1.75: the handler is called for each one with
// its own count, not once for the frame.
TEST_F(SkeletonTest, LoopingAnimationCompletesEveryPassWithItsLoopCount) {
    auto e = model->state().setAnimation(0, "walk00", true);
    std::vector<int> counts;
    e->complete += [&](AnimationState&, int, int loops) { counts.push_back(loops); };
    step(8, 0.1f);  // 0.8 s of 0.25 s passes
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    step(1, 1.0f);  // one long frame passes four more
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// Both callbacks come inside the second setAnimation call, before any frame is stepped. By the
// time "end" is raised the track already holds the new entry, which is why the handler can ask
// getCurrent and get idle00.
TEST_F(SkeletonTest, ReplacedEntryIsInterruptedAndEndedButNeverCompletes) {
    auto first = model->state().setAnimation(0, "attack", false);
    first->complete += [&](AnimationState&, int, int) { trace.push_back("first complete"); };
    first->interrupt += [&](AnimationState&, int) { trace.push_back("first interrupt"); };
    first->end += [&](AnimationState& s, int track) {
        trace.push_back("first end, current " + s.getCurrent(track)->animationName());
    };
    step(3, 0.1f);
    auto second = model->state().setAnimation(0, "idle00", true);
    EXPECT_EQ(trace, (std::vector<std::string>{"first interrupt", "first end, current idle00"}));
    EXPECT_FALSE(first->isActive());
    // The first entry stood at 0.3 of 0.5 when it was replaced. These two seconds carry the clock
    // well past where it would have ended, so a late completion would show up here.
    step(20, 0.1f);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "first complete"), 0);
    EXPECT_EQ(model->state().getCurrent(0), second);
}

// Two ways to unsubscribe: from outside before any call, and from inside the handler while the
// event is being raised. One second holds several passes of 0.25 s, so a handler that was still
// subscribed would count more than one.
TEST_F(SkeletonTest, RemovedHandlerIsNotCalledAndAHandlerCanRemoveItself) {
    auto e = model->state().setAnimation(0, "walk00", true);
    int removedCalls = 0, selfCalls = 0;
    EventToken removed = e->complete += [&](AnimationState&, int, int) { ++removedCalls; };
    // The token exists only once the handler has been subscribed, yet the handler needs it. The
    // handler therefore captures a shared holder by value, and the holder is filled in by the
    // assignment that subscribes it.
    auto self = std::make_shared<EventToken>();
    *self = e->complete += [&, self](AnimationState& s, int track, int) {
        ++selfCalls;
        s.getCurrent(track)->complete.unsubscribe(*self);  // report the end of a loop only once
    };
    EXPECT_TRUE(e->complete.unsubscribe(removed));
    step(10, 0.1f);
    EXPECT_EQ(removedCalls, 0);
    EXPECT_EQ(selfCalls, 1);
}

// Each key is raised first on the entry, then on the state, before the next key's turn. The
// looping entry carries on past 0.5, so the last two frames, from 0.5 to 0.7, meet the 0.1 key
// again at 0.6.
TEST_F(SkeletonTest, EventsAreRaisedWhenTheirTimesArePassed) {
    auto e = model->state().setAnimation(0, "attack", true);
    e->event += [&](AnimationState&, int, const skeleton::Event& ev) {
        trace.push_back("entry " + ev.name + " " + std::to_string(ev.intValue));
    };
    model->state().event += [&](AnimationState&, int, const skeleton::Event& ev) { trace.push_back("state " + ev.name); };
    step(2, 0.1f);  // 0.1 passed at the second frame's end? events in [0.1, 0.2)
    EXPECT_EQ(trace, (std::vector<std::string>{"entry hit 3", "state hit"}));
    trace.clear();
    step(3, 0.1f);  // up to 0.5: both 0.3 hits (duplicates kept) and the unnamed one at 0.4
    EXPECT_EQ(trace, (std::vector<std::string>{"entry hit 3", "state hit", "entry hit 3", "state hit", "entry  0",
                                               "state "}));
    trace.clear();
    step(2, 0.1f);  // the second pass raises the 0.1 hit again
    EXPECT_EQ(trace, (std::vector<std::string>{"entry hit 3", "state hit"}));
}

// A delay of 0 on a queued entry means it starts where the current one ends, at 0.5, and not at
// once. The order on the changeover is complete, end, then start of the next.
TEST_F(SkeletonTest, QueuedEntryFollowsTheEndOfTheCurrentOne) {
    auto first = model->state().setAnimation(0, "attack", false);
    auto next = model->state().addAnimation(0, "idle00", true, 0);
    first->complete += [&](AnimationState&, int, int) { trace.push_back("attack complete"); };
    first->end += [&](AnimationState&, int) { trace.push_back("attack end"); };
    next->start += [&](AnimationState&, int) { trace.push_back("idle start"); };
    step(4, 0.1f);
    EXPECT_EQ(model->state().getCurrent(0), first);
    step(2, 0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"attack complete", "attack end", "idle start"}));
    EXPECT_EQ(model->state().getCurrent(0), next);
    // The switch falls inside a frame and the rest of that frame is not lost: at 0.6 s the new
    // entry, started at 0.5, has already played 0.1.
    EXPECT_NEAR(next->trackTime(), 0.1f, 1e-4);
}

// The scales multiply: 2 x 0.5 = 1, so the one-second animation needs ten frames of 0.1. With the
// component's scale alone it would be done after five, and with the engine's alone it would not be
// done after ten, so either omission fails a check.
TEST_F(SkeletonTest, ComponentAndEngineTimeScalesBothApply) {
    auto e = model->state().setAnimation(0, "idle00", false);
    model->timeScale = 2;
    Time::setTimeScale(0.5f);
    step(9, 0.1f);
    EXPECT_FALSE(e->isComplete());
    step(1, 0.1f);
    EXPECT_TRUE(e->isComplete());
}

// Clearing raises end but no interrupt, unlike replacing an entry, and leaves getCurrent returning
// null. The second argument of setEmptyAnimation is stored as the entry's mixDuration.
TEST_F(SkeletonTest, ClearTrackEndsWithoutInterruptAndEmptyAnimation) {
    auto e = model->state().setAnimation(1, "idle00", true);
    e->interrupt += [&](AnimationState&, int) { trace.push_back("interrupt"); };
    e->end += [&](AnimationState&, int track) { trace.push_back("end " + std::to_string(track)); };
    model->state().clearTrack(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"end 1"}));
    EXPECT_EQ(model->state().getCurrent(1), nullptr);
    auto empty = model->state().setEmptyAnimation(0, 0.2f);
    EXPECT_TRUE(empty->isEmptyAnimation());
    EXPECT_FLOAT_EQ(empty->mixDuration, 0.2f);
}

// A refused call returns a null entry, so callers that subscribe on the result must check it
// first. An unknown name also logs an error naming the animation and the model; track numbers are
// refused when negative and when far too large.
TEST_F(SkeletonTest, UnknownAnimationAndBadTrackAreRefused) {
    EXPECT_EQ(model->state().setAnimation(0, "dance", true), nullptr);
    EXPECT_TRUE(logs.contains("animation 'dance' not found in 'hero_1'", LogLevel::Error));
    EXPECT_EQ(model->state().setAnimation(-1, "idle00", true), nullptr);
    EXPECT_EQ(model->state().addAnimation(1000000, "idle00", true, 0), nullptr);
    EXPECT_FALSE(data->hasAnimation("dance"));
    EXPECT_TRUE(data->hasAnimation("emo_happy") == false && data->hasAnimation("idle00"));
}

// Takes one skeleton from set-up pose through changes to every kind of state reset() must undo: a
// bone, the skeleton's tint, a slot's colour, the time scale, a playing entry and handlers. The
// reference s is taken before reset() and read after it, so the test relies on the Skeleton object
// staying the same one.
TEST_F(SkeletonTest, BonesSetupPoseTintAndReset) {
    Skeleton& s = model->skeleton();
    ASSERT_NE(s.findBone("Ground"), nullptr);
    EXPECT_EQ(s.findBone("Nope"), nullptr);
    EXPECT_EQ(s.rootBone()->name(), "root");
    EXPECT_FLOAT_EQ(s.findBone("Ground")->data().y, -5);
    // Gfxhelper: hip (10, 20) + Ground (0, -5) + Ground's 90 degree turn of (2, 0) -> (10, 17).
    EXPECT_NEAR(s.findBone("Gfxhelper")->worldX(), 10, 1e-4);
    EXPECT_NEAR(s.findBone("Gfxhelper")->worldY(), 17, 1e-4);
    EXPECT_FLOAT_EQ(s.findSlot("body")->color.g, 0.5f);

    s.findBone("hip")->y = 100;
    s.color = {50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    s.setAlpha(0.3f);
    s.findSlot("body")->color = {0, 0, 0, 0};
    int calls = 0;
    // One handler sits on the entry and one on the state, both feeding the same counter. The state
    // is the one that matters after the reset, as a new entry is set there: ten frames hold
    // several passes of 0.25 s, so a surviving state handler would be counted.
    model->state().setAnimation(0, "walk00", true)->complete += [&](AnimationState&, int, int) { ++calls; };
    model->state().complete += [&](AnimationState&, int, int) { ++calls; };
    model->timeScale = 3;
    model->reset();
    EXPECT_FLOAT_EQ(s.findBone("hip")->y, 20);
    EXPECT_EQ(s.color, Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(s.findSlot("body")->color.g, 0.5f);
    EXPECT_FLOAT_EQ(model->timeScale, 1);
    EXPECT_EQ(model->state().getCurrent(0), nullptr);
    model->state().setAnimation(0, "walk00", true);
    step(10, 0.1f);
    EXPECT_EQ(calls, 0);  // the reset state has no handlers
}

// The bone's place in the skeleton goes through the model object's scale and position: x is 100 +
// 2 x 10 = 120 and y is 0 + 2 x 17 = 34. Moving the hip from 10 to 20 shifts its descendant too,
// giving 100 + 2 x 20 = 140.
TEST_F(SkeletonTest, BoneFollowerKeepsItsObjectOnTheBone) {
    go->transform()->setPosition({100, 0, 5});
    go->transform()->setLocalScale({2, 2, 2});
    auto* marker = GameObject::create("boneAnchor");
    auto* follower = marker->addComponent<BoneFollower>();
    EXPECT_TRUE(follower->setBone(model, "Gfxhelper"));
    step(1);
    EXPECT_NEAR(marker->transform()->position().x, 120, 1e-3);
    EXPECT_NEAR(marker->transform()->position().y, 34, 1e-3);
    model->skeleton().findBone("hip")->x = 20;
    step(1);
    EXPECT_NEAR(marker->transform()->position().x, 140, 1e-3);

    auto* lost = GameObject::create("lost")->addComponent<BoneFollower>();
    EXPECT_FALSE(lost->setBone(model, "Missing"));
    EXPECT_TRUE(logs.contains("bone 'Missing' not found", LogLevel::Error));
    destroy(go);
    step(2);  // a destroyed model leaves the follower where it was
    EXPECT_NEAR(marker->transform()->position().x, 140, 1e-3);
}

// A refused model gives a null pointer and an error that names the cause. A parent must be listed
// before its children, so a bone naming a later or absent parent is refused. For the range cases,
// -2147483649 is one below the smallest 32-bit int, and 1e300 and 1e39 are valid doubles that a
// float cannot hold.
TEST_F(SkeletonTest, MalformedModelsAreRefusedWithAClearError) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"not json", "not JSON"},
        {R"([1, 2])", "the model is not an object"},
        {R"({"bones": [{"name": "a", "parent": "b"}]})", "before it is defined"},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "appears twice"},
        {R"({"animations": [{"name": "x", "duration": -1}]})", "negative duration"},
        {R"({"animations": [{"name": "x", "duration": "long"}]})", "'duration' is not a number"},
        {R"({"slots": [{"name": "s", "bone": "nowhere"}]})", "unknown bone"},
        {R"({"animations": [{"duration": 1}]})", "missing 'name'"},
        // Numbers beyond what the model's fields hold.
        {R"({"events": [{"name": "e", "int": 1e30}]})", "'int' is out of range"},
        {R"({"events": [{"name": "e", "int": -2147483649}]})", "'int' is out of range"},
        {R"({"animations": [{"name": "x", "events": [{"name": "e", "int": 3e9}]}]})", "'int' is out of range"},
        {R"({"width": 1e300})", "'width' is out of range"},
        {R"({"animations": [{"name": "x", "events": [{"time": -1e39}]}]})", "'time' is out of range"},
    };
    for (const auto& c : cases) {
        // Several cases expect the same message, so without clearing, a line logged by an earlier
        // case could satisfy a later one.
        logs.clear();
        EXPECT_EQ(SkeletonData::fromText(c.text), nullptr) << c.text;
        EXPECT_TRUE(logs.contains(c.message, LogLevel::Error)) << c.text << "\n" << logs.dump();
    }
}

// A handler may replace the entry that is being completed. The old entry's end and the new one's
// start then follow the completion, and the old one does not complete a second time. The state's
// handlers are subscribed before the first setAnimation, which is why "start attack" is in the
// trace.
TEST_F(SkeletonTest, CompleteHandlerCanPlayTheNextAnimation) {
    auto state = &model->state();
    state->start += [&](AnimationState& s, int track) { trace.push_back("start " + s.getCurrent(track)->animationName()); };
    state->end += [&](AnimationState&, int) { trace.push_back("end"); };
    auto e = state->setAnimation(0, "attack", false);
    e->complete += [&](AnimationState& s, int track, int) {
        trace.push_back("attack complete");
        s.setAnimation(track, "idle00", true);
    };
    step(6, 0.1f);
    step(1, 0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"start attack", "attack complete", "end", "start idle00"}));
    EXPECT_EQ(state->getCurrent(0)->animationName(), "idle00");
}

// A component added without data still hands out a skeleton and a state. The skeleton has no root
// bone, setting an animation logs an error and returns null, and frames can be stepped over it.
TEST_F(SkeletonTest, ModelWithoutDataIsEmptyNotACrash) {
    auto* bare = GameObject::create("bare")->addComponent<SkeletonAnimation>();
    EXPECT_EQ(bare->skeleton().rootBone(), nullptr);
    EXPECT_EQ(bare->state().setAnimation(0, "idle00", true), nullptr);
    EXPECT_TRUE(logs.contains("no skeleton data", LogLevel::Error));
    step(3);
}

// Unlike the JSON loader, which refuses a bone with an unknown parent, this path keeps the model:
// parent index 7 in a list of three bones turns "bad" into a root with parent -1 and logs an
// error. The unnamed key is kept and raised like a named one.
TEST_F(SkeletonTest, ModelFromABundleRecord) {
    engine::SkeletonDataAsset asset;
    asset.name = "#npc_008-spine";
    asset.width = 80;
    asset.bones = {{"root", -1, 0, 0, 0, 1, 1}, {"Ground", 0, 0, 4, 0, 1, 1}, {"bad", 7, 1, 1, 0, 1, 1}};
    asset.skins = {"default"};
    asset.animations = {{"2.1", 1.5f, {{"event00_zoomout", 0.5f, 0, 0, ""}, {"", 1.0f, 0, 0, ""}}}};
    auto d = SkeletonData::fromAsset(asset);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bones[1].parent, 0);
    EXPECT_EQ(d->bones[2].parent, -1);
    EXPECT_TRUE(logs.contains("bone 'bad' has parent index 7", LogLevel::Error));
    ASSERT_NE(d->findAnimation("2.1"), nullptr);
    EXPECT_EQ(d->findAnimation("2.1")->events.size(), 2u);

    auto* m = GameObject::create("npc")->addComponent<SkeletonAnimation>(d);
    std::vector<std::string> names;
    m->state().setAnimation(0, "2.1", false)->event += [&](AnimationState&, int, const skeleton::Event& e) {
        names.push_back(e.name);
    };
    // Sixteen frames make 1.6 s, past both keys, at 0.5 and 1.0, and past the 1.5 s end. The entry
    // does not loop, so each key is raised once.
    step(16, 0.1f);
    EXPECT_EQ(names, (std::vector<std::string>{"event00_zoomout", ""}));
    EXPECT_NEAR(m->skeleton().findBone("Ground")->worldY(), 4, 1e-5);
}


// Each bone's world point of its origin and of the local point (1, 2).
std::vector<float> worldOf(const Skeleton& s) {
    std::vector<float> out;
    for (const Bone* b : s.bones()) {
        // The origin alone shows only where a bone is; turning or scaling a bone without children
        // would leave every origin in place. The point (1, 2) takes in both axes with different
        // weights, so such a change shows as well.
        glm::vec2 p = b->localToWorld({1, 2});
        out.insert(out.end(), {b->worldX(), b->worldY(), p.x, p.y});
    }
    return out;
}

// The same points worked out from the pose and the placement alone.
std::vector<float> fromPose(const Skeleton& s) {
    // A 2D transform: a point (px, py) goes to (a*px + b*py + x, c*px + d*py + y).
    struct M {
        float a, b, c, d, x, y;
    };
    // Entry i belongs to s.bones()[i], so a bone's parent has to stand before it in that list for
    // its transform to be ready.
    std::vector<M> world;
    std::vector<float> out;
    for (const Bone* bone : s.bones()) {
        // The pose keeps degrees, and the trigonometric functions need radians. The first column
        // below is the bone's x axis, stretched by scaleX, and the second its y axis, stretched by
        // scaleY.
        float r = bone->rotation * 3.14159265358979f / 180.0f;
        M l{std::cos(r) * bone->scaleX, -std::sin(r) * bone->scaleY, std::sin(r) * bone->scaleX,
            std::cos(r) * bone->scaleY, bone->x, bone->y};
        M w;
        // A root takes the skeleton's placement in the place of a parent. The scale acts on whole
        // rows, so it stretches the root's position too, and the skeleton's position is added
        // last: a root at x 2 under scaleX 3 and x 5 lands at 2 x 3 + 5 = 11.
        if (!bone->parent()) {
            w = M{l.a * s.scaleX, l.b * s.scaleX, l.c * s.scaleY, l.d * s.scaleY, l.x * s.scaleX + s.x,
                  l.y * s.scaleY + s.y};
        } else {
            // The search has no end check; it stops because the parent is in the same list.
            size_t i = 0;
            while (s.bones()[i] != bone->parent()) ++i;
            const M& p = world[i];
            // Parent times local: the local axes are turned and scaled by the parent, and the
            // local position is carried through the parent before the parent's own position is
            // added.
            w = M{p.a * l.a + p.b * l.c, p.a * l.b + p.b * l.d, p.c * l.a + p.d * l.c, p.c * l.b + p.d * l.d,
                  p.a * l.x + p.b * l.y + p.x, p.c * l.x + p.d * l.y + p.y};
        }
        world.push_back(w);
        // Same four numbers in the same order as worldOf, with the point (1, 2) written out, so
        // the two lists can be compared value by value.
        out.insert(out.end(), {w.x, w.y, w.a + 2 * w.b + w.x, w.c + 2 * w.d + w.y});
    }
    return out;
}

::testing::AssertionResult near(const std::vector<float>& got, const std::vector<float>& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << got.size() << " values, " << want.size() << " wanted";
    // The comparison is written as "not within tolerance" so that a NaN fails: a comparison with
    // NaN is false, and "greater than tolerance" would let it through.
    for (size_t i = 0; i < got.size(); ++i)
        if (!(std::abs(got[i] - want[i]) <= 1e-3f))
            return ::testing::AssertionFailure() << "value " << i << ": " << got[i] << ", wanted " << want[i];
    return ::testing::AssertionSuccess();
}

// An update after a change to any input of a bone's world transform (its own pose, an
// ancestor's, the skeleton's placement), by any form of write, gives the world the pose
// makes, worked out here from the pose alone; until that update the world read is the one
// made before. An update with nothing changed keeps it, and so does a skeleton of the same
// model that was not changed, whichever of the two is updated first.
TEST_F(SkeletonTest, BoneWorldFollowsEveryChangeOfItsInputs) {
    // The flag moves says whether the change should give a different world. It is false where the
    // pose ends as it began.
    struct Case {
        const char* name;
        std::function<void(Skeleton&)> change;
        bool moves = true;
    };
    // The rows cover each pose field of a bone, each field of the skeleton's placement, and the
    // ways of writing one: plain assignment, the compound operators and copying from another bone.
    // An update that skips unchanged bones must notice all of them, including a change made only
    // to an ancestor.
    const std::vector<Case> cases = {
        {"nothing", [](Skeleton&) {}, false},
        {"own position", [](Skeleton& s) { s.findBone("Gfxhelper")->x = 7; }},
        {"own height", [](Skeleton& s) { s.findBone("Gfxhelper")->y = 9; }},
        {"own rotation", [](Skeleton& s) { s.findBone("Ground")->rotation = 30; }},
        {"own scale", [](Skeleton& s) { s.findBone("Ground")->scaleY = 2; }},
        {"own width scale", [](Skeleton& s) { s.findBone("Ground")->scaleX = 0.5f; }},
        {"parent's position", [](Skeleton& s) { s.findBone("hip")->y = -4; }},
        {"root's scale", [](Skeleton& s) { s.findBone("root")->scaleX = 3; }},
        {"root's position", [](Skeleton& s) { s.findBone("root")->x = 2; }},
        {"skeleton's position", [](Skeleton& s) { s.x = 5; }},
        {"skeleton's height", [](Skeleton& s) { s.y = -6; }},
        {"skeleton's scale", [](Skeleton& s) { s.scaleY = -1; }},
        {"skeleton's width scale", [](Skeleton& s) { s.scaleX = 2; }},
        {"position added to", [](Skeleton& s) { s.findBone("Gfxhelper")->x += 3; }},
        {"height taken from", [](Skeleton& s) { s.findBone("hip")->y -= 2; }},
        {"rotation multiplied", [](Skeleton& s) { s.findBone("Ground")->rotation *= 2; }},
        {"scale divided", [](Skeleton& s) { s.findBone("Ground")->scaleY /= 4; }},
        {"skeleton's position added to", [](Skeleton& s) { s.x += 1; }},
        {"copied from another bone", [](Skeleton& s) { s.findBone("hip")->x = s.findBone("Ground")->y; }},
        {"written and written back",
         [](Skeleton& s) {
             // The hip's set-up x is 10, so after the second write the pose equals the old one and
             // the world must come out the same, although the field was written twice.
             s.findBone("hip")->x = 99;
             s.findBone("hip")->x = 10;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both skeletons read the same data object, so the order is tried both ways to show that
        // neither update uses up or overwrites something the other one needs.
        for (bool otherFirst : {false, true}) {
            SCOPED_TRACE(otherFirst ? "the other skeleton updated first" : "the changed skeleton updated first");
            Skeleton used(data), other(data);
            used.updateWorldTransform();
            used.updateWorldTransform();
            const std::vector<float> before = worldOf(used);
            EXPECT_TRUE(near(before, fromPose(used)));
            // The other skeleton has not been updated here, so a newly made one must already have
            // the world of its set-up pose.
            EXPECT_EQ(worldOf(other), before);
            c.change(used);
            // Writing the pose must not change the world by itself; readers see the previous
            // result until the update.
            EXPECT_EQ(worldOf(used), before) << "read before the update";
            if (otherFirst) other.updateWorldTransform();
            used.updateWorldTransform();
            if (!otherFirst) other.updateWorldTransform();
            EXPECT_TRUE(near(worldOf(used), fromPose(used)));
            EXPECT_EQ(worldOf(other), before);
            if (c.moves) {
                // Guards the case itself: a row whose change had no effect would pass the
                // comparison with the pose and prove nothing.
                EXPECT_NE(worldOf(used), before);
            }
            used.updateWorldTransform();
            EXPECT_TRUE(near(worldOf(used), fromPose(used))) << "a second update";
            // Back to the set-up pose, the first world again.
            used.setBonesToSetupPose();
            // The placement belongs to the skeleton and not to its bones, so it is put back by
            // hand here. The comparison that follows has no tolerance.
            used.x = 0;
            used.y = 0;
            used.scaleX = 1;
            used.scaleY = 1;
            used.updateWorldTransform();
            EXPECT_EQ(worldOf(used), before);
        }
    }
}

// A playing model's bones are made at the end of each frame's deadline phase, after its
// updateLocal handlers, from whatever pose it has then, with or without an animation; a
// model that is not playing keeps its world until it plays again.
TEST_F(SkeletonTest, ModelBonesAreMadeAtEachFrameEndItPlays) {
    struct Case {
        const char* name;
        // Changes the pose (now or from a handler) and may stop the model for the frames run next.
        std::function<void(SkeletonAnimation&)> change;
        bool stopped = false;  // the model does not play after the change until it is let go
        // Rows that pass {} put an empty function here in place of this default, and calling one
        // would throw. It is called only when stopped is true, so a row that sets stopped must
        // supply a real one.
        std::function<void(SkeletonAnimation&)> letGo = [](SkeletonAnimation&) {};
        bool animated = false;
    };
    const std::vector<Case> cases = {
        {"between frames", [](SkeletonAnimation& m) { m.skeleton().findBone("hip")->x = 30; }},
        {"between frames, while an animation plays",
         [](SkeletonAnimation& m) { m.skeleton().findBone("Ground")->rotation = 45; }, false, {}, true},
        {"the placement, between frames", [](SkeletonAnimation& m) { m.skeleton().scaleX = -1; }},
        {"by a handler of the frame's end",
         [](SkeletonAnimation& m) {
             // The handler stays subscribed and raises the hip by 1 in each frame, so the check of
             // the next frame also sees a new pose. If the bones were made before the handlers
             // ran, their world would lag one step behind the pose.
             m.updateLocal += [](SkeletonAnimation& self) { self.skeleton().findBone("hip")->y += 1; };
         }},
        {"by a handler, while an animation plays",
         [](SkeletonAnimation& m) {
             m.updateLocal += [](SkeletonAnimation& self) { self.skeleton().y -= 1; };
         },
         false, {}, true},
        {"while disabled",
         [](SkeletonAnimation& m) {
             m.setEnabled(false);
             m.skeleton().findBone("Gfxhelper")->y = 4;
         },
         true, [](SkeletonAnimation& m) { m.setEnabled(true); }},
        {"while its object is inactive",
         [](SkeletonAnimation& m) {
             m.gameObject()->setActive(false);
             m.skeleton().findBone("root")->x = -8;
         },
         true, [](SkeletonAnimation& m) { m.gameObject()->setActive(true); }},
        {"while its parent is inactive",
         [](SkeletonAnimation& m) {
             auto* holder = GameObject::create("holder");
             m.transform()->setParent(holder->transform());
             holder->setActive(false);
             m.skeleton().findBone("hip")->scaleY = 3;
         },
         true, [](SkeletonAnimation& m) { m.transform()->parent()->gameObject()->setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mgo = GameObject::create("posed");
        auto* m = mgo->addComponent<SkeletonAnimation>(data);
        // A second model on the same data that nobody touches. It must keep the set-up world,
        // which is also what before holds, since playing walk00 does not move a bone.
        auto* still = GameObject::create("still")->addComponent<SkeletonAnimation>(data);
        step(1, 0.1f);
        if (c.animated) m->state().setAnimation(0, "walk00", true);
        step(2, 0.1f);
        const std::vector<float> before = worldOf(m->skeleton());
        c.change(*m);
        if (c.stopped) {
            // The pose was written while the model was stopped. Three frames must not carry that
            // into the world, and neither must letting it play again: the change first shows after
            // the next step.
            step(3, 0.1f);
            EXPECT_EQ(worldOf(m->skeleton()), before) << "not playing";
            c.letGo(*m);
            EXPECT_EQ(worldOf(m->skeleton()), before) << "not yet stepped";
        }
        step(1, 0.1f);
        EXPECT_TRUE(near(worldOf(m->skeleton()), fromPose(m->skeleton())));
        EXPECT_NE(worldOf(m->skeleton()), before);
        EXPECT_EQ(worldOf(still->skeleton()), before) << "the other model";
        step(1, 0.1f);
        EXPECT_TRUE(near(worldOf(m->skeleton()), fromPose(m->skeleton()))) << "the next frame";
        destroy(mgo);
        destroy(still->gameObject());
        // Destroyed objects go away with the next frame, so a zero-length one clears them before
        // the next row without moving the clock.
        step(1, 0);
    }
}

// A model without an entry on any track has nothing to step; an entry put on by any means
// plays from the next frame on, and its end is a deadline of its own: the completion comes at
// its exact moment inside a frame, with the track time at the animation's end.
TEST_F(SkeletonTest, AnEntryPutOnAnIdleModelPlaysFromTheNextFrame) {
    struct Case {
        const char* name;
        // Puts the entry whose completion is watched; the model has been idle for frames.
        std::function<TrackEntryPtr(SkeletonAnimation&)> put;
        // Worked out per row. With a delay of 0.2 the end is at 0.2 + 0.5 = 0.7. At double speed
        // 0.5 s of animation takes 0.25 s, and at half speed 0.25 s takes 0.5 s. Two disabled
        // frames push the end back by 2 x 0.15. An empty animation without length ends at 0.
        double endsAfter;  // game seconds from the put to the first completion
        float trackTimeThen;
        int pausedFrames = 0;  // frames the model is disabled for after the put
    };
    const std::vector<Case> cases = {
        {"set", [](SkeletonAnimation& m) { return m.state().setAnimation(0, "attack", false); }, 0.5, 0.5f},
        {"set on a later track", [](SkeletonAnimation& m) { return m.state().setAnimation(3, "attack", false); }, 0.5,
         0.5f},
        {"queued on an empty track",
         [](SkeletonAnimation& m) { return m.state().addAnimation(0, "attack", false, 0); }, 0.5, 0.5f},
        {"queued with a delay", [](SkeletonAnimation& m) { return m.state().addAnimation(0, "attack", false, 0.2f); },
         0.7, 0.5f},
        {"nothing set", [](SkeletonAnimation& m) { return m.state().setEmptyAnimation(0, 0); }, 0, 0},
        {"nothing queued", [](SkeletonAnimation& m) { return m.state().addEmptyAnimation(1, 0, 0); }, 0, 0},
        {"set after its track was cleared",
         [](SkeletonAnimation& m) {
             m.state().setAnimation(0, "walk00", true);
             m.state().clearTrack(0);
             m.state().clearTrack(0);
             return m.state().setAnimation(0, "attack", false);
         },
         0.5, 0.5f},
        {"queued after every track was cleared",
         [](SkeletonAnimation& m) {
             m.state().setAnimation(0, "walk00", true);
             m.state().setAnimation(2, "walk00", true);
             m.state().clearTracks();
             return m.state().addAnimation(2, "attack", false, 0);
         },
         0.5, 0.5f},
        {"set after a reset",
         [](SkeletonAnimation& m) {
             m.state().setAnimation(1, "walk00", true);
             m.reset();
             return m.state().setAnimation(1, "attack", false);
         },
         0.5, 0.5f},
        {"set by the end handler of the entry its track lost",
         [](SkeletonAnimation& m) {
             // The entry is made inside the end handler, which clearTrack calls before it returns;
             // only then does the holder have something to give back. The holder is on the heap
             // and captured by value, as the handler outlives this function.
             auto shared = std::make_shared<TrackEntryPtr>();
             m.state().setAnimation(0, "walk00", true)->end += [shared](AnimationState& s, int track) {
                 *shared = s.setAnimation(track, "attack", false);
             };
             m.state().clearTrack(0);
             return *shared;
         },
         0.5, 0.5f},
        {"set with the model twice as fast",
         [](SkeletonAnimation& m) {
             m.timeScale = 2;
             return m.state().setAnimation(0, "attack", false);
         },
         0.25, 0.5f},
        {"set with its state at half speed",
         [](SkeletonAnimation& m) {
             m.state().timeScale = 0.5f;
             return m.state().setAnimation(0, "walk00", false);
         },
         0.5, 0.25f},
        {"set, then disabled for two frames",
         [](SkeletonAnimation& m) {
             auto e = m.state().setAnimation(0, "attack", false);
             m.setEnabled(false);
             return e;
         },
         0.5 + 2 * 0.15f, 0.5f, 2},
        {"set before the model's first frame", [](SkeletonAnimation& m) { return m.state().setAnimation(0, "attack", false); },
         0.5, 0.5f},
    };
    // Frames of 0.15 s: the ends fall inside frames, not on their edges.
    const float dt = 0.15f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mgo = GameObject::create("idle");
        auto* m = mgo->addComponent<SkeletonAnimation>(data);
        // The row is recognised by its text, so a changed name in the table must be changed here
        // too, or the row would silently run like "set". This row skips the idle frames, so its
        // entry is set before the component has been stepped at all.
        const bool early = std::string(c.name) == "set before the model's first frame";
        if (!early) step(3, dt);
        const double putAt = Time::time();
        TrackEntryPtr e = c.put(*m);
        ASSERT_NE(e, nullptr);
        int completions = 0;
        double completedAt = -1;
        float trackTimeThen = -1;
        e->complete += [&](AnimationState&, int, int) {
            // Only the first completion is recorded, while later ones are still counted. The clock
            // is read inside the handler because it must show the exact moment there: 0.5 s after
            // the put, not the frame's edge at 0.6.
            if (completions++ > 0) return;
            completedAt = Time::time();
            trackTimeThen = e->trackTime();
        };
        // The number of the frame that holds the end. For 0.5 s it is floor(3.33) + 1 = 4: three
        // frames reach 0.45 with nothing completed, and the fourth reaches 0.6. For an end at 0 it
        // is 1, so no frame comes before the check.
        const int frames = static_cast<int>(std::floor(c.endsAfter / dt)) + 1;
        step(c.pausedFrames, dt);
        // Called for each row, but it changes something only for the one that was disabled. The
        // paused frames are part of the total, so they are taken off the steps that follow.
        m->setEnabled(true);
        step(frames - 1 - c.pausedFrames, dt);
        EXPECT_EQ(completions, 0) << "a frame early";
        step(1, dt);
        EXPECT_EQ(completions, 1);
        EXPECT_NEAR(completedAt - putAt, c.endsAfter, 1e-4);
        EXPECT_NEAR(trackTimeThen, c.trackTimeThen, 1e-4);
        destroy(mgo);
        step(1, 0);
    }
}

// A model plays in a frame exactly when it is active and enabled at the frame's deadlines:
// its entry's time moves and its bones are made from a pose written before the frame.
TEST_F(SkeletonTest, AModelPlaysInAFrameExactlyWhenActiveAndEnabled) {
    struct Case {
        const char* name;
        std::function<void(SkeletonAnimation&)> make;
        bool plays;
    };
    // What counts is the state when the frame comes, not the way there: switching off and on
    // between frames, or passing through an inactive parent, must not leave the model stopped.
    const std::vector<Case> cases = {
        {"as made", [](SkeletonAnimation&) {}, true},
        {"disabled", [](SkeletonAnimation& m) { m.setEnabled(false); }, false},
        {"disabled and enabled again",
         [](SkeletonAnimation& m) {
             m.setEnabled(false);
             m.setEnabled(true);
         },
         true},
        {"its object inactive", [](SkeletonAnimation& m) { m.gameObject()->setActive(false); }, false},
        {"under an inactive parent",
         [](SkeletonAnimation& m) {
             auto* holder = GameObject::create("holder");
             holder->setActive(false);
             m.transform()->setParent(holder->transform());
         },
         false},
        {"moved from an inactive parent to an active one",
         [](SkeletonAnimation& m) {
             auto* off = GameObject::create("off");
             off->setActive(false);
             m.transform()->setParent(off->transform());
             m.transform()->setParent(GameObject::create("on")->transform());
         },
         true},
        {"destroyed", [](SkeletonAnimation& m) { destroy(m.gameObject()); }, false},
        {"its component destroyed", [](SkeletonAnimation& m) { destroy(&m); }, false},
    };
    // Run with and without an entry, because an idle model has no time to advance yet must still
    // make its bones from the pose.
    for (bool withEntry : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withEntry ? ", with an entry" : ", idle"));
            auto* m = GameObject::create("model")->addComponent<SkeletonAnimation>(data);
            step(1, 0.1f);
            TrackEntryPtr e = withEntry ? m->state().setAnimation(0, "walk00", true) : nullptr;
            step(1, 0.1f);
            const float time = e ? e->trackTime() : 0;
            Skeleton& skeleton = m->skeleton();
            const std::vector<float> before = worldOf(skeleton);
            c.make(*m);
            EXPECT_EQ(m->isActiveAndEnabled(), c.plays);
            const bool destroyed = !m->isAlive();  // freed by the next frame: not read after it
            // Written after the change in question and before the frame, so it reaches the world
            // only if the model plays. The skeleton of a model just destroyed can still be written
            // here, as it lasts until the next frame.
            skeleton.findBone("hip")->x = 40;
            step(1, 0.1f);
            // The entry handle stays readable even when the model is gone, and its time must then
            // stand still. The track time is about 0.1 before this frame and 0.2 after it, still
            // within the first pass.
            if (e) {
                EXPECT_NEAR(e->trackTime(), c.plays ? time + 0.1f : time, 1e-6);
            }
            if (!destroyed) {
                if (c.plays)
                    EXPECT_TRUE(near(worldOf(skeleton), fromPose(skeleton)));
                else
                    EXPECT_EQ(worldOf(skeleton), before);
                destroy(m->gameObject());
            }
            step(1, 0);
        }
    }
}

// An entry set on an idle model in the middle of a frame (by another model's handler) counts
// its time from the moment that model last stepped in the frame: the handler's moment when it
// stepped there already (it comes first) or was playing, the frame's start when it comes next
// or was not playing until the handler let it.
TEST_F(SkeletonTest, AnEntrySetMidFrameCountsFromTheModelsLastStep) {
    // The setter's first pass ends 0.05 s into the third frame. A model that already stepped to
    // that moment gives the new entry the remaining 0.05; one whose last step was the frame's
    // start gives it the whole 0.1.
    struct Case {
        const char* name;
        bool comesFirst;  // the idle model joined the clock before the one whose handler sets it
        bool disabled;    // and it was disabled until the handler
        float timeAtFrameEnd;
    };
    const Case cases[] = {
        {"comes first", true, false, 0.05f},
        {"comes next", false, false, 0.1f},
        {"comes first, let play by the handler", true, true, 0.1f},
        {"comes next, let play by the handler", false, true, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> made;
        auto add = [&](const char* name) {
            made.push_back(GameObject::create(name));
            auto* m = made.back()->addComponent<SkeletonAnimation>(data);
            // Stepping after each addition makes the models join the clock one at a time, so the
            // order of the add calls decides which comes first.
            step(1, 0);
            return m;
        };
        SkeletonAnimation* idle = nullptr;
        SkeletonAnimation* setter = nullptr;
        if (c.comesFirst) idle = add("idle");
        setter = add("setter");
        if (!c.comesFirst) idle = add("idle");
        if (c.disabled) idle->setEnabled(false);
        TrackEntryPtr set;
        int frame = 0;
        int setAtFrame = -1;
        // walk00 (0.25 s) passes its end half way through the third frame of 0.1 s.
        setter->state().setAnimation(0, "walk00", true)->complete += [&](AnimationState&, int, int loops) {
            // The setter keeps looping during the later frames; without this check its second pass
            // would set a fresh entry and spoil the times checked at the end.
            if (loops != 1) return;
            setAtFrame = frame;
            idle->setEnabled(true);
            set = idle->state().setAnimation(0, "idle00", false);
        };
        for (frame = 1; frame <= 3; ++frame) step(1, 0.1f);
        EXPECT_EQ(setAtFrame, 3);
        ASSERT_NE(set, nullptr);
        EXPECT_NEAR(set->trackTime(), c.timeAtFrameEnd, 1e-6);
        // Half a second more brings the entry to 0.6 at most, short of the one-second end of
        // idle00, so its track time is simply the sum.
        step(5, 0.1f);
        EXPECT_NEAR(set->trackTime(), c.timeAtFrameEnd + 0.5f, 1e-5);
        for (GameObject* g : made) destroy(g);
        step(1, 0);
    }
}
}  // namespace

// Looping models of awkward lengths, stepped at frame lengths that do not divide them:
// every step must return and every pass complete exactly once, in order.
struct LoopCase {
    float duration;
    float dt;
};

// A fixture of its own, as these tests build a model for each pair of duration and frame length
// and have no use for kModel.
class SkeletonLoopTest : public qbtest::EngineTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(SkeletonLoopTest, EveryPassCompletesOnceAndEachStepReturns) {
    const LoopCase c = GetParam();
    // The duration goes through text with six decimals, so the loaded value need not equal
    // c.duration bit for bit. The pass length used below is therefore read back from the entry.
    std::string text = R"({"name": "walker", "animations": [{"name": "walk00", "duration": )" +
                       std::to_string(c.duration) + "}]}";
    auto data = SkeletonData::fromText(text);
    ASSERT_NE(data, nullptr);
    auto* go = GameObject::create("walker");
    auto* model = go->addComponent<SkeletonAnimation>(data);
    step(1, 0);
    auto e = model->state().setAnimation(0, "walk00", true);
    ASSERT_NE(e, nullptr);
    float dur = e->animationDuration();
    std::vector<int> counts;
    const int kRunaway = 100000;
    e->complete += [&](AnimationState& s, int track, int loops) {
        counts.push_back(loops);
        // A runaway loop is stopped here so the test fails instead of hanging.
        if (static_cast<int>(counts.size()) > kRunaway) s.clearTrack(track);
    };
    double start = Time::time();
    // Enough frames for about three seconds. The longest loop lasts 2.9 s, so at least one pass
    // ends in each case.
    int frames = static_cast<int>(std::ceil(3.0 / c.dt));
    for (int i = 0; i < frames; ++i) {
        step(1, c.dt);
        ASSERT_LE(counts.size(), static_cast<size_t>(kRunaway)) << "runaway at frame " << i;
    }
    // Taken from the clock and not from frames times dt, so the expected count rests on the time
    // that really went by.
    double played = Time::time() - start;
    double passes = played / dur;
    double whole = std::floor(passes + 1e-6);
    ASSERT_FALSE(counts.empty());
    for (size_t i = 0; i < counts.size(); ++i) ASSERT_EQ(counts[i], static_cast<int>(i) + 1) << "completion " << i;
    // Away from a pass end the count must be exact: 3 s of 0.7 s loops is 4.29 passes, so 4. With
    // 0.5 s loops it is 6.0, where rounding decides whether the last end was reached, so one more
    // or one less is accepted.
    if (passes - std::floor(passes) > 1e-3 && std::ceil(passes) - passes > 1e-3)
        EXPECT_EQ(static_cast<double>(counts.size()), whole) << "played " << played << " s";
    else  // ends within rounding of a pass end: either count is right
        EXPECT_NEAR(static_cast<double>(counts.size()), std::round(passes), 1.0) << "played " << played << " s";
    EXPECT_EQ(e->completedLoops(), static_cast<int>(counts.size()));
    EXPECT_FALSE(logs.contains("deadlines in one frame")) << logs.dump();
}

std::vector<LoopCase> loopCases() {
    std::vector<LoopCase> cases;
    // Eight durations by seven frame lengths give 56 cases, from many frames per pass to ten
    // passes in one frame (0.1 s loops at 1 s frames).
    for (float d : {0.8f, 0.1f, 0.3f, 0.7f, 1.1f, 2.9f, 0.5f, 0.25f})
        for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.05f, 0.1f, 0.2f, 0.8f, 1.0f}) cases.push_back({d, dt});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Durations, SkeletonLoopTest, ::testing::ValuesIn(loopCases()),
                         [](const ::testing::TestParamInfo<LoopCase>& info) {
                             // Counts tenths of a millisecond, whatever its name says, so that the
                             // short lengths stay apart: 1/60 s gives 167 and 0.25 s gives 2500.
                             // GoogleTest needs unique names without dots, for example
                             // d8000_dt167.
                             auto ms = [](float s) { return std::to_string(static_cast<int>(std::lround(s * 10000))); };
                             return "d" + ms(info.param.duration) + "_dt" + ms(info.param.dt);
                         });

// 800 s of 0.8 s passes should complete 1000 times; one either way is left for rounding at the
// very end. A lost or doubled pass in between breaks the order check, and the handler then clears
// the track to stop the run.
TEST_F(SkeletonTest, LoopEndsStayExactOverALongRun) {
    // Far into a long loop the pass ends must still be reached exactly.
    std::string text = R"({"name": "walker", "animations": [{"name": "walk00", "duration": 0.8}]})";
    auto walker = GameObject::create("walker")->addComponent<SkeletonAnimation>(SkeletonData::fromText(text));
    step(1, 0);
    auto e = walker->state().setAnimation(0, "walk00", true);
    int last = 0;
    bool inOrder = true;
    e->complete += [&](AnimationState& s, int track, int loops) {
        inOrder = inOrder && loops == last + 1;
        last = loops;
        if (!inOrder) s.clearTrack(track);
    };
    Engine::advanceUntilIdle(800.0);  // jumps from pass end to pass end
    EXPECT_TRUE(inOrder);
    EXPECT_GE(last, 999);
    EXPECT_LE(last, 1001);
    EXPECT_FALSE(logs.contains("deadlines in one frame")) << logs.dump();
}

// At 60 frames a second a 0.0001 s loop has about 167 passes in a step and a 0.0000001 s loop
// about 167,000. The first stays below the cap of a thousand, and the second exceeds it and has
// the rest skipped with one log line. A loop of zero length must also complete and return, but
// without that line.
TEST_F(SkeletonTest, ZeroAndTinyLoopsDoNotStallTheFrame) {
    for (const char* d : {"0", "0.0000001", "0.0001"}) {
        SCOPED_TRACE(d);
        logs.clear();
        // The duration is pasted in as written; std::to_string keeps six decimals and would turn
        // 0.0000001 into zero.
        std::string text = std::string(R"({"name": "blink", "animations": [{"name": "walk00", "duration": )") + d + "}]}";
        auto data = SkeletonData::fromText(text);
        ASSERT_NE(data, nullptr);
        auto* go = GameObject::create("blink");
        auto* blink = go->addComponent<SkeletonAnimation>(data);
        step(1, 0);
        auto e = blink->state().setAnimation(0, "walk00", true);
        int calls = 0;
        e->complete += [&](AnimationState&, int, int) { ++calls; };
        step(30, 1.0f / 60.0f);
        EXPECT_GT(calls, 0);
        EXPECT_LE(calls, 30 * 1000);  // capped per step
        // Only the loop too short for a thousand passes a step is reported, and only once.
        EXPECT_EQ(logs.count("passes in one step are skipped"), std::string(d) == "0.0000001" ? 1 : 0);
        EXPECT_FALSE(logs.contains("deadlines in one frame")) << logs.dump();
        // Skipping passes must not make the loop count run backwards from one step to the next.
        int previous = e->completedLoops();
        step(1, 1.0f / 60.0f);
        EXPECT_GE(e->completedLoops(), previous);
        destroy(go);
        step(1, 0);
    }
}
