// The headless battle runner on the seeded mission against the loopback game server:
// determinism across runs, steps and presenters, a resume from the save file, the loss
// with its one continue, and a game end that fails.
#include "battle/BattleRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BattleFixture.h"
#include "BattleFixtureMission.h"
#include "EngineFixture.h"
#include "GameServer.h"
#include "foundation/Clone.h"
#include "foundation/QB_Setting.h"
#include "battle/InGameData.h"
#include "foundation/SerializationGManager.h"
#include "foundation/SerializationHelper.h"
#include "net/InfoController.h"
#include "platform/engine/Files.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "ui/Loading.h"
#include "TypedValueForm.h"

namespace {

using qbtest::BattleFixture;
using qbtest::GameServer;
using Presentation = BattleRunner::Presentation;

// The run's save in the folder of the application's start that plays (each start sets its own).
std::string runSavePath() {
    return SerializationGManager::persistentDataFolderPath() + SerializationGManager::savingPath_inGameData();
}

class BattleRunnerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedDebugLog = QB_Setting::SHOW_DEBUG_LOG;
        QB_Setting::SHOW_DEBUG_LOG = true;
        server = std::make_unique<GameServer>();
        BattleFixture::pointClientAt(*server);
        base = tempDir();
        content = base + "/content";
    }
    void TearDown() override {
        SerializationGManager::waitForInGameDataSaves();
        SerializationGManager::setInGameDataEncodeHookForTests(nullptr);
        server->releaseStalled();
        engine::Engine::resetForTests();
        InfoController::GetInstance()->resetInfoController();
        server.reset();
        QB_Setting::SHOW_DEBUG_LOG = savedDebugLog;
        EngineTest::TearDown();
    }

    // A fresh engine, store and content, as a new start of the application.
    void freshStart() {
        qbtest::SeededMission::restartApplication(base);
        SerializationGManager::setupStaticParams();
        QB_Setting::SHOW_DEBUG_LOG = true;
        fixture = std::make_unique<BattleFixture>(content);
        BattleFixture::pointClientAt(*server);
    }

    static BattleRunner::Start start(int credit = 100) {
        BattleRunner::Start s;
        s.playerInfo = BattleFixture::playerInfo(credit);
        s.teamId = 3;
        s.friendAccountId = 7702;
        s.mapId = 101;
        return s;
    }

    BattleRunner::Result play(BattleRunner::Options o, uint32_t seed, bool weak = false, int credit = 100) {
        freshStart();
        server->clear();
        BattleFixture::serveSeededMission(*server, seed, weak);
        o.seed = seed;
        BattleRunner runner(o);
        return runner.run(start(credit));
    }

    std::string errorLines() const {
        std::string out;
        for (const auto& e : logs.entries())
            if (e.level == engine::LogLevel::Error) out += e.text + "\n";
        return out;
    }

    static std::string dump(const BattleRunner::Result& r) {
        std::string out = "error: " + r.error + "\n";
        for (const auto& l : r.trace) out += l + "\n";
        return out;
    }

    bool savedDebugLog = false;
    std::unique_ptr<GameServer> server;
    std::unique_ptr<BattleFixture> fixture;
    std::string base;
    std::string content;
};

TEST_F(BattleRunnerTest, TheSeededMissionIsWonAndReportedToTheServer) {
    BattleRunner::Result r = play({}, 7);
    ASSERT_TRUE(r.ok) << dump(r) << logs.dump().substr(0, 6000);
    EXPECT_EQ(r.outcome, "win") << dump(r);
    EXPECT_GT(r.turnCount, 3);
    EXPECT_EQ(server->requestCount("g/s"), 1);
    EXPECT_EQ(server->requestCount("g/e"), 1);
    EXPECT_EQ(server->rejectedCount(), 0);
    // One line per turn, then the result with the statistics sent.
    ASSERT_EQ(r.trace.size(), static_cast<size_t>(r.turnCount) + 1);
    EXPECT_EQ(r.trace.back().rfind("result outcome=win", 0), 0u) << r.trace.back();
    EXPECT_NE(r.trace.back().find(" s={\"dice_clear\""), std::string::npos) << r.trace.back();
    EXPECT_EQ(r.trace.front().rfind("turn district=2 turn=1 log=", 0), 0u) << r.trace.front();
    // Every fight of the route was played: three battle districts and both boss divisions.
    for (const char* d : {"district=2 ", "district=4 ", "district=9 ", "district=6 ", "district=7 "}) {
        bool seen = false;
        for (const auto& l : r.trace) seen = seen || l.find(d) != std::string::npos;
        EXPECT_TRUE(seen) << d << "\n" << dump(r);
    }
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump().substr(0, 6000);
}

TEST_F(BattleRunnerTest, OneSeedGivesTheSameRunTwiceAndAnotherSeedAnother) {
    BattleRunner::Result a = play({}, 7);
    BattleRunner::Result b = play({}, 7);
    BattleRunner::Result c = play({}, 8);
    ASSERT_TRUE(a.ok && b.ok && c.ok) << dump(a) << dump(b) << dump(c);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.gameEndFields, b.gameEndFields);
    EXPECT_EQ(a.ruleDraws, b.ruleDraws);
    EXPECT_FALSE(a.gameEndFields.empty());
    EXPECT_NE(a.trace, c.trace);
}

// What a run leaves that must not depend on its pace, step or presenters: every field of
// the result a rule decides, and the bytes of the save, the rules' random state and the
// player's state beside it at each round-end save point. (The presentation stream's state,
// saved beside the rules', is the views' own: the real views draw from it, the null ones
// do not.)
struct RunRecord {
    BattleRunner::Result result;
    std::vector<std::string> saves;  // save | rules' random state | player state, at each save point
};

std::string rulesLineOf(const std::string& randomState) {
    const size_t end = randomState.find('\n');
    return randomState.rfind("rules ", 0) == 0 ? randomState.substr(0, end) : "<no rules' state>";
}

// Fixed steps of a sixtieth and of a tenth, the deadline pace, and the instant real views in
// both paces play each seeded mission alike: the same turn lines, outcome, statistics,
// draws, game-end request and the same bytes at every save point. The seeds are split into
// ranges, one test each.
class BattleRunnerPaces : public BattleRunnerTest,
                          public ::testing::WithParamInterface<std::pair<uint32_t, uint32_t>> {
protected:
    RunRecord record(BattleRunner::Options o, uint32_t seed) {
        RunRecord out;
        o.onRoundEndSave = [&out](int, int) {
            auto read = [](const std::string& path) { return engine::files::readAllText(path).value_or("<missing>"); };
            out.saves.push_back(read(runSavePath()) + "|" + rulesLineOf(read(BattleRunner::randomStatePath())) + "|" +
                                read(BattleRunner::playerStatePath()));
        };
        out.result = play(o, seed);
        return out;
    }
};

