/*
 * Checks the chain simulator in two ways: whole runs, started through the button handler with
 * texts in the input fields and stepped until they end, and single steps on a board laid out by
 * hand through a subclass that opens the model. Board content is random, so the tests on full
 * boards check rules that hold for whatever is drawn, while two further subclasses replace the
 * group search or the move to force the limits of the loops. The upload test posts to a local
 * server.
 */
#include "board/ChainReactionSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "EngineFixture.h"
#include "LoopbackServer.h"
#include "foundation/UserDefaultGManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/gui/UIInput.h"
#include "platform/http/Client.h"
#include "platform/http/CurlClient.h"

namespace {

// Opens the board model so a test can lay out cells and run single steps.
class SimPeer : public ChainReactionSimulator {
public:
    using ChainReactionSimulator::_activeDicesVect;
    using ChainReactionSimulator::_gridElementDict;
    using ChainReactionSimulator::checkCombo;
    using ChainReactionSimulator::generateGridInfoMap;
    using ChainReactionSimulator::initGridsElement;
    using ChainReactionSimulator::printCellsState;
    using ChainReactionSimulator::resetRegenPool;
    using ChainReactionSimulator::simulateBlockClear;
    // Writes both halves of the model, as the refill does: the grid for the element, the list for
    // the count. Placing twice on one cell would list it twice.
    void place(int x, int z, Element::Type t) {
        _gridElementDict[IntVector2(x, z).toKey()] = Element(t);
        _activeDicesVect.push_back({x, z});
    }
    Element::Type at(int x, int z) const { return _gridElementDict.at(IntVector2(x, z).toKey()).type(); }
};

// getline gives no part after a trailing comma, so "1,0,6,1,0," splits into five parts.
// labelResultLine splits the same line into six, the last one empty.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, ',')) out.push_back(part);
    return out;
}

class ChainReactionSimulatorTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* go = engine::GameObject::create("Simulator");
        auto* countGo = engine::GameObject::create("TestCount", go->transform());
        auto* missGo = engine::GameObject::create("MissDice", go->transform());
        testCount = countGo->addComponent<gui::UIInput>();
        missDice = missGo->addComponent<gui::UIInput>();
        mask = engine::GameObject::create("Mask", go->transform());
        sim = go->addComponent<SimPeer>();
        sim->testCountInput = engine::Ref<gui::UIInput>(testCount);
        sim->missDiceInput = engine::Ref<gui::UIInput>(missDice);
        sim->mask = engine::Ref<engine::GameObject>(mask);
        step();  // start: zone laid out, mask hidden
    }
    // Runs one whole simulation with the two input texts.
    void run(const std::string& count, const std::string& miss) {
        testCount->setValue(count);
        missDice->setValue(miss);
        sim->onSimulateBtnClick();
        // The 200 steps have to outlast the half-second wait in doSim; the tests themselves all
        // run in the step that ends it. A failed assertion here leaves only this helper, and the
        // calling test goes on.
        ASSERT_TRUE(stepUntil([&] { return !sim->running(); }, 200));
    }
    SimPeer* sim = nullptr;
    gui::UIInput* testCount = nullptr;
    gui::UIInput* missDice = nullptr;
    engine::GameObject* mask = nullptr;
};

TEST_F(ChainReactionSimulatorTest, InputsAreClampedAndBadTextStopsTheRun) {
    struct Case {
        std::string count, miss;
        int tests;             // result lines expected
        std::string missLog;   // the logged, clamped value ("" when the run stops)
    };
    // A count of -5 becomes 0 and the run still goes through, logging its clamped values, whereas
    // "abc" and "3.5" are not whole numbers and stop it before the first test.
    const Case cases[] = {
        {"-5", "4", 0, "missDice: 4"}, {"2", "1", 2, "missDice: 2"},   {"1", "30", 1, "missDice: 23"},
        {"1", "-7", 1, "missDice: 2"}, {"abc", "3", 0, ""},            {"2", "3.5", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count + " / " + c.miss);
        // Without this, text logged by an earlier case could satisfy the checks of the next one.
        logs.clear();
        run(c.count, c.miss);
        EXPECT_EQ(static_cast<int>(sim->resultLines().size()), c.tests);
        EXPECT_FALSE(mask->activeSelf());
        if (c.missLog.empty()) {
            EXPECT_TRUE(logs.contains("Value is not a int.", engine::LogLevel::Error));
            // This text is logged only after both inputs have been converted, so its absence shows
            // that the run stopped at the inputs.
            EXPECT_FALSE(logs.contains("testCount: "));
        } else {
            EXPECT_TRUE(logs.contains(c.missLog));
            // Ten characters skip "missDice: " and leave the number, which must equal the third
            // field of the line.
            for (auto& line : sim->resultLines()) EXPECT_EQ(split(line).at(2), c.missLog.substr(10));
        }
    }
    // Checked on the function itself, because going through the input field would run 20000 tests.
    EXPECT_EQ(ChainReactionSimulator::clampTestCount(50000), 20000);
    EXPECT_EQ(ChainReactionSimulator::clampTestCount(-5), 0);
}

