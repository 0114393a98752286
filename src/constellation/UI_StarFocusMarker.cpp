/*
 * Runs the focus as a timed routine over two replayable tween sequences. Focus sets the target and
 * starts the routine, which calls beginFocus, waits, then calls playUnFocus; the end of the out
 * sequence leads to UnFocus(false), where OnUnFocus is raised. The follow-target's onChange can
 * take that same exit early. seq1 and seq2 are built when first needed and live until onDespawned
 * kills them.
 */
#include "constellation/UI_StarFocusMarker.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

void UI_StarFocusMarker::start() {
    if (auto* follow = followTarget.get()) follow->disableIfInvisible = true;
    if (auto* sprite = markerSprite.get()) sprite->setAlpha(0);
}

void UI_StarFocusMarker::Focus(engine::Transform* t) {
    if (auto* follow = followTarget.get()) follow->target = engine::Ref<engine::Transform>(t);
    startRoutine("_Focus", focusRoutine(engine::Ref<UI_StarFocusMarker>(this), kFocusSeconds));
}

engine::Routine UI_StarFocusMarker::focusRoutine(engine::Ref<UI_StarFocusMarker> self, float duration) {
    if (!self) co_return;
    self->beginFocus();
    // The wait includes the in animation: of 1 s, 0.2 s goes to zooming in and about 0.8 s to the
    // hold.
    co_await engine::WaitForSeconds(duration);
    if (self) self->playUnFocus();
}

void UI_StarFocusMarker::beginFocus() {
    if (auto* follow = followTarget.get()) {
        engine::Ref<UI_StarFocusMarker> self(this);
        // The star leaving the view ends the focus at once, without the out animation.
        follow->onChange = [self](bool isVisible) {
            if (!isVisible && self) self->UnFocus(false);
        };
    }
    auto* sprite = markerSprite.get();
    if (!sprite) return;
    sprite->setAlpha(0);
    // The start pose is set by hand because buildSequence names only end values: seq1 goes from
    // -45 degrees, scale 2 and alpha 0 to 0 degrees, scale 1 and alpha 1.
    sprite->transform()->setLocalRotation(engine::math::angleAxis(-45, engine::math::forward()));
    sprite->transform()->setLocalScale({2, 2, 1});
    if (seq1)
        seq1->restart();
    else
        seq1 = buildSequence(1, 0, 1);
}

void UI_StarFocusMarker::playUnFocus() {
    if (seq2) {
        // A replay keeps the completion callback attached when the sequence was built, so it is
        // not added again.
        seq2->restart();
        return;
    }
    seq2 = buildSequence(0, 45, 2);
    if (!seq2) return;
    engine::Ref<UI_StarFocusMarker> self(this);
    seq2->onComplete([self] {
        if (self) self->UnFocus(false);
    });
}

tween::SequencePtr UI_StarFocusMarker::buildSequence(float alpha, float rotationZ, float scale) {
    auto* sprite = markerSprite.get();
    if (!sprite) return nullptr;
    engine::Ref<gui::UISprite> s(sprite);
    auto fade = tween::to<float>([s] { return s ? s->alpha() : 0.0f; },
                                 [s](const float& a) {
                                     if (!s) return;
                                     s->setAlpha(a);
                                     s->markAsChanged();
                                 },
                                 alpha, kTweenSeconds);
    fade->setTarget(sprite);
    engine::Transform* ring = sprite->transform();
    auto seq = tween::Sequence::create();
    seq->insert(0, fade);
    seq->insert(0, tween::localRotate(ring, {0, 0, rotationZ}, kTweenSeconds, tween::RotateMode::Fast));
    seq->insert(0, tween::scale(ring, {scale, scale, 1}, kTweenSeconds));
    seq->setEase(tween::Ease::Linear);
    // Keeps a finished sequence alive, which the restart calls depend on.
    seq->setAutoKill(false);
    seq->setTarget(this);
    return seq;
}

void UI_StarFocusMarker::UnFocus(bool animate) {
    // Otherwise a hold still waiting would start the out animation after the focus had ended.
    stopAllRoutines();
    for (auto* seq : {&seq1, &seq2}) {
        if (!*seq) continue;
        (*seq)->pause();
        (*seq)->seek(0);
    }
    if (animate) {
        // OnUnFocus comes later on this path, when the out sequence completes and calls back with
        // animate false.
        playUnFocus();
        return;
    }
    // Cleared before the event, so a later change of visibility cannot report the same focus
    // twice.
    if (auto* follow = followTarget.get()) follow->onChange = nullptr;
    OnUnFocus.invoke(this);
}

void UI_StarFocusMarker::onDespawned() {
    stopAllRoutines();
    // Stopped where they are, not completed: no OnUnFocus from a pooled marker.
    for (auto* seq : {&seq1, &seq2}) {
        if (*seq) (*seq)->kill(false);
        // An empty pointer makes the next focus build a new sequence instead of restarting a
        // killed one.
        seq->reset();
    }
    if (auto* follow = followTarget.get()) {
        follow->onChange = nullptr;
        follow->target.reset();
    }
}

void UI_StarFocusMarker::buildTemplate(engine::GameObject* root) {
    auto* marker = root->addComponent<UI_StarFocusMarker>();
    marker->followTarget = engine::Ref<gui::UIFollowTarget>(root->addComponent<gui::UIFollowTarget>());
    engine::GameObject* ring = engine::GameObject::create("MarkerSprite", root->transform());
    marker->markerSprite = engine::Ref<gui::UISprite>(ring->addComponent<gui::UISprite>());
}