TEST_P(BattleRunnerPaces, EveryPaceStepAndInstantPresenterPlaysTheSameRun) {
    struct Way {
        const char* name;
        BattleRunner::Pace pace;
        float step;
        Presentation presentation;
    };
    const std::vector<Way> ways = {
        {"fixed 1/60 s, null views", BattleRunner::Pace::FixedSteps, 1.0f / 60.0f, Presentation::Null},
        {"fixed 0.1 s, null views", BattleRunner::Pace::FixedSteps, 0.1f, Presentation::Null},
        {"deadlines, null views", BattleRunner::Pace::Deadlines, 0, Presentation::Null},
        {"fixed 1/60 s, instant real views", BattleRunner::Pace::FixedSteps, 1.0f / 60.0f,
         Presentation::RealInstant},
        {"deadlines, instant real views", BattleRunner::Pace::Deadlines, 0, Presentation::RealInstant},
    };
    const auto [firstSeed, lastSeed] = GetParam();
    for (uint32_t seed = firstSeed; seed <= lastSeed; ++seed) {
        std::vector<RunRecord> runs;
        for (const Way& w : ways) {
            BattleRunner::Options o;
            o.pace = w.pace;
            if (w.step > 0) o.step = w.step;
            o.presentation = w.presentation;
            runs.push_back(record(o, seed));
            ASSERT_TRUE(runs.back().result.ok) << seed << " " << w.name << "\n" << dump(runs.back().result);
        }
        const BattleRunner::Result& ref = runs[0].result;
        ASSERT_FALSE(runs[0].saves.empty()) << seed;
        for (size_t i = 1; i < runs.size(); ++i) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + ways[i].name + " against " + ways[0].name);
            const BattleRunner::Result& r = runs[i].result;
            EXPECT_EQ(r.trace, ref.trace);
            EXPECT_EQ(r.outcome, ref.outcome);
            EXPECT_EQ(r.statisticsJson, ref.statisticsJson);
            EXPECT_EQ(r.ruleDraws, ref.ruleDraws);
            EXPECT_EQ(r.gameEndFields, ref.gameEndFields);
            EXPECT_EQ(r.turnCount, ref.turnCount);
            EXPECT_EQ(r.teamHp, ref.teamHp);
            EXPECT_EQ(r.continues, ref.continues);
            EXPECT_EQ(r.roundEndSavesPerFight, ref.roundEndSavesPerFight);
            EXPECT_EQ(runs[i].saves, runs[0].saves);
        }
        EXPECT_GT(runs[0].result.frames, runs[1].result.frames) << seed;
        // The deadline pace ends its frames on deadlines: none of fixed length.
        EXPECT_GT(runs[2].result.zeroFrames, 0) << seed;
        EXPECT_EQ(runs[0].result.zeroFrames, 0) << seed;
        if (HasFailure()) return;  // the first divergence tells; the rest would repeat it
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, BattleRunnerPaces,
                         ::testing::Values(std::pair<uint32_t, uint32_t>{1, 5}, std::pair<uint32_t, uint32_t>{6, 10},
                                           std::pair<uint32_t, uint32_t>{11, 15},
                                           std::pair<uint32_t, uint32_t>{16, 20}),
                         [](const auto& info) {
                             return "Seeds" + std::to_string(info.param.first) + "To" +
                                    std::to_string(info.param.second);
                         });

TEST_F(BattleRunnerTest, ARunStoppedAfterARoundEndSaveResumesAsTheUninterruptedOne) {
    BattleRunner::Result whole = play({}, 7);
    ASSERT_TRUE(whole.ok) << dump(whole);

    // The same run, stopped just after the first round-end save of the second fight.
    BattleRunner::Options stop;
    stop.stopInDistrictIndex = 1;
    stop.stopAfterRoundEndSave = 1;
    BattleRunner::Result first = play(stop, 7);
    ASSERT_TRUE(first.ok && first.stopped) << dump(first);
    ASSERT_LT(first.trace.size(), whole.trace.size());
    for (size_t i = 0; i < first.trace.size(); ++i) EXPECT_EQ(first.trace[i], whole.trace[i]) << i;

    // The application starts again: engine, store and scenes are gone; the save remains.
    freshStart();
    BattleRunner::Options o;
    o.seed = 999;  // the restored random state, not the seed, carries on
    BattleRunner again(o);
    BattleRunner::Result rest = again.resume(start(), 9001);
    ASSERT_TRUE(rest.ok) << dump(rest) << logs.dump().substr(0, 6000);
    std::vector<std::string> expected(whole.trace.begin() + static_cast<std::ptrdiff_t>(first.trace.size()),
                                      whole.trace.end());
    EXPECT_EQ(rest.trace, expected);
    EXPECT_EQ(rest.gameEndFields, whole.gameEndFields);
    EXPECT_EQ(rest.outcome, "win");
}

// Every round-end save of every fight of a seeded mission, stopped at and resumed in a new
// application with another seed (the restored random state carries on), gives the whole
// rest of the uninterrupted run: its turns, statistics, game-end request and draw count.
// Whatever a fight's turns set that the save does not carry shows here. The seeds are
// split into ranges, one test each.
// Both paces: the stopped, the resumed and the uninterrupted run each play in it.
struct PacedSeeds {
    BattleRunner::Pace pace;
    uint32_t first, last;
};

class BattleRunnerResumeAtEverySave : public BattleRunnerTest, public ::testing::WithParamInterface<PacedSeeds> {};

