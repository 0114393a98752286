/*
 * Drives the curl client against a loopback server, and the scripted client without a network,
 * checking the state, response and callbacks that requests end with. Curl tests set up the
 * server's reply, send the request and step engine frames until it is done, since outcomes are
 * delivered on the main thread as frames run. The server's record of requests shows what went over
 * the wire, and the captured log shows the reasons given. Tests of the fake count frames instead
 * of time, and the form helpers are checked as plain functions.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "EngineFixture.h"
#include "LoopbackServer.h"
#include "platform/engine/MainThread.h"
#include "platform/http/CurlClient.h"
#include "platform/http/FakeClient.h"

using namespace http;
using qbtest::CannedReply;

namespace {

class CurlClientTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        client = std::make_shared<CurlClient>();
    }
    void TearDown() override {
        // The client goes before the engine is torn down, as its transfers post their outcomes to
        // the engine's main-thread queue.
        client.reset();
        EngineTest::TearDown();
    }

    // Steps frames until the request has an outcome, in real time.
    bool run(const std::shared_ptr<Request>& r, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto end = std::chrono::steady_clock::now() + limit;
        // Frames must be stepped for a posted outcome to be delivered; waiting on the clock alone
        // would never finish a request. The deadline turns a hang into a false result that the
        // caller asserts on.
        while (!r->isDone() && std::chrono::steady_clock::now() < end) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return r->isDone();
    }

    // Returns the request unsent, so a test can still set headers, limits or callbacks. The
    // counter and the thread flag are shared by the requests made here within one test, so three
    // requests that end once each leave calls at 3.
    std::shared_ptr<Request> get(const std::string& url) {
        auto r = client->createGet(url, [this](const std::shared_ptr<Request>&, const std::shared_ptr<Response>&) {
            ++calls;
            onMain = engine::MainThread::isMainThread();
        });
        r->certificateCheck.caFile = qbtest::TestCertificate::get().certPath;
        return r;
    }

    qbtest::LoopbackServer server;
    std::shared_ptr<CurlClient> client;
    int calls = 0;
    bool onMain = false;
};

TEST_F(CurlClientTest, GetFinishesOnTheMainThreadWithBodyStatusAndProgress) {
    std::string body(200000, 'x');
    server.serveFile("/files/a", body);
    auto r = get(server.url("/files/a"));
    r->addHeader("X-Test", "yes");
    int64_t lastProgress = 0;
    r->onProgress = [&](const std::shared_ptr<Request>&, int64_t done, int64_t) { lastProgress = done; };
    r->send();
    EXPECT_EQ(r->state(), RequestState::Processing);
    ASSERT_TRUE(run(r)) << logs.dump();
    EXPECT_EQ(r->state(), RequestState::Finished);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(r->response());
    EXPECT_TRUE(r->response()->isSuccess());
    EXPECT_EQ(r->response()->dataAsText(), body);
    EXPECT_EQ(lastProgress, static_cast<int64_t>(body.size()));
    auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].method, "GET");
    EXPECT_EQ(recorded[0].header("X-Test"), "yes");
    EXPECT_EQ(r->lastSegment(), "a");
}

TEST_F(CurlClientTest, ErrorStatusFinishesUnsuccessfullyAndDroppedReplyIsAnError) {
    // A status such as 500 still means the exchange worked: the request is Finished and
    // isSuccess() tells that it failed. A dropped reply leaves no response at all and ends in
    // Error. The path /nothing is not set up, and the server answers it with 404.
    server.reply("/bad", CannedReply::withStatus(500, "oops"));
    server.reply("/drop", CannedReply::of(CannedReply::Mode::Drop));
    auto bad = get(server.url("/bad"));
    auto drop = get(server.url("/drop"));
    auto missing = get(server.url("/nothing"));
    bad->send();
    drop->send();
    missing->send();
    ASSERT_TRUE(run(bad) && run(drop) && run(missing));
    EXPECT_EQ(bad->state(), RequestState::Finished);
    EXPECT_EQ(bad->response()->statusCode, 500);
    EXPECT_FALSE(bad->response()->isSuccess());
    EXPECT_EQ(bad->response()->dataAsText(), "oops");
    EXPECT_EQ(missing->response()->statusCode, 404);
    EXPECT_EQ(drop->state(), RequestState::Error);
    EXPECT_EQ(drop->response(), nullptr);
    EXPECT_EQ(calls, 3);
}

// A body is held in memory, so it is bounded as it arrives: by the length the reply
// declares and by the request's own bound. A reply past either ends in Error with nothing
// of it kept and a logged reason; the client goes on with the next request.
TEST_F(CurlClientTest, AReplyPastItsDeclaredLengthOrItsBoundIsRefused) {
    auto chunked = [](std::string body) {
        CannedReply r = CannedReply::ok(std::move(body));
        r.mode = CannedReply::Mode::Chunked;
        return r;
    };
    // Adds a length that need not agree with the body. Around a chunked body of 204800 bytes it
    // claims 1000, which tests the declared length as a limit apart from the request's own.
    auto declaring = [](CannedReply r, size_t length) {
        r.headers.emplace_back("Content-Length", std::to_string(length));
        return r;
    };
    const std::string big(200 * 1024, 'b');
    const int64_t bound = 64 * 1024;
    const std::string atBound(static_cast<size_t>(bound), 'e');
    struct Case {
        const char* what;
        CannedReply reply;
        // -1 sets no bound, while 0 is a real bound that still admits an empty body.
        int64_t maxBodyBytes;
        const char* refusal;  // null: the whole body arrives
    };
    // The bound is inclusive: exactly 65536 bytes pass with and without a declared length, and
    // only more is refused. The figures in the texts are 200 * 1024 = 204800 and 64 * 1024 =
    // 65536.
    const Case cases[] = {
        {"a chunked body past the length its headers declare", declaring(chunked(big), 1000), -1,
         "brings more than the 1000 bytes it declares"},
        {"a chunked body without a length past the bound", chunked(big), bound,
         "brings more than the 65536 bytes a reply to it may have"},
        {"a declared length past the bound", CannedReply::ok(big), bound,
         "declares 204800 bytes, more than the 65536 bytes a reply to it may have"},
        {"a body of its declared length at the bound", CannedReply::ok(atBound), bound, nullptr},
        {"a chunked body at the bound", chunked(atBound), bound, nullptr},
        {"a chunked body without a bound", chunked(big), -1, nullptr},
        {"an empty body with a bound of nothing", CannedReply::ok(""), 0, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty log; a refusal left from an earlier case would otherwise
        // break the check that a whole reply logs none.
        logs.clear();
        const std::string path = "/bounded/" + std::to_string(n++);
        server.reply(path, c.reply);
        auto r = get(server.url(path));
        r->maxBodyBytes = c.maxBodyBytes;
        r->send();
        ASSERT_TRUE(run(r));
        if (c.refusal) {
            EXPECT_EQ(r->state(), RequestState::Error);
            EXPECT_EQ(r->response(), nullptr);
            EXPECT_NE(r->errorText().find(c.refusal), std::string::npos) << r->errorText();
            EXPECT_TRUE(logs.contains(c.refusal, engine::LogLevel::Error)) << logs.dump();
            EXPECT_TRUE(logs.contains(path, engine::LogLevel::Error)) << logs.dump();
        } else {
            ASSERT_EQ(r->state(), RequestState::Finished) << r->errorText();
            EXPECT_EQ(r->response()->dataAsText(), c.reply.body);
            EXPECT_FALSE(logs.contains("refused", engine::LogLevel::Error)) << logs.dump();
        }
    }
    // A refusal leaves the client as it was: the next request gets its whole reply.
    server.serveFile("/after", "after");
    auto after = get(server.url("/after"));
    after->send();
    ASSERT_TRUE(run(after));
    EXPECT_EQ(after->state(), RequestState::Finished) << after->errorText();
    EXPECT_EQ(after->response()->dataAsText(), "after");
}

// The choice of encoding goes by UTF-16 length, not by bytes or characters. 256 two-byte
// characters are 512 bytes but 256 units and stay url-encoded; 129 astral characters are 516 bytes
// and 258 units and go multipart.
TEST_F(CurlClientTest, FormPostKeepsFieldOrderAndSwitchesToMultipartAbove256Utf16Units) {
    struct Case {
        const char* what;
        std::string value;
        bool multipart;
    };
    std::string twoByte;  // "é" is 2 bytes but one UTF-16 unit
    for (int i = 0; i < 256; ++i) twoByte += "\xc3\xa9";
    std::string astral;   // U+1F600 is 4 bytes and two UTF-16 units
    for (int i = 0; i < 129; ++i) astral += "\xf0\x9f\x98\x80";
    std::vector<Case> cases = {
        {"short", "a b&c=d+e%", false},
        {"256 units", std::string(256, 'v'), false},
        {"257 units", std::string(257, 'v'), true},
        {"256 two-byte characters", twoByte, false},
        {"129 astral characters = 258 units", astral, true},
    };
    server.reply("/api.php", CannedReply::ok("{}", "application/json"));
    for (auto& c : cases) {
        // Clearing drops the earlier records, so the single request found below is this case's;
        // the reply is set up again after it.
        server.clear();
        server.reply("/api.php", CannedReply::ok("{}", "application/json"));
        // The names are not in alphabetical order, so a client that sorted its fields would fail
        // the comparison below.
        auto r = client->createPost(server.url("/api.php"), {{"z", "1"}, {"a", "2"}, {"long", c.value}, {"m", "3"}}, nullptr);
        r->certificateCheck.caFile = qbtest::TestCertificate::get().certPath;
        EXPECT_EQ(r->usesMultipart(), c.multipart) << c.what;
        r->send();
        ASSERT_TRUE(run(r)) << c.what;
        ASSERT_EQ(r->state(), RequestState::Finished) << c.what << " " << r->errorText();
        auto rec = server.requests();
        ASSERT_EQ(rec.size(), 1u);
        EXPECT_EQ(rec[0].method, "POST");
        EXPECT_EQ(rec[0].multipart, c.multipart) << c.what;
        std::vector<std::pair<std::string, std::string>> expected = {{"z", "1"}, {"a", "2"}, {"long", c.value}, {"m", "3"}};
        EXPECT_EQ(rec[0].fields, expected) << c.what;
        if (c.multipart) {
            for (auto& type : rec[0].partContentTypes) EXPECT_NE(type.find("charset=utf-8"), std::string::npos);
        }
    }
}

TEST_F(CurlClientTest, ConnectTimeOutWhenTheServerNeverAnswersTheHandshake) {
    // With no handshake answered the request never gets a usable connection, so the 0.3 second
    // connect limit ends it, in a state distinct from that of a server that stalls later.
    qbtest::SilentListener silent;
    auto r = get(silent.url("/x"));
    r->connectTimeoutSeconds = 0.3;
    r->send();
    ASSERT_TRUE(run(r));
    EXPECT_EQ(r->state(), RequestState::ConnectionTimedOut) << r->errorText();
    EXPECT_EQ(calls, 1);
}

TEST_F(CurlClientTest, OverallTimeOutOnAStalledServer) {
    server.reply("/stall", CannedReply::of(CannedReply::Mode::Stall));
    auto r = get(server.url("/stall"));
    // Here the connection is made and the reply is what stalls, so the overall limit of 0.5
    // seconds ends the request.
    r->timeoutSeconds = 0.5;
    r->send();
    ASSERT_TRUE(run(r));
    EXPECT_EQ(r->state(), RequestState::TimedOut) << r->errorText();
    server.releaseStalled();
}

TEST_F(CurlClientTest, AbortEndsAStalledRequestAsAbortedOnce) {
    server.reply("/stall", CannedReply::of(CannedReply::Mode::Stall));
    auto r = get(server.url("/stall"));
    r->send();
    // Waits until the server has the request, so that abort() meets a transfer in flight and not
    // one still connecting.
    ASSERT_TRUE(server.waitForRequests("/stall", 1));
    r->abort();
    r->abort();
    ASSERT_TRUE(run(r));
    EXPECT_EQ(r->state(), RequestState::Aborted);
    server.releaseStalled();
    // Twenty more frames, about 100 ms, give a late outcome of the released reply the chance to
    // show up as a second call.
    for (int i = 0; i < 20; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(CurlClientTest, CertificateCheck) {
    server.serveFile("/f", "body");
    const auto& cert = qbtest::TestCertificate::get();
    // Checks the premise first: the pins below mean something only if the client hashes the key as
    // the test certificate does.
    ASSERT_EQ(CurlClient::publicKeySha1OfPemFile(cert.certPath), cert.publicKeySha1);
    // Pins are decisive when present: a wrong one ends in Error even if the CA file trusts the
    // server, and one match in the list is enough. Without pins the CA file or the system roots
    // decide, and the test certificate is not trusted by the latter.
    struct Case {
        const char* what;
        std::vector<std::string> pins;
        std::string caFile;
        RequestState expected;
    };
    // In this order, so that a pinned request follows a kept-alive connection that was
    // verified another way and must not reuse it.
    std::vector<Case> cases = {
        {"no pin, CA file trusts the server", {}, cert.certPath, RequestState::Finished},
        {"pin differs, CA file trusts the server", {std::string(40, 'a')}, cert.certPath, RequestState::Error},
        {"pin matches", {std::string(40, '0'), cert.publicKeySha1}, "", RequestState::Finished},
        {"pin differs", {std::string(40, 'a')}, "", RequestState::Error},
        {"no pin, system roots", {}, "", RequestState::Error},
    };
    // Only the two cases expected to finish get as far as the server's handler, hence the count of
    // 2 at the end.
    for (auto& c : cases) {
        logs.clear();
        auto r = client->createGet(server.url("/f"), nullptr);
        r->certificateCheck.publicKeySha1Pins = c.pins;
        r->certificateCheck.caFile = c.caFile;
        r->send();
        ASSERT_TRUE(run(r)) << c.what;
        EXPECT_EQ(r->state(), c.expected) << c.what << ": " << r->errorText();
        if (!c.pins.empty() && c.expected == RequestState::Error) {
            EXPECT_TRUE(logs.contains("matches no pin")) << c.what;
        }
    }
    // Rejected handshakes never reached the handler.
    EXPECT_EQ(server.requestCount("/f"), 2);
}

// A POST that went out on a kept-alive connection which the server then closed without a
// reply may already have been acted on: the transport never sends it a second time (the
// connection library would, on a fresh connection). Both form encodings; the premise, that
// the request went out on the first request's connection, is checked on the server's side.
TEST_F(CurlClientTest, APostDroppedOnAReusedConnectionGoesOutOnce) {
    struct Case {
        const char* what;
        std::string value;
        bool multipart;
    };
    std::vector<Case> cases = {{"url-encoded", "short", false}, {"multipart", std::string(300, 'm'), true}};
    for (auto& c : cases) {
        server.clear();
        server.reply("/first", CannedReply::ok("{}", "application/json"));
        server.reply("/drop", CannedReply::of(CannedReply::Mode::Close));
        auto post = [&](const std::string& path) {
            auto r = client->createPost(server.url(path), {{"a", "1"}, {"v", c.value}}, nullptr);
            r->certificateCheck.caFile = qbtest::TestCertificate::get().certPath;
            return r;
        };
        auto first = post("/first");
        first->send();
        // The first request must be finished before the next goes out, since only then is its
        // connection free to be reused.
        ASSERT_TRUE(run(first)) << c.what;
        ASSERT_EQ(first->state(), RequestState::Finished) << c.what << " " << first->errorText();
        auto dropped = post("/drop");
        EXPECT_EQ(dropped->usesMultipart(), c.multipart) << c.what;
        dropped->send();
        ASSERT_TRUE(run(dropped)) << c.what;
        EXPECT_EQ(dropped->state(), RequestState::Error) << c.what;
        // Anything the library still had in mind would arrive now.
        for (int i = 0; i < 20; ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        auto rec = server.requests();
        // One record for /first and one for /drop; a resend would appear as a third.
        ASSERT_EQ(rec.size(), 2u) << c.what;
        EXPECT_EQ(rec[1].path, "/drop") << c.what;
        // The client's port identifies the connection: a fresh one would come from another port,
        // and the case would then say nothing about reuse.
        EXPECT_EQ(rec[1].remotePort, rec[0].remotePort) << c.what << ": not sent on the kept-alive connection";
        EXPECT_EQ(rec[1].fields, (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"v", c.value}})) << c.what;
        EXPECT_EQ(rec[1].multipart, c.multipart) << c.what;
        EXPECT_TRUE(logs.contains("not sent again")) << c.what << "\n" << logs.dump();
    }
}

// A stalled request that had a connection, even one taken from the pool, timed out; it is
// no connection time-out.
TEST_F(CurlClientTest, AStalledRequestOnAReusedConnectionIsATimeOut) {
    server.serveFile("/f", "body");
    server.reply("/stall", CannedReply::of(CannedReply::Mode::Stall));
    auto first = get(server.url("/f"));
    first->send();
    // Leaves an idle connection in the pool for the stalled request to take.
    ASSERT_TRUE(run(first));
    ASSERT_EQ(first->state(), RequestState::Finished);
    auto r = get(server.url("/stall"));
    r->timeoutSeconds = 0.5;
    r->send();
    ASSERT_TRUE(run(r));
    EXPECT_EQ(r->state(), RequestState::TimedOut) << r->errorText();
    server.releaseStalled();
    auto rec = server.requests();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[1].remotePort, rec[0].remotePort) << "not sent on the kept-alive connection";
}

// Progress ticks of one transfer between two frames reach the main thread as one report
// with the latest figures, and the last report is the whole body.
TEST_F(CurlClientTest, DownloadProgressIsReportedAtMostOncePerFrame) {
    std::string body(8 * 1024 * 1024, 'p');
    server.serveFile("/big", body);
    auto r = get(server.url("/big"));
    int frame = 0;
    std::vector<int> reportFrames;
    std::vector<int64_t> reported;
    r->onProgress = [&](const std::shared_ptr<Request>&, int64_t done, int64_t length) {
        reportFrames.push_back(frame);
        reported.push_back(done);
        EXPECT_EQ(length, static_cast<int64_t>(body.size()));
    };
    r->send();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!r->isDone() && std::chrono::steady_clock::now() < end) {
        ++frame;
        step();
        // The pause gives the transfer time for several progress ticks between two frames, which
        // must be merged into one report.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    ASSERT_EQ(r->state(), RequestState::Finished) << r->errorText();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), static_cast<int64_t>(body.size()));
    int sameFrame = 0, notGrowing = 0;
    // Compares neighbours: two reports with one frame number were not merged, and a figure that
    // does not grow was stale or repeated. For frames 3, 3, 5 sameFrame would be 1.
    for (size_t i = 1; i < reportFrames.size(); ++i) {
        if (reportFrames[i - 1] == reportFrames[i]) ++sameFrame;
        if (reported[i - 1] >= reported[i]) ++notGrowing;
    }
    EXPECT_EQ(sameFrame, 0) << "reports sharing a frame, of " << reported.size();
    EXPECT_EQ(notGrowing, 0);
}

// A check with a judge: the judge gets the key hash of the server's own certificate first
// and its verdict alone decides, once per handshake.
TEST_F(CurlClientTest, AKeyCheckJudgesTheServerKey) {
    server.serveFile("/f", "body");
    const auto& cert = qbtest::TestCertificate::get();
    struct Case {
        const char* what;
        std::vector<std::string> pins;  // only tell the connections apart
        bool verdict;
        RequestState expected;
    };
    // Verdict and pins are set against each other in both cases, so the result can only follow the
    // verdict.
    std::vector<Case> cases = {
        {"judge accepts although no pin matches", {std::string(40, 'a')}, true, RequestState::Finished},
        {"judge refuses although the pin matches", {cert.publicKeySha1}, false, RequestState::Error},
    };
    for (auto& c : cases) {
        // The judge runs off the main thread while the test steps frames, so what it records is
        // guarded by this mutex.
        std::mutex m;
        std::vector<std::vector<std::string>> seen;
        std::vector<bool> onMainThread;
        auto r = client->createGet(server.url("/f"), nullptr);
        r->certificateCheck.publicKeySha1Pins = c.pins;
        r->certificateCheck.keyCheck = [&, verdict = c.verdict](const std::string&, const std::vector<std::string>& hashes) {
            std::lock_guard<std::mutex> lock(m);
            seen.push_back(hashes);
            onMainThread.push_back(engine::MainThread::isMainThread());
            return verdict;
        };
        r->send();
        ASSERT_TRUE(run(r)) << c.what;
        EXPECT_EQ(r->state(), c.expected) << c.what << ": " << r->errorText();
        std::lock_guard<std::mutex> lock(m);
        // One handshake, one call; the list may hold further hashes, but the server's own key
        // comes first.
        ASSERT_EQ(seen.size(), 1u) << c.what;
        ASSERT_FALSE(seen[0].empty()) << c.what;
        EXPECT_EQ(seen[0].front(), cert.publicKeySha1) << c.what;
        EXPECT_FALSE(onMainThread[0]) << c.what;
    }
    // Only the accepted handshake led to a request; the refused one ended before the request
    // reached the handler.
    EXPECT_EQ(server.requestCount("/f"), 1);
}

// --- the scriptable fake ----------------------------------------------------------------

class FakeClientTest : public qbtest::EngineTest {};

TEST_F(FakeClientTest, ScriptedOutcomesArriveOnTheirFrameOnePerRequest) {
    auto fake = std::make_shared<FakeClient>();
    // Replies are used up in order, one per request, and the last one repeats. The number is the
    // frames to wait: the failure comes on the first step after send(), the body on the third.
    fake->script("u", std::vector<FakeReply>{FakeReply::fail(RequestState::TimedOut, 1), FakeReply::ok("body", 3)});
    std::vector<std::string> seen;
    auto make = [&] {
        return fake->createGet("u", [&](const std::shared_ptr<Request>& r, const std::shared_ptr<Response>& resp) {
            std::string text = r->stateText();
            // A timed-out request has no response, so its text is the state alone; a finished one
            // reads Finished:body.
            if (resp) text.append(1, ':').append(resp->dataAsText());
            seen.push_back(text);
        });
    };
    auto a = make();
    a->send();
    EXPECT_TRUE(seen.empty());
    step();
    ASSERT_EQ(seen, std::vector<std::string>{"TimedOut"});
    auto b = make();
    b->send();
    step(2);
    EXPECT_EQ(seen.size(), 1u);
    step();
    EXPECT_EQ(seen.back(), "Finished:body");
    auto c = make();  // the last reply repeats
    c->send();
    step(3);
    EXPECT_EQ(seen.back(), "Finished:body");
    auto d = fake->createGet("unscripted", nullptr);
    d->send();
    // A url without a script fails within one step instead of waiting for ever, and does not count
    // towards the 3 sent for u.
    step();
    EXPECT_EQ(d->state(), RequestState::Error);
    EXPECT_EQ(fake->sentCount("u"), 3);
}

TEST_F(FakeClientTest, HeldRequestsWaitForReleaseAndAbortReportsAborted) {
    auto fake = std::make_shared<FakeClient>();
    fake->script("h", FakeReply::held(FakeReply::ok("x")));
    int calls = 0;
    auto a = fake->createGet("h", [&](auto&, auto&) { ++calls; });
    auto b = fake->createGet("h", [&](auto&, auto&) { ++calls; });
    a->send();
    b->send();
    // Held requests stay in flight while frames pass; here release() ends one and abort() the
    // other.
    step(5);
    EXPECT_EQ(fake->inFlight(), 2);
    b->abort();
    step();
    EXPECT_EQ(b->state(), RequestState::Aborted);
    // Releases what is still held under this url, which is a alone; b has had its callback, so the
    // total of 2 means one each.
    fake->release("h");
    step();
    EXPECT_EQ(a->state(), RequestState::Finished);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(fake->inFlight(), 0);
}

TEST_F(FakeClientTest, RecordsPostFieldsAndMultipartChoice) {
    auto fake = std::make_shared<FakeClient>();
    // The 300-character value passes the 256-unit limit and makes the form multipart; b stays
    // ahead of a because order is kept.
    auto r = fake->createPost("p", {{"b", "1"}, {"a", std::string(300, 'x')}}, nullptr);
    r->send();
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].method, Method::Post);
    EXPECT_EQ(fake->sent()[0].fields[0].name, "b");
    EXPECT_TRUE(fake->sent()[0].multipart);
}

TEST(HttpForm, UrlEncodingAndUtf16Length) {
    // A space becomes %20 and not +, the two UTF-8 bytes of é are escaped one by one, and an empty
    // value keeps its equals sign.
    EXPECT_EQ(urlEncodeForm({{"a b", "c&d=é"}, {"e", ""}}), "a%20b=c%26d%3D%C3%A9&e=");
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    // Sequences of 2, 3 and 4 bytes count as 1 + 1 + 2 = 4 units.
    EXPECT_EQ(utf16Length("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), 4u);  // é € 😀
    EXPECT_EQ(utf16Length("\xff\xc3"), 2u);                              // malformed bytes count one each
}

}  // namespace
