/*
 * Multiplies each rate by the frame's duration, keeping the spin independent of frame rate.
 */
#include "foundation/Rotate.h"

#include "platform/engine/Time.h"

void Rotate::update() {
    float dt = engine::Time::deltaTime();
    transform()->rotate(RotX * dt, RotY * dt, RotZ * dt, engine::Space::Self);
}