TEST_P(BattleRunnerResumeAtEverySave, TheRestIsTheUninterruptedRun) {
    const BattleRunner::Pace pace = GetParam().pace;
    const uint32_t firstSeed = GetParam().first, lastSeed = GetParam().last;
    for (uint32_t seed = firstSeed; seed <= lastSeed; ++seed) {
        // The uninterrupted run keeps a copy of the save and the random state at each
        // round-end save point, with the number of turns played up to it.
        struct SavePoint {
            int fight, save;
            size_t turnsBefore;
            std::string saveCopy, randomCopy;
        };
        std::vector<SavePoint> points;
        std::vector<std::string> lines;
        BattleRunner::Options o;
        o.pace = pace;
        o.onTraceLine = [&](const std::string& line) { lines.push_back(line); };
        o.onRoundEndSave = [&](int fight, int save) {
            const std::string folder = base + "/points/" + std::to_string(seed) + "_" + std::to_string(points.size());
            engine::files::createDirectories(folder);
            SavePoint p{fight, save, lines.size(), folder + "/save", folder + "/random"};
            ASSERT_TRUE(engine::files::copyFile(runSavePath(), p.saveCopy));
            ASSERT_TRUE(engine::files::copyFile(BattleRunner::randomStatePath(), p.randomCopy));
            points.push_back(p);
        };
        BattleRunner::Result whole = play(o, seed);
        ASSERT_TRUE(whole.ok) << seed << "\n" << dump(whole);
        ASSERT_FALSE(points.empty()) << seed;
        for (const SavePoint& p : points) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", fight " + std::to_string(p.fight) + ", save " +
                         std::to_string(p.save));
            // The application is closed there and started again with another seed.
            freshStart();
            ASSERT_TRUE(engine::files::copyFile(p.saveCopy, runSavePath()));
            ASSERT_TRUE(engine::files::copyFile(p.randomCopy, BattleRunner::randomStatePath()));
            BattleRunner::Options other;
            other.pace = pace;
            other.seed = seed + 1000;
            BattleRunner again(other);
            BattleRunner::Result rest = again.resume(start(), 9001);
            ASSERT_TRUE(rest.ok) << dump(rest);
            std::vector<std::string> expected(whole.trace.begin() + static_cast<std::ptrdiff_t>(p.turnsBefore),
                                              whole.trace.end());
            EXPECT_EQ(rest.trace, expected);
            EXPECT_EQ(rest.statisticsJson, whole.statisticsJson);
            EXPECT_EQ(rest.gameEndFields, whole.gameEndFields);
            EXPECT_EQ(rest.ruleDraws, whole.ruleDraws);
            EXPECT_EQ(rest.outcome, whole.outcome);
            if (HasFailure()) return;  // the first divergence tells; the rest would repeat it
        }
    }
}

std::vector<PacedSeeds> pacedSeedRanges() {
    std::vector<PacedSeeds> out;
    for (BattleRunner::Pace pace : {BattleRunner::Pace::FixedSteps, BattleRunner::Pace::Deadlines})
        for (uint32_t first : {1u, 6u, 11u, 16u}) out.push_back({pace, first, first + 4});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, BattleRunnerResumeAtEverySave, ::testing::ValuesIn(pacedSeedRanges()),
                         [](const auto& info) {
                             return std::string(info.param.pace == BattleRunner::Pace::Deadlines ? "Deadlines"
                                                                                                 : "FixedSteps") +
                                    "Seeds" + std::to_string(info.param.first) + "To" + std::to_string(info.param.last);
                         });

// The random state beside the save belongs with one save point: a crash at any moment finds
// it no newer than the save on disk, which would pair the next round's draws with the last
// round's board. The writes are slowed, and just before each one the disk is read as a
// crash there would find it.
TEST_F(BattleRunnerTest, ACrashFindsTheRandomStateBesideTheSaveNoNewerThanTheSave) {
    struct Disk {
        std::string save, random;
    };
    auto read = [](const std::string& path) { return engine::files::readAllText(path).value_or("<missing>"); };
    std::vector<Disk> points;  // each round-end save point, once everything is on disk
    BattleRunner::Options o;
    o.onRoundEndSave = [&](int, int) {
        points.push_back({read(runSavePath()), read(BattleRunner::randomStatePath())});
    };
    freshStart();
    server->clear();
    BattleFixture::serveSeededMission(*server, 7, false);
    o.seed = 7;
    BattleRunner runner(o);
    std::mutex seenMutex;
    std::vector<Disk> seen;
    SerializationGManager::setInGameDataWriteHookForTests([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Disk d{read(runSavePath()), read(BattleRunner::randomStatePath())};
        std::lock_guard<std::mutex> lock(seenMutex);
        seen.push_back(std::move(d));
    });
    BattleRunner::Result r = runner.run(start());
    SerializationGManager::setInGameDataWriteHookForTests(nullptr);
    ASSERT_TRUE(r.ok) << dump(r);
    ASSERT_GE(points.size(), 3u);
    int pairedWithAPoint = 0;
    for (const Disk& d : seen) {
        auto k = std::find_if(points.begin(), points.end(), [&](const Disk& p) { return p.random == d.random; });
        if (k == points.end()) continue;  // the mission's start, before any round-end save
        ++pairedWithAPoint;
        for (auto j = points.begin(); j != k; ++j)
            EXPECT_TRUE(d.save != j->save) << "the random state of save point " << (k - points.begin()) + 1
                                       << " lay beside the save of point " << (j - points.begin()) + 1;
    }
    EXPECT_GT(pairedWithAPoint, 0);
}

// A random state that cannot be written beside the save fails the run with the file named,
// and the save itself is still written whole.
TEST_F(BattleRunnerTest, ARandomStateThatCannotBeWrittenFailsTheRunAndTheSaveIsStillWritten) {
    freshStart();
    server->clear();
    BattleFixture::serveSeededMission(*server, 7, false);
    // A folder where the file should go: no file can replace it.
    ASSERT_TRUE(engine::files::createDirectories(BattleRunner::randomStatePath()));
    BattleRunner::Options o;
    o.seed = 7;
    BattleRunner runner(o);
    BattleRunner::Result r = runner.run(start());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.outcome, "");
    EXPECT_NE(r.error.find("the state beside the save cannot be written"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(BattleRunner::randomStatePath()), std::string::npos) << r.error;
    EXPECT_NE(errorLines().find("The file beside the battle save cannot be written"), std::string::npos)
        << errorLines();
    auto bytes = engine::files::readAllBytes(runSavePath());
    ASSERT_TRUE(bytes);
    auto saved = SerializationHelper::decode<InGameData>(SerializationGManager::GetInstance()->decrypt(*bytes));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->userGameId, 9001);
    EXPECT_TRUE(engine::files::exists(BattleRunner::playerStatePath()));
}

