// A lambda that is a coroutine and captures: its captures live in the closure, which can
// be gone before the coroutine first runs.
#include "sample_task.h"

namespace sample {

struct Door {
    int opened = 0;
    Task open() {
        auto run = [this]() -> Task {  // lint: expect
            ++opened;
            co_return;
        };
        return run();
    }
};

Task countDown(int from) {
    auto step = [from]() -> Task {  // lint: expect
        co_await Seconds(static_cast<float>(from));
    };
    return step();
}

Task byReference() {
    int n = 0;
    auto inc = [&]() -> Task {  // lint: expect
        ++n;
        co_return;
    };
    return inc();
}

Task generic(int from) {
    auto step = [from](auto by) -> Task {  // lint: expect
        co_await Seconds(static_cast<float>(from + by));
    };
    return step(1);
}

}  // namespace sample
