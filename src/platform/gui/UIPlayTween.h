#pragma once
// Plays the tweeners of one tween group on a target object (this object when no target is
// set), with or without the tweeners of its children, forward or in reverse. With
// resetOnPlay each is put back to its beginning first. `onFinished` runs once every Once
// tweener that a play started has ended (at once when the play started none).
//
// The play does not activate an inactive target: its tweeners are enabled and run when it
// becomes active.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UITweener.h"

namespace gui {

class UIPlayTween : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> tweenTarget;
    int tweenGroup = 0;
    bool includeChildren = false;
    bool resetOnPlay = false;
    EventDelegate::List onFinished;

    void play(bool forward);
    void playForward() { play(true); }
    void playReverse() { play(false); }

    engine::GameObject* target() const;
    // Every tweener the play reaches, of any group (inactive children included).
    std::vector<UITweener*> tweeners() const;
    // Whether the target (and its children, with includeChildren) has a tweener of kind T.
    template <typename T>
    bool hasTweener() const {
        for (UITweener* t : tweeners())
            if (dynamic_cast<T*>(t)) return true;
        return false;
    }
    // Once tweeners of the last play that have not ended yet.
    int pending() const { return pending_; }

private:
    void tweenerFinished();
    int pending_ = 0;
    int playSerial_ = 0;
};

}  // namespace gui
