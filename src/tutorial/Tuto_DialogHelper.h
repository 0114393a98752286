#pragma once
// The tutorial's dialog script: a tag ("1.2", "362_8", "move_fail", ...) names a list of
// story-dialog entries, built from the script table in Tuto_DialogHelper.cpp, with the
// sentences and speaker names localised when the list is built. WaitForDialog shows the
// list and lets its caller wait until the player has read it (or 300 s have passed).
//
// A tag the script does not hold (the comparison is exact) gives an empty list; waiting on
// it logs an error naming the tag and ends at once rather than holding the step for the
// whole time limit with nothing on screen.
#include <memory>
#include <string>
#include <vector>

#include "foundation/DialogData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class Tuto_DialogHelper {
  public:
    // Starts WaitForDialogDone on the behaviour and returns its handle (empty without one).
    static engine::RoutineHandle WaitForDialog(engine::Component* behaviour, const std::string& tag);
    // Shows the tag's dialog without a skip button (answering to the behaviour when it is a
    // PopupCallBack) and waits for its close: tested every 0.5 s for at most
    // QB_Setting.inGameDialogMaxShowDuration; a time-out closes the dialog.
    static engine::Routine WaitForDialogDone(engine::Ref<engine::Component> behaviour, std::string tag);
    // The tag's entries in showing order; empty for a tag outside the script.
    static std::vector<std::shared_ptr<DialogData>> getDialogDataList(const std::string& tag);
    // The script's tags, in table order.
    static std::vector<std::string> tags();
};
