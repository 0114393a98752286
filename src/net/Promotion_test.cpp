// Promotions: the link read from the extra values, the live-now windows, and entries that
// cannot be read.
#include "net/Promotion.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/DateTimeHelper.h"
#include "platform/engine/Time.h"

namespace {

constexpr int64_t kNow = 1'800'000'000;  // 2027-01-15 08:00:00 UTC, a Friday

// Builds an entry with all nine keys that init requires. extra is stored as JSON text, as init
// expects, so an empty object becomes "{}" and still gets parsed, while a null extra stays null
// and skips the parsing.
Value entry(const Value& extra, Value from = nullptr, Value to = nullptr, Value weekday = nullptr) {
    return Value{{"promotion_id", 5},   {"title", "t"},          {"description", nullptr},
                 {"order", 2},          {"extra", extra.is_null() ? Value() : Value(extra.dump())},
                 {"type", 1},           {"valid_weekday", weekday}, {"valid_from", from}, {"valid_to", to}};
}

// Gives each promotion its own copy of the entry and lets whatever init throws reach the test.
std::shared_ptr<Promotion> made(const Value& e) {
    auto p = std::make_shared<Promotion>();
    p->promotionDataDict = std::make_shared<Value>(e);
    p->init(true);
    return p;
}

class PromotionTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The clock takes milliseconds, hence the factor of 1000. It is set after the base SetUp
        // so that this value is the one the tests see.
        engine::Clock::setFixed(kNow * 1000, 0);
    }
};

TEST_F(PromotionTest, TheLinkIsTheFirstKnownKeyOfTheExtraValues) {
    struct Case {
        Value extra;
        int32_t linked;
    };
    // The first two cases hold two known keys each and pin the precedence. An extra without a
    // known key gives None (6), while no extra at all leaves 0.
    const Case cases[] = {
        {Value{{"url", "https://a.test"}, {"themeId", 3}}, Promotion::LinkedType::Banner},
        {Value{{"shop", 1}, {"payment", 1}}, Promotion::LinkedType::Payment},
        {Value{{"shop", 1}}, Promotion::LinkedType::Shop},
        {Value{{"url", "https://a.test"}, {"target", 1}}, Promotion::LinkedType::URL},
        {Value{{"hero_summon_type", 3}}, Promotion::LinkedType::HERO_SUMMON},
        {Value{{"bannerAssetKey", "#b"}}, Promotion::LinkedType::None},
        {Value(), 0},
    };
    for (const auto& c : cases) {
        auto p = made(entry(c.extra));
        EXPECT_EQ(p->linkedType, c.linked) << c.extra.dump();
    }
    // A single entry is enough to show that the url and target come out of the parsed extra, next
    // to the plain fields.
    auto p = made(entry(Value{{"url", "https://a.test"}, {"target", 1}}));
    EXPECT_EQ(p->url(), "https://a.test");
    EXPECT_EQ(p->target(), 1);
    EXPECT_EQ(p->promotionId, 5);
    EXPECT_EQ(p->order, 2);
}

