#include "tutorial/Tuto_DialogHelper.h"

namespace {

engine::Routine tutoDialogStandInBody() { co_await engine::NextFrame(); }

}  // namespace

std::vector<std::string>& Tuto_DialogHelper::standInTags() {
    static std::vector<std::string> tags;
    return tags;
}

engine::RoutineHandle Tuto_DialogHelper::WaitForDialog(engine::MonoBehaviour* behaviour, const std::string& tag) {
    standInTags().push_back(tag);
    if (!behaviour) return {};
    return behaviour->startRoutine(tutoDialogStandInBody());
}
