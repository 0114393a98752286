#pragma once
// Stand-in of the screen framework: the popup names the request frame uses.
enum class PopupName {
    NONE = 0,
    POPUP_GENERAL_OK = 1,
    POPUP_GENERAL_CONFIRM = 2,
    POPUP_DOWNLOAD_FAIL = 13,
    POPUP_INVALID_ACCESS_TOKEN = 29,
    POPUP_FORCE_UPDATE = 30,
    POPUP_FIND_NETWORK = 36,
};
