/*
 * Ties a pooled follow-target to a star, picks the mark's picture from the star's chip grade and
 * fades the mark in and out. init sets the target, camera and picture that show relies on; show
 * and hide both go through fadeTo, which keeps a single tween per sprite. onDespawned drops the
 * target and leaves the mark transparent and inactive for its next use.
 */
#include "constellation/UI_StarDeterminedMarker.h"

#include "constellation/UI_ConstellationStarNode.h"
#include "net/StarData.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

std::string UI_StarDeterminedMarker::spriteNameOf(int chipGrade) {
    // Grade 3 gives "CheckIcon003"; 0, which init passes when the star or its data is null, gives
    // the empty name.
    if (chipGrade < 1 || chipGrade > 5) return "";
    return "CheckIcon00" + std::to_string(chipGrade);
}

void UI_StarDeterminedMarker::init(engine::Camera* camera, UI_ConstellationStarNode* starNode) {
    if (auto* follow = followTarget.get()) {
        follow->disableIfInvisible = true;
        follow->gameCamera = engine::Ref<engine::Camera>(camera);
        follow->target = starNode ? engine::Ref<engine::Transform>(starNode->transform()) : engine::Ref<engine::Transform>();
    }
    int grade = starNode && starNode->StarData() ? starNode->StarData()->reward_chip_rate : 0;
    if (auto* s = markerSprite.get()) s->setSpriteName(spriteNameOf(grade));
}

engine::Transform* UI_StarDeterminedMarker::target() const {
    auto* follow = followTarget.get();
    return follow ? follow->target.get() : nullptr;
}

void UI_StarDeterminedMarker::fadeTo(float alpha, bool deactivateAtEnd) {
    auto* sprite = markerSprite.get();
    if (!sprite) return;
    // The sprite itself is the tween's id, so a new fade replaces the running one. Without this, a
    // hide cut short by show would still switch the object off at its end.
    tween::Tweens::kill(tween::TweenId(sprite));
    engine::Ref<gui::UISprite> s(sprite);
    auto t = tween::to<float>([s] { return s ? s->alpha() : 0.0f; },
                              [s](const float& a) {
                                  if (!s) return;
                                  s->setAlpha(a);
                                  s->markAsChanged();  // the toolkit draws the new alpha
                              },
                              alpha, kFadeSeconds);
    t->setId(tween::TweenId(sprite));
    t->setTarget(sprite);
    if (deactivateAtEnd)
        t->onComplete([s] {
            if (s) s->gameObject()->setActive(false);
        });
}

void UI_StarDeterminedMarker::show() {
    auto* sprite = markerSprite.get();
    if (!sprite) return;
    bool inView = false;
    if (auto* follow = followTarget.get()) {
        // Placed first so that isVisible answers for the target and camera set by init.
        follow->updatePosition();
        inView = follow->isVisible();
    }
    sprite->gameObject()->setActive(inView);
    // Starting from 0 gives the full fade even when the mark was half visible.
    sprite->setAlpha(0);
    fadeTo(1, false);
}

void UI_StarDeterminedMarker::hide() { fadeTo(0, true); }

void UI_StarDeterminedMarker::onDespawned() {
    if (auto* follow = followTarget.get()) follow->target.reset();
    if (auto* sprite = markerSprite.get()) {
        // Killed before the alpha is reset, or a running fade would write over the 0.
        tween::Tweens::kill(tween::TweenId(sprite));
        sprite->setAlpha(0);
        sprite->gameObject()->setActive(false);
    }
}

void UI_StarDeterminedMarker::buildTemplate(engine::GameObject* root) {
    auto* marker = root->addComponent<UI_StarDeterminedMarker>();
    marker->followTarget = engine::Ref<gui::UIFollowTarget>(root->addComponent<gui::UIFollowTarget>());
    engine::GameObject* mark = engine::GameObject::create("MarkerSprite", root->transform());
    marker->markerSprite = engine::Ref<gui::UISprite>(mark->addComponent<gui::UISprite>());
}
