/*
 * Finishes as soon as it is presented, logging both steps on the way.
 */
#include "battle/cutscene/PCSEnd.h"

void PCSEnd::onEnable() {
    PCSBase::onEnable();
    windowTitle = "End";
}

void PCSEnd::onPresent() {
    logPresent();
    onFinished();
}

void PCSEnd::onFinished() {
    logFinished();
    PCSBase::onFinished();
}
