#pragma once
// A die that belongs to a matching group while input goes on: it hops once and then
// pulses in step with every other shaking die, about the centre of its bottom face.
#include "board/DiceState.h"
#include "platform/engine/GameObject.h"

// Copies a source transform's local scale onto its own object's local scale every frame.
class LocalScaleBinding : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Transform> source;
    void update() override {
        if (const engine::Transform* s = source.get()) transform()->setLocalScale(s->localScale());
    }
};

class Shaking_DiceState : public DiceState {
public:
    // The shared pulse object whose local scale every shaking die follows; the board
    // controller sets it to its oscillating object.
    static engine::Ref<engine::Transform> oscillatingObj;

    void enterState(Dice* dice) override;
    void leaveState(Dice* dice, DiceState* nextState) override;
};