TEST_F(BattleRunnerTest, AResumeRefusesAnotherGamesSaveAndAMissingRandomState) {
    BattleRunner::Options stop;
    stop.stopInDistrictIndex = 0;
    BattleRunner::Result first = play(stop, 7);
    ASSERT_TRUE(first.stopped) << dump(first);

    freshStart();
    BattleRunner other({});
    BattleRunner::Result wrong = other.resume(start(), 9002);
    EXPECT_FALSE(wrong.ok);
    EXPECT_NE(wrong.error.find("holds game 9001"), std::string::npos) << wrong.error;
    EXPECT_TRUE(logs.contains("holds game 9001", engine::LogLevel::Error));

    freshStart();
    std::remove(BattleRunner::randomStatePath().c_str());
    BattleRunner noState({});
    BattleRunner::Result missing = noState.resume(start(), 9001);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("random state"), std::string::npos) << missing.error;
}

TEST_F(BattleRunnerTest, AResumeOfASaveWhoseDistrictTheMapLacksFailsAtOnceAndSetsTheSaveAside) {
    BattleRunner::Options stop;
    stop.stopInDistrictIndex = 0;
    BattleRunner::Result first = play(stop, 7);
    ASSERT_TRUE(first.stopped) << dump(first);
    {
        auto saved = SerializationGManager::GetInstance()->DeserializeInGameData();
        ASSERT_TRUE(saved);
        saved->currentDistrictId = 4242;
        SerializationGManager::GetInstance()->SerializeInGameData(saved, false);
        SerializationGManager::waitForInGameDataSaves();
    }

    freshStart();
    const std::string setAside = SerializationGManager::savingPath_inGameData_setAside();
    BattleRunner again({});
    BattleRunner::Result r = again.resume(start(), 9001);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("the battle cannot start"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("district 4242"), std::string::npos) << r.error;
    EXPECT_LT(r.frames, 600) << "the runner returns at once, not at its frame limit";
    EXPECT_TRUE(logs.contains("The battle cannot start", engine::LogLevel::Error)) << logs.dump().substr(0, 4000);
    // Kept beside, no longer offered for resuming.
    EXPECT_FALSE(SerializationGManager::GetInstance()->DeserializeInGameData());
    ASSERT_TRUE(engine::files::exists(setAside));
    freshStart();
    BattleRunner third({});
    EXPECT_FALSE(third.resume(start(), 9001).ok);
    EXPECT_TRUE(engine::files::exists(setAside));
}

// Saves of the seeded mission's first round end with turn counts no battle reaches, written
// through the game's own save writer and resumed: a count below any the game keeps makes the
// save unusable through the battle's failed start; the greatest one plays on, and the
// runner's turn log counts the earlier turns instead of replaying them one by one (at the
// greatest turn that replay took gigabytes).
TEST_F(BattleRunnerTest, ASaveWithATurnCountNoBattleReachesIsRefusedOrPlaysWithoutReplayingIt) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    BattleRunner::Options stop;
    stop.stopInDistrictIndex = 0;
    ASSERT_TRUE(play(stop, 7).stopped);
    const std::string kept = base + "/kept";
    engine::files::createDirectories(kept);
    const std::string savePath = runSavePath();
    ASSERT_TRUE(engine::files::copyFile(savePath, kept + "/save"));
    ASSERT_TRUE(engine::files::copyFile(BattleRunner::randomStatePath(), kept + "/random"));

    struct Case {
        const char* name;
        int32_t currentTurn, totalTurn;
        bool plays;
    };
    const std::vector<Case> cases = {
        {"the greatest turn", kMax, 0, true},
        {"the greatest turn after the greatest count of earlier turns", kMax, kMax, true},
        {"the least turn", kMin, 0, false},
        {"turn 0", 0, 0, false},
        {"a negative count of earlier turns", 1, -1, false},
        {"the least count of earlier turns", 2, kMin, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStart();
        ASSERT_TRUE(engine::files::copyFile(kept + "/save", savePath));
        ASSERT_TRUE(engine::files::copyFile(kept + "/random", BattleRunner::randomStatePath()));
        {
            auto saved = SerializationGManager::GetInstance()->DeserializeInGameData();
            ASSERT_TRUE(saved);
            saved->currentTurn = c.currentTurn;
            saved->totalTurn = c.totalTurn;
            SerializationGManager::GetInstance()->SerializeInGameData(saved, true);
            SerializationGManager::waitForInGameDataSaves();
        }
        freshStart();
        logs.clear();
        BattleRunner::Options o;
        o.frameLimit = 100000;
        BattleRunner again(o);
        BattleRunner::Result r = again.resume(start(), 9001);
        if (c.plays) {
            ASSERT_TRUE(r.ok) << dump(r);
            EXPECT_EQ(r.outcome, "win") << dump(r);
            ASSERT_FALSE(r.trace.empty());
            // The resumed turn, and the log's turn number holding every earlier turn.
            EXPECT_EQ(r.trace.front().rfind("turn district=2 turn=" + std::to_string(c.currentTurn) + " log=", 0), 0u)
                << r.trace.front();
            EXPECT_NE(r.trace.front().find(",9001," + std::to_string(c.currentTurn) + ","), std::string::npos)
                << r.trace.front();
            EXPECT_GE(r.turnCount, 0) << "a count that stops at the greatest value never wraps";
        } else {
            EXPECT_FALSE(r.ok) << dump(r);
            EXPECT_EQ(r.outcome, "");
            EXPECT_NE(r.error.find("the battle cannot start: the save's turn " + std::to_string(c.currentTurn) +
                                   " after " + std::to_string(c.totalTurn) +
                                   " earlier turns is no count a battle reaches"),
                      std::string::npos)
                << r.error;
            EXPECT_LT(r.frames, 600) << "the runner returns at once, not at its frame limit";
            // Kept beside, no longer offered for resuming.
            EXPECT_FALSE(SerializationGManager::GetInstance()->DeserializeInGameData());
            EXPECT_TRUE(engine::files::exists(SerializationGManager::savingPath_inGameData_setAside()));
        }
    }
}

