/*
 * Cross-fades between ten digit children. setDigit first finishes the tweens still running on a
 * child, then fades the chosen one in and swells and fades out the others that are active. Tweens
 * are found again through ids made from the child's widget (alpha) and transform (scale), so both
 * ids must stay in step with the calls that complete them.
 */
#include "ui/UI_CounterDigitNode.h"

#include "foundation/DebugHelper.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

namespace {

tween::TweenPtr fadeTo(gui::UIWidget* w, float end, float duration) {
    // The closures hold a Ref, not the raw pointer, so a widget destroyed during the fade reads as
    // 0 and is no longer written to.
    engine::Ref<gui::UIWidget> ref(w);
    return tween::to<float>([ref] { return ref ? ref->alpha() : 0.0f; },
                            [ref](float a) {
                                if (ref) ref->setAlpha(a);
                            },
                            end, duration)
        ->setId(tween::TweenId(w))
        ->setTarget(w);
}

}  // namespace

void UI_CounterDigitNode::start() {
    for (auto& d : digitList)
        if (d)
            if (auto* w = d->gameObject()->getComponent<gui::UIWidget>()) w->setAlpha(0);
}

void UI_CounterDigitNode::onDespawned() {
    for (auto& d : digitList)
        if (d) d->gameObject()->setActive(false);
}

void UI_CounterDigitNode::setDigit(int digit) {
    if (digitList.size() != 10) {
        DebugHelper::LogError("UI_CounterDigitNode needs ten digits, has " + std::to_string(digitList.size()));
        return;
    }
    // A digit outside 0 to 9, such as -1, matches no index, so the visible digits just fade out.
    for (int i = 0; i < 10; ++i) {
        engine::Transform* t = digitList[static_cast<size_t>(i)].get();
        if (!t) continue;
        gui::UIWidget* w = t->gameObject()->getComponent<gui::UIWidget>();
        if (i == digit) {
            if (w) tween::Tweens::complete(tween::TweenId(w));
            tween::Tweens::complete(tween::TweenId(t));
            t->gameObject()->setActive(true);
            // Must follow the completes above: a finished swell leaves the scale at 2.
            t->setLocalScale({1, 1, 1});
            if (w) fadeTo(w, 1, FadeSeconds);
        } else if (t->gameObject()->activeInHierarchy()) {
            if (w) tween::Tweens::complete(tween::TweenId(w));
            tween::Tweens::complete(tween::TweenId(t));
            tween::scale(t, 2.0f, FadeSeconds)->setId(tween::TweenId(t));
            engine::Ref<engine::Transform> ref(t);
            auto hide = [ref] {
                if (!ref) return;
                // The child is used again for a later number, so its swell is undone as it is
                // hidden.
                ref->setLocalScale({1, 1, 1});
                ref->gameObject()->setActive(false);
            };
            if (w)
                fadeTo(w, 0, FadeSeconds)->onComplete(hide);
            else
                tween::delayedCall(FadeSeconds, hide, false);
        }
    }
}
