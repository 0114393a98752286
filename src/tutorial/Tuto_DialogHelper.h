#pragma once
// The tutorial's dialog script. A stand-in until the tutorial framework builds the script
// behind the same names: it has no lines yet, so a dialog ends on the frame after it was
// asked for; the tags asked for are kept.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class Tuto_DialogHelper {
public:
    // Shows the tag's dialog lines; the handle ends when the dialog is closed.
    static engine::RoutineHandle WaitForDialog(engine::MonoBehaviour* behaviour, const std::string& tag);

    // The stand-in's record of the tags asked for, in order.
    static std::vector<std::string>& standInTags();
};
