#include "net/ActionUpdateTutorialStep.h"

void ActionUpdateTutorialStep::setParams(int32_t step) {
    currentStep = step;
    setActionParams(Value{{"c", "u"}, {"a", "c"}, {"s", step}});
}

void ActionUpdateTutorialStep::send() {
    _actionName = ActionName::ACTION_UPDATE_TUTORIAL_STEP;
    postRequest(false);
}
