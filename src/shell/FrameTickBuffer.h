#pragma once
// The frame ticks gathered into batches of a fixed length of real time: each batch holds
// the frame counts seen since the previous one and is delivered on the main thread, in the
// frame at which its time is up. The lobby checks the daily reset on one-second batches and
// the push-token sync polls on five-second ones.
#include <cstdint>
#include <vector>

#include "platform/rx/Observable.h"

class FrameTickBuffer {
public:
    // Never completes: dispose the subscription (or tie it to an object).
    static rx::Observable<std::vector<int64_t>> everyUpdateBuffered(double seconds);
};
