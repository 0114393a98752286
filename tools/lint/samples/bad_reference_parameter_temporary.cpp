// A coroutine with a reference parameter called with a temporary: the coroutine is lazy,
// so the temporary is gone before the body reads it.
#include <vector>

#include "sample_task.h"

namespace sample {

// Declared here, defined below: callers elsewhere see only this declaration.
Task show(const std::string& text);

struct Board {
    Task fill(const std::vector<int>& dice) {
        for (int d : dice) co_await Seconds(static_cast<float>(d));
    }
};

template <typename T>
Task keep(const T& value) {
    (void)value;
    co_return;
}

Task moved(std::string&& text) {
    (void)text;
    co_return;
}

void start(Board& board) {
    auto a = show("hello");  // lint: expect
    auto b = show(std::string(3, 'x'));  // lint: expect
    auto c = board.fill({1, 2, 3});  // lint: expect
    auto d = keep(std::string("kept"));  // lint: expect
    auto e = moved(std::string("moved"));  // lint: expect
    (void)a, (void)b, (void)c, (void)d, (void)e;
}

Task show(const std::string& text) {
    (void)text;
    co_return;
}

}  // namespace sample
