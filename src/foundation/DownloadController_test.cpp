/*
 * Checks the batch downloader from its folder names up to real HTTPS transfers. A shared fixture
 * fixes the device id, derives the saving folders from it and counts the controller's callbacks.
 * The static checks run directly on files written by the tests, while the batch tests run either
 * on a scripted fake client, where replies land at a chosen frame, or on curl against a loopback
 * server. In both, downloadFilesBatch starts the requests and step() must then run for completions
 * to be handled. File names are the SHA-1 of the contents, so a test can work out URL, path and
 * expected bytes from one string.
 */
#include "foundation/DownloadController.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <chrono>
#include <thread>

#include "EngineFixture.h"
#include "LoopbackServer.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "platform/engine/Settings.h"
#include "platform/http/CurlClient.h"
#include "platform/http/FakeClient.h"
#include "platform/services/DiskInfo.h"

using FileType = DownloadController::FileType;
using qbtest::CannedReply;

namespace {

// Returns 40 lower-case hex digits. The case matters, because the controller refuses upper-case
// names as not being content hashes.
std::string sha1(const std::string& text) {
    unsigned char d[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d);
    static const char* x = "0123456789abcdef";
    std::string out;
    for (auto c : d) {
        // The high half of the byte comes first: 0xA9 gives 'a' from 0xA9 >> 4 = 10, then '9' from
        // 0xA9 & 15 = 9.
        out += x[c >> 4];
        out += x[c & 15];
    }
    return out;
}

// Counts calls instead of setting flags, so a batch that reports its end twice shows up as 2 where
// a test expects 1.
struct Recorder : DownloadControllerCallBack {
    int success = 0;
    int fail = 0;
    void downloadSuccess() override { ++success; }
    void downloadFail() override { ++fail; }
    bool ended() const { return success + fail > 0; }
};

class DownloadTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The id has to be set before setupStaticParams, which derives the folder names from it.
        engine::Device::setDeviceUniqueIdentifier("device-1");
        DownloadController::setupStaticParams();
        recorder = std::make_shared<Recorder>();
    }

    // savingPath ends in a slash, so the hash can be appended directly to form the path a finished
    // download is expected at.
    std::string fileIn(FileType type, const std::string& content) {
        return DownloadController::savingPath(type) + sha1(content);
    }
    // Yields an empty optional when there is no text to return, which compares unequal to every
    // string, so one EXPECT_EQ covers both presence and content.
    std::optional<std::string> installed(FileType type, const std::string& content) {
        return engine::files::readAllText(fileIn(type, content));
    }

    std::shared_ptr<Recorder> recorder;
};

TEST_F(DownloadTest, FoldersDependOnTheDeviceId) {
    std::string base = engine::Device::persistentDataPath() + "/";
    // Each folder name hashes the device id joined with a suffix for the kind of file, so the
    // three kinds never share a folder.
    EXPECT_EQ(DownloadController::savingPath_db(), base + sha1("device-1pelkarindb") + "/");
    EXPECT_EQ(DownloadController::savingPath_assetBundle(), base + sha1("device-1pelkarinassetbundle") + "/");
    EXPECT_EQ(DownloadController::savingPath_zip(), base + sha1("device-1pelkarinzip") + "/");
    std::string first = DownloadController::savingPath_db();
    engine::Device::setDeviceUniqueIdentifier("device-2");
    // The paths are held in static state. Changing the id has to be followed by this call before
    // savingPath_db gives the new folder.
    DownloadController::setupStaticParams();
    EXPECT_NE(DownloadController::savingPath_db(), first);
    EXPECT_EQ(DownloadController::deviceId(), "device-2");
}

TEST_F(DownloadTest, ExistsAndVerifyRefusesMissingDamagedAndNonHashNames) {
    std::string content = "table rows";
    std::string name = sha1(content);
    // Asked before anything is written, so this covers the missing file. The last argument chooses
    // whether the content is hashed too or the file merely has to exist.
    EXPECT_FALSE(DownloadController::checkFilesExistsAndVerify(FileType::DBFile, name, true));
    engine::files::createDirectories(DownloadController::savingPath_db());
    engine::files::writeAllText(DownloadController::savingPath_db() + name, content);
    EXPECT_TRUE(DownloadController::checkFilesExistsAndVerify(FileType::DBFile, name, true));
    EXPECT_FALSE(DownloadController::checkFilesExistsAndVerify(FileType::ZIP, name, false));  // other folder
    // Keeps the name but changes the bytes. The hash check then refuses the file, while the plain
    // existence check two lines on still accepts it.
    engine::files::writeAllText(DownloadController::savingPath_db() + name, "damaged");
    EXPECT_FALSE(DownloadController::checkFilesExistsAndVerify(DLFile("u", name, 1, "t", FileType::DBFile), true));
    EXPECT_TRUE(DownloadController::checkFilesExistsAndVerify(FileType::DBFile, name, false));

    // A name that could leave the folder is never turned into a path.
    engine::files::writeAllText(engine::Device::persistentDataPath() + "/outside", "x");
    // Cleared so that the message looked for below can only come from the call with the bad name.
    // The file outside really exists, so the refusal is not due to absence.
    logs.clear();
    EXPECT_FALSE(DownloadController::checkFilesExistsAndVerify(FileType::DBFile, "../outside", false));
    EXPECT_TRUE(logs.contains("not a content hash", engine::LogLevel::Error));
}

