/*
 * Turns the per-frame tick stream into batches closed by elapsed real time. Each subscriber has
 * its own batch state, kept alive by the tick handler, and disposing its subscription also ends
 * the one to the frame ticks.
 */
#include "shell/FrameTickBuffer.h"

#include <memory>

#include "platform/engine/Time.h"
#include "platform/rx/Observables.h"

rx::Observable<std::vector<int64_t>> FrameTickBuffer::everyUpdateBuffered(double seconds) {
    return rx::Observable<std::vector<int64_t>>([seconds](std::shared_ptr<rx::Sink<std::vector<int64_t>>> sink) {
        struct Batch {
            double started = engine::Time::realtimeSinceStartup();
            std::vector<int64_t> ticks;
        };
        auto batch = std::make_shared<Batch>();
        rx::Subscription ticks = rx::everyUpdate().subscribe(
            [sink, batch, seconds](const int64_t& frame) {
                batch->ticks.push_back(frame);
                double now = engine::Time::realtimeSinceStartup();
                if (now - batch->started < seconds) return;
                // The next batch counts from the end of this one, so batches do not drift.
                batch->started += seconds;
                // After a stall of two intervals or more the backlog is dropped: with seconds 1, a
                // start of 0 and now 2.5, the start becomes 2.5, not 1.
                if (now - batch->started >= seconds) batch->started = now;
                std::vector<int64_t> out;
                out.swap(batch->ticks);
                sink->next(out);
            },
            [sink](std::exception_ptr e) { sink->error(e); });
        sink->subscription().onDispose([ticks] { ticks.dispose(); });
    });
}
