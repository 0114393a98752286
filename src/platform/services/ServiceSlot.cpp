/*
 * Posts answers to the main thread behind a weak guard, so one whose service has gone is dropped.
 */
#include "platform/services/ServiceSlot.h"

#include "platform/engine/MainThread.h"

namespace services {

void LaterAnswers::later(std::function<void()> fn) const {
    std::weak_ptr<char> guard = alive_;
    engine::MainThread::post([guard, fn = std::move(fn)] {
        if (guard.lock()) fn();
    });
}

}  // namespace services