TEST_F(ChainReactionSimulatorTest, ResultLinesCountEveryRefillAndTheRunNumberPersists) {
    run("60", "6");
    ASSERT_EQ(sim->resultLines().size(), 60u);
    for (size_t i = 0; i < sim->resultLines().size(); ++i) {
        const std::string& line = sim->resultLines()[i];
        SCOPED_TRACE(line);
        ASSERT_EQ(line.back(), ',');
        auto parts = split(line);
        EXPECT_EQ(parts[0], "1");
        EXPECT_EQ(parts[1], std::to_string(i));
        EXPECT_EQ(parts[2], "6");
        int chain = std::stoi(parts[3]);
        ASSERT_GE(chain, 1);
        ASSERT_LE(chain, ChainReactionSimulator::c_maxAllowChain);
        // Four leading fields and one count for each refill: a chain value of 3 means seven parts.
        ASSERT_EQ(static_cast<int>(parts.size()), 4 + chain);
        for (int k = 0; k < chain; ++k) {
            int cleared = std::stoi(parts[4 + k]);
            bool last = k == chain - 1;
            // Every refill but the last formed groups (of at least two dice each); the
            // last formed none unless the refill limit stopped the test.
            if (!last || chain == ChainReactionSimulator::c_maxAllowChain) EXPECT_GE(cleared, 2);
            else EXPECT_EQ(cleared, 0);
        }
    }
    EXPECT_TRUE(logs.contains("GroupId:1, TestCount:0, MissedDice:6\nChainFormed:", engine::LogLevel::Warning));
    EXPECT_TRUE(logs.contains("Disabled upload log to server"));

    run("1", "6");
    ASSERT_EQ(sim->resultLines().size(), 1u);
    // The second run replaces the first run's lines and takes the next number, 2, which is also
    // the value left in the settings.
    EXPECT_EQ(split(sim->resultLines()[0])[0], "2");
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load<int>("chainReactionSimulatorGID", UserDefaultFileType::UserDefault, 0),
              2);
}

// Refills whose group search answers as told: always one group of the first two dice
// placed, or never a group.
class ScriptedComboSim : public SimPeer {
public:
    bool alwaysCombo = true;
    size_t dicePresentAtLastCheck = 0;
    // Reached from runOneTest because the base method is virtual. It leaves the pool alone, unlike
    // the real search. The two dice it reports are then removed from the front of the list, so the
    // next refill's group is made of other entries.
    bool checkCombo(std::vector<std::vector<IntVector2>>& comboList) override {
        dicePresentAtLastCheck = _activeDicesVect.size();
        if (!alwaysCombo || _activeDicesVect.size() < 2) return false;
        comboList.push_back({_activeDicesVect[0], _activeDicesVect[1]});
        return true;
    }
};

TEST_F(ChainReactionSimulatorTest, ChainLoopStopsAtTheFirstRefillWithoutGroupOrAtTwenty) {
    auto* go = engine::GameObject::create("ScriptedSimulator");
    auto* scripted = go->addComponent<ScriptedComboSim>();
    // The mask stays unset on this component, so the run also goes through the branches that check
    // for it.
    scripted->testCountInput = engine::Ref<gui::UIInput>(testCount);
    scripted->missDiceInput = engine::Ref<gui::UIInput>(missDice);
    step();
    testCount->setValue("1");
    missDice->setValue("4");

    scripted->alwaysCombo = false;
    scripted->onSimulateBtnClick();
    ASSERT_TRUE(stepUntil([&] { return !scripted->running(); }, 100));
    ASSERT_EQ(scripted->resultLines().size(), 1u);
    // Four dice missed, one refill, nothing cleared. The run and test numbers in front are left
    // out of the comparison.
    EXPECT_TRUE(scripted->resultLines()[0].ends_with(",4,1,0,")) << scripted->resultLines()[0];

    scripted->alwaysCombo = true;
    scripted->onSimulateBtnClick();
    ASSERT_TRUE(stepUntil([&] { return !scripted->running(); }, 100));
    ASSERT_EQ(scripted->resultLines().size(), 1u);
    std::string expected = ",0,4,20,";
    for (int k = 0; k < 20; ++k) expected += "2,";
    EXPECT_TRUE(scripted->resultLines()[0].ends_with(expected)) << scripted->resultLines()[0];
    // The twentieth refill's group stays on the board.
    EXPECT_EQ(scripted->dicePresentAtLastCheck, 24u);
    // The earlier rounds each remove two dice and the refill brings the count back to 24. The last
    // round leaves the loop before removing its pair, so 24 remain; 22 would mean that the limit
    // was checked too late.
    EXPECT_EQ(scripted->_activeDicesVect.size(), 24u);
}

