/*
 * Starts the tweeners of one group, counts those of style Once and runs onFinished when the last
 * of them has ended. A play raises the serial number, then hangs its own delegate on each counted
 * tweener, which reports back through tweenerFinished.
 */
#include "platform/gui/UIPlayTween.h"

#include <string>

namespace gui {

engine::GameObject* UIPlayTween::target() const {
    if (engine::GameObject* t = tweenTarget.get()) return t;
    return gameObject();
}

std::vector<UITweener*> UIPlayTween::tweeners() const {
    engine::GameObject* go = target();
    if (!go) return {};
    return includeChildren ? go->getComponentsInChildren<UITweener>(true) : go->getComponents<UITweener>();
}

void UIPlayTween::play(bool forward) {
    ++playSerial_;
    pending_ = 0;
    std::vector<UITweener*> group;
    for (UITweener* t : tweeners())
        if (t->tweenGroup == tweenGroup) group.push_back(t);
    // One delegate per play and tweener: a later play replaces the earlier play's.
    const std::string key = "UIPlayTween.finished";
    engine::Ref<UIPlayTween> self(this);
    // The delegate keeps the serial of its own play, so one from play 1 cannot lower the count
    // once playSerial_ is 2.
    const int serial = playSerial_;
    for (UITweener* t : group) {
        if (resetOnPlay) {
            t->play(forward);
            t->resetToBeginning();
        }
        EventDelegate::remove(t->onFinished, EventDelegate(this, key, nullptr));
        if (t->style == UITweener::Style::Once) {
            ++pending_;
            engine::Ref<UITweener> tw(t);
            EventDelegate::add(t->onFinished, EventDelegate(this, key, [self, tw, key, serial] {
                UIPlayTween* p = self.get();
                if (UITweener* w = tw.get()) EventDelegate::remove(w->onFinished, EventDelegate(p, key, nullptr));
                if (p && p->playSerial_ == serial) p->tweenerFinished();
            }));
        }
        t->play(forward);
    }
    // Tweeners of other styles are not counted, so a group of them, or an empty one, finishes
    // here.
    if (pending_ == 0) EventDelegate::execute(onFinished);
}

void UIPlayTween::tweenerFinished() {
    if (pending_ <= 0) return;
    if (--pending_ == 0) EventDelegate::execute(onFinished);
}

}  // namespace gui
