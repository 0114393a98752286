// The safe forms of each shape: the lint reports nothing here.
#include <vector>

#include "sample_task.h"

namespace sample {

Task show(const std::string& text) {
    (void)text;
    co_return;
}
Task showCopy(std::string text) {
    (void)text;
    co_return;
}
// Not a coroutine: the reference is read before it returns.
Task named(const std::string& text) { return showCopy(text); }
int length(const std::string& text) { return static_cast<int>(text.size()); }

struct Board {
    bool ready = false;
    Task waitUntilReady() {
        // The waitable is a named local first.
        auto isReady = until([this] { return ready; });
        co_await isReady;
        auto half = Seconds{0.5f};
        co_await half;
        // A lambda without captures, a waitable made with parentheses.
        co_await until([] { return true; });
        co_await Seconds(0.25f);
        // Braced, but with nothing to destroy: destroying it twice does nothing.
        co_await NextStep{};
        co_await Seconds{0.5f};
        // Braces inside a lambda body are not part of the co_await's temporaries.
        co_await until([] { return std::vector<int>{1, 2}.size() == 2; });
        // So is a capturing lambda made and called inside a lambda body there.
        co_await until([] {
            int n = 1;
            auto positive = [&n] { return n > 0; };
            return positive();
        });
    }
};

Task starter() {
    // A lambda coroutine without captures; a capturing lambda that is no coroutine.
    auto run = []() -> Task { co_return; };
    auto runWith = [](auto) -> Task { co_return; };
    int n = 0;
    auto inc = [&n] { ++n; };
    inc();
    co_await Seconds(static_cast<float>(n));
    (void)run;
    (void)runWith;
}

void start() {
    std::string text = "hello";
    auto a = show(text);  // an lvalue outlives the call
    auto b = showCopy("copied");  // by value: the coroutine keeps its own copy
    auto c = named("forwarded");  // no coroutine takes the reference
    int n = length("not a coroutine");
    (void)a, (void)b, (void)c, (void)n;
}

}  // namespace sample