TEST_F(DownloadTest, CompletionDiagnosticLogsCountsAndSizes) {
    engine::files::createDirectories(DownloadController::savingPath_zip());
    engine::files::writeAllText(DownloadController::savingPath_zip() + sha1("a"), "a");
    bool ok = DownloadController::checkFilesCompletion(FileType::ZIP, {{sha1("a"), 1}, {sha1("b"), 250}});
    EXPECT_FALSE(ok);  // the second file is missing
    // Two files are listed and one of them is on disk.
    EXPECT_TRUE(logs.contains("Compare Count of ZIP: 2 / 1")) << logs.dump();
    EXPECT_TRUE(logs.contains("Compare Size of ZIP: 200 / 1")) << logs.dump();
}

TEST_F(DownloadTest, CompletionNeedsEveryListedFileWithItsListedSize) {
    // The ZIP folder is created but stays empty, so the ZIP cases meet an existing folder without
    // the listed file, not a missing folder.
    for (auto type : {FileType::DBFile, FileType::Asset_Bundle, FileType::ZIP})
        engine::files::createDirectories(DownloadController::savingPath(type));
    engine::files::writeAllText(fileIn(FileType::DBFile, "table one"), "table one");
    engine::files::writeAllText(fileIn(FileType::DBFile, "table two"), "table two");
    // A truncated download: the name of the whole file, a part of its bytes.
    engine::files::writeAllText(fileIn(FileType::Asset_Bundle, "bundle bytes"), "bundle");
    // The sizes are byte counts of the strings written above: "table one" and "table two" have 9,
    // "bundle bytes" has 12 and its truncated copy "bundle" has 6. An empty logged text means that
    // no message is checked.
    struct Case {
        const char* name;
        FileType type;
        std::map<std::string, int64_t> list;
        bool complete;
        const char* logged;
    } cases[] = {
        {"all present with their sizes", FileType::DBFile, {{sha1("table one"), 9}, {sha1("table two"), 9}}, true, ""},
        {"an empty list", FileType::ZIP, {}, true, ""},
        {"a stray file beside the list does not matter", FileType::DBFile, {{sha1("table one"), 9}}, true, ""},
        {"one listed file missing", FileType::DBFile, {{sha1("table one"), 9}, {sha1("table three"), 11}}, false,
         "Missing DBFile file"},
        {"a truncated file", FileType::Asset_Bundle, {{sha1("bundle bytes"), 12}}, false, "is 6, listed 12"},
        {"a file longer than listed", FileType::DBFile, {{sha1("table one"), 5}}, false, "is 9, listed 5"},
        {"the file is in another kind's folder", FileType::ZIP, {{sha1("table one"), 9}}, false, "Missing ZIP file"},
    };
    for (const auto& c : cases) {
        // Without this, a warning from an earlier case could satisfy a later one.
        logs.clear();
        EXPECT_EQ(DownloadController::checkFilesCompletion(c.type, c.list), c.complete) << c.name;
        if (*c.logged) {
            EXPECT_TRUE(logs.contains(c.logged, engine::LogLevel::Warning)) << c.name << "\n" << logs.dump();
        }
    }
}