// A save written before the rules settled deaths lacks every enemy's "deathSettled": it
// still reads, and the deaths it shows, which it had booked, are not booked again.
TEST_F(BattleRunnerTest, ASaveOlderThanTheSettledDeathsResumesWithTheKillsOfTheUninterruptedRun) {
    struct Point {
        std::string save, random;
        size_t turnsBefore = 0;
    };
    std::optional<Point> point;
    std::vector<std::string> lines;
    BattleRunner::Options o;
    o.onTraceLine = [&](const std::string& line) { lines.push_back(line); };
    o.onRoundEndSave = [&](int, int) {
        if (point) return;
        // The first save point with a death of the current fight already settled.
        auto saved = SerializationGManager::GetInstance()->DeserializeInGameData();
        bool dead = false;
        for (const auto& e : saved ? saved->inGameEnemyList : std::vector<std::shared_ptr<InGame_Enemy>>{})
            dead = dead || (e && e->currentHp() < 1 && e->deathSettled);
        if (!dead) return;
        engine::files::createDirectories(base + "/old");
        point = Point{base + "/old/save", base + "/old/random", lines.size()};
        ASSERT_TRUE(engine::files::copyFile(runSavePath(), point->save));
        ASSERT_TRUE(engine::files::copyFile(BattleRunner::randomStatePath(), point->random));
    };
    BattleRunner::Result whole = play(o, 7);
    ASSERT_TRUE(whole.ok) << dump(whole);
    ASSERT_TRUE(point) << "the seeded mission has a round end after a death in its fight";

    // The same save as an older client wrote it: no "deathSettled" entry anywhere.
    Value tree = SerializationHelper::fromBytes(
        SerializationGManager::GetInstance()->decrypt(*engine::files::readAllBytes(point->save)));
    int removed = 0;
    std::function<void(Value&)> strip = [&](Value& v) {
        if (v.is_object()) {
            if (auto e = v.find("e"); e != v.end() && e->is_array()) {
                auto& items = e->get_ref<Value::array_t&>();
                const auto before = items.size();
                items.erase(std::remove_if(items.begin(), items.end(),
                                           [](const Value& item) {
                                               return item.is_array() && !item.empty() && item[0] == "deathSettled";
                                           }),
                            items.end());
                removed += static_cast<int>(before - items.size());
            }
            for (auto& [key, child] : v.items()) strip(child);
        } else if (v.is_array()) {
            for (auto& child : v) strip(child);
        }
    };
    strip(tree);
    ASSERT_GT(removed, 0);

    freshStart();
    const auto oldFile = SerializationGManager::GetInstance()->encrypt(SerializationHelper::toBytes(tree));
    ASSERT_TRUE(engine::files::writeAllBytes(runSavePath(), oldFile));
    ASSERT_TRUE(engine::files::writeAllBytes(SerializationGManager::persistentDataFolderPath() +
                                                 SerializationGManager::savingPath_inGameData_backup(),
                                             oldFile));
    ASSERT_TRUE(engine::files::copyFile(point->random, BattleRunner::randomStatePath()));
    BattleRunner again({});
    BattleRunner::Result rest = again.resume(start(), 9001);
    ASSERT_TRUE(rest.ok) << dump(rest) << logs.dump().substr(0, 4000);
    std::vector<std::string> expected(whole.trace.begin() + static_cast<std::ptrdiff_t>(point->turnsBefore),
                                      whole.trace.end());
    EXPECT_EQ(rest.trace, expected);
    EXPECT_EQ(rest.statisticsJson, whole.statisticsJson);
    EXPECT_EQ(rest.gameEndFields, whole.gameEndFields);
}

// Game-start replies the battle cannot use, from the real server through the real readers:
// the run fails at once or in the middle of the mission, with no outcome, and its error names
// what failed (a reply's decoding error, not only the log's).
TEST_F(BattleRunnerTest, AReplyTheBattleCannotUseFailsTheRunNamingWhatFailedWithNoOutcome) {
    struct Case {
        const char* name;
        std::function<void(Value&)> change;
        const char* error;
    };
    auto district = [](Value& reply, const char* id) -> Value& { return reply["map_data"]["district"][id]; };
    const std::vector<Case> cases = {
        {"a dice share of 1e9", [&](Value& r) { district(r, "2")["total_dice_max"] = 1e9; },
         "reply could not be decoded: \"total_dice_max\" 1E+09 is no share"},
        {"a negative dice share", [&](Value& r) { district(r, "4")["total_dice_max"] = -5; },
         "reply could not be decoded: \"total_dice_max\" -5 is no share"},
        {"a boss fight's dice share of 2", [&](Value& r) { district(r, "6")["boss_total_dice_max"] = 2; },
         "reply could not be decoded: \"boss_total_dice_max\" 2 is no share"},
        {"an enemy defence of 1e30", [&](Value& r) { district(r, "2")["enemy"]["3"]["defense"] = 1e30; },
         "reply could not be decoded: The enemy 2001's \"defense\" 1E+30 is no fraction"},
        {"a negative enemy defence", [&](Value& r) { district(r, "9")["enemy"]["3"]["defense"] = -0.5; },
         "\"defense\" -0.5 is no fraction"},
        {"no boss share", [&](Value& r) { district(r, "6")["boss_hp_divide"] = ""; },
         "reply could not be decoded: A boss district's \"boss_hp_divide\" holds no share."},
        {"a boss share of 0", [&](Value& r) { district(r, "6")["boss_hp_divide"] = "0.5,0"; },
         "\"boss_hp_divide\" share \"0\" is not a positive number"},
        {"no team", [](Value& r) { r.erase("user_team"); }, "the game start's reply could not be decoded: "},
        {"the third fight's zone missing from the content", [&](Value& r) { district(r, "9")["zone_id"] = 42; },
         "the battle cannot start: zone 42 of district 9 has no usable layout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStart();
        server->clear();
        BattleFixture::serveSeededMission(*server, 7);
        Value reply = BattleFixture::seededGameStartReply(7);
        c.change(reply);
        server->reply("g/s", GameServer::ok(GameServer::success(reply)));
        BattleRunner::Options o;
        o.seed = 7;
        o.frameLimit = 40000;  // far beyond the mission's own length
        BattleRunner runner(o);
        logs.clear();
        BattleRunner::Result r = runner.run(start());
        EXPECT_FALSE(r.ok) << dump(r);
        EXPECT_EQ(r.outcome, "") << dump(r);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find("()"), std::string::npos) << r.error;
        EXPECT_LT(r.frames, o.frameLimit) << r.error;
    }
}

