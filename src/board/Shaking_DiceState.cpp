/*
 * Puts a shaking die under a "shakeAnchor" at its base, which carries both the hop and the shared
 * pulse, and takes the die out again when the state ends.
 */
#include "board/Shaking_DiceState.h"

#include "board/Dice.h"
#include "board/DiceTweens.h"
#include "platform/tween/Shortcuts.h"

engine::Ref<engine::Transform> Shaking_DiceState::oscillatingObj;

void Shaking_DiceState::enterState(Dice* dice) {
    engine::Transform* t = dice->transform();
    engine::GameObject* pivot = engine::GameObject::create("shakeAnchor");
    pivot->transform()->setPosition(t->position() + engine::math::down() * 0.5f);
    pivot->transform()->setParent(t->parent(), true);
    t->setParent(pivot->transform(), true);
    pivot->getOrAddComponent<LocalScaleBinding>()->source = oscillatingObj;
    diceTweens::punch(pivot->transform(), diceTweens::Punched::LocalPosition, engine::math::up() * 0.5f, 0.3f, 1, 1);
}

void Shaking_DiceState::leaveState(Dice* dice, DiceState* nextState) {
    engine::Transform* t = dice->transform();
    engine::Transform* pivot = t->parent();
    // Without the anchor as parent there is nothing to undo, so the die keeps its place and scale.
    if (!pivot || pivot->gameObject()->name() != "shakeAnchor") return;
    t->setParent(pivot->parent(), true);
    const engine::Vector3 p = t->position();
    // The hop can be cut short in mid-air, so the height goes back to 0 while x and z stay.
    t->setPosition({p.x, 0, p.z});
    if (nextState == Dice::destroyingState() || nextState == Dice::movingState())
        t->setLocalScale(engine::Vector3(Dice::c_diceDefaultScale));
    else
        tween::scale(t, Dice::c_diceDefaultScale, 0.2f);
    tween::killTweens(pivot);
    engine::destroy(pivot->gameObject());
}
