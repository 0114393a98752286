/*
 * Entering this state starts a routine on the die that picks an effect by block size and top
 * element, plays it at the die's place, hides the die and calls _onDestroyDone once the effect's
 * length has passed. The state object keeps no data: block size and callback are read from the
 * die, so both must be stored there before the state is entered, as Dice::destroy does.
 */
#include "board/Destroying_DiceState.h"

#include "battle/cutscene/FXLManager.h"
#include "board/Dice.h"
#include "platform/engine/Layers.h"

namespace {

engine::Routine clearing(engine::Ref<Dice> dice) {
    const std::string fxId = Destroying_DiceState::effectIdFor(dice->_destroyingBlockSize, dice->diceTopFaceElementType());
    float wait = 0;
    if (!fxId.empty()) {
        engine::Transform* parent = dice->transform()->parent();
        FXLManager* fx = FXLManager::playGFX(fxId, parent ? parent->gameObject() : nullptr,
                                             engine::Layers::nameToLayer("Indicator"));
        // An effect that cannot be played has no length: the die reports at once.
        if (fx) {
            fx->transform()->setPosition(dice->transform()->position());
            wait = fx->duration();
        }
    }
    // Zero scale hides the die while its object stays active; Dice::init sets the default scale
    // again.
    dice->transform()->setLocalScale({0, 0, 0});
    co_await engine::WaitForSeconds(wait);
    // The die may be gone after the wait, so the reference is tested again.
    if (dice && dice->_onDestroyDone) dice->_onDestroyDone(dice.get());
}

}  // namespace

std::string Destroying_DiceState::effectIdFor(int s, Element::Type top) {
    int column;
    switch (top) {
        case Element::Type::Fire: column = 0; break;
        case Element::Type::Water: column = 1; break;
        case Element::Type::Wood: column = 2; break;
        case Element::Type::Thunder: column = 3; break;
        case Element::Type::Heart: column = 4; break;
        default: return "";
    }
    static const char* const big[] = {"GFX0122", "GFX0123", "GFX0124", "GFX0125", "GFX0126"};
    static const char* const large[] = {"GFX0117", "GFX0118", "GFX0119", "GFX0120", "GFX0121"};
    static const char* const medium[] = {"GFX0112", "GFX0113", "GFX0114", "GFX0115", "GFX0116"};
    static const char* const small[] = {"GFX0000", "GFX0001", "GFX0002", "GFX0003", "GFX0028"};
    // Tested from the largest down, so the first match wins: 10 is big, 9 large, 5 medium, 3
    // small.
    if (s >= 10) return big[column];
    if (s >= 6) return large[column];
    if (s >= 4) return medium[column];
    return small[column];
}

void Destroying_DiceState::enterState(Dice* dice) { dice->startRoutine(clearing(engine::Ref<Dice>(dice))); }
