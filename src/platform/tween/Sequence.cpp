#include "platform/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/tween/TweenBlocks.h"
#include "platform/tween/TweenPass.h"
#include "platform/tween/Tweens.h"

namespace tween {

Sequence::Sequence() : Tween(0) { ease_ = Ease::Linear; }

SequencePtr Sequence::create() {
    auto s = detail::makeTween<Sequence>();
    Tweens::add(s);
    return s;
}

bool Sequence::refuse(const char* what) {
    if (!hasStarted() && !killed_) {
        touched();  // its length may change
        return false;
    }
    engine::Log::error(std::string("Sequence: ") + what + " refused: the sequence has already started");
    return true;
}

bool Sequence::adopt(const TweenPtr& t, const char* what) {
    if (refuse(what)) return false;
    if (!t) {
        engine::Log::error(std::string("Sequence: ") + what + " of a null tween ignored");
        return false;
    }
    if (t.get() == this || t->parent_ || t->hasStarted() || !t->isActive()) {
        engine::Log::error(std::string("Sequence: ") + what +
                           " refused: the tween is this sequence, already nested, started or killed");
        return false;
    }
    // A listed tween leaves the manager's reckoning of due times for its sequence's.
    t->touched();
    if (t->loops_ < 0) {
        engine::Log::warning("Sequence: an endless tween inside a sequence plays one loop");
        t->loops_ = 1;
    }
    t->parent_ = this;
    if (t->listed_) detail::listedLeft = true;
    t->playing_ = true;
    return true;
}

void Sequence::updateDuration() {
    double d = duration_;
    for (auto& it : items_)
        if (it.tween) d = std::max(d, it.start + it.tween->fullDuration());
    duration_ = d;
}

void Sequence::place(double at, const TweenPtr& t) {
    items_.push_back({at, t, {}});
    lastStart_ = at;
    updateDuration();
}

SequencePtr Sequence::append(const TweenPtr& t) {
    if (adopt(t, "append")) place(duration_, t);
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::join(const TweenPtr& t) {
    if (adopt(t, "join")) place(lastStart_, t);
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::insert(float atTime, const TweenPtr& t) {
    if (adopt(t, "insert")) place(std::max(0.0f, atTime), t);
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::prepend(const TweenPtr& t) {
    if (adopt(t, "prepend")) {
        double shift = t->fullDuration();
        for (auto& it : items_) it.start += shift;
        duration_ += shift;
        items_.insert(items_.begin(), Item{0, t, {}});
        lastStart_ = 0;
        updateDuration();
    }
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::appendInterval(float seconds) {
    if (!refuse("appendInterval") && seconds > 0) duration_ += seconds;
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::prependInterval(float seconds) {
    if (!refuse("prependInterval") && seconds > 0) {
        for (auto& it : items_) it.start += seconds;
        duration_ += seconds;
    }
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

SequencePtr Sequence::appendCallback(Callback fn) { return insertCallback(static_cast<float>(duration_), std::move(fn)); }

SequencePtr Sequence::insertCallback(float atTime, Callback fn) {
    if (!refuse("insertCallback") && fn) {
        double at = std::max(0.0f, atTime);
        items_.push_back({at, nullptr, std::move(fn)});
        duration_ = std::max(duration_, at);
    }
    return std::static_pointer_cast<Sequence>(shared_from_this());
}

void Sequence::releaseCallbacks() {
    Tween::releaseCallbacks();
    auto items = std::move(items_);
    items_.clear();
    for (auto& it : items) {
        if (it.callback) replaceCallback(it.callback, nullptr);
        if (it.tween) {
            it.tween->killed_ = true;
            it.tween->releaseCallbacks();
        }
    }
}

void Sequence::loopRestarted() {
    position_ = 0;
    freshLoop_ = true;
    if (nothingLeft_) return;
    // Children go back to their start; their start values stay those of the first pass.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->tween && it->tween->hasStarted()) it->tween->rewind();
}

// What a child's goTo does when it moves forward within the loop it is in, with no start,
// loop end or completion to reach and its target alive: it is rendered there and told of
// the update. Anything else takes the general goTo.
bool Sequence::stepChild(Tween& c, double time, bool fire) {
    if (c.killed_ || !c.started_ || c.complete_ || !(c.duration_ > 0) || !(time >= c.elapsed_)) return false;
    const double p = time - c.delay_;
    if (!(p >= 0) || !(p < (c.completedLoops_ + 1) * c.duration_) || c.targetGone()) return false;
    detail::GoingTo going(&c);
    c.elapsed_ = time;
    c.render(c.completedLoops_, p - c.completedLoops_ * c.duration_, fire);
    if (!c.killed_ && fire && c.onUpdate_) c.call(c.onUpdate_, "tween onUpdate");
    return true;
}

void Sequence::render(int loopIndex, double localTime, bool fire) {
    // Only its goTo (which holds it) and a restart (the same) render it.
    double t = duration_ > 0 ? fraction(loopIndex, localTime) * duration_ : 0;
    if (nothingLeft_) {
        freshLoop_ = false;
        position_ = t;
        return;
    }
    if (t >= position_ || freshLoop_) {
        double from = position_;
        bool inclusive = freshLoop_;
        freshLoop_ = false;
        position_ = t;
        bool allKilled = !items_.empty();
        for (size_t i = 0; i < items_.size() && !killed_; ++i) {
            const Item& it = items_[i];  // the list is fixed once the sequence has started
            if (it.callback || !it.tween->killed_) allKilled = false;
            if (it.callback) {
                bool due = (inclusive ? it.start >= from : it.start > from) && it.start <= t;
                if (due && fire) call(it.callback, "sequence callback");
                continue;
            }
            // Not reached yet in this loop. A child started in an earlier loop was put back
            // to its start by the loop's rewind; rendering it here would overwrite what the
            // children before it wrote to the same target.
            if (t < it.start) continue;
            // A child already at its end stays there (most of a long sequence, most frames).
            if (it.tween->settledAt(t - it.start)) continue;
            if (!stepChild(*it.tween, t - it.start, fire)) it.tween->goTo(t - it.start, fire);
        }
        // (A child killed during this walk is seen by the next render.)
        if (allKilled && !killed_) nothingLeft_ = true;
    } else {
        position_ = t;
        for (size_t i = items_.size(); i-- > 0 && !killed_;) {
            const Item& it = items_[i];
            if (it.tween && it.tween->hasStarted()) it.tween->goTo(std::max(0.0, t - it.start), false);
        }
    }
}

}  // namespace tween
