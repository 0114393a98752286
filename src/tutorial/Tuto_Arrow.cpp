/*
 * Runs one endless tween sequence on the arrow's transform, in one of two forms chosen by
 * startShake. Each sequence carries the transform as its id, which is how stopArrowTweens finds it
 * before a new start, on disable and on destroy.
 */
#include "tutorial/Tuto_Arrow.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"

gui::UISprite* Tuto_Arrow::sprite() const {
    engine::Transform* t = arrow.get();
    return t ? t->gameObject()->getComponentInChildren<gui::UISprite>(true) : nullptr;
}

void Tuto_Arrow::stopArrowTweens() {
    // The id comes from the transform that arrow holds at this moment, so tweens are found only if
    // they were started on that same one.
    if (engine::Transform* t = arrow.get()) tween::Tweens::kill(tween::TweenId(t));
}

void Tuto_Arrow::startShake(int type) {
    engine::Transform* t = arrow.get();
    if (!t) return;
    if (type == static_cast<int>(ArrowType::Point)) {
        gui::UISprite* s = sprite();
        if (s) {
            s->transform()->setLocalRotation(engine::Quaternion(1, 0, 0, 0));
            s->setSpriteName(fingerPoint);
        }
        t->setLocalPosition(engine::Vector3(0, 30, 0));
        stopArrowTweens();
        auto seq = tween::Sequence::create();
        // Both moves are relative: from y 30 down to -30 and back to 30, one second a round.
        // Ending where it began lets the loop restart without a jump.
        seq->append(tween::localMoveY(t, -60, 0.5f)->setRelative());
        seq->append(tween::localMoveY(t, 60, 0.5f)->setRelative());
        seq->setLoops(-1, tween::LoopType::Restart);
        seq->setId(tween::TweenId(t));
        seq->setTarget(t);
    } else if (type == static_cast<int>(ArrowType::Click)) {
        engine::Ref<gui::UISprite> s(sprite());
        if (s) s->setSpriteName(fingerNormal);
        t->setLocalScale(engine::Vector3(2, 2, 2));
        stopArrowTweens();
        auto seq = tween::Sequence::create();
        seq->append(tween::scale(t, engine::Vector3(1, 1, 1), duration));
        // With a duration of 0.5 the scale falls from 2 to 1 in half a second, then the pressed
        // image shows until 1 second. The callbacks run long after startShake has returned, so
        // they test the sprite again each time.
        seq->insertCallback(duration, [s] {
            if (s) s->setSpriteName(fingerOnClick);
        });
        seq->insertCallback(2 * duration, [s] {
            if (s) s->setSpriteName(fingerNormal);
        });
        seq->setLoops(-1, tween::LoopType::Restart);
        seq->setId(tween::TweenId(t));
        seq->setTarget(t);
    }
}

void Tuto_Arrow::onDisable() {
    stopArrowTweens();
}

void Tuto_Arrow::onDestroy() {
    stopArrowTweens();
}
