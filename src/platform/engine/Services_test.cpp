/*
 * Checks the engine's small services one by one: random numbers, events, the main-thread queue,
 * workers, settings, files, device facts and type names. Each test runs on the shared engine
 * fixture, which supplies step() to run a frame, tempDir() for files and logs for captured
 * messages. Several tests change process-wide state such as the seed, the worker mode or the
 * environment, so they set what they need before checking it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "EngineFixture.h"
#include "platform/engine/Device.h"
#include "platform/engine/Event.h"
#include "platform/engine/Files.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TypeName.h"
#include "platform/engine/Workers.h"

using namespace engine;

namespace probe {
// Sits in a namespace so that the short and the full type name differ.
struct Widget {};
}  // namespace probe

class ServicesTest : public qbtest::EngineTest {};

TEST_F(ServicesTest, RandomRangesAndSeeding) {
    Random::seed(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::range(0, 6));
    // The same seed must replay the same 50 draws.
    Random::seed(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::range(0, 6), first[static_cast<size_t>(i)]);
    bool sawZero = false, sawFive = false;
    // With six possible values, 2000 draws make missing 0 or 5 practically impossible. The integer
    // range excludes its upper bound, while the float range may return it.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::range(0, 6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        sawZero |= v == 0;
        sawFive |= v == 5;
        float f = Random::range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_TRUE(sawZero && sawFive);
    // An empty or reversed integer range gives its first bound instead of failing.
    EXPECT_EQ(Random::range(4, 4), 4);
    EXPECT_EQ(Random::range(5, 3), 5);
}

TEST_F(ServicesTest, ScriptedRandomGivesForcedValuesInOrder) {
    // Scripted values come back as they are, not scaled into the range, and one list feeds
    // integer, float and value() calls alike. Forced draws count in draws() too.
    Random::script({3, 0.25, 1});
    EXPECT_EQ(Random::range(0, 10), 3);
    EXPECT_FLOAT_EQ(Random::range(0.0f, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(Random::value(), 1.0f);
    EXPECT_EQ(Random::scriptedLeft(), 0u);
    EXPECT_EQ(Random::draws(), 3u);
}

TEST_F(ServicesTest, EventSubscriptionsAreRemovedByToken) {
    Event<int> e;
    std::vector<std::string> calls;
    auto a = e.subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    EventToken b = 0;
    b = e.subscribe([&](int v) {
        calls.push_back("b" + std::to_string(v));
        e.unsubscribe(a);  // removal during a raise: takes effect at once for later handlers
    });
    e.subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    e(1);
    e(2);
    // In the first raise a has already run when b removes it, so a1 is there but a2 is not. The
    // second raise makes b remove a again, which must do no harm.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "b2", "c2"}));
    EXPECT_TRUE(e.unsubscribe(b));
    // A spent token reports false; only c is still subscribed.
    EXPECT_FALSE(e.unsubscribe(b));
    EXPECT_EQ(e.size(), 1u);
}

TEST_F(ServicesTest, MainThreadPostRunsNextFrameInOrder) {
    std::vector<int> order;
    std::thread t([&] { MainThread::post([&] { order.push_back(1); }); });
    // Joining first guarantees that job 1 is queued before job 2, which makes the expected order
    // certain.
    t.join();
    MainThread::post([&] {
        order.push_back(2);
        MainThread::post([&] { order.push_back(3); });  // posted during frame N: runs in N+1
    });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(MainThread::pending(), 2u);
    step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(MainThread::pending(), 1u) << "the job posted while the queue ran";
    step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(MainThread::pending(), 0u);
    // A further frame shows that finished jobs don't run again.
    step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    // Jobs dropped by a reset are neither counted nor run.
    MainThread::post([&] { order.push_back(4); });
    MainThread::resetForTests();
    EXPECT_EQ(MainThread::pending(), 0u);
    MainThread::drain();
    // The queue must still accept jobs from another thread after a reset; 5 runs and the dropped 4
    // never shows up.
    std::thread late([&] { MainThread::post([&] { order.push_back(5); }); });
    late.join();
    EXPECT_EQ(MainThread::pending(), 1u);
    MainThread::drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 5}));
}

TEST_F(ServicesTest, RunOnWorkerAndWaitBlocksAndRethrows) {
    std::atomic<bool> ranOnWorker{false};
    auto mainId = std::this_thread::get_id();
    Workers::runOnWorkerAndWait([&] { ranOnWorker = std::this_thread::get_id() != mainId; });
    EXPECT_TRUE(ranOnWorker);
    // The exception is thrown on the worker but must surface in the waiting caller.
    EXPECT_THROW(Workers::runOnWorkerAndWait([] { throw std::runtime_error("job failed"); }), std::runtime_error);
    // In inline mode the job runs on the calling thread, so the thread ids match.
    Workers::setInline(true);
    bool inlineRan = false;
    Workers::runOnWorkerAndWait([&] { inlineRan = std::this_thread::get_id() == mainId; });
    EXPECT_TRUE(inlineRan);
}

TEST_F(ServicesTest, WaitIdleReturnsOnlyOnceEveryJobsClosureIsReleased) {
    // The closure's last reference is released slowly, as a request or file closing would be.
    for (int round = 0; round < 5; ++round) {
        std::atomic<int> released{0};
        for (int i = 0; i < 4; ++i) {
            // The slow deleter widens the gap between a job's end and the release of its closure.
            // If waitIdle counted a job as finished before destroying its closure, it could return
            // with fewer than four released.
            std::shared_ptr<int> held(new int(i), [&released](int* p) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                delete p;
                ++released;
            });
            // The job does almost nothing; what matters is the reference its closure holds.
            Workers::post([held] { (void)*held; });
        }
        Workers::waitIdle();
        EXPECT_EQ(released.load(), 4) << "round " << round;
    }
}

TEST_F(ServicesTest, SettingsFileWithEnvironmentOverride) {
    std::string path = tempDir() + "/settings.ini";
    ASSERT_TRUE(files::writeAllText(path, "# comment\nSERVER_URL = https://example.test/api\nBROKEN LINE\nAES_KEY=abc=def\n"));
    EXPECT_FALSE(Settings::load(path));  // the broken line is reported and skipped
    EXPECT_TRUE(logs.contains("line 3", LogLevel::Warning));
    EXPECT_EQ(Settings::get("SERVER_URL", "x"), "https://example.test/api");
    // Only the first '=' splits the line.
    EXPECT_EQ(Settings::get("AES_KEY", "x"), "abc=def");
    EXPECT_EQ(Settings::get("MISSING", "fallback"), "fallback");
    ::setenv("QB_SERVER_URL", "https://env.test", 1);
    // The environment is read at each lookup, so it wins even after the file was loaded.
    EXPECT_EQ(Settings::get("SERVER_URL", "x"), "https://env.test");
    ::unsetenv("QB_SERVER_URL");
    Settings::set("MISSING", "set");
    EXPECT_EQ(Settings::get("MISSING", "fallback"), "set");
}

TEST_F(ServicesTest, FilesWriteAtomicallyAndReportMissing) {
    std::string dir = tempDir();
    std::string p = files::combine(dir, "sub/file.bin");
    // The folder "sub" is not created beforehand; the write has to make it.
    ASSERT_TRUE(files::writeAllBytes(p, {1, 2, 3}));
    EXPECT_EQ(*files::readAllBytes(p), (files::Bytes{1, 2, 3}));
    // A shorter write must replace the old content entirely, leaving one byte and not three.
    ASSERT_TRUE(files::writeAllBytes(p, {9}));
    EXPECT_EQ(*files::readAllBytes(p), (files::Bytes{9}));
    auto listed = files::listFiles(files::combine(dir, "sub"));
    ASSERT_EQ(listed.size(), 1u);  // no temporary file left behind
    EXPECT_EQ(listed[0].name, "file.bin");
    EXPECT_EQ(listed[0].size, 1u);
    std::string error;
    EXPECT_FALSE(files::readAllBytes(dir + "/nope", &error));
    EXPECT_NE(error.find("nope"), std::string::npos);
    // Folders can't be created under /proc, so this write fails even for root.
    EXPECT_FALSE(files::writeAllBytes("/proc/no-such-dir/x", {1}, &error));
    // Empty names, the dot names and names with either kind of slash are refused.
    for (const char* bad : {"", ".", "..", "a/b", "..\\x"}) EXPECT_FALSE(files::isPlainFileName(bad)) << bad;
    EXPECT_TRUE(files::isPlainFileName("3f786850e387550fdab836ed7e6dc881de23001b"));
}

TEST_F(ServicesTest, DeviceFactsAreSettableAndReset) {
    Device::setDeviceUniqueIdentifier("device-a");
    EXPECT_EQ(Device::deviceUniqueIdentifier(), "device-a");
    Engine::resetForTests();
    // Checks only that the set value is gone, not which identifier takes its place.
    EXPECT_NE(Device::deviceUniqueIdentifier(), "device-a");
}

TEST_F(ServicesTest, ReadableTypeNames) {
    EXPECT_EQ(typeName<probe::Widget>(), "Widget");
    EXPECT_EQ(fullTypeName(typeid(probe::Widget)), "probe::Widget");
}