TEST_F(DownloadTest, EnoughSpaceComparesTheListWithTheFreeSpaceOfTheDownloadFolder) {
    auto disk = std::make_shared<services::RecordingDiskInfo>();
    services::DiskInfo::install(disk);
    constexpr uint64_t MB = 1024 * 1024;
    // The two sizes add up to 5 MB, the boundary that the cases below sit on and one byte under.
    std::vector<DLFile> list = {DLFile("u/", sha1("a"), 3 * MB, "a", FileType::DBFile),
                                DLFile("u/", sha1("b"), 2 * MB, "b", FileType::Asset_Bundle)};
    struct Case {
        const char* name;
        uint64_t available;
        bool enough;
    } cases[] = {{"room to spare", 64 * MB, true}, {"exactly the list", 5 * MB, true}, {"one byte short", 5 * MB - 1, false},
                 {"a full disk", 0, false}};
    for (const auto& c : cases) {
        // The second figure is 1 MB larger than the available space. In the one-byte-short case it
        // would be enough for the list, so the test fails if the check reads that figure instead
        // of the first.
        disk->setSpace(engine::Device::persistentDataPath(), services::DiskSpace{c.available, c.available + MB, 512 * MB});
        // Started at -1, a value the checks below never expect, so the call is shown to have
        // filled in both numbers.
        int64_t freeMB = -1, totalMB = -1;
        EXPECT_EQ(DownloadController::checkEnoughSpace(list, freeMB, totalMB), c.enough) << c.name;
        // Whole megabytes, rounded down: 5 MB less one byte is reported as 4, although the
        // comparison itself is made to the byte.
        EXPECT_EQ(freeMB, static_cast<int64_t>(c.available / MB)) << c.name;
        EXPECT_EQ(totalMB, 512) << c.name;
    }
    ASSERT_FALSE(disk->calls().empty());
    EXPECT_EQ(disk->calls().back(), engine::Device::persistentDataPath());

    // An empty list always fits; a folder the service cannot examine does not stop the download.
    int64_t freeMB = -1, totalMB = -1;
    EXPECT_TRUE(DownloadController::checkEnoughSpace({}, freeMB, totalMB));
    // This fresh instance has been given no space for the folder, which stands for a folder that
    // cannot be examined. The answer is then yes, with both numbers at 0 and a warning.
    services::DiskInfo::install(std::make_shared<services::RecordingDiskInfo>());
    logs.clear();
    EXPECT_TRUE(DownloadController::checkEnoughSpace(list, freeMB, totalMB));
    EXPECT_EQ(freeMB, 0);
    EXPECT_EQ(totalMB, 0);
    EXPECT_TRUE(logs.contains("free space of", engine::LogLevel::Warning)) << logs.dump();

    // The real service answers for the real folder.
    services::DiskInfo::install(nullptr);
    // The real service needs a folder that exists, and nothing earlier in this test has created
    // it.
    engine::files::createDirectories(engine::Device::persistentDataPath());
    EXPECT_TRUE(DownloadController::checkEnoughSpace({DLFile("u/", sha1("c"), 1, "c", FileType::ZIP)}, freeMB, totalMB));
    EXPECT_GT(totalMB, 0);
}

TEST_F(DownloadTest, FileAddressResolvesTheHashAgainstTheListBase) {
    // The last segment of the base, list.json, is replaced by the hash. A base that ends in a
    // slash has nothing to replace, so the hash is simply appended.
    DLFile f("https://cdn.test/content/db/list.json", "abc", 3, "Hero", FileType::DBFile);
    EXPECT_EQ(f.getUrl(), "https://cdn.test/content/db/abc");
}

// --- through the scriptable fake ---------------------------------------------------------

class FakeDownloadTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        // The fixture keeps its own reference, so a test can script replies and inspect requests,
        // and the client outlives a controller that is destroyed early.
        fake = std::make_shared<http::FakeClient>();
        controller = std::make_unique<DownloadController>(fake);
    }
    // Lists the true size and hash of the content. The content also serves as the display name,
    // and the URL becomes the base followed by the hash.
    DLFile file(const std::string& content, FileType type = FileType::DBFile, const std::string& base = "https://cdn/db/") {
        DLFile f(base, sha1(content), static_cast<int64_t>(content.size()), content, type);
        return f;
    }
    std::shared_ptr<http::FakeClient> fake;
    std::unique_ptr<DownloadController> controller;
};

TEST_F(FakeDownloadTest, EmptyBatchSucceedsAtOnce) {
    controller->downloadFilesBatch({}, recorder);
    // Reported from within the call itself, as no frame has been stepped yet.
    EXPECT_EQ(recorder->success, 1);
    EXPECT_TRUE(controller->IsDone());
    // With no files there is no fraction to compute, and progress counts as complete.
    EXPECT_EQ(controller->progressOfProcessingBundles(), 1.0f);
}

