// A braced temporary written inside the co_await expression.
#include "sample_task.h"

namespace sample {

Task pause() {
    co_await Seconds{0.5f};  // lint: expect
    co_await Wait{nullptr};  // lint: expect
    co_await until(std::function<bool()>{});  // lint: expect
}

template <typename W>
Task pauseWith() {
    co_await W{1.0f};  // lint: expect
}

Task pauseTwice() { return pauseWith<Seconds>(); }

}  // namespace sample
