#pragma once
// A popup's state. Buttons answer only in NORMAL.
#include <cstdint>

enum class PopupState : int32_t { INACTIVE = 0, POPING = 1, NORMAL = 2, CLOSING = 3 };
