/*
 * Settles which way a play counts as running, starts the target's clip and keeps the outcome,
 * which isRunning later checks against the animation itself.
 */
#include "platform/gui/UIPlayAnimation.h"

namespace gui {

void UIPlayAnimation::play() {
    engine::Animation* anim = target.get();
    if (!anim) return;
    Direction way = playDirection;
    // The first play resolves to Forward because played_ is still false; the second then gives
    // Reverse.
    if (way == Direction::Toggle)
        way = played_ && lastDirection_ == Direction::Forward ? Direction::Reverse : Direction::Forward;
    played_ = true;
    lastDirection_ = way;
    running_ = clipName.empty() ? anim->play() : anim->play(clipName);
}

void UIPlayAnimation::reset() {
    if (engine::Animation* anim = target.get()) anim->stop();  // stopping rewinds to the first frame
    running_ = false;
    played_ = false;
    lastDirection_ = Direction::Forward;
}

bool UIPlayAnimation::isRunning() const {
    engine::Animation* anim = target.get();
    return running_ && anim && anim->isPlaying();
}

}  // namespace gui
