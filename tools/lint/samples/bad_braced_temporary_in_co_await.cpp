// A braced temporary that needs destroying, written inside the co_await expression.
#include <vector>

#include "sample_task.h"

namespace sample {

Task fill(const std::vector<int>& dice);

Task pause() {
    co_await Countdown{0.5f};  // lint: expect
    co_await Wait{nullptr};  // lint: expect
    co_await until(std::function<bool()>{});  // lint: expect
}

template <typename W>
Task pauseWith() {
    co_await W{nullptr};  // lint: expect
}

Task pauseTwice() { return pauseWith<Wait>(); }

}  // namespace sample