// Every battle save of seeded missions is written from the run state's objects; each one,
// at every save point of wins in both paces and of a loss with its continue, is byte for
// byte what the run state's value form encodes to (the form older saves were written in).
TEST_F(BattleRunnerTest, EverySaveOfSeededMissionsIsTheBytesOfItsValueForm) {
    struct Checked {
        size_t saves = 0, bytes = 0, mismatches = 0;
        // Board cells seen, and of them the ones met at the last save too that hold kept
        // bytes: their save was written from those bytes unless they changed.
        size_t cells = 0, recurringKept = 0;
        std::vector<std::shared_ptr<GridInfoForSerialization>> last;  // held: no address is reused
        std::string first;
    } checked;
    SerializationGManager::setInGameDataEncodeHookForTests([&](const InGameData& run, const std::vector<uint8_t>& bytes) {
        ++checked.saves;
        checked.bytes += bytes.size();
        std::vector<std::shared_ptr<GridInfoForSerialization>> now;
        if (run.serializableGridInfoDict)
            for (const auto& entry : *run.serializableGridInfoDict) {
                if (!entry.second) continue;
                ++checked.cells;
                if (entry.second->keptSave().valid &&
                    std::find(checked.last.begin(), checked.last.end(), entry.second) != checked.last.end())
                    ++checked.recurringKept;
                now.push_back(entry.second);
            }
        checked.last = std::move(now);
        const std::vector<uint8_t> reference = SerializationHelper::encodeThroughValueForm(run);
        if (bytes == reference) return;
        if (checked.mismatches++ == 0) {
            size_t at = 0;
            while (at < bytes.size() && at < reference.size() && bytes[at] == reference[at]) ++at;
            checked.first = "save " + std::to_string(checked.saves) + ": " + std::to_string(bytes.size()) + " bytes against " +
                            std::to_string(reference.size()) + ", first difference at " + std::to_string(at);
        }
    });
    struct Run {
        BattleRunner::Pace pace;
        uint32_t seed;
        bool weak;
        const char* outcome;
    };
    const std::vector<Run> runs = {{BattleRunner::Pace::Deadlines, 7, false, "win"},
                                   {BattleRunner::Pace::FixedSteps, 7, false, "win"},
                                   {BattleRunner::Pace::Deadlines, 3, false, "win"},
                                   {BattleRunner::Pace::Deadlines, 12, false, "win"},
                                   {BattleRunner::Pace::Deadlines, 7, true, "loss"}};
    for (const Run& run : runs) {
        SCOPED_TRACE("seed " + std::to_string(run.seed) + (run.weak ? ", the weak team" : ""));
        const size_t before = checked.saves;
        BattleRunner::Options o;
        o.pace = run.pace;
        BattleRunner::Result r = play(o, run.seed, run.weak);
        SerializationGManager::waitForInGameDataSaves();
        ASSERT_TRUE(r.ok) << dump(r);
        EXPECT_EQ(r.outcome, run.outcome);
        EXPECT_GT(checked.saves - before, 20u) << "saves after skills and rounds";
    }
    SerializationGManager::setInGameDataEncodeHookForTests(nullptr);
    EXPECT_GT(checked.bytes / checked.saves, 10000u) << "whole run states, not empty shells";
    // Most cells of a board outlive a save, so most saves of them are spliced from kept bytes:
    // the byte check above covers that path, not only the full encode.
    EXPECT_GT(checked.recurringKept * 3, checked.cells) << checked.recurringKept << " of " << checked.cells;
    EXPECT_EQ(checked.mismatches, 0u) << checked.first;
}

using qbtest::typedForm;

// The copy a fight starts from is made member by member; at every save point of seeded
// missions (run states built from content rows and the server's replies, wins and a loss
// with its continue), the copy of the live run state is the round trip's on its value form:
// the same save bytes and the same value form, down to each number's kind.
TEST_F(BattleRunnerTest, EveryRunStateOfSeededMissionsCopiesAsTheRoundTripOnItsValueForm) {
    struct Checked {
        size_t copies = 0, mismatches = 0;
        std::string first;
    } checked;
    SerializationGManager::setInGameDataEncodeHookForTests([&](const InGameData& run, const std::vector<uint8_t>&) {
        ++checked.copies;
        const InGameData direct = Clone(run);
        const InGameData reference = CloneThroughValueForm(run);
        const std::vector<uint8_t> bytes = SerializationHelper::encode(direct);
        const std::vector<uint8_t> expected = SerializationHelper::encode(reference);
        std::string what;
        if (bytes != expected) what = "the save bytes differ";
        else if (typedForm(SerializationHelper::snapshot(direct)) != typedForm(SerializationHelper::snapshot(reference)))
            what = "the value forms differ";
        if (what.empty()) return;
        if (checked.mismatches++ == 0) checked.first = "copy " + std::to_string(checked.copies) + ": " + what;
    });
    struct Run {
        uint32_t seed;
        bool weak;
        const char* outcome;
    };
    for (const Run& run : {Run{7, false, "win"}, Run{12, false, "win"}, Run{7, true, "loss"}}) {
        SCOPED_TRACE("seed " + std::to_string(run.seed) + (run.weak ? ", the weak team" : ""));
        const size_t before = checked.copies;
        BattleRunner::Result r = play(BattleRunner::Options{}, run.seed, run.weak);
        SerializationGManager::waitForInGameDataSaves();
        ASSERT_TRUE(r.ok) << dump(r);
        EXPECT_EQ(r.outcome, run.outcome);
        EXPECT_GT(checked.copies - before, 20u) << "run states after skills and rounds";
    }
    SerializationGManager::setInGameDataEncodeHookForTests(nullptr);
    EXPECT_EQ(checked.mismatches, 0u) << checked.first;
}

// The runner's player takes one continue a run: one taken before a save is part of the saved
// run, so a resume from a later save offers none, and the rest is the uninterrupted run's.
TEST_F(BattleRunnerTest, AResumeAfterTheContinueTakesNoSecondOne) {
    struct Point {
        std::string save, random, player;
        size_t turnsBefore = 0;
    };
    std::optional<Point> point;
    std::vector<std::string> lines;
    BattleRunner::Options o;
    o.onTraceLine = [&](const std::string& line) { lines.push_back(line); };
    o.onRoundEndSave = [&](int, int) {
        if (point || server->requestCount("g/r") == 0) return;
        engine::files::createDirectories(base + "/after");
        point = Point{base + "/after/save", base + "/after/random", base + "/after/player", lines.size()};
        ASSERT_TRUE(engine::files::copyFile(runSavePath(), point->save));
        ASSERT_TRUE(engine::files::copyFile(BattleRunner::randomStatePath(), point->random));
        ASSERT_TRUE(engine::files::copyFile(BattleRunner::playerStatePath(), point->player));
    };
    BattleRunner::Result whole = play(o, 7, true);
    ASSERT_TRUE(whole.ok) << dump(whole);
    ASSERT_EQ(whole.continues, 1);
    ASSERT_TRUE(point) << "the weak team plays a round end after its continue";

    freshStart();
    ASSERT_TRUE(engine::files::copyFile(point->save, runSavePath()));
    ASSERT_TRUE(engine::files::copyFile(point->random, BattleRunner::randomStatePath()));
    ASSERT_TRUE(engine::files::copyFile(point->player, BattleRunner::playerStatePath()));
    BattleRunner again({});
    BattleRunner::Result rest = again.resume(start(), 9001);
    ASSERT_TRUE(rest.ok) << dump(rest);
    EXPECT_EQ(server->requestCount("g/r"), 1) << "no second continue";
    EXPECT_EQ(rest.continues, 1) << "the run's one continue, taken before the save";
    EXPECT_EQ(rest.outcome, whole.outcome);
    std::vector<std::string> expected(whole.trace.begin() + static_cast<std::ptrdiff_t>(point->turnsBefore),
                                      whole.trace.end());
    EXPECT_EQ(rest.trace, expected);
    EXPECT_EQ(rest.gameEndFields, whole.gameEndFields);
}

