/*
 * Turns widgets, world points and reward bundles into tweens. The loop builders kill what runs
 * under the widget's id, set a known starting alpha, chain intervals with tweens from alphaTo or
 * colorTo, and finish in loopOn, which gives the sequence that same id for the next kill to find.
 * A flight spawns its effect under the UI root during the call and plays the burst from its
 * completion callback. claimRewardEffect picks a start and a target for the reward keys it knows
 * and lays the flights side by side in one sequence.
 */
#include "ui/TweenHelper.h"

#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "net/Reward.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/LobbySceneController.h"

using engine::Vector3;

namespace {

// The tween reads and writes through a Ref that is tested at each use, because it runs long after
// the call. With the Ref empty the getter answers 0 and the setter does nothing.
tween::TweenPtr alphaTo(gui::UIWidget* widget, float to, float duration, tween::Ease ease) {
    engine::Ref<gui::UIWidget> w(widget);
    auto t = tween::to<float>([w] { return w ? w->alpha() : 0.0f; },
                              [w](const float& a) {
                                  if (w) w->setAlpha(a);
                              },
                              to, duration);
    t->setEase(ease);
    t->setTarget(widget);
    return t;
}

// Moves all four channels, alpha included, so an end colour with an alpha below 1 would also fade
// the widget.
tween::TweenPtr colorTo(gui::UIWidget* widget, const gui::Color& to, float duration) {
    engine::Ref<gui::UIWidget> w(widget);
    auto t = tween::to<gui::Color>([w] { return w ? w->color() : gui::Color(0, 0, 0, 0); },
                                   [w](const gui::Color& c) {
                                       if (w) w->setColor(c);
                                   },
                                   to, duration);
    t->setEase(tween::Ease::Linear);
    t->setTarget(widget);
    return t;
}

// The loop's common ending: endless, restarting, found and stopped by its widget.
tween::SequencePtr loopOn(const tween::SequencePtr& s, gui::UIWidget* widget) {
    s->setLoops(-1, tween::LoopType::Restart);
    // This has to be the pointer the builders pass to Tweens::kill; under another id a repeated
    // call would leave two loops writing to one widget.
    s->setId(widget);
    s->setTarget(widget);
    return s;
}

engine::GameObject* uiRootObject() {
    gui::UIRoot* root = gui::UIRoot::first();
    return root ? root->gameObject() : nullptr;
}

// Null when the effect cannot be played, so callers test the result before they place it. The
// flying effect and the burst both get their sorting order here.
FXLManager* playOnRoot(const char* fxId) {
    FXLManager* fx = FXLManager::playGFX(fxId, uiRootObject(), -1);
    if (fx) fx->setSortingOrder(TweenHelper::FlightSortingOrder, false);
    return fx;
}

// An empty reference counts as the world origin, so a flight to it is still made and lands at (0,
// 0, 0).
Vector3 worldOf(const engine::Ref<engine::GameObject>& go) { return go ? go->transform()->position() : Vector3(0, 0, 0); }

}  // namespace

