/*
 * Empties every slot under the lock, dropping the store's references.
 */
#include "net/InfoController.h"

void InfoController::init() {
    std::lock_guard<std::mutex> lock(mutex_);
    slots_ = {};
}
