/*
 * Checks promo rows the way the game gets them: rows are written to a content database, read back
 * through the summon query and initialised with force. The clock is fixed, so window cases can sit
 * one second either side of now. The cases cover the gold flag, a flag that does not convert, the
 * validity window, display dates in another time zone and repeated init. Expected values are
 * matched to rows by index, so the tests rely on the query returning rows in the order they were
 * written.
 */
#include "foundation/SummonPromoData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "FixedNow.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Time.h"

namespace {

using SummonPromoQ = DatabaseGManager::QueryEnum;

// 2027-01-15 08:00:00 UTC is qbtest::kNow.
class SummonPromoDataTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // kNow is in seconds and the clock takes milliseconds, hence the factor of 1000.
        engine::Clock::setFixed(qbtest::kNow * 1000, 0);
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
    }
    void TearDown() override {
        // The hook and the clock are shared by the whole program, so a test that left them set
        // would change the ones after it.
        DateTimeHelper::timeZoneHook = nullptr;
        engine::Clock::useSystem();
        EngineTest::TearDown();
    }
    static Value row(int id, const std::string& extra, const Value& from = nullptr, const Value& to = nullptr,
                     int type = 3) {
        // The defaults give a row of type 3 with no dates. Its requirement holds a credit of 5,
        // which the first test reads back to show that this column is parsed too.
        return Value{{"hero_summon_id", id}, {"type", type},          {"hero_id", 0},
                     {"requirement", R"({"credit":5})"}, {"reward", "{}"}, {"extra", extra},
                     {"valid_from", from}, {"valid_to", to}};
    }
    // The rows as the settings cache loads them: the summon query, each initialised with force.
    std::vector<std::shared_ptr<SummonPromoData>> load(const std::vector<Value>& rows) {
        // The content is written first, because the folder and file names handed to the database
        // come from the builder.
        content->rows("tbl_hero_summon", rows);
        db.savingPath_db = content->folder();
        db.SetDBFileNames(content->fileNames());
        auto list = db.getDataFromDB<SummonPromoData>(SummonPromoQ::GetSummonPromoList, {});
        for (auto& r : list) r->init(true);
        return list;
    }
    std::unique_ptr<qbtest::ContentBuilder> content;
    DatabaseGManager db;
};

TEST_F(SummonPromoDataTest, ForceGoldOnlyForOne) {
    struct Case {
        const char* extra;
        bool gold;
    };
    // The last case is valid JSON but an array, so it yields no extraDict and the flag keeps its
    // default of false.
    const std::vector<Case> cases = {{R"({"forceGold":1})", true},  {R"({"forceGold":"1"})", true},
                                     {R"({"forceGold":0})", false}, {R"({"forceGold":2})", false},
                                     {R"({"banner":{}})", false},   {"[1]", false}};
    std::vector<Value> rows;
    // Ids start at 1 while the list starts at 0, so the row with id 6 is list[5] below.
    for (size_t i = 0; i < cases.size(); ++i) rows.push_back(row(static_cast<int>(i + 1), cases[i].extra));
    auto list = load(rows);
    ASSERT_EQ(list.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(list[i]->forceGold, cases[i].gold) << cases[i].extra;
    EXPECT_FALSE(list[5]->extraDict) << "an extra that is no object gives no dictionary";
    ASSERT_TRUE(list[0]->requirementDict);
    EXPECT_EQ((*list[0]->requirementDict)["credit"], 5);
}

TEST_F(SummonPromoDataTest, ForceGoldThatDoesNotConvertLogsAndStaysPlain) {
    // The bad row comes first, so that an error escaping from its init would stop the good row
    // from being read.
    auto list = load({row(7, R"({"forceGold":"gold"})"), row(8, R"({"forceGold":1})")});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0]->forceGold);
    EXPECT_TRUE(list[1]->forceGold) << "the next row is still read";
    // The row id in the message tells which row failed, and a count of exactly 1 shows that the
    // good row logged nothing under that name.
    EXPECT_EQ(logs.count("SummonPromoData 7", engine::LogLevel::Error), 1);
}