TEST(ChainReactionSimulatorLabels, LabelledLineKeepsTheTrailingEmptyPart) {
    // The last comma makes a sixth, empty part, and each part from the fifth on is followed by a
    // comma, hence the two at the end.
    EXPECT_EQ(ChainReactionSimulator::labelResultLine("3,0,5,1,0,"),
              "GroupId:3, TestCount:0, MissedDice:5\nChainFormed:1\nEach Chain Dice Cleared:0,,");
    EXPECT_EQ(ChainReactionSimulator::labelResultLine("7,12,2,3,4,2,0,"),
              "GroupId:7, TestCount:12, MissedDice:2\nChainFormed:3\nEach Chain Dice Cleared:4,2,0,,");
}

TEST_F(ChainReactionSimulatorTest, RefillWithoutChainNeverFormsAGroup) {
    for (int round = 0; round < 30; ++round) {
        sim->_activeDicesVect.clear();
        sim->_gridElementDict = sim->initGridsElement();
        sim->resetRegenPool();
        sim->generateGridInfoMap(false);
        // Not an exact 24: a round whose drawn element fits no cell places nothing.
        EXPECT_LE(sim->_activeDicesVect.size(), 24u);
        EXPECT_EQ(sim->printCellsState(), static_cast<int>(sim->_activeDicesVect.size()));
        std::vector<std::vector<IntVector2>> groups;
        EXPECT_FALSE(sim->checkCombo(groups));
        EXPECT_TRUE(groups.empty());
    }
}

TEST_F(ChainReactionSimulatorTest, BoardPrintShowsRowsFromTheTopWithDisabledAndEmptyCells) {
    sim->_activeDicesVect.clear();
    sim->_gridElementDict = sim->initGridsElement();
    // A square of 49 cells less the two disabled corners.
    EXPECT_EQ(sim->_gridElementDict.size(), 47u);
    // Column 1 of the top row, printed first, and below it column 0 of the second row from the
    // bottom. The disabled corners show at the right end of the top row and the left end of the
    // bottom one.
    sim->place(1, 6, Element::Type::Fire);
    sim->place(0, 1, Element::Type::Thunder);
    logs.clear();
    EXPECT_EQ(sim->printCellsState(), 2);
    auto entries = logs.entries();
    ASSERT_FALSE(entries.empty());
    const std::string& text = entries.back().text;
    std::string top = "       Nth      Fire       Nth       Nth       Nth       Nth       N/A\n";
    std::string bottom = "       N/A       Nth       Nth       Nth       Nth       Nth       Nth\n";
    std::string second = "   Thunder       Nth       Nth       Nth       Nth       Nth       Nth\n";
    EXPECT_EQ(text.substr(0, 12), "cellsState:\n");
    EXPECT_EQ(text.substr(12, top.size()), top);
    EXPECT_TRUE(text.ends_with(second + bottom));
}

TEST_F(ChainReactionSimulatorTest, GroupsAreFoundAndThePoolLosesTheirElements) {
    sim->_activeDicesVect.clear();
    sim->_gridElementDict = sim->initGridsElement();
    sim->resetRegenPool();
    // Three Fire in an L, two Water side by side, one lone Wood.
    sim->place(2, 2, Element::Type::Fire);
    sim->place(3, 2, Element::Type::Fire);
    sim->place(3, 3, Element::Type::Fire);
    sim->place(5, 5, Element::Type::Water);
    sim->place(5, 4, Element::Type::Water);
    sim->place(1, 5, Element::Type::Wood);
    std::vector<std::vector<IntVector2>> groups;
    ASSERT_TRUE(sim->checkCombo(groups));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].size(), 3u);
    EXPECT_EQ(groups[1].size(), 2u);
    auto count = [&](Element::Type t) { return std::count(sim->regenDicePool.begin(), sim->regenDicePool.end(), t); };
    // The pool starts with nine of each element. The three Fire take it to 6 and the two Water to
    // 7, while the lone Wood is no group and leaves its nine.
    EXPECT_EQ(count(Element::Type::Fire), 6);
    EXPECT_EQ(count(Element::Type::Water), 7);
    EXPECT_EQ(count(Element::Type::Wood), 9);
}