// A hero record whose leader definitions use the leader rules' form of conditions, and one
// that does not read: the battle starts with the readable ones and plays to its end.
TEST_F(BattleRunnerTest, AHerosLeaderDefinitionsWithConditionsAndOneBadOneStartTheBattle) {
    freshStart();
    server->clear();
    BattleFixture::serveSeededMission(*server, 7);
    Value reply = BattleFixture::seededGameStartReply(7);
    reply["user_team"]["leader"]["leader_skill"] = Value{
        {"extra", R"([{"id":2,"triggerChance":1,"triggerEvent":"OnTurnReset","target":"HeroTeam",)"
                  R"("conditionList":[{"Hp":{"moreThan":1,"percentage":0.1}}],"effect":{"AtkChange":{"add":1,"percentage":0.2}}},)"
                  R"({"id":3,"triggerEvent":"OnTurnReset","target":"Nobody","effect":{}}])"}};
    server->reply("g/s", GameServer::ok(GameServer::success(reply)));
    BattleRunner::Options o;
    o.seed = 7;
    BattleRunner runner(o);
    BattleRunner::Result r = runner.run(start());
    ASSERT_TRUE(r.ok) << dump(r) << logs.dump().substr(0, 6000);
    EXPECT_EQ(r.outcome, "win");
    EXPECT_TRUE(logs.contains("Leader skill 2 of user hero 501 is dropped", engine::LogLevel::Error))
        << logs.dump().substr(0, 6000);
}

TEST_F(BattleRunnerTest, AWeakTeamLosesContinuesOnceThenGivesUpWithTheLossForm) {
    BattleRunner::Result r = play({}, 7, true);
    ASSERT_TRUE(r.ok) << dump(r) << logs.dump().substr(0, 6000);
    EXPECT_EQ(r.outcome, "loss");
    EXPECT_EQ(r.continues, 1);
    EXPECT_EQ(server->requestCount("g/r"), 1);
    ASSERT_EQ(server->requestCount("g/e"), 1);
    // The loss form: no districts, chests, reward, turns, team or friend.
    std::vector<std::string> keys;
    std::map<std::string, std::string> fields;
    for (const auto& [k, v] : r.gameEndFields) {
        keys.push_back(k);
        fields[k] = v;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"c", "a", "g", "m", "p", "w", "l", "u", "o", "s"})) << dump(r);
    EXPECT_EQ(fields["w"], "0");
    EXPECT_EQ(fields["l"], "0");
    EXPECT_EQ(fields["p"], "[]");
    EXPECT_EQ(fields["o"], "[]");
    EXPECT_EQ(r.trace.back().rfind("result outcome=loss", 0), 0u) << dump(r);
    auto loads = Loading::sceneLoads();
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.back().sceneName, "LobbyScene");
}

TEST_F(BattleRunnerTest, AGameEndThatFailsEndsTheRunWithALoggedErrorNotAHang) {
    struct Case {
        const char* name;
        qbtest::CannedReply reply;
    };
    Value noReward = BattleFixture::gameEndReply();
    noReward.erase("reward");
    qbtest::CannedReply status500 = GameServer::ok(GameServer::success(BattleFixture::gameEndReply()));
    status500.status = 500;
    const std::vector<Case> cases = {
        {"a reply without \"reward\"", GameServer::ok(GameServer::success(noReward))},
        {"HTTP 500", status500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStart();
        server->clear();
        BattleFixture::serveSeededMission(*server, 7);
        server->reply("g/e", c.reply);
        BattleRunner::Options o;
        o.seed = 7;
        BattleRunner runner(o);
        logs.clear();
        BattleRunner::Result r = runner.run(start());
        EXPECT_FALSE(r.ok);
        EXPECT_LT(r.frames, o.frameLimit);
        EXPECT_NE(r.error.find("game-end request failed"), std::string::npos) << r.error;
        EXPECT_TRUE(logs.contains("BattleRunner: the game-end request failed", engine::LogLevel::Error)) << logs.dump().substr(0, 4000);
        EXPECT_GE(server->requestCount("g/e"), 1);
    }
}

// The presentation never decides an outcome: the real views at their normal pace (40
// frames a second), the real views at the instant pace and the headless views play the
// same battle to the same end, and a run resumed under the real views continues as the
// uninterrupted headless one; the instant and headless views in either pace.
class BattleRunnerPresenters : public BattleRunnerTest, public ::testing::WithParamInterface<BattleRunner::Pace> {};

TEST_P(BattleRunnerPresenters, TheRealViewsPacedOrInstantAndTheHeadlessViewsPlayTheSameBattle) {
    BattleRunner::Options headless;
    headless.pace = GetParam();
    // The real views at their normal pace play as a device shows them, in fixed frames.
    BattleRunner::Options paced;
    paced.pace = BattleRunner::Pace::FixedSteps;
    paced.presentation = Presentation::Real;
    paced.step = 1.0f / 40.0f;
    BattleRunner::Options instant = headless;
    instant.presentation = Presentation::RealInstant;
    BattleRunner::Result none = play(headless, 5);
    const int errorsBefore = logs.countLevel(engine::LogLevel::Error);
    BattleRunner::Result real = play(paced, 5);
    BattleRunner::Result quick = play(instant, 5);
    ASSERT_TRUE(none.ok && real.ok && quick.ok) << dump(none) << dump(real) << dump(quick);
    // The real scene makes a view for each of the five heroes and the fight's enemies, loads
    // their models and plays their graphs without a logged error.
    EXPECT_EQ(none.unitViews, 0);
    EXPECT_GE(real.unitViews, 6);
    EXPECT_EQ(quick.unitViews, real.unitViews);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), errorsBefore) << errorLines();
    // Every enemy killed is booked, whether its view showed the death or not.
    EXPECT_NE(none.statisticsJson.find(R"("enemy_kill":{"2001":")"), std::string::npos) << none.statisticsJson;
    EXPECT_NE(none.statisticsJson.find(R"("2002":"1")"), std::string::npos) << none.statisticsJson;
    for (const BattleRunner::Result* r : {&real, &quick}) {
        EXPECT_EQ(r->outcome, none.outcome);
        EXPECT_EQ(r->statisticsJson, none.statisticsJson);
        EXPECT_EQ(r->teamHp, none.teamHp);
        EXPECT_EQ(r->turnCount, none.turnCount);
        EXPECT_EQ(r->ruleDraws, none.ruleDraws);
        EXPECT_EQ(r->gameEndFields, none.gameEndFields);
        EXPECT_EQ(r->trace, none.trace);
    }
    EXPECT_GT(real.gameSeconds, quick.gameSeconds) << "the normal pace takes game time for its displays";

    BattleRunner::Options stop = paced;
    stop.stopInDistrictIndex = 0;
    stop.stopAfterRoundEndSave = 1;  // the fight has one round end since the skills deal their damage
    BattleRunner::Result first = play(stop, 5);
    ASSERT_TRUE(first.stopped) << dump(first);
    freshStart();
    BattleRunner again(paced);
    BattleRunner::Result rest = again.resume(start(), 9001);
    ASSERT_TRUE(rest.ok) << dump(rest);
    std::vector<std::string> expected(none.trace.begin() + static_cast<std::ptrdiff_t>(first.trace.size()),
                                      none.trace.end());
    EXPECT_EQ(rest.trace, expected);
    EXPECT_EQ(rest.gameEndFields, none.gameEndFields);
    EXPECT_EQ(rest.statisticsJson, none.statisticsJson);
}

