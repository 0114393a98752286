#pragma once
// The common body of the reward cells that start face down and turn over (chips and
// heroes): the face-down card, the picture, the turn-over routine with its sound and
// effect, and the skip a tap on the result screen asks for.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"

namespace gui {
class UISprite;
class UITexture;
}  // namespace gui
class FXLManager;

class UI_RewardOpeningCell : public engine::MonoBehaviour {
public:
    // The turn-over's whole length.
    static constexpr float kOpenDuration = 0.5f;

    std::shared_ptr<engine::PoolTemplate> effectTemplate;  // the particle effect of the turn-over
    bool isOpening = false;
    engine::Ref<FXLManager> _gfxManager;
    engine::RoutineHandle _openRoutine;

    // Starts the turn-over and ends once it is over (polled once a frame).
    static engine::Routine doOpenTransition(engine::Ref<UI_RewardOpeningCell> self);
    // Ends the turn-over at once: effect stopped, scale 1, picture shown.
    void skipOpenTransition();
    void onDespawned() override;

    // Whether the picture or the card shows (for the screen and tests).
    bool showsPicture() const;

protected:
    // The part that turns over, the card and the picture.
    virtual engine::Transform* turningPart() = 0;
    virtual gui::UISprite* card() = 0;
    virtual gui::UITexture* picture() = 0;
    void showFace(bool picture);
    // The picture of asset key "#{0}-icon" at natural size scaled by 1.2; none leaves it empty.
    void setPicture(const std::string& assetKey);

private:
    static engine::Routine doOpenTransition_real(engine::Ref<UI_RewardOpeningCell> self);
};