TEST_F(SummonPromoDataTest, ValidityWindowAgainstServerTime) {
    struct Case {
        const char* what;
        Value from, to;
        bool valid;
    };
    // Now is 08:00:00. An end at 07:59:59 is one second too early and a start at 08:00:01 one
    // second too late, while a bound equal to now still counts as inside. Empty text behaves
    // differently on each side: as an end it closes the window, as a start it does not restrict
    // it.
    const std::vector<Case> cases = {
        {"both null", nullptr, nullptr, true},
        {"only an end in the past", nullptr, "2027-01-15 07:59:59", false},
        {"only a start in the future", "2027-01-15 08:00:01", nullptr, false},
        {"now equals the end", "2027-01-01 00:00:00", "2027-01-15 08:00:00", true},
        {"now equals the start", "2027-01-15 08:00:00", nullptr, true},
        {"inside", "2027-01-01 00:00:00", "2027-02-01 00:00:00", true},
        {"empty end: never", nullptr, "", false},
        {"empty start: no start", "", nullptr, true},
        {"unparsable end", nullptr, "tomorrow", false},
    };
    std::vector<Value> rows;
    for (size_t i = 0; i < cases.size(); ++i) rows.push_back(row(static_cast<int>(i + 1), "{}", cases[i].from, cases[i].to));
    auto list = load(rows);
    ASSERT_EQ(list.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(list[i]->eventValid(), cases[i].valid) << cases[i].what;
    // The server clock, not the device's, decides: an hour behind, the past end is ahead.
    DateTimeHelper::setLocalServerTimeDiff(qbtest::kNow - 3600);
    EXPECT_TRUE(list[1]->eventValid());
    // Brings server time level with the fixed clock again; this fixture's TearDown does not touch
    // the difference.
    DateTimeHelper::setLocalServerTimeDiff(qbtest::kNow);
}

TEST_F(SummonPromoDataTest, DisplayDatesInTheGameTimeZone) {
    // 28800 seconds is eight hours. The start of 16:00 on 1 March therefore lands on midnight of 2
    // March, which checks that the day rolls over, and the end of 10:30 becomes 18:30 on the same
    // day.
    DateTimeHelper::timeZoneHook = [] { return int64_t{28800}; };
    auto list = load({row(1, "{}", "2017-03-01 16:00:00", ""), row(2, "{}", nullptr, "2017-03-05 10:30:00")});
    ASSERT_EQ(list.size(), 2u);
    DateTime start = list[0]->GetStartDate();
    EXPECT_EQ(start.ticks(), DateTime(2017, 3, 2, 0, 0, 0).ticks());
    // The smallest date-time comes back without the eight hours added, because empty and null
    // texts return before the shift.
    EXPECT_EQ(list[0]->GetEndDate().ticks(), DateTime::MinValue().ticks()) << "empty end";
    EXPECT_EQ(list[1]->GetStartDate().ticks(), DateTime::MinValue().ticks()) << "null start";
    EXPECT_EQ(list[1]->GetEndDate().ticks(), DateTime(2017, 3, 5, 18, 30, 0).ticks());
}

TEST_F(SummonPromoDataTest, SecondInitOnlyWithForce) {
    auto list = load({row(1, R"({"forceGold":1,"banner":{"asset_key":"b1"}})")});
    ASSERT_EQ(list.size(), 1u);
    auto& r = *list[0];
    // Only the text changes here; the parsed object and the flag still come from the first load.
    r.extra = R"({"forceGold":0})";
    r.init(false);
    EXPECT_TRUE(r.forceGold);
    EXPECT_TRUE(r.extraDict->contains("banner"));
    // Force parses the new text into a fresh object rather than merging it into the old one, so
    // the banner key disappears along with the gold flag.
    r.init(true);
    EXPECT_FALSE(r.forceGold);
    EXPECT_FALSE(r.extraDict->contains("banner"));
}

}  // namespace