TEST_F(ChainReactionSimulatorTest, SimulatedMoveClearsExactlyTheAskedDice) {
    // An even and two odd numbers, as the random half is rounded up: 2 splits into 1 and 1, 5 into
    // 3 and 2, 11 into 6 and 5.
    for (int miss : {2, 5, 11}) {
        SCOPED_TRACE(miss);
        int successes = 0;
        for (int round = 0; round < 20; ++round) {
            sim->_activeDicesVect.clear();
            sim->_gridElementDict = sim->initGridsElement();
            sim->resetRegenPool();
            sim->generateGridInfoMap(false);
            size_t before = sim->_activeDicesVect.size();
            // A move may run out of cells on an unlucky board, so single failures are passed over;
            // the check after the rounds demands at least one success.
            if (!sim->simulateBlockClear(miss)) continue;
            ++successes;
            // The trial dice are never listed, so the difference counts only dice that were on the
            // board. The grid count below shows that no trial die was left behind.
            EXPECT_EQ(before - sim->_activeDicesVect.size(), static_cast<size_t>(miss));
            EXPECT_EQ(sim->printCellsState(), static_cast<int>(sim->_activeDicesVect.size()));
        }
        EXPECT_GT(successes, 0);
    }
}

// A simulated move that never reaches its count.
class FailingMoveSim : public SimPeer {
public:
    int attempts = 0;
    bool simulateBlockClear(int) override {
        ++attempts;
        return false;
    }
};

TEST_F(ChainReactionSimulatorTest, AMoveThatCanNeverSucceedIsGivenUpAndTheRunEnds) {
    auto* go = engine::GameObject::create("FailingSimulator");
    auto* failing = go->addComponent<FailingMoveSim>();
    failing->testCountInput = engine::Ref<gui::UIInput>(testCount);
    failing->missDiceInput = engine::Ref<gui::UIInput>(missDice);
    step();
    testCount->setValue("3");
    missDice->setValue("9");
    failing->onSimulateBtnClick();
    ASSERT_TRUE(stepUntil([&] { return !failing->running(); }, 100));
    // Three tests of 200 attempts make 600 calls, with one error logged for each test and no
    // result line.
    EXPECT_EQ(failing->attempts, 3 * ChainReactionSimulator::c_maxAttemptsPerTest);
    EXPECT_TRUE(failing->resultLines().empty());
    EXPECT_EQ(logs.count("could not clear 9 dice in 200 attempts; skipped", engine::LogLevel::Error), 3);
}

TEST_F(ChainReactionSimulatorTest, UploadOnlyOverHttpsToTheConfiguredAddress) {
    auto client = std::make_shared<http::CurlClient>();
    http::Client::setShared(client);
    qbtest::LoopbackServer server;
    server.reply("/prototype/crs2.php", qbtest::CannedReply::ok("stored", "text/plain"));

    sim->url = "http://127.0.0.1:" + std::to_string(server.port());
    run("1", "4");
    ASSERT_EQ(sim->resultLines().size(), 1u);
    // The upload is a routine of its own and may outlast the run; the extra steps give it time to
    // reach the address check.
    step(3);
    EXPECT_TRUE(logs.contains("must be an https address", engine::LogLevel::Error));
    EXPECT_EQ(server.requestCount("/prototype/crs2.php"), 0);

    // The slash at the end checks that the address is joined to the path with a single slash.
    sim->url = server.baseUrl() + "/";
    sim->certificateCheck.caFile = qbtest::TestCertificate::get().certPath;
    run("1", "4");
    // run() returns when the simulation ends, while the post may still be under way. The short
    // sleep gives the transfer real time between steps; 3000 of them allow at least six seconds.
    ASSERT_TRUE(stepUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return logs.contains("reponse:");
        },
        3000));
    // Only the second run's line arrived; the one refused for its plain address was not sent
    // later.
    ASSERT_EQ(server.requestCount("/prototype/crs2.php"), 1);
    auto req = server.requests().back();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.field("a"), "u");
    EXPECT_EQ(req.field("l"), sim->resultLines()[0]);
    EXPECT_TRUE(logs.contains("uploadLogToServer:" + server.baseUrl() + "/prototype/crs2.php"));
    EXPECT_TRUE(logs.contains("reponse:stored"));
}

}  // namespace