TEST_F(PromotionTest, LiveNowWindows) {
    struct Case {
        const char* name;
        Value extra, from, to, weekday;
        bool live;
    };
    const Value none;
    // Now, January 15 at 08:00, lies in the second window; the first ended on January 2, so the
    // search must go on past a window that fails.
    const Value twoWindows = Value{{"multi_valid_from_to",
                                    {{{"valid_from", "2027-01-01 00:00:00"}, {"valid_to", "2027-01-02 00:00:00"}},
                                     {{"valid_from", "2027-01-15 00:00:00"}, {"valid_to", "2027-01-16 00:00:00"}}}}};
    // Here now falls between the windows: the first is over and the second starts on January 20.
    const Value gapWindows = Value{{"multi_valid_from_to",
                                    {{{"valid_from", "2027-01-01 00:00:00"}, {"valid_to", "2027-01-02 00:00:00"}},
                                     {{"valid_from", "2027-01-20 00:00:00"}, {"valid_to", "2027-01-21 00:00:00"}}}}};
    // The rows at 07:59:59 and 08:00:01 miss by one second, while those at exactly 08:00:00 show
    // that both bounds are inclusive. Rows that test extra windows mostly pair them with a main
    // window that ended in 2020, so that it cannot make the result true. The weekday 5 row has a
    // start in 2030, which would refuse it if the dates were read; with weekday 0 the same start
    // does refuse it.
    const Case cases[] = {
        {"no bounds", Value::object(), none, none, none, true},
        {"inside", Value::object(), "2027-01-01 00:00:00", "2027-02-01 00:00:00", none, true},
        {"ended", Value::object(), "2026-01-01 00:00:00", "2027-01-15 07:59:59", none, false},
        {"not yet", Value::object(), "2027-01-15 08:00:01", none, none, false},
        {"open end", Value::object(), "2027-01-15 08:00:00", none, none, true},
        {"an extra window holds it", Value{{"multi_valid_from_to", {{{"valid_from", "2027-01-15 00:00:00"}, {"valid_to", "2027-01-16 00:00:00"}}}}},
         "2020-01-01 00:00:00", "2020-01-02 00:00:00", none, true},
        {"now is the start second", Value::object(), "2027-01-15 08:00:00", "2027-02-01 00:00:00", none, true},
        {"now is the end second", Value::object(), "2027-01-01 00:00:00", "2027-01-15 08:00:00", none, true},
        {"only an end, passed", Value::object(), none, "2027-01-15 07:59:59", none, false},
        {"only a start, passed", Value::object(), "2020-01-01 00:00:00", none, none, true},
        {"an empty end has always passed", Value::object(), none, "", none, false},
        {"an unreadable end has always passed", Value::object(), "2020-01-01 00:00:00", "soon", none, false},
        {"an unreadable start holds nothing back", Value::object(), "soon", none, none, true},
        {"now in the second of two extra windows", twoWindows, "2020-01-01 00:00:00", "2020-01-02 00:00:00", none, true},
        {"between two windows, main window unbounded", twoWindows, none, none, none, true},
        {"between two windows, main window ended", gapWindows, "2020-01-01 00:00:00", "2020-01-02 00:00:00", none, false},
        {"weekday 5 on a Friday, dates ignored", Value::object(), "2030-01-01 00:00:00", none, 5, true},
        {"weekday 7 on a Friday", Value::object(), none, none, 7, false},
        {"weekday 0 falls through to the dates", Value::object(), "2030-01-01 00:00:00", none, 0, false},
        {"an extra window without its end counts as no match", Value{{"multi_valid_from_to", {{{"valid_from", "2027-01-15 00:00:00"}}}}},
         "2020-01-01 00:00:00", "2020-01-02 00:00:00", none, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(made(entry(c.extra, c.from, c.to, c.weekday))->eventValid(), c.live) << c.name;
    }
}

TEST_F(PromotionTest, ANullEndIsNoEndAndTheTextsMayBeNone) {
    // A null valid_to stays none and counts as no end, so a start in 2020 alone keeps the
    // promotion live.
    auto p = made(entry(Value::object(), "2020-01-01 00:00:00", nullptr));
    EXPECT_EQ(p->validTo, std::nullopt);
    EXPECT_EQ(p->description, std::nullopt);
    EXPECT_TRUE(p->eventValid());
    // A null extra leaves extraDict unset, and the getters must cope with that instead of reading
    // through an empty pointer.
    auto bare = made(entry(Value()));
    EXPECT_EQ(bare->extra, std::nullopt);
    EXPECT_EQ(bare->linkedType, 0);
    EXPECT_EQ(bare->url(), "");
    EXPECT_EQ(bare->target(), 0);
    // Payment is tested before url when the link is chosen, yet the address stays readable.
    auto both = made(entry(Value{{"url", "https://a.test/p"}, {"payment", 1}}));
    EXPECT_EQ(both->linkedType, Promotion::LinkedType::Payment);
    EXPECT_EQ(both->url(), "https://a.test/p");
}

TEST_F(PromotionTest, WeekdaySevenIsLiveOnSundaysOfTheShiftedServerTime) {
    // Friday plus 2 * 86400 seconds is Sunday at the same hour, 1800172800.
    constexpr int64_t kSunday = kNow + 2 * 86400;  // 2027-01-17 08:00:00 UTC
    struct Case {
        int64_t now, zone;
        bool live;
    };
    // The shift moves the day. Sunday 08:00 less nine hours is Saturday 23:00, so it is not live;
    // Monday 08:00 less nine hours is Sunday 23:00, so it is.
    const Case cases[] = {{kNow, 0, false}, {kSunday, 0, true}, {kSunday, -9 * 3600, false}, {kSunday + 86400, -9 * 3600, true}};
    for (const auto& c : cases) {
        engine::Clock::setFixed(c.now * 1000, 0);
        // The offset is copied into the lambda, so the hook does not refer to the loop variable
        // after its turn ends.
        DateTimeHelper::timeZoneHook = [z = c.zone] { return z; };
        // The start in 2030 would refuse every case, so a live result can come from the weekday
        // alone.
        EXPECT_EQ(made(entry(Value::object(), "2030-01-01 00:00:00", nullptr, 7))->eventValid(), c.live)
            << c.now << " " << c.zone;
    }
    // The hook is shared state that outlives this test; left set, it would keep shifting the time
    // by the last case's -9 hours.
    DateTimeHelper::timeZoneHook = nullptr;
}

TEST_F(PromotionTest, AnEntryThatCannotBeReadThrows) {
    // Every other key is in place, so only the absent "valid_to" can cause the throw. Null would
    // have been accepted there.
    Value missing = entry(Value::object());
    missing.erase("valid_to");
    EXPECT_ANY_THROW(made(missing));
    // The reverse case: the key exists, but title is one of the three values that may not be null.
    Value nullTitle = entry(Value::object());
    nullTitle["title"] = nullptr;
    EXPECT_ANY_THROW(made(nullTitle));
    Value notObject = entry(Value::object());
    // Valid JSON, but a list instead of an object.
    notObject["extra"] = "[1, 2]";
    EXPECT_ANY_THROW(made(notObject));
    // extra itself is a proper object here, so parsing gets as far as the windows and fails
    // because they are text.
    Value badWindows = entry(Value{{"multi_valid_from_to", "soon"}});
    EXPECT_ANY_THROW(made(badWindows));
}

}  // namespace
