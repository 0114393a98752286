// The tween shortcuts: blink loops on their time lines, the fly-and-burst effect, and the
// reward-claim flights (where each kind of reward flies, and when the effect completes).
#include "ui/TweenHelper.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "EngineFixture.h"
#include "battle/cutscene/FXLManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/TemplateGManager.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Tweens.h"
#include "shell/LobbySceneController.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Each axis may be off by a hundredth, which leaves room for the rounding of positions in the
// hundreds.
bool near(const Vector3& a, const Vector3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-2f)); }

// An effect template with a renderer and a long-lived particle system (so it does not go
// back to its pool by itself during a flight).
void registerEffect(const std::string& templateName, float duration = 5, bool loop = true) {
    // The template only describes how to build the effect; the lambda holds its two settings by
    // value because it runs later, when an instance is made.
    engine::Templates::registerTemplate(templateName, [duration, loop](GameObject* root) {
        auto* ps = root->addComponent<engine::ParticleSystem>();
        ps->duration = duration;
        ps->loop = loop;
        // Differs from the flight's order of 11, so a test that reads 11 knows the flight has set
        // it.
        root->addComponent<engine::ParticleSystemRenderer>()->setSortingOrder(2);
        root->addComponent<FXLManager>();
    });
    // The effect is registered under one name in both places. The tests then find
    // Template_GFX_0220 under the effect id GFX0220.
    TemplateGManager::GetInstance()->addTemplate(templateName, engine::PoolTemplate::registered(templateName));
}

// Gives each test a UI root, one widget and a clock of its own. The clock only counts the frames
// stepped through runTo, so a test that resets it to 0 measures its next times from that moment.
class TweenHelperTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // Effects are parented to the first UI root, and effects() searches that root's children,
        // so it has to exist before a flight starts.
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        widget = GameObject::create("badge")->addComponent<gui::UIWidget>();
    }
    // Advances the game clock to `seconds` after the start of the test, in 10 ms frames.
    void runTo(float seconds) {
        // The half frame of slack absorbs the error of adding 0.01 many times; without it a run
        // could take one frame too many. A time already reached steps nothing.
        while (clock_ + 0.005f < seconds) {
            step(1, 0.01f);
            clock_ += 0.01f;
        }
    }
    // The live effects of an id, in the order they were spawned.
    std::vector<FXLManager*> effects(const std::string& fxId) {
        // Inactive children are left out, since an effect that went back to its pool can still
        // hang under the root.
        std::vector<FXLManager*> out;
        for (auto* t : gui::UIRoot::first()->transform()->children())
            if (auto* fx = t->gameObject()->getComponent<FXLManager>(); fx && fx->fxId() == fxId && t->gameObject()->activeSelf())
                out.push_back(fx);
        return out;
    }
    gui::UIWidget* widget = nullptr;
    float clock_ = 0;
};

