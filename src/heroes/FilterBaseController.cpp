#include "heroes/FilterBaseController.h"

#include "foundation/PoolHelper.h"

void FilterBaseController::reset() {
    engine::GameObject* dialog = filterDialog.get();
    filterDialog.reset();
    if (dialog) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, dialog);
}