INSTANTIATE_TEST_SUITE_P(Paces, BattleRunnerPresenters,
                         ::testing::Values(BattleRunner::Pace::FixedSteps, BattleRunner::Pace::Deadlines),
                         [](const auto& info) {
                             return std::string(info.param == BattleRunner::Pace::Deadlines ? "Deadlines"
                                                                                            : "FixedSteps");
                         });


// The deadline pace stands the battle's clock while the game end's reply is awaited: what
// the win shows after sending it (the transition to the lobby) is played as the run's own
// time, in counted frames, whether the reply comes at once or long after.
TEST_F(BattleRunnerTest, TheInstantViewsPlayTheWinsTransitionWhateverTheGameEndReplysWallTime) {
    // A host that answers without its delayed-acknowledgement stall: the prompt reply comes
    // while the transition's frames would still be playing.
    qbtest::HttpsTestHost::setRepliesWithoutDelay(true);
    server = std::make_unique<GameServer>();
    qbtest::HttpsTestHost::setRepliesWithoutDelay(false);
    BattleRunner::Options o;
    o.presentation = Presentation::RealInstant;
    o.seed = 7;
    struct Case {
        const char* what;
        int releaseAfterMs;  // -1: the reply is not held
    };
    std::vector<BattleRunner::Result> results;
    for (const Case c : {Case{"prompt", -1}, Case{"held 400 ms", 400}}) {
        freshStart();
        server->clear();
        BattleFixture::serveSeededMission(*server, 7);
        qbtest::CannedReply end = GameServer::ok(GameServer::success(BattleFixture::gameEndReply()));
        if (c.releaseAfterMs >= 0) end.mode = qbtest::CannedReply::Mode::Stall;
        server->reply("g/e", end);
        std::thread releaser;
        if (c.releaseAfterMs >= 0)
            releaser = std::thread([this, ms = c.releaseAfterMs] {
                for (int i = 0; i < 60000 && server->requestCount("g/e") < 1; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                server->releaseStalled();
            });
        double lastTurnAt = -1;  // the game time of the last turn's line
        o.onTraceLine = [&lastTurnAt](const std::string& line) {
            if (line.rfind("turn ", 0) == 0) lastTurnAt = engine::Time::time();
        };
        BattleRunner runner(o);
        results.push_back(runner.run(start()));
        if (releaser.joinable()) releaser.join();
        ASSERT_TRUE(results.back().ok && results.back().outcome == "win") << c.what << "\n" << dump(results.back());
        EXPECT_EQ(server->requestCount("g/e"), 1) << c.what;
        // The win waits two seconds of game time after sending its end, then for the reply:
        // those two seconds are the run's own, not a wait for the server.
        ASSERT_GT(lastTurnAt, 0) << c.what;
        EXPECT_GE(results.back().gameSeconds, lastTurnAt + 2.0) << c.what;
    }
    const BattleRunner::Result& prompt = results[0];
    const BattleRunner::Result& held = results[1];
    EXPECT_GE(held.serverWaitWallSeconds, 0.3) << "the reply was held";
    EXPECT_EQ(held.gameSeconds, prompt.gameSeconds);
    EXPECT_EQ(held.trace, prompt.trace);
    EXPECT_EQ(held.statisticsJson, prompt.statisticsJson);
}

TEST_F(BattleRunnerTest, TheRealBattleShowsTheSkillCutInOfAGraphThatOpensWithOne) {
    // The friend (hero 4) fires a skill whose graph opens with the cut-in; the headless
    // views show none.
    BattleRunner::Result none = play({}, 5);
    ASSERT_TRUE(none.ok) << dump(none);
    EXPECT_EQ(logs.count("PCSSkillMovie: SkillEvent00"), 0);
    logs.clear();
    BattleRunner::Options paced;
    paced.presentation = Presentation::Real;
    paced.pace = BattleRunner::Pace::FixedSteps;
    paced.step = 1.0f / 40.0f;
    BattleRunner::Result real = play(paced, 5);
    ASSERT_TRUE(real.ok) << dump(real);
    const int opened = logs.count("PCSSkillMovie: SkillEvent00");
    EXPECT_GT(opened, 0) << "the cut-in opened";
    EXPECT_EQ(logs.count("PCSSkillMovie: SkillEvent02"), opened) << "and closed each time";
    EXPECT_EQ(logs.count("#hero_004-portrait is loaded successfully"), opened) << "with the hero's portrait";
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << errorLines();
    EXPECT_EQ(real.trace, none.trace);
}

}  // namespace
