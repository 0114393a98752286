/*
 * Hangs a die under a temporary anchor on its bottom edge, turns the anchor, then gives the die
 * back to the anchor's parent and reports the move done.
 */
#include "board/Moving_DiceState.h"

#include "board/BoardObjects.h"
#include "board/Dice.h"
#include "foundation/QB_Setting.h"
#include "platform/tween/Shortcuts.h"

namespace {

engine::Routine roll(engine::Ref<Dice> dice) {
    const QuorvelBrevint::Direction dir = dice->_movingDir;
    engine::Transform* t = dice->transform();
    engine::GameObject* pivotObj = engine::GameObject::create("moveAnchor");
    engine::Ref<engine::Transform> pivot(pivotObj->transform());
    // Half a unit to the side and half a unit down from the centre of a unit die lies on its
    // bottom edge.
    pivotObj->transform()->setPosition(t->position() + Dice::sideVector(dir) * 0.5f + engine::math::down() * 0.5f);
    BoardObjects::playWithVaryPitch("#sfx_041", 0.9f, 1.1f);
    pivotObj->transform()->setParent(t->parent(), true);
    t->setParent(pivotObj->transform(), true);
    tween::TweenPtr turn = tween::rotate(pivotObj->transform(), Dice::rollEuler(dir), QB_Setting::diceMovementTime,
                                         tween::RotateMode::Fast)
                               ->setEase(tween::Ease::Linear);
    co_await engine::waitFor(turn);
    if (!dice || !pivot) co_return;
    // The die leaves the anchor before the anchor is destroyed, or it would go with it as a child.
    t->setParent(pivot->parent(), true);
    engine::destroy(pivot->gameObject());
    if (dice->_onMoveDone) dice->_onMoveDone(dice.get());
}

}  // namespace

void Moving_DiceState::enterState(Dice* dice) { dice->startRoutine(roll(engine::Ref<Dice>(dice))); }
