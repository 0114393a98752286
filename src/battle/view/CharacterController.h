#pragma once
// The battle's hero views, as the board sees them until the battle presentation provides
// the real ones: the fade of every hero while a touch rests on the board. Here the fade
// is only recorded as the alpha the heroes would show.
#include "battle/InGameControllerBase.h"

class CharacterController : public InGameControllerBase<CharacterController> {
public:
    virtual void fadeOutAllHero() { heroAlpha_ = 0.4f; }
    virtual void fadeInAllHero() { heroAlpha_ = 1.0f; }
    float heroAlpha() const { return heroAlpha_; }

protected:
    float heroAlpha_ = 1.0f;
};
