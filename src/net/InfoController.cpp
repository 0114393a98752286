#include "net/InfoController.h"

void InfoController::clearAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    slots_.clear();
}