TEST_F(FakeDownloadTest, TwoInFlightThirdStartsWhenOneEndsProgressCounts) {
    auto a = file("alpha"), b = file("beta"), c = file("gamma");
    // The number is how many frames after sending the reply lands. Alpha lands in frame 1 and beta
    // in frame 3; gamma is sent in frame 1, when alpha frees its slot, and so lands in frame 4.
    fake->script(a.getUrl(), http::FakeReply::ok("alpha", 1));
    fake->script(b.getUrl(), http::FakeReply::ok("beta", 3));
    fake->script(c.getUrl(), http::FakeReply::ok("gamma", 3));
    controller->downloadFilesBatch({a, b, c}, recorder);
    EXPECT_EQ(fake->sent().size(), 2u);
    EXPECT_EQ(controller->progressOfProcessingBundles(), 0.0f);
    EXPECT_FALSE(controller->IsDone());
    step();  // a arrives, c starts
    // Progress is finished files over files in the batch, here 1 of 3. The two requests in flight
    // add nothing to it.
    EXPECT_NEAR(controller->progressOfProcessingBundles(), 1.0f / 3, 1e-6);
    ASSERT_EQ(fake->sent().size(), 3u);
    EXPECT_EQ(fake->sent()[2].uri, c.getUrl());
    EXPECT_EQ(fake->inFlight(), 2);
    step(2);  // b arrives
    EXPECT_NEAR(controller->progressOfProcessingBundles(), 2.0f / 3, 1e-6);
    EXPECT_EQ(recorder->success, 0);
    step();  // c arrives
    EXPECT_EQ(recorder->success, 1);
    EXPECT_EQ(recorder->fail, 0);
    EXPECT_EQ(installed(FileType::DBFile, "gamma"), "gamma");
    EXPECT_TRUE(controller->allRequestList().empty());  // the ended batch is emptied
}

TEST_F(FakeDownloadTest, EveryFailedOutcomeIsRetriedAtTheFrontOfTheQueue) {
    using S = http::RequestState;
    struct Case {
        const char* what;
        http::FakeReply failure;
    };
    std::vector<Case> cases = {
        {"error", http::FakeReply::fail(S::Error)},
        {"aborted", http::FakeReply::fail(S::Aborted)},
        {"connection time-out", http::FakeReply::fail(S::ConnectionTimedOut)},
        {"time-out", http::FakeReply::fail(S::TimedOut)},
        {"status 404", http::FakeReply::status(404)},
        {"wrong hash", http::FakeReply::ok("not alpha")},
    };
    for (auto& c : cases) {
        // A client and controller of its own for each case keep the request log and the failure
        // counts from carrying over.
        auto fake2 = std::make_shared<http::FakeClient>();
        DownloadController dc(fake2);
        auto rec = std::make_shared<Recorder>();
        auto a = file("alpha"), b = file("beta"), x = file("chi");
        fake2->script(a.getUrl(), std::vector<http::FakeReply>{c.failure, http::FakeReply::ok("alpha")});
        // Beta holds the second slot for five frames, so the slot freed by alpha's failure is the
        // only one open and shows whether alpha or chi goes next.
        fake2->script(b.getUrl(), http::FakeReply::ok("beta", 5));
        fake2->script(x.getUrl(), http::FakeReply::ok("chi"));
        dc.downloadFilesBatch({a, b, x}, rec);
        step();  // a failed: it goes back ahead of x
        ASSERT_EQ(fake2->sent().size(), 3u) << c.what;
        EXPECT_EQ(fake2->sent()[2].uri, a.getUrl()) << c.what;
        // The map is keyed by the URL's path without the host, and the first failure is stored as
        // 0, so the stored number is one less than the failures so far.
        EXPECT_EQ(dc.failedRequestMap().at("/db/" + sha1("alpha")), 0) << c.what;
        EXPECT_EQ(dc.waitingRequestList().front(), x.getUrl()) << c.what;
        // Enough frames for alpha's second attempt, then chi in the same slot, and beta's slow
        // reply beside them.
        step(6);
        EXPECT_EQ(rec->success, 1) << c.what;
        EXPECT_EQ(installed(FileType::DBFile, "alpha"), "alpha") << c.what;
    }
}

