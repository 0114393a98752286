/*
 * These tests check the logging switch, the delayed analytics event for errors, the exact layout
 * of map and list dumps, and the readable type names those dumps print. The logging tests share a
 * fixture: they log, advance frames with step(), then inspect the captured log entries and sent
 * events. The dump and type name tests need no engine and compare plain strings.
 */
#include "foundation/DebugHelper.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "shell/GoogleAnalyticsGManager.h"

namespace {

class DebugHelperTest : public qbtest::EngineTest {};

// Relies on the switch being off at the start, so the first two calls must leave no entry at all.
TEST_F(DebugHelperTest, LogAndWarningFollowTheSwitch) {
    DebugHelper::Log("hidden line");
    DebugHelper::LogWarning("hidden warning");
    EXPECT_EQ(logs.entries().size(), 0u);
    QB_Setting::SHOW_DEBUG_LOG = true;
    DebugHelper::Log("shown line");
    // A Value takes the template overload and is logged by its text form, which for 2.0 is "2".
    DebugHelper::LogWarning(Value(2.0));
    EXPECT_TRUE(logs.contains("shown line", engine::LogLevel::Log));
    EXPECT_EQ(logs.count("2", engine::LogLevel::Warning), 1);
}

TEST_F(DebugHelperTest, LogErrorWithSwitchOffSendsOneEventOnTheNextFrame) {
    DebugHelper::LogError("broken thing");
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0);
    EXPECT_TRUE(GoogleAnalyticsGManager::sentEvents().empty());  // not before the next frame
    step();
    auto events = GoogleAnalyticsGManager::sentEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, "Debug Error");
    EXPECT_EQ(events[0].label, "broken thing");
    EXPECT_EQ(events[0].category, "Debug");
    EXPECT_FALSE(events[0].value.has_value());  // value 0 is not sent
    // Further frames must not send the event again: the posted task runs once.
    step(3);
    EXPECT_EQ(GoogleAnalyticsGManager::sentEvents().size(), 1u);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0);
}

TEST_F(DebugHelperTest, LogErrorWithSwitchOnAlsoWritesTheErrorLog) {
    QB_Setting::SHOW_DEBUG_LOG = true;
    DebugHelper::LogError(Value(12));
    EXPECT_EQ(logs.count("12", engine::LogLevel::Error), 1);
    step();
    ASSERT_EQ(GoogleAnalyticsGManager::sentEvents().size(), 1u);
    EXPECT_EQ(GoogleAnalyticsGManager::sentEvents()[0].label, "12");
}

// The error is logged and stepped first, so there is a sent event for the reset to clear. Without
// this cleanup, state would leak from one test into the next.
TEST_F(DebugHelperTest, ResetRestoresTheSwitchAndForgetsEvents) {
    QB_Setting::SHOW_DEBUG_LOG = true;
    QB_Setting::hiddenPopups.push_back("x");
    DebugHelper::LogError("e");
    step();
    engine::Engine::resetForTests();
    EXPECT_FALSE(QB_Setting::SHOW_DEBUG_LOG);
    EXPECT_TRUE(QB_Setting::hiddenPopups.empty());
    EXPECT_TRUE(GoogleAnalyticsGManager::sentEvents().empty());
}

TEST(DebugHelperDumpTest, DictDumpWithNestedMapsListsAndNulls) {
    Value dict = Value::object();
    dict["a"] = 1;
    dict["b"] = nullptr;
    dict["c"] = Value::object({{"x", true}});
    dict["d"] = Value::array({2.5, nullptr, Value::array({"s"})});
    // The existing "head" text must survive, and indent 1 puts two spaces before the outermost
    // entries.
    std::string result = "head\n";
    std::string out = DebugHelper::getDictStr(dict, result, 1);
    // A "child" heading has the same indent as the entry it belongs to, and the nested entries sit
    // two spaces deeper. Numbering restarts at 0 in each container.
    const std::string expected =
        "head\n"
        "  0: key:a ,value:1\n"
        "  1: key:b ,value:null\n"
        "  2: key:c ,value:Dictionary<String,Object>\n"
        "  child dictionary:\n"
        "    0: key:x ,value:True\n"
        "  3: key:d ,value:List<Object>\n"
        "  child list:\n"
        "    0: value:2.5\n"
        "    1: value:null\n"
        "    2: value:List<Object>\n"
        "    child list:\n"
        "      0: value:s\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(result, expected);  // appended in place
}

TEST(DebugHelperDumpTest, NullMapOrListLeavesResultUnchanged) {
    std::string result = "x";
    EXPECT_EQ(DebugHelper::getDictStr(Value(), result, 0), "x");
    EXPECT_EQ(DebugHelper::getListStr(Value(), result, 0), "x");
    std::string r2;
    // A map inside a list crosses from getListStr to getDictStr, with the inner entry at indent 1.
    EXPECT_EQ(DebugHelper::getListStr(Value::array({Value::object({{"k", "v"}})}), r2, 0),
              "0: value:Dictionary<String,Object>\nchild dictionary:\n  0: key:k ,value:v\n");
}

}  // namespace

#include <map>
#include <vector>

#include "foundation/TypeExtensions.h"

namespace {
// Names come either from a C++ type given as template argument or from what a Value holds at run
// time.
TEST(TypeExtensionsTest, ReadableNames) {
    EXPECT_EQ(TypeExtensions::ToGenericTypeString<int32_t>(), "Int32");
    EXPECT_EQ(TypeExtensions::ToGenericTypeString<std::vector<std::string>>(), "List<String>");
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((TypeExtensions::ToGenericTypeString<std::map<std::string, Value>>()), "Dictionary<String,Object>");
    EXPECT_EQ((TypeExtensions::ToGenericTypeString<std::map<int32_t, std::vector<double>>>()), "Dictionary<Int32,List<Double>>");
    EXPECT_EQ(TypeExtensions::ToGenericTypeString(Value::object()), "Dictionary<String,Object>");
    EXPECT_EQ(TypeExtensions::ToGenericTypeString(Value::array()), "List<Object>");
    EXPECT_EQ(TypeExtensions::ToGenericTypeString(Value("s")), "String");
}
}  // namespace
