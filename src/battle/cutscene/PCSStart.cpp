/*
 * Titles the node "Start" and finishes it in the same call that presents it.
 */
#include "battle/cutscene/PCSStart.h"

void PCSStart::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Start";
}

void PCSStart::onPresent() {
    logPresent();
    onFinished();
}

void PCSStart::onFinished() {
    logFinished();
    PCSBase::onFinished();
}
