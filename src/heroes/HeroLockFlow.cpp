/*
 * Compares the toggle's lock with the stored one given on each call; once a back sets closing_,
 * taps are refused until show or refused clears it.
 */
#include "heroes/HeroLockFlow.h"

void HeroLockFlow::show(bool stored) {
    shown_ = stored;
    closing_ = false;
}

bool HeroLockFlow::toggle(bool value, bool stored) {
    if (closing_ || value == shown_) return false;
    shown_ = value;
    return shown_ != stored;
}

HeroLockFlow::Back HeroLockFlow::back(bool stored) {
    closing_ = true;
    return shown_ == stored ? Back::Close : Back::SendLock;
}

void HeroLockFlow::refused(bool stored) {
    shown_ = stored;
    closing_ = false;
}
