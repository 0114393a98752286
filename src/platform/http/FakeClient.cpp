/*
 * Stands in for a network client by answering each started request from scripted replies. start()
 * records what was sent, picks a reply and either parks it in held_ or hands it to schedule().
 * Outcomes reach Request::deliver() through jobs posted to engine::MainThread, so a finish
 * callback does not run inside send() or abort().
 */
#include "platform/http/FakeClient.h"

#include <algorithm>

#include "platform/engine/MainThread.h"

namespace http {

int FakeClient::sentCount(const std::string& uri) const {
    return static_cast<int>(std::count_if(sent_.begin(), sent_.end(), [&](const SentRequest& s) { return s.uri == uri; }));
}

// Counts through weak pointers, so a request that nobody owns any more drops out, as does one
// whose state has left Processing.
int FakeClient::inFlight() const {
    return static_cast<int>(std::count_if(live_.begin(), live_.end(), [](const std::weak_ptr<Request>& w) {
        auto r = w.lock();
        return r && r->state() == RequestState::Processing;
    }));
}

// Only a Finished reply passes on its status and body. Any other state gets its name as error
// text, for example "TimedOut".
static Outcome toOutcome(const FakeReply& reply) {
    Outcome out;
    out.state = reply.state;
    if (reply.state == RequestState::Finished) {
        out.statusCode = reply.statusCode;
        out.body.assign(reply.body.begin(), reply.body.end());
    } else {
        out.errorText = stateName(reply.state);
    }
    return out;
}

// Posting once per frame makes the outcome arrive `frames` frames after sending.
static void deliverAfter(std::shared_ptr<Request> request, Outcome outcome, int frames) {
    // With frames 3 the job reposts itself with 2, then 1, and the third job delivers. Values of 1
    // or less take a single post.
    if (frames <= 1) {
        engine::MainThread::post([request, outcome = std::move(outcome)]() mutable { request->deliver(std::move(outcome)); });
        return;
    }
    engine::MainThread::post([request, outcome = std::move(outcome), frames]() mutable {
        deliverAfter(request, std::move(outcome), frames - 1);
    });
}

void FakeClient::start(const std::shared_ptr<Request>& request) {
    SentRequest s;
    s.method = request->method();
    s.uri = request->uri();
    s.fields = request->fields;
    s.headers = request->headers;
    s.multipart = request->usesMultipart();
    s.connectTimeoutSeconds = request->connectTimeoutSeconds;
    s.timeoutSeconds = request->timeoutSeconds;
    s.maxBodyBytes = request->maxBodyBytes;
    s.certificateCheck = request->certificateCheck;
    sent_.push_back(std::move(s));
    // Expired entries are pruned on each send, so the list does not grow with requests that are
    // already gone.
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](auto& w) { return w.expired(); }), live_.end());
    live_.push_back(request);

    FakeReply reply = FakeReply::fail(RequestState::Error);
    auto it = scripts_.find(request->uri());
    if (it != scripts_.end() && !it->second.empty()) {
        // Counts the requests served per address. With two replies, successive requests use index
        // 0, 1, 1 and so on; the empty check above keeps size() - 1 from wrapping.
        size_t& n = used_[request->uri()];
        reply = it->second[std::min(n, it->second.size() - 1)];
        ++n;
    }
    if (reply.frames < 0) {
        held_.push_back({request, reply});
        return;
    }
    schedule(request, reply, reply.frames);
}

void FakeClient::schedule(const std::shared_ptr<Request>& request, FakeReply reply, int frames) {
    // Progress is posted ahead of the outcome because reportProgress() does nothing once the
    // request has left Processing.
    if (request->onProgress && reply.state == RequestState::Finished && !reply.body.empty()) {
        auto size = static_cast<int64_t>(reply.body.size());
        engine::MainThread::post([request, size] { request->reportProgress(size, size); });
    }
    deliverAfter(request, toOutcome(reply), frames);
}

void FakeClient::release(const std::string& uri) {
    std::vector<Pending> keep;
    for (auto& p : held_) {
        auto r = p.request;
        if (uri.empty() || r->uri() == uri) {
            // Passes 1 in place of the negative frame count stored in the held reply.
            schedule(r, p.reply, 1);
        } else {
            keep.push_back(p);
        }
    }
    held_.swap(keep);
}

void FakeClient::cancel(const std::shared_ptr<Request>& request) {
    // Dropping the held entry keeps a later release() from scheduling it. An outcome already
    // posted stays queued, but Request::deliver() turns it into Aborted or ignores it as the
    // second one.
    held_.erase(std::remove_if(held_.begin(), held_.end(),
                               [&](const Pending& p) { return p.request == request; }),
                held_.end());
    engine::MainThread::post([request] { request->deliver(Outcome{RequestState::Aborted, 0, {}, {}, "aborted"}); });
}

}  // namespace http
