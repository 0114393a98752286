/*
 * Reads the tutorial model anew on each pass and prints its mask as a decimal number.
 */
#include "tutorial/GUI_TutStep.h"

#include <string>

#include "net/InfoController.h"
#include "tutorial/Tuto_Data.h"

void GUI_TutStep::onGUI() {
    auto* store = InfoController::GetInstance();
    auto tuto = store ? store->getInstanceInfo<Tuto_Data>(true) : nullptr;
    // Covers a missing store as well as a store without a model.
    if (!tuto) return;
    engine::DebugGui::label(engine::Rect(10, 10, 300, 20), "Tuto Step : " + std::to_string(tuto->tutor_step));
    engine::DebugGui::label(engine::Rect(10, 30, 300, 20), "Tuto Phase : " + tuto->current_phase);
}
