/*
 * Reports tutorial bits and tracks them in the stored Tuto_Data: send marks them unconfirmed, and
 * parseResponse clears them once the reply is in.
 */
#include "net/ActionUpdateTutorialStep.h"

#include "net/InfoController.h"
#include "net/User.h"
#include "tutorial/Tuto_Data.h"

void ActionUpdateTutorialStep::setParams(int32_t step) {
    currentStep = step;
    setActionParams(Value{{"c", "u"}, {"a", "c"}, {"s", step}});
}

void ActionUpdateTutorialStep::send() {
    _actionName = ActionName::ACTION_UPDATE_TUTORIAL_STEP;
    auto* store = InfoController::GetInstance();
    if (auto tuto = store->getInstanceInfo<Tuto_Data>(true)) {
        auto user = store->getInstanceInfo<User>();
        // With currentStep 6, stored progress 7 and profile 2, 6 & 7 & ~2 leaves 4. A missing
        // profile counts as 0, so nothing is confirmed yet.
        const int32_t unconfirmed = currentStep & tuto->tutor_step & ~(user ? user->tutor_step : 0);
        // Stores only when a new bit appears; sending the same step again writes nothing.
        if ((unconfirmed & ~tuto->unconfirmed_step) != 0) {
            tuto->unconfirmed_step |= unconfirmed;
            store->setInstanceInfo(tuto);
        }
    }
    postRequest(false);
}

void ActionUpdateTutorialStep::parseResponse(Value& responseDict) {
    auto* store = InfoController::GetInstance();
    if (auto tuto = store->getInstanceInfo<Tuto_Data>(true); tuto && (tuto->unconfirmed_step & currentStep) != 0) {
        // Clears this request's bits alone, so other steps still under way stay marked.
        tuto->unconfirmed_step &= ~currentStep;
        store->setInstanceInfo(tuto);
    }
    ActionBase::parseResponse(responseDict);
}
