#pragma once
// Ready-made animations that many screens share: four endless blink loops for widgets, a
// particle effect that flies from one point to another and bursts where it lands, and the
// reward-claim effect, which sends one such flight per kind of reward of a claimed bundle
// to the place of the lobby's top or bottom bar where that kind shows.
//
// A blink loop's id (and target) is its widget: Tweens::kill(widget) stops it, and a new
// loop on the same widget replaces the old one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/gui/UIRect.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace gui {
class UIWidget;
}
class LobbySceneController;
class Reward;

class TweenHelper {
public:
    using Vector3 = engine::Vector3;
    // Told the number of passes completed so far while the widget is fully transparent.
    using LoopCallback = std::function<void(int)>;
    using OnTweenComplete = std::function<void()>;

    // A colour of four 8-bit channels.
    struct Color32 {
        uint8_t r = 0, g = 0, b = 0, a = 255;
        static Color32 of(const gui::Color& c);
        gui::Color toColor() const;
    };

    // The effect that flies, and the one that bursts where it lands.
    static constexpr const char* FlyEffectId = "GFX0220";
    static constexpr const char* BurstEffectId = "GFX0221";
    static constexpr float FlightDuration = 0.8f;
    static constexpr int FlightSortingOrder = 11;

    // Shown for showTime, fades out over duration, transparent for showTime, fades back in.
    static tween::SequencePtr FadeInOut(gui::UIWidget* widget, float showTime, float duration,
                                        LoopCallback callback = nullptr);
    // As FadeInOut, transparent for hideTime.
    static tween::SequencePtr FadeInOutV2(gui::UIWidget* widget, float showTime, float hideTime, float duration,
                                          LoopCallback callback = nullptr);
    // Tints to toColor and back to the widget's own colour (held at 8 bits per channel,
    // opaque).
    static tween::SequencePtr FadeInOutWithColor(gui::UIWidget* widget, Color32 toColor, float showTime, float duration);
    // Group 1 fades out (to 0.01) while group 2 fades in, and back; one loop per widget.
    static void FadeInOutWithSprites(const std::vector<gui::UIWidget*>& widgetGroup1,
                                     const std::vector<gui::UIWidget*>& widgetGroup2, float showTime, float duration);

    // The flight's move tween (0.8 s, world positions). Without the flying effect the
    // tween still runs for the flight's time so that what waits for it keeps its timing,
    // and the burst still plays at the target when it can.
    static tween::TweenPtr GFXFlyAndBurst(const Vector3& startPosition, const Vector3& targetPosition);

    // One flight per known key of the bundle (per item of a kind with a target for
    // "item"), all inserted at time 0 of the returned sequence; onTweenComplete runs after
    // the last flight has landed. The lobby's bars are read once, at the call; without a
    // lobby or its bars nothing flies and the sequence is empty.
    static tween::SequencePtr claimRewardEffect(LobbySceneController* lobbySceneController,
                                                const std::shared_ptr<Reward>& reward, const Vector3& coinIconPt,
                                                const Vector3& expIconPt, const Vector3& giftIconPt,
                                                OnTweenComplete onTweenComplete = nullptr);

private:
    static tween::SequencePtr blink(gui::UIWidget* widget, float showTime, float hiddenTime, float duration,
                                    LoopCallback callback);
};
