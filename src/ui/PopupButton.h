#pragma once
// Stand-in of the screen framework: which popup button was pressed.
enum class PopupButton { LEFT = 0, RIGHT = 1, CENTER = 2, BACK = 3 };
