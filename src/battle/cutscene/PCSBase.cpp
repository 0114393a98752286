#include "battle/cutscene/PCSBase.h"

#include "battle/cutscene/PCSController.h"
#include "foundation/DebugHelper.h"

void PCSBase::onEnable() { hideAndDontSave = true; }

void PCSBase::onFinished() {
    DebugHelper::Log("PCSBase: onFinished");
    if (onFinishedCallBack) onFinishedCallBack(this);
}

bool PCSBase::readSettings(const Value&, std::string&) { return true; }

bool PCSBase::readLinks(const Value&, const LinkLookup&, std::string&) { return true; }

void PCSBase::logPresent() const { DebugHelper::Log(className() + " - onPresent"); }

void PCSBase::logFinished() const { DebugHelper::Log(className() + " - onFinished"); }
