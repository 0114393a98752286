#pragma once
// A sequence: tweens and callbacks placed on one time line, played as one tween (with its
// own delay, ease, loops, id and callbacks). A tween put in a sequence leaves the
// manager's running list; the sequence drives it. Build a sequence before it starts:
// once it has started, further inserts are refused with a logged error.
//
//   auto s = tween::Sequence::create();
//   s->append(tween::scale(t, 1, 0.2f));
//   s->insertCallback(0.1f, [] { ... });
//   s->appendInterval(0.5f);
//   s->setLoops(-1);
#include <vector>

#include "platform/tween/Tween.h"

namespace tween {

class Sequence;
using SequencePtr = std::shared_ptr<Sequence>;

class Sequence final : public Tween {
public:
    // A new, running, empty sequence.
    static SequencePtr create();

    SequencePtr append(const TweenPtr& t);
    // At the start time of the last tween appended, inserted or joined.
    SequencePtr join(const TweenPtr& t);
    // Shifts everything by the tween's duration and puts it at the start.
    SequencePtr prepend(const TweenPtr& t);
    SequencePtr insert(float atTime, const TweenPtr& t);
    SequencePtr appendInterval(float seconds);
    SequencePtr prependInterval(float seconds);
    SequencePtr appendCallback(Callback fn);
    SequencePtr insertCallback(float atTime, Callback fn);
    SequencePtr prependCallback(Callback fn) { return insertCallback(0, std::move(fn)); }

    size_t itemCount() const { return items_.size(); }

    Sequence();  // use create()

protected:
    void render(int loopIndex, double localTime, bool fireCallbacks) override;
    void loopRestarted() override;
    void releaseCallbacks() override;

private:
    struct Item {
        double start = 0;
        TweenPtr tween;  // or a callback
        Callback callback;
    };
    bool refuse(const char* what);
    bool adopt(const TweenPtr& t, const char* what);
    void place(double at, const TweenPtr& t);
    void updateDuration();
    // A child's plain step forward inside its loop; false when its general goTo is needed.
    static bool stepChild(Tween& child, double time, bool fire);

    std::vector<Item> items_;
    double lastStart_ = 0;
    double position_ = 0;     // the last rendered time within the loop
    bool freshLoop_ = true;   // callbacks at the loop's very start are still due
    // Every item is a killed tween (their targets lost, mostly): none is written or called
    // again, so a render or a new loop has nothing to walk. Known from a render, as the items
    // are fixed once it has started and a killed tween stays so.
    bool nothingLeft_ = false;
};

}  // namespace tween
