// A call's result passed by value to the awaited call, inside the co_await expression: g++
// destroys that argument twice.
#include <string>

#include "sample_task.h"

namespace sample {

OwningTask onHost(int host, OwningTask inner);
OwningTask fx();
std::string label();
OwningTask say(std::string text);

OwningTask play(int host) {
    co_await onHost(host, fx());  // lint: expect
    co_await say(label());  // lint: expect
    // The safe forms: the inner routine is a named local, or the argument is a copy.
    OwningTask inner = fx();
    OwningTask shown = onHost(host, static_cast<OwningTask&&>(inner));
    co_await shown;
    std::string text = label();
    co_await say(text);
    co_await fx();
}

}  // namespace sample
