#include "battle/cutscene/PCSBase.h"

#include "battle/cutscene/PCSController.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"

void PCSBase::onEnable() { hideAndDontSave = true; }

void PCSBase::onFinished() {
    DebugHelper::Log("PCSBase: onFinished");
    if (onFinishedCallBack) onFinishedCallBack(this);
}

bool PCSBase::readSettings(const Value&, std::string&) { return true; }

bool PCSBase::readLinks(const Value&, const LinkLookup&, std::string&) { return true; }

// Every node of every play logs twice: the lines are built only while the debug log is on.
void PCSBase::logPresent() const {
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log(className() + " - onPresent");
}

void PCSBase::logFinished() const {
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log(className() + " - onFinished");
}
