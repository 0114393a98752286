#include "battle/view/HUD.h"

#include "platform/engine/Engine.h"

bool HUD::enableBackKey = true;

namespace {
const int resetHook = engine::Engine::addResetHook([] { HUD::enableBackKey = true; });
}
