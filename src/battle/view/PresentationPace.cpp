/*
 * Skips waits and completes finite tweens while the instant flag is set; null or endless tweens
 * pass through untouched.
 */
#include "battle/view/PresentationPace.h"

engine::Routine PresentationPace::wait(float seconds) {
    if (instant_) co_return;
    co_await engine::WaitForSeconds(seconds);
}

tween::TweenPtr PresentationPace::play(tween::TweenPtr t) {
    if (t && instant_ && t->loops() >= 0) t->complete();
    return t;
}