TEST_F(FakeDownloadTest, ThreeFailuresThenSuccessCompletesFourthFailureEndsTheBatch) {
    auto a = file("alpha"), b = file("beta");
    auto failing = http::FakeReply::status(500);
    // The replies are used up in order, one per request, so the fourth attempt is the last one
    // allowed and the one that succeeds.
    fake->script(a.getUrl(), std::vector<http::FakeReply>{failing, failing, failing, http::FakeReply::ok("alpha")});
    fake->script(b.getUrl(), http::FakeReply::ok("beta"));
    controller->downloadFilesBatch({a, b}, recorder);
    step(6);
    EXPECT_EQ(recorder->success, 1);
    EXPECT_EQ(fake->sentCount(a.getUrl()), 4);

    auto dc = std::make_unique<DownloadController>(fake);
    auto rec = std::make_shared<Recorder>();
    auto c = file("gamma"), d = file("delta");
    // A single scripted reply answers each request for that URL, so gamma fails on all of its
    // attempts.
    fake->script(c.getUrl(), failing);
    // Held back so that delta is still in flight when gamma's fourth failure ends the batch, which
    // gives the abort something to act on.
    fake->script(d.getUrl(), http::FakeReply::held(http::FakeReply::ok("delta")));
    dc->downloadFilesBatch({c, d}, rec);
    step(6);
    EXPECT_EQ(fake->sentCount(c.getUrl()), 4);
    EXPECT_EQ(rec->fail, 1);
    EXPECT_EQ(rec->success, 0);
    EXPECT_EQ(fake->inFlight(), 0);  // the other request was aborted
    step(3);                         // its late completion changes nothing
    EXPECT_EQ(rec->success + rec->fail, 1);
    EXPECT_EQ(installed(FileType::DBFile, "beta"), "beta");  // an earlier arrival stays
}

TEST_F(FakeDownloadTest, DuplicatesAreSkippedSameHashInTwoFoldersIsFetchedTwice) {
    auto a = file("alpha");
    // The same content and therefore the same hash as a, but another URL and another folder, so it
    // does not count as a duplicate.
    auto z = file("alpha", FileType::ZIP, "https://cdn/zip/");
    fake->script(a.getUrl(), http::FakeReply::ok("alpha"));
    fake->script(z.getUrl(), http::FakeReply::ok("alpha"));
    controller->downloadFilesBatch({a, a, z}, recorder);
    // Read before stepping, because the list is emptied once the batch ends.
    EXPECT_EQ(controller->allRequestList().size(), 2u);
    step();
    EXPECT_EQ(recorder->success, 1);
    EXPECT_EQ(fake->sent().size(), 2u);
    EXPECT_EQ(installed(FileType::DBFile, "alpha"), "alpha");
    EXPECT_EQ(installed(FileType::ZIP, "alpha"), "alpha");
}

TEST_F(FakeDownloadTest, NonHashNamesAreRefusedAndFailTheBatch) {
    std::string outside = engine::Device::persistentDataPath() + "/evil";
    // A climb out of the folder, the same with an escaped slash, a name of the right length but in
    // upper case, and an empty name.
    for (std::string bad : {"../evil", "..%2Fevil", "ABCDEF0123456789ABCDEF0123456789ABCDEF01", ""}) {
        logs.clear();
        auto rec = std::make_shared<Recorder>();
        DownloadController dc(fake);
        DLFile f("https://cdn/db/x/list", bad, 1, "Evil", FileType::DBFile);
        // A successful reply is ready, so a request that slipped out would be answered. The empty
        // request log at the end shows that refusal comes before sending.
        fake->script(f.getUrl(), http::FakeReply::ok("evil"));
        dc.downloadFilesBatch({f}, rec);
        step(2);
        EXPECT_EQ(rec->fail, 1) << bad;
        EXPECT_EQ(rec->success, 0) << bad;
        EXPECT_TRUE(logs.contains("not a content hash", engine::LogLevel::Error)) << bad;
    }
    EXPECT_TRUE(fake->sent().empty());
    EXPECT_FALSE(engine::files::exists(outside));
}

TEST_F(FakeDownloadTest, AFileThatCannotBeWrittenCountsAsFailed) {
    std::string folder = DownloadController::savingPath_db();
    // The folder's path without its trailing slash is taken by a plain file, so the folder cannot
    // be created and each write into it fails.
    engine::files::writeAllText(folder.substr(0, folder.size() - 1), "a file where the folder should be");
    auto a = file("alpha");
    fake->script(a.getUrl(), http::FakeReply::ok("alpha"));
    controller->downloadFilesBatch({a}, recorder);
    step(6);
    // A failed write uses up attempts like a failed transfer: the body arrives intact four times,
    // and the batch then ends as failed.
    EXPECT_EQ(fake->sentCount(a.getUrl()), 4);
    EXPECT_EQ(recorder->fail, 1);
    EXPECT_EQ(recorder->success, 0);
    EXPECT_TRUE(logs.contains("Could not write downloaded file", engine::LogLevel::Error));
}

