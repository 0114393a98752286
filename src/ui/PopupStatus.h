#pragma once
// The state of an older popup (the story dialogs' queue).
#include <cstdint>

enum class PopupStatus : int32_t { POPUP_STATUS_POPING = 0, POPUP_STATUS_NORMAL = 1, POPUP_GENERAL_CLOSING = 2 };
