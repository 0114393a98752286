// A capturing lambda written inside the co_await expression.
#include "sample_task.h"

namespace sample {

Task waitForCount(int& count) {
    co_await until([&count] { return count > 2; });  // lint: expect
    int limit = 3;
    co_await until([=] { return limit > 2; });  // lint: expect
    co_await Wait{[&count] { return count > 0; }};  // lint: expect (and the braced temporary)
}

// Inside a lambda coroutine that captures nothing, its own co_await counts the same.
Task countInside() {
    auto body = []() -> Task {
        int n = 0;
        co_await until([&n] { return n > 0; });  // lint: expect
    };
    return body();
}

struct Lamp {
    bool on = false;
    Task waitUntilOn() {
        co_await until([this] { return on; });  // lint: expect
    }
};

}  // namespace sample
