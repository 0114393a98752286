#include "ui/PopupQueueController.h"

#include "platform/engine/Engine.h"

bool PopupQueueController::ENABLE_POPUP = true;

void PopupQueueController::resetForTests() { ENABLE_POPUP = true; }