TEST_F(FakeDownloadTest, StopAbortsAndLateCompletionsAreIgnored) {
    auto a = file("alpha"), b = file("beta");
    fake->script(a.getUrl(), http::FakeReply::ok("alpha", 2));
    fake->script(b.getUrl(), http::FakeReply::ok("beta", 2));
    controller->downloadFilesBatch({a, b}, recorder);
    // Stopped before the first frame, while both replies are still two frames away. The four
    // frames that follow go past their due time, and neither callback may run.
    controller->stopAllDownloadingAssetBundles();
    step(4);
    EXPECT_EQ(recorder->success + recorder->fail, 0);
    EXPECT_FALSE(engine::files::exists(fileIn(FileType::DBFile, "alpha")));
}

TEST_F(FakeDownloadTest, DestroyedControllerIgnoresCompletions) {
    auto a = file("alpha");
    fake->script(a.getUrl(), http::FakeReply::ok("alpha", 2));
    controller->downloadFilesBatch({a}, recorder);
    // The reply is due in frame 2 and the fake is still alive, so the completion comes up after
    // the controller is gone and must not reach into it.
    controller.reset();
    step(3);
    EXPECT_EQ(recorder->success + recorder->fail, 0);
}

// --- against the loopback HTTPS server ---------------------------------------------------

class LoopbackDownloadTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        controller = std::make_unique<DownloadController>(std::make_shared<http::CurlClient>());
        // The loopback server's certificate is not known to the system's roots, so without this
        // the handshake would be refused.
        controller->certificateCheck.caFile = qbtest::TestCertificate::get().certPath;
    }
    void TearDown() override {
        // The client side goes first, then the replies the server is still holding back are let
        // go, and the base fixture is torn down last.
        controller.reset();
        server.releaseStalled();
        DownloadTest::TearDown();
    }
    // The last segment, "list", is dropped when the URL is resolved, which leaves the path that
    // pathOf gives and the server's replies are registered under.
    DLFile file(const std::string& content, FileType type = FileType::DBFile) {
        return DLFile(server.url("/db/list"), sha1(content), static_cast<int64_t>(content.size()), content, type);
    }
    std::string pathOf(const std::string& content) { return "/db/" + sha1(content); }
    // Steps frames until a callback has run or the time limit passes, and returns false in the
    // second case. The recorder must be a fresh one for a further batch, or the loop ends before
    // its first frame.
    bool runUntilEnded(std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        auto end = std::chrono::steady_clock::now() + limit;
        progress.clear();
        while (!recorder->ended() && std::chrono::steady_clock::now() < end) {
            // Sampled before the frame is stepped, so the first entry is the state at the start,
            // and the value reached in the last frame is not in the list.
            progress.push_back(controller->progressOfProcessingBundles());
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return recorder->ended();
    }
    qbtest::LoopbackServer server;
    std::unique_ptr<DownloadController> controller;
    std::vector<float> progress;  // sampled once per frame while the batch ran
};

TEST_F(LoopbackDownloadTest, BatchRunsTwoAtATimeAndInstallsEveryFile) {
    std::vector<std::string> contents = {"alpha", "beta", "gamma", "delta"};
    std::vector<DLFile> files;
    for (auto& c : contents) {
        // The delay makes neighbouring requests overlap, without which the server might never see
        // two at once.
        server.reply(pathOf(c), CannedReply::ok(c).delayed(150));
        files.push_back(file(c));
    }
    files.push_back(file("alpha"));  // duplicate
    controller->downloadFilesBatch(files, recorder);
    EXPECT_EQ(controller->processingRequestList().size(), 2u);
    ASSERT_TRUE(runUntilEnded()) << logs.dump();
    EXPECT_EQ(recorder->success, 1);
    EXPECT_EQ(server.maxInProgress(), 2);
    EXPECT_EQ(server.requests().size(), 4u);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Quarters are exact in a float, so comparing with == is sound here. 1.0 is missing because
    // sampling stops once the batch has ended.
    for (float p : progress) EXPECT_TRUE(p == 0.0f || p == 0.25f || p == 0.5f || p == 0.75f) << p;
    EXPECT_EQ(controller->progressOfProcessingBundles(), 1.0f);
    for (auto& c : contents) EXPECT_EQ(installed(FileType::DBFile, c), c);
    for (auto& c : contents) EXPECT_TRUE(DownloadController::checkFilesExistsAndVerify(FileType::DBFile, sha1(c), true));
}

