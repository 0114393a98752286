// The card-payment kit: the recording kit keeps the calls in order; the headless kit only
// logs, one line a call, and never the authorisation code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/services/CardPaymentKit.h"

namespace {

class CardPaymentKitTest : public qbtest::EngineTest {};

TEST_F(CardPaymentKitTest, TheRecordingKitKeepsTheCallsInOrder) {
    // The test keeps its own shared pointer, so the calls can still be read through kit whatever
    // the slot holds.
    auto kit = std::make_shared<services::RecordingCardPaymentKit>();
    services::CardPaymentKit::install(kit);
    services::CardPaymentKit::get().setIsTestServer("true");
    services::CardPaymentKit::get().startPayment("sample", "AUTH-1234");
    // An empty code is still recorded as a call; the separator stays, which is why the expected
    // text ends in a space.
    services::CardPaymentKit::get().startPayment("sample", "");
    EXPECT_EQ(kit->calls(), (std::vector<std::string>{"SetIsTestServer true", "StartPayment sample AUTH-1234", "StartPayment sample "}));
    engine::Engine::resetForTests();
    EXPECT_NE(dynamic_cast<services::HeadlessCardPaymentKit*>(&services::CardPaymentKit::get()), nullptr)
        << "an engine reset puts the headless kit back";
}

TEST_F(CardPaymentKitTest, TheHeadlessKitOnlyLogs) {
    services::CardPaymentKit& kit = services::CardPaymentKit::get();
    // Nothing is installed here, so this checks that the fallback is what the test talks to before
    // its log lines are counted.
    ASSERT_NE(dynamic_cast<services::HeadlessCardPaymentKit*>(&kit), nullptr);
    kit.setIsTestServer("true");
    EXPECT_EQ(logs.entries().size(), 1u);
    kit.startPayment("sample", "AUTH-SECRET-99");
    ASSERT_EQ(logs.entries().size(), 2u);
    EXPECT_EQ(logs.count("not on this device", engine::LogLevel::Log), 2) << logs.dump();
    EXPECT_FALSE(logs.contains("AUTH-SECRET-99")) << "the authorisation code is not logged";
    // Frames are run after the calls to show that the kit defers no work: a late answer would add
    // a log entry.
    step(3);
    EXPECT_EQ(logs.entries().size(), 2u) << "nothing follows later";
}

}  // namespace