// Samples the alpha inside each phase of a pass and into the second one, then checks when the
// callback came and what it was told.
TEST_F(TweenHelperTest, BlinkLoopsFollowTheirTimeLines) {
    struct Point {
        float t, alpha;
    };
    struct Case {
        const char* name;
        float hideTime;  // < 0: FadeInOut (hidden for showTime)
        std::vector<Point> points;
    };
    // showTime 0.5, duration 0.2: FadeInOut passes last 1.4 s, FadeInOutV2 with 0.1 hidden 1 s.
    const Case cases[] = {
        {"FadeInOut", -1, {{0.25f, 1}, {0.6f, 0.5f}, {0.8f, 0}, {1.15f, 0}, {1.3f, 0.5f}, {1.45f, 1}, {2.0f, 0.5f}}},
        {"FadeInOutV2", 0.1f, {{0.25f, 1}, {0.6f, 0.5f}, {0.72f, 0}, {0.78f, 0}, {0.85f, 0.25f}, {0.98f, 0.9f}, {1.4f, 1}, {1.6f, 0.5f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same widget, so the first one's endless loop is stopped and the clock
        // starts again from 0.
        tween::Tweens::killAll();
        clock_ = 0;
        // Neither 0 nor 1, so the opaque check after the call can only pass if the loop set the
        // alpha itself.
        widget->setAlpha(0.3f);
        std::vector<int> calls;
        auto cb = [&calls](int loops) { calls.push_back(loops); };
        auto seq = c.hideTime < 0 ? TweenHelper::FadeInOut(widget, 0.5f, 0.2f, cb)
                                  : TweenHelper::FadeInOutV2(widget, 0.5f, c.hideTime, 0.2f, cb);
        ASSERT_TRUE(seq);
        EXPECT_FLOAT_EQ(widget->alpha(), 1);  // starts opaque
        // With 0.1 s hidden, the widget fades out from 0.5 to 0.7 s, stays away until 0.8 and is
        // back at 1.0. At 0.85 it is a quarter of the way in, hence 0.25, and 1.6 repeats the 0.5
        // of 0.6 s.
        for (const auto& p : c.points) {
            runTo(p.t);
            EXPECT_NEAR(widget->alpha(), p.alpha, 0.03f) << "at " << p.t;
        }
        // The callback runs while the widget is transparent, told the passes completed so far.
        float pass = c.hideTime < 0 ? 1.4f : 1.0f;
        // The callback comes 0.7 s into each pass, so 0.75 s into the third pass is just after the
        // third call: 3.55 s for the 1.4 s pass, 2.75 s for the 1 s pass.
        runTo(2 * pass + 0.75f);
        EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
        EXPECT_TRUE(tween::Tweens::isTweening(widget));
    }
}

TEST_F(TweenHelperTest, ANewLoopOnTheSameWidgetReplacesTheOld) {
    int oldCalls = 0;
    TweenHelper::FadeInOut(widget, 0.5f, 0.2f, [&](int) { ++oldCalls; });
    // Stops in the middle of the old fade-out, with the alpha near 0.5 and the old callback still
    // 0.1 s away.
    runTo(0.6f);
    TweenHelper::FadeInOutV2(widget, 1.0f, 0.1f, 0.2f, nullptr);
    // One tween under the widget's id means the first loop was removed, not joined by the second.
    EXPECT_EQ(tween::Tweens::find(widget).size(), 1u);
    EXPECT_FLOAT_EQ(widget->alpha(), 1);
    runTo(1.2f);
    // The old callback was due at 0.7 s, so a loop that had survived would have counted by now.
    EXPECT_EQ(oldCalls, 0);
    EXPECT_FLOAT_EQ(widget->alpha(), 1);  // the new loop is still in its 1 s shown time
    tween::Tweens::kill(widget);
    EXPECT_FALSE(tween::Tweens::isTweening(widget));
    // Without a widget there is no sequence at all, not an empty one.
    EXPECT_EQ(TweenHelper::FadeInOut(nullptr, 0.5f, 0.2f), nullptr);
}

TEST_F(TweenHelperTest, ColourLoopTintsAndReturnsToTheHomeColourAt8Bits) {
    // Red is chosen to fall between two 8-bit steps, so the rounding shows, and the alpha of 0.4
    // shows that the loop makes the widget opaque.
    widget->setColor(gui::Color(0.3001f, 0.6f, 0.9f, 0.4f));
    TweenHelper::FadeInOutWithColor(widget, TweenHelper::Color32{255, 0, 0, 255}, 0.5f, 0.2f);
    EXPECT_FLOAT_EQ(widget->alpha(), 1);
    // Shown for 0.5 s and tinted over 0.2 s, so the tint has just been reached here.
    runTo(0.7f);
    EXPECT_NEAR(widget->color().r, 1, 1e-3f);
    EXPECT_NEAR(widget->color().g, 0, 1e-3f);
    // The end of a pass: back home, as held at 8 bits per channel.
    EXPECT_EQ(tween::Tweens::complete(widget), 1);
    // 0.3001 * 255 is 76.53 and rounds to 77, which is 0.30196 as a float. That is far enough from
    // 0.3001 for the checks below to tell the two apart.
    const gui::Color home(77 / 255.0f, 153 / 255.0f, 230 / 255.0f, 1);
    EXPECT_NEAR(widget->color().r, home.r, 1e-5f);
    EXPECT_NE(widget->color().r, 0.3001f);
    EXPECT_NEAR(widget->color().g, home.g, 1e-5f);
    EXPECT_NEAR(widget->color().b, home.b, 1e-5f);
    EXPECT_FLOAT_EQ(widget->color().a, 1);
}

TEST_F(TweenHelperTest, SpriteGroupsCrossFadeEachWidgetOnItsOwn) {
    auto* a = GameObject::create("count")->addComponent<gui::UIWidget>();
    auto* b = GameObject::create("countBg")->addComponent<gui::UIWidget>();
    auto* icon = GameObject::create("icon")->addComponent<gui::UIWidget>();
    // Away from 0, so that the check after the call proves that the second group is hidden at
    // once.
    icon->setAlpha(0.7f);
    TweenHelper::FadeInOutWithSprites({a, b}, {icon}, 1.8f, 0.2f);
    EXPECT_FLOAT_EQ(a->alpha(), 1);
    EXPECT_FLOAT_EQ(icon->alpha(), 0);
    for (auto* w : {a, b, icon}) EXPECT_TRUE(tween::Tweens::isTweening(w));
    struct Point {
        float t, group1, group2;
    };
    // In-cubic out of group 1 and out-cubic into group 2 at the middle of the fade.
    const Point points[] = {{1.0f, 1, 0}, {1.9f, 1 - 0.99f * 0.125f, 0.875f}, {2.5f, 0.01f, 1}, {4.1f, 1, 0}, {5.5f, 1, 0}};
    // A pass lasts 4 s: the first fade runs from 1.8 to 2.0 s and the fade back from 3.8 to 4.0.
    // So 1.9 is mid-fade, 2.5 lies in the swapped phase, and 4.1 and 5.5 are in the second pass
    // with the groups as they began.
    for (const auto& p : points) {
        runTo(p.t);
        EXPECT_NEAR(a->alpha(), p.group1, 0.02f) << p.t;
        EXPECT_NEAR(b->alpha(), p.group1, 0.02f) << p.t;
        EXPECT_NEAR(icon->alpha(), p.group2, 0.02f) << p.t;
    }
}

// Follows one flight at its start, halfway and just after its 0.8 s, using effects whose particles
// outlast it.
TEST_F(TweenHelperTest, AFlightMovesTheEffectAndBurstsWhereItLands) {
    registerEffect("Template_GFX_0220");
    registerEffect("Template_GFX_0221");
    auto move = TweenHelper::GFXFlyAndBurst(Vector3(0, 0, 0), Vector3(100, 50, 0));
    ASSERT_TRUE(move);
    auto flying = effects("GFX0220");
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->getComponent<engine::ParticleSystemRenderer>()->sortingOrder(), 11);
    // Half of the flight's time, so the effect should be at half the distance, and no burst may
    // have been spawned yet.
    runTo(0.4f);
    EXPECT_TRUE(near(flying[0]->transform()->position(), Vector3(50, 25, 0)));
    EXPECT_TRUE(effects("GFX0221").empty());
    runTo(0.85f);
    EXPECT_TRUE(move->isDone());
    EXPECT_TRUE(effects("GFX0220").empty());  // back in its pool
    auto bursts = effects("GFX0221");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_TRUE(near(bursts[0]->transform()->position(), Vector3(100, 50, 0)));
    EXPECT_EQ(bursts[0]->getComponent<engine::ParticleSystemRenderer>()->sortingOrder(), 11);
}

TEST_F(TweenHelperTest, WithoutTheFlyingEffectTheFlightStillTakesItsTimeAndBursts) {
    // Only the burst is registered, so playing the flying effect yields nothing and the flight has
    // to fall back to its timer.
    registerEffect("Template_GFX_0221");
    auto move = TweenHelper::GFXFlyAndBurst(Vector3(0, 0, 0), Vector3(10, 0, 0));
    ASSERT_TRUE(move);
    EXPECT_TRUE(logs.contains("GFX0220", engine::LogLevel::Warning));
    // Still short of 0.8 s: what waits for the flight must not be released early because there is
    // nothing to see.
    runTo(0.7f);
    EXPECT_FALSE(move->isDone());
    EXPECT_TRUE(effects("GFX0221").empty());
    runTo(0.85f);
    EXPECT_TRUE(move->isDone());
    EXPECT_EQ(effects("GFX0221").size(), 1u);
}

TEST_F(TweenHelperTest, AFlyingEffectThatEndedByItselfStillLandsOnce) {
    registerEffect("Template_GFX_0220", 0.1f, false);  // its particles end before the flight does
    registerEffect("Template_GFX_0221");
    auto move = TweenHelper::GFXFlyAndBurst(Vector3(0, 0, 0), Vector3(10, 0, 0));
    // Well past the 0.1 s of particles but before the landing, so the effect has left while the
    // move tween still runs.
    runTo(0.5f);
    EXPECT_TRUE(effects("GFX0220").empty());  // back in its pool on its own
    runTo(0.85f);
    EXPECT_TRUE(move->isDone());
    EXPECT_EQ(effects("GFX0221").size(), 1u);
    // No instance remains out of the pool, and with no error logged the landing did not try to
    // hand the effect back a second time.
    EXPECT_EQ(PoolHelper::pool(PoolHelper::PoolType::FX)->spawnedCount("Template_GFX_0220"), 0);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
}

// Adds what a claim reads: both effects, a list of items with their types, and a lobby whose bars
// have all their target points. Tests take parts away from this complete setup to see what happens
// without them.
class ClaimRewardEffectTest : public TweenHelperTest {
protected:
    void SetUp() override {
        TweenHelperTest::SetUp();
        registerEffect("Template_GFX_0220");
        registerEffect("Template_GFX_0221");
        auto settings = std::make_shared<LocalSettingData>();
        settings->itemList = std::make_shared<std::vector<std::shared_ptr<Item>>>();
        // Ids 1 and 6 share type 1, so a bundle can hold two different items bound for the same
        // button; types 2 to 5 appear once each.
        for (auto [id, type] : {std::pair{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 1}}) {
            auto item = std::make_shared<Item>();
            item->item_id = id;
            item->type = type;
            item->asset_key = "item" + std::to_string(id);
            item->init(true);
            settings->itemList->push_back(item);
        }
        // The bundles below name items by id alone, so their types have to come from this list.
        InfoController::GetInstance()->setInstanceInfo(settings);

        lobby = GameObject::create("Lobby")->addComponent<LobbySceneController>();
        auto point = [](engine::Transform* parent, const char* name, Vector3 at) {
            GameObject* go = GameObject::create(name, parent);
            go->transform()->setPosition(at);
            return engine::Ref<GameObject>(go);
        };
        auto* top = GameObject::create("TopBar")->addComponent<TopBarController>();
        // The bar is moved off the origin before its points are placed, so a point's local and
        // world positions differ. A claim that used local ones would send the coins to y 0 instead
        // of 500.
        top->transform()->setPosition(Vector3(0, 500, 0));
        top->coinPt = point(top->transform(), "coin", coin);
        top->creditPt = point(top->transform(), "credit", credit);
        top->staPt = point(top->transform(), "sta", sta);
        top->expPt = point(top->transform(), "exp", exp);
        top->powerPt = point(top->transform(), "power", power);
        auto* bot = GameObject::create("BotBar")->addComponent<BotBarController>();
        bot->battleBtn = point(bot->transform(), "battle", battle);
        bot->heroBtn = point(bot->transform(), "hero", hero);
        bot->summonBtn = point(bot->transform(), "summon", summon);
        bot->friendBtn = point(bot->transform(), "friend", friends);
        lobby->topBarController = engine::Ref<TopBarController>(top);
        lobby->botBarController = engine::Ref<BotBarController>(bot);
    }
    std::shared_ptr<Reward> bundle(const std::string& json) {
        return std::make_shared<Reward>(std::make_shared<Value>(Value::parse(json)));
    }
    // The three starts differ from one another, as do the nine targets below, so a position alone
    // tells which icon a flight left and which place it reached.
    const Vector3 coinStart{-10, 0, 0}, expStart{-20, 0, 0}, giftStart{-30, 0, 0};
    const Vector3 coin{100, 500, 0}, credit{200, 500, 0}, sta{300, 500, 0}, exp{400, 500, 0}, power{500, 500, 0};
    const Vector3 battle{100, -500, 0}, hero{200, -500, 0}, summon{300, -500, 0}, friends{400, -500, 0};
    LobbySceneController* lobby = nullptr;
};

// Runs each bundle through a whole claim: the start, the halfway point, the landing and some time
// after it.
TEST_F(ClaimRewardEffectTest, EachKindFliesToItsPlaceOnTheBarsAndAllLandTogether) {
    struct Flight {
        Vector3 from, to;
    };
    struct Case {
        const char* name;
        const char* bundle;
        std::vector<Flight> flights;
    };
    // Flights are listed in the order they are expected to spawn, which follows the order of the
    // bundle's keys. The key alone decides: an empty merge_hero list still sends a flight, and the
    // amounts do not add any.
    const Case cases[] = {
        {"coin, experience and two chips", R"({"coin":100,"exp":5,"item":{"1":2,"6":1}})",
         {{coinStart, coin}, {expStart, exp}, {giftStart, summon}, {giftStart, summon}}},
        {"hero and hero limit share the hero button", R"({"hero":[{"hero_id":7}],"hero_limit":5})",
         {{giftStart, hero}, {giftStart, hero}}},
        {"the other amounts, in the bundle's order", R"({"power":1,"credit":2,"friend_limit":3,"energy":4,"merge_hero":[]})",
         {{giftStart, power}, {giftStart, credit}, {giftStart, friends}, {giftStart, sta}, {giftStart, hero}}},
        {"items by kind; chests and eggs do not fly", R"({"item":{"3":1,"2":1,"4":1,"5":1}})",
         {{giftStart, hero}, {giftStart, battle}}},
        {"skill experience alone", R"({"hero_active_skill_exp":{"7":10}})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tween::Tweens::killAll();
        // The bursts loop and would stay in the scene, so those of the previous case are returned
        // first; otherwise they would be counted among this one's.
        for (auto* fx : effects("GFX0221")) fx->despanwnFXImmediately();
        clock_ = 0;
        int completed = 0;
        auto seq = TweenHelper::claimRewardEffect(lobby, bundle(c.bundle), coinStart, expStart, giftStart,
                                                  [&] { ++completed; });
        ASSERT_TRUE(seq);
        auto flying = effects("GFX0220");
        // Checked before a single frame is stepped, because the effects are spawned inside the
        // call.
        ASSERT_EQ(flying.size(), c.flights.size());
        for (size_t i = 0; i < flying.size(); ++i)
            EXPECT_TRUE(near(flying[i]->transform()->position(), c.flights[i].from)) << "flight " << i;
        runTo(0.4f);
        for (size_t i = 0; i < flying.size(); ++i)
            EXPECT_TRUE(near(flying[i]->transform()->position(), (c.flights[i].from + c.flights[i].to) * 0.5f))
                << "flight " << i;
        // A bundle without flights gives a sequence that holds only the callback, so it has
        // already run by 0.4 s.
        if (c.flights.empty()) {
            EXPECT_EQ(completed, 1);  // nothing to wait for
            continue;
        }
        // All flights are halfway here, so the callback must still be waiting.
        EXPECT_EQ(completed, 0);
        runTo(0.85f);
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(effects("GFX0220").empty());
        auto bursts = effects("GFX0221");
        ASSERT_EQ(bursts.size(), c.flights.size());
        for (size_t i = 0; i < bursts.size(); ++i)
            EXPECT_TRUE(near(bursts[i]->transform()->position(), c.flights[i].to)) << "burst " << i;
        // Runs on well past the landing to show that the sequence plays once and does not call
        // back again.
        runTo(2.0f);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(ClaimRewardEffectTest, TargetsAreReadOnceAtTheCall) {
    auto seq = TweenHelper::claimRewardEffect(lobby, bundle(R"({"coin":1})"), coinStart, expStart, giftStart);
    // Moves the target while the flight is under way; the burst is still expected at the old
    // place.
    lobby->GetTopBarController()->coinPt->transform()->setPosition(Vector3(0, 0, 0));
    runTo(0.85f);
    auto bursts = effects("GFX0221");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_TRUE(near(bursts[0]->transform()->position(), coin));
}

TEST_F(ClaimRewardEffectTest, WithoutTheLobbysBarsNothingFliesButTheCallerHearsTheEnd) {
    // One bar less is enough, even though the coin would fly to the top bar, which is still there.
    lobby->botBarController.reset();
    int completed = 0;
    auto seq = TweenHelper::claimRewardEffect(lobby, bundle(R"({"coin":1})"), coinStart, expStart, giftStart,
                                              [&] { ++completed; });
    EXPECT_TRUE(logs.contains("claimRewardEffect", engine::LogLevel::Error));
    EXPECT_TRUE(effects("GFX0220").empty());
    // Much shorter than a flight, so the callback cannot have waited for one.
    runTo(0.05f);
    EXPECT_EQ(completed, 1);
    // With no lobby, no reward and no callback the result is still a sequence, so callers may
    // chain on it without a null test.
    seq = TweenHelper::claimRewardEffect(nullptr, nullptr, coinStart, expStart, giftStart, nullptr);
    EXPECT_TRUE(seq);
}

}  // namespace
