#pragma once
// Which popup button answered (BACK also for the device's back key).
#include <cstdint>

enum class PopupButton : int32_t { LEFT = 0, RIGHT = 1, CENTER = 2, BACK = 3 };
