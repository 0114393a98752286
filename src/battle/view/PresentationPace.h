#pragma once
// The battle presentation's pace: normal, or instant. At the instant pace every display
// wait and every finite tween of the battle views takes no time: waits end at once and
// tweens jump to their end values with their callbacks, in the order the views start
// them, so a battle calls the same operations and callbacks in the same order as at
// the normal pace, only sooner. Endless tweens (bobbing arrows, blinking icons) gate
// nothing and keep running. Rule time (the turn timer) never follows this switch.
#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"

class PresentationPace {
public:
    static bool instant() { return instant_; }
    static void setInstant(bool instant) { instant_ = instant; }

    // The length a display wait or tween gets: 0 at the instant pace.
    static float seconds(float s) { return instant_ ? 0.0f : s; }

    // A display wait of game time; ends at once (without a frame) at the instant pace.
    static engine::Routine wait(float seconds);

    // Hands a fully set-up tween over to the pace: at the instant pace a finite tween
    // completes now (callbacks included). Returns the tween.
    static tween::TweenPtr play(tween::TweenPtr t);
    template <typename T>
    static std::shared_ptr<T> play(std::shared_ptr<T> t) {
        play(std::static_pointer_cast<tween::Tween>(t));
        return t;
    }

    // Sets the pace for a scope and restores the previous one.
    class Scope {
    public:
        explicit Scope(bool instant) : previous_(instant_) { instant_ = instant; }
        ~Scope() { instant_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool previous_;
    };

private:
    static inline bool instant_ = false;
};
