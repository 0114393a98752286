#pragma once
// The board input of the scripted battle: the battle's own input, with the match hints
// shown at once when a die is caught, the UI input kept on through the active-skill
// lesson ("9.3.2"), and a way to let go of a held die without ending the input phase
// (the skip button's).
#include <vector>

#include "board/InputController.h"

class Tuto_InputController : public InputController {
  public:
    // How far along z the held die's preview container is put out of view.
    static constexpr float kPreviewOutOfViewZ = 10000.0f;

    float _delay() const override { return 0.0f; }
    void init(const ZoneLayout& zoneData, std::shared_ptr<DiceHelper> diceHelper) override;
    void enableInput(EnableMode mode, const std::vector<bool>& enabled) override;
    // Lets go of the held die: its preview goes out of view and hides, the indicator hides
    // and the match hints go; the input phase goes on.
    void stopTouchingDice();

    // The flags enableInput passes on in the phase.
    static std::vector<bool> flagsFor(const std::string& phase, EnableMode mode,
                                      const std::vector<bool>& enabled);
};
