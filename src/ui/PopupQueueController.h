#pragma once
// Stand-in of the screen framework's story popup queue: only its on/off switch.
class PopupQueueController {
public:
    static bool ENABLE_POPUP;
    static void resetForTests();
};
