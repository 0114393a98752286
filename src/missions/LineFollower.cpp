/*
 * On start, joins Point1 and Point2 with the object's line renderer, growing it to two positions
 * if it has fewer, or logs a warning when something is missing.
 */
#include "missions/LineFollower.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/Log.h"

void LineFollower::start() {
    auto* line = gameObject()->getComponent<engine::LineRenderer>();
    if (!line || !Point1 || !Point2) {
        engine::Log::warning("LineFollower: " + gameObject()->name() + " needs a line renderer and both points");
        return;
    }
    if (line->positionCount() < 2) line->setPositionCount(2);
    line->setPosition(0, Point1->position());
    line->setPosition(1, Point2->position());
}
