// Promotions: the link read from the extra values, the live-now windows, and entries that
// cannot be read.
#include "net/Promotion.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Time.h"

namespace {

constexpr int64_t kNow = 1'800'000'000;  // 2027-01-15 08:00:00 UTC, a Friday

Value entry(const Value& extra, Value from = nullptr, Value to = nullptr, Value weekday = nullptr) {
    return Value{{"promotion_id", 5},   {"title", "t"},          {"description", nullptr},
                 {"order", 2},          {"extra", extra.is_null() ? Value() : Value(extra.dump())},
                 {"type", 1},           {"valid_weekday", weekday}, {"valid_from", from}, {"valid_to", to}};
}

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
        engine::Clock::setFixed(kNow * 1000, 0);
    }
};

TEST_F(PromotionTest, TheLinkIsTheFirstKnownKeyOfTheExtraValues) {
    struct Case {
        Value extra;
        int32_t linked;
    };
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
    const Case cases[] = {
        {"no bounds", Value::object(), none, none, none, true},
        {"inside", Value::object(), "2027-01-01 00:00:00", "2027-02-01 00:00:00", none, true},
        {"ended", Value::object(), "2026-01-01 00:00:00", "2027-01-15 07:59:59", none, false},
        {"not yet", Value::object(), "2027-01-15 08:00:01", none, none, false},
        {"open end", Value::object(), "2027-01-15 08:00:00", none, none, true},
        {"an extra window holds it", Value{{"multi_valid_from_to", {{{"valid_from", "2027-01-15 00:00:00"}, {"valid_to", "2027-01-16 00:00:00"}}}}},
         "2020-01-01 00:00:00", "2020-01-02 00:00:00", none, true},
        {"an extra window without its end counts as no match", Value{{"multi_valid_from_to", {{{"valid_from", "2027-01-15 00:00:00"}}}}},
         "2020-01-01 00:00:00", "2020-01-02 00:00:00", none, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(made(entry(c.extra, c.from, c.to, c.weekday))->eventValid(), c.live) << c.name;
    }
}

TEST_F(PromotionTest, AnEntryThatCannotBeReadThrows) {
    Value missing = entry(Value::object());
    missing.erase("valid_to");
    EXPECT_ANY_THROW(made(missing));
    Value nullTitle = entry(Value::object());
    nullTitle["title"] = nullptr;
    EXPECT_ANY_THROW(made(nullTitle));
    Value notObject = entry(Value::object());
    notObject["extra"] = "[1, 2]";
    EXPECT_ANY_THROW(made(notObject));
    Value badWindows = entry(Value{{"multi_valid_from_to", "soon"}});
    EXPECT_ANY_THROW(made(badWindows));
}

}  // namespace