// Without a CA file of its own, a content download trusts the one of the setting
// DOWNLOAD_CA_FILE (here the loopback server's certificate), else the system's roots; a
// setting that names no file is reported.
TEST_F(LoopbackDownloadTest, TheContentServersCertificateIsCheckedAgainstTheSettingsCaFile) {
    const std::string missing = tempDir() + "/no-such-ca.pem";
    struct Case {
        const char* what;
        std::string setting;
        bool installs;
        const char* logged;
    };
    const Case cases[] = {
        {"the setting names the server's certificate", qbtest::TestCertificate::get().certPath, true, nullptr},
        {"empty: the system's roots, which do not know the server", "", false, nullptr},
        {"a file that is not there", missing, false, "DOWNLOAD_CA_FILE names no readable file"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Settings::set("DOWNLOAD_CA_FILE", c.setting);
        logs.clear();
        // The previous case left its count in the old recorder, which would already read as ended.
        recorder = std::make_shared<Recorder>();
        // Replaces the controller from SetUp, whose own CA file would take precedence over the
        // setting under test.
        controller = std::make_unique<DownloadController>(std::make_shared<http::CurlClient>());
        EXPECT_TRUE(controller->certificateCheck.caFile.empty());
        // Different content for each case gives a different hash, so a file installed by one case
        // cannot pass for the result of another.
        std::string content = "content-" + std::to_string(n++);
        server.reply(pathOf(content), CannedReply::ok(content));
        controller->downloadFilesBatch({file(content)}, recorder);
        ASSERT_TRUE(runUntilEnded()) << logs.dump();
        EXPECT_EQ(recorder->success, c.installs ? 1 : 0);
        EXPECT_EQ(recorder->fail, c.installs ? 0 : 1);
        EXPECT_EQ(DownloadController::checkFilesExistsAndVerify(FileType::DBFile, sha1(content), true), c.installs);
        // Refused in the handshake, a download never reaches the server.
        EXPECT_EQ(server.requestCount(pathOf(content)), c.installs ? 1 : 0);
        if (c.logged) {
            EXPECT_TRUE(logs.contains(c.logged, engine::LogLevel::Error)) << logs.dump();
        }
    }
    // A CA file of the controller's own comes first.
    engine::Settings::set("DOWNLOAD_CA_FILE", missing);
    recorder = std::make_shared<Recorder>();
    controller = std::make_unique<DownloadController>(std::make_shared<http::CurlClient>());
    controller->certificateCheck.caFile = qbtest::TestCertificate::get().certPath;
    server.reply(pathOf("own"), CannedReply::ok("own"));
    controller->downloadFilesBatch({file("own")}, recorder);
    ASSERT_TRUE(runUntilEnded()) << logs.dump();
    EXPECT_EQ(recorder->success, 1);
}

TEST_F(LoopbackDownloadTest, RetriesGoFirstAndSucceedAfterThreeFailures) {
    // Of the garbage's length (16 bytes), so that its refusal is the hash check's.
    const std::string alpha = "alpha: 16 bytes!";
    // One answer for each permitted attempt: an error status, a dropped connection, a body with
    // the wrong hash, and at last the right content.
    server.replySequence(pathOf(alpha), {CannedReply::withStatus(500), CannedReply::of(CannedReply::Mode::Drop),
                                         CannedReply::of(CannedReply::Mode::Garbage), CannedReply::ok(alpha)});
    // Slow enough to occupy the second slot while alpha goes through its retries, so gamma has to
    // wait for alpha's slot.
    server.reply(pathOf("beta"), CannedReply::ok("beta").delayed(1500));
    server.reply(pathOf("gamma"), CannedReply::ok("gamma"));
    controller->downloadFilesBatch({file(alpha), file("beta"), file("gamma")}, recorder);
    ASSERT_TRUE(runUntilEnded()) << logs.dump();
    EXPECT_EQ(recorder->success, 1) << logs.dump();
    EXPECT_EQ(server.requestCount(pathOf(alpha)), 4);
    // gamma only started once alpha's retries were through.
    auto rec = server.requests();
    std::vector<std::string> order;
    for (auto& r : rec) order.push_back(r.path);
    auto gamma = std::find(order.begin(), order.end(), pathOf("gamma"));
    ASSERT_NE(gamma, order.end());
    // Counts alpha's requests ahead of gamma's in the order the server saw them. A retry placed
    // behind gamma would make this less than 4.
    EXPECT_EQ(std::count(order.begin(), gamma, pathOf(alpha)), 4);
    EXPECT_TRUE(logs.contains("does not match its hash", engine::LogLevel::Error));
    EXPECT_EQ(installed(FileType::DBFile, alpha), alpha);
}

TEST_F(LoopbackDownloadTest, FourthFailureEndsTheBatchAndEarlierArrivalsStay) {
    server.reply(pathOf("alpha"), CannedReply::ok("alpha"));
    // Each failure of beta is slowed down so that alpha, in flight beside it, has surely
    // arrived before beta's last failure ends the batch, even on a loaded machine.
    server.reply(pathOf("beta"), CannedReply::withStatus(503).delayed(200));
    // Never answered by itself, gamma takes the slot alpha leaves and is still running when the
    // batch fails. The empty processing list below shows that it was dropped.
    server.reply(pathOf("gamma"), CannedReply::of(CannedReply::Mode::Stall));
    controller->downloadFilesBatch({file("alpha"), file("beta"), file("gamma")}, recorder);
    ASSERT_TRUE(runUntilEnded()) << logs.dump();
    EXPECT_EQ(recorder->fail, 1);
    EXPECT_EQ(recorder->success, 0);
    EXPECT_EQ(server.requestCount(pathOf("beta")), 4);
    EXPECT_EQ(installed(FileType::DBFile, "alpha"), "alpha");
    EXPECT_FALSE(engine::files::exists(fileIn(FileType::DBFile, "beta")));
    EXPECT_TRUE(controller->processingRequestList().empty());
}

TEST_F(LoopbackDownloadTest, WrongHashIsNeverInstalled) {
    // Of the listed size, so that only the hash tells it apart.
    server.reply(pathOf("alpha"), CannedReply::ok("ALPHA"));
    controller->downloadFilesBatch({file("alpha")}, recorder);
    ASSERT_TRUE(runUntilEnded());
    EXPECT_EQ(recorder->fail, 1);
    EXPECT_EQ(server.requestCount(pathOf("alpha")), 4);
    // One message per attempt, so the hash is checked again on each retry.
    EXPECT_EQ(logs.count("does not match its hash", engine::LogLevel::Error), 4);
    EXPECT_FALSE(engine::files::exists(fileIn(FileType::DBFile, "alpha")));
    // The bytes that did arrive must not be stored under their own hash either.
    EXPECT_FALSE(engine::files::exists(DownloadController::savingPath_db() + sha1("ALPHA")));
}

// The list names each file's size: a body longer than that is cut off as it arrives,
// whether the reply declares its length or not, each attempt is a failure with its reason
// logged, and nothing of it reaches the folder (not even a temporary file).
TEST_F(LoopbackDownloadTest, AFileLongerThanItsListedSizeIsRefusedAndNothingIsWritten) {
    // The same body sent without a declared length, so an excess can be noticed only while the
    // bytes are arriving.
    auto chunked = [](const std::string& body) {
        CannedReply r = CannedReply::ok(body);
        r.mode = CannedReply::Mode::Chunked;
        return r;
    };
    const std::string content(48 * 1024, 'c');
    struct Case {
        const char* what;
        CannedReply reply;
        int64_t listed;
        bool installs;
    };
    const Case cases[] = {
        {"with its length, one byte past the listed size", CannedReply::ok(content),
         static_cast<int64_t>(content.size()) - 1, false},
        {"chunked, past the listed size", chunked(content), 1024, false},
        {"chunked, of the listed size", chunked(content), static_cast<int64_t>(content.size()), true},
    };
    const std::string folder = DownloadController::savingPath(FileType::DBFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what an earlier case may have left, since the files in the folder are counted
        // below.
        engine::files::removeAll(folder);
        logs.clear();
        // The cases share one path, so the request count has to start from zero each time.
        server.clear();
        recorder = std::make_shared<Recorder>();
        server.reply(pathOf(content), c.reply);
        DLFile listed = file(content);
        // file() has filled in the true size of 49152 bytes. The first case lists 49151 instead,
        // so a single extra byte is enough for refusal.
        listed.filesize = c.listed;
        controller->downloadFilesBatch({listed}, recorder);
        ASSERT_TRUE(runUntilEnded()) << logs.dump();
        EXPECT_EQ(recorder->success, c.installs ? 1 : 0);
        EXPECT_EQ(recorder->fail, c.installs ? 0 : 1);
        if (c.installs) {
            EXPECT_EQ(installed(FileType::DBFile, content), content);
            // Exactly one file, so no temporary file remains beside the installed one.
            EXPECT_EQ(engine::files::listFiles(folder).size(), 1u);
        } else {
            // The limit is compared with a failure count that starts at 0. The four requests
            // counted in the tests above correspond to a limit of 2, as 2 + 2 = 4.
            EXPECT_EQ(server.requestCount(pathOf(content)), DownloadController::errorRetryLimit + 2);
            EXPECT_EQ(logs.count("a reply to it may have; refused", engine::LogLevel::Error),
                      DownloadController::errorRetryLimit + 2)
                << logs.dump();
            EXPECT_TRUE(engine::files::listFiles(folder).empty());
        }
    }
}

}  // namespace
