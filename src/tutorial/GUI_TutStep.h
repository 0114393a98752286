#pragma once
// A debug overlay placed in a scene by hand: every immediate-mode pass it draws the stored
// tutorial mask and phase tag, one label under the other; without a stored model it draws
// nothing. No code creates it.
#include "platform/engine/DebugGui.h"

class GUI_TutStep : public engine::GuiBehaviour {
  public:
    void onGUI() override;
};
