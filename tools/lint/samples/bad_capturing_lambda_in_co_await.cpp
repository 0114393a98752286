// A capturing lambda written inside the co_await expression.
#include "sample_task.h"

namespace sample {

Task waitForCount(int& count) {
    co_await until([&count] { return count > 2; });  // lint: expect
    int limit = 3;
    co_await until([=] { return limit > 2; });  // lint: expect
    co_await Wait{[&count] { return count > 0; }};  // lint: expect (and the braced temporary)
}

struct Lamp {
    bool on = false;
    Task waitUntilOn() {
        co_await until([this] { return on; });  // lint: expect
    }
};

}  // namespace sample