TweenHelper::Color32 TweenHelper::Color32::of(const gui::Color& c) {
    // Clamps before it rounds, because a value above 1 would wrap in the byte: 1.2 would give 306,
    // stored as 50. Within range, 0.3001 gives 76.53 and is held as 77.
    auto byte = [](float v) {
        float clamped = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<uint8_t>(std::lround(clamped * 255.0f));
    };
    return Color32{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

gui::Color TweenHelper::Color32::toColor() const { return gui::Color(r, g, b, a) / 255.0f; }

tween::SequencePtr TweenHelper::blink(gui::UIWidget* widget, float showTime, float hiddenTime, float duration,
                                      LoopCallback callback) {
    // The null result reaches the callers of FadeInOut and FadeInOutV2, so they must test it
    // before they use the sequence.
    if (!widget) {
        DebugHelper::LogError("TweenHelper: no widget to blink");
        return nullptr;
    }
    // The old loop goes before the alpha is set, so that it cannot write over the new start.
    tween::Tweens::kill(tween::TweenId(widget), false);
    widget->setAlpha(1);
    auto s = tween::Sequence::create();
    s->appendInterval(showTime);
    s->append(alphaTo(widget, 0, duration, tween::Ease::Linear));
    if (callback) {
        // The sequence owns this callback, so a shared pointer to itself in here would keep it
        // alive for good. The weak one is locked only for the call.
        std::weak_ptr<tween::Sequence> self = s;
        s->appendCallback([self, callback] {
            auto seq = self.lock();
            callback(seq ? seq->completedLoops() : 0);
        });
    }
    // The callback sits between the fade-out and this pause, which is why it finds the widget at
    // alpha 0. A pass lasts showTime + hiddenTime + 2 * duration: 0.5, 0.1 and 0.2 make 1 s.
    s->appendInterval(hiddenTime);
    s->append(alphaTo(widget, 1, duration, tween::Ease::Linear));
    return loopOn(s, widget);
}

tween::SequencePtr TweenHelper::FadeInOut(gui::UIWidget* widget, float showTime, float duration, LoopCallback callback) {
    return blink(widget, showTime, showTime, duration, std::move(callback));
}

tween::SequencePtr TweenHelper::FadeInOutV2(gui::UIWidget* widget, float showTime, float hideTime, float duration,
                                            LoopCallback callback) {
    return blink(widget, showTime, hideTime, duration, std::move(callback));
}

tween::SequencePtr TweenHelper::FadeInOutWithColor(gui::UIWidget* widget, Color32 toColor, float showTime,
                                                   float duration) {
    if (!widget) {
        DebugHelper::LogError("TweenHelper: no widget to tint");
        return nullptr;
    }
    tween::Tweens::kill(tween::TweenId(widget), false);
    widget->setAlpha(1);
    // Read after the alpha is set to 1, so the home colour is opaque whatever the widget had
    // before. The trip through Color32 rounds each channel to a multiple of 1/255.
    gui::Color home = Color32::of(widget->color()).toColor();
    auto s = tween::Sequence::create();
    s->appendInterval(showTime);
    s->append(colorTo(widget, toColor.toColor(), duration));
    s->appendInterval(showTime);
    s->append(colorTo(widget, home, duration));
    return loopOn(s, widget);
}

// Each sequence lasts 2 * (showTime + duration) in both groups, which keeps the groups in step
// although no sequence knows of another. Null entries are skipped without a log line.
void TweenHelper::FadeInOutWithSprites(const std::vector<gui::UIWidget*>& widgetGroup1,
                                       const std::vector<gui::UIWidget*>& widgetGroup2, float showTime, float duration) {
    for (gui::UIWidget* w : widgetGroup1) {
        if (!w) continue;
        w->setAlpha(1);
        tween::Tweens::kill(tween::TweenId(w), false);
        auto s = tween::Sequence::create();
        s->appendInterval(showTime);
        s->append(alphaTo(w, 0.01f, duration, tween::Ease::InCubic));
        s->appendInterval(showTime);
        s->append(alphaTo(w, 1, duration, tween::Ease::OutCubic));
        loopOn(s, w);
    }
    for (gui::UIWidget* w : widgetGroup2) {
        if (!w) continue;
        w->setAlpha(0);
        tween::Tweens::kill(tween::TweenId(w), false);
        auto s = tween::Sequence::create();
        s->appendInterval(showTime);
        // Out-cubic here against in-cubic in group 1 keeps both groups well visible in mid-fade:
        // halfway, group 1 is still at about 0.876 while group 2 has already reached 0.875.
        s->append(alphaTo(w, 1, duration, tween::Ease::OutCubic));
        s->appendInterval(showTime);
        s->append(alphaTo(w, 0, duration, tween::Ease::InCubic));
        loopOn(s, w);
    }
}

tween::TweenPtr TweenHelper::GFXFlyAndBurst(const Vector3& startPosition, const Vector3& targetPosition) {
    // Holds the target by value, since it runs when the flight ends and the caller's vector may be
    // gone by then.
    auto burst = [targetPosition] {
        if (FXLManager* b = playOnRoot(BurstEffectId)) b->transform()->setPosition(targetPosition);
    };
    FXLManager* fx = playOnRoot(FlyEffectId);
    if (!fx) {
        DebugHelper::LogWarning(std::string("GFXFlyAndBurst: effect ") + FlyEffectId + " not available; only the burst plays");
        // Nothing moves in this branch; the tween only counts a float from 0 to 1 to fill the
        // flight's time. The two lambdas share the float and keep it alive.
        auto clock = std::make_shared<float>(0.0f);
        return tween::to<float>([clock] { return *clock; }, [clock](const float& v) { *clock = v; }, 1.0f,
                                FlightDuration)
            ->onComplete(burst);
    }
    fx->transform()->setPosition(startPosition);
    engine::Ref<FXLManager> flying(fx);
    return tween::move(fx->transform(), targetPosition, FlightDuration, false)->onComplete([flying, burst] {
        // The effect may have gone back to its pool by itself when its particles ended.
        if (FXLManager* f = flying.get(); f && f->gameObject()->activeSelf()) f->despanwnFXImmediately();
        // Outside the test above, so the burst plays even when the flying effect is already gone.
        burst();
    });
}

tween::SequencePtr TweenHelper::claimRewardEffect(LobbySceneController* lobbySceneController,
                                                  const std::shared_ptr<Reward>& reward, const Vector3& coinIconPt,
                                                  const Vector3& expIconPt, const Vector3& giftIconPt,
                                                  OnTweenComplete onTweenComplete) {
    auto s = tween::Sequence::create();
    TopBarController* top = lobbySceneController ? lobbySceneController->GetTopBarController() : nullptr;
    BotBarController* bot = lobbySceneController ? lobbySceneController->GetBotBarController() : nullptr;
    // Both bars are required, even for a bundle whose rewards all fly to one of them.
    if (!top || !bot) {
        DebugHelper::LogError("claimRewardEffect: the lobby's top and bottom bars are needed");
    } else if (reward && reward->rewardDict && reward->rewardDict->is_object()) {
        const Vector3 coinPt = worldOf(top->coinPt), creditPt = worldOf(top->creditPt), staPt = worldOf(top->staPt),
                      expPt = worldOf(top->expPt), powerPt = worldOf(top->powerPt);
        const Vector3 battleBtn = worldOf(bot->battleBtn), heroBtn = worldOf(bot->heroBtn),
                      summonBtn = worldOf(bot->summonBtn), friendBtn = worldOf(bot->friendBtn);
        // Inserting at 0 makes the flights run together, where append would queue them at 0.8 s
        // each. The effects themselves are spawned at once, in the order of the keys.
        auto fly = [&s](const Vector3& from, const Vector3& to) { s->insert(0, GFXFlyAndBurst(from, to)); };
        for (auto it = reward->rewardDict->begin(); it != reward->rewardDict->end(); ++it) {
            const std::string& key = it.key();
            if (key == Reward::kCoin)
                fly(coinIconPt, coinPt);
            else if (key == Reward::kExp)
                fly(expIconPt, expPt);
            else if (key == Reward::kCredit)
                fly(giftIconPt, creditPt);
            else if (key == Reward::kEnergy)
                fly(giftIconPt, staPt);
            else if (key == Reward::kPower)
                fly(giftIconPt, powerPt);
            else if (key == Reward::kHero || key == Reward::kMergeHero || key == Reward::kHeroLimit)
                fly(giftIconPt, heroBtn);
            else if (key == Reward::kFriendLimit)
                fly(giftIconPt, friendBtn);
            else if (key == Reward::kItem) {
                std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
                // A bundle with unreadable items costs only the item flights; the remaining keys
                // still get theirs.
                try {
                    reward->TryGetItem(items);
                } catch (const std::exception& e) {
                    DebugHelper::LogError(std::string("claimRewardEffect: the bundle's items cannot be read: ") + e.what());
                }
                if (!items) continue;
                // One flight per entry, whatever its amount: two chips of one id and one of
                // another make two flights, not three.
                for (const auto& entry : *items) {
                    if (!entry.first) continue;
                    switch (entry.first->itemType) {
                        case Item::ItemType::Chip: fly(giftIconPt, summonBtn); break;
                        case Item::ItemType::Stone: fly(giftIconPt, heroBtn); break;
                        case Item::ItemType::ThemeKey: fly(giftIconPt, battleBtn); break;
                        default: break;  // chests and eggs have no place on the bars
                    }
                }
            }
        }
    }
    // Appended behind whatever was inserted, so it runs at 0.8 s with flights and right at the
    // start without them. It is added on the error path too, so a caller that waits for it is not
    // left hanging.
    if (onTweenComplete) s->appendCallback(std::move(onTweenComplete));
    return s;
}
