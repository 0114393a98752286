/*
 * Checks the element code conversions, the wheel operators, the random picks and the saved form.
 * Exact picks are forced by scripting engine::Random before each call, while the spread of picks
 * is checked over thousands of seeded draws. Error paths are checked twice, by the fallback value
 * returned and by the messages captured in the fixture's logs.
 */
#include "board/Element.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Random.h"

namespace {

using T = Element::Type;
using engine::LogLevel;

class ElementTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
    // What each forced index 0..n-1 picks: the candidate list in order.
    static std::vector<T> candidatesOf(const std::vector<Element>* exceptions, int n) {
        std::vector<T> out;
        for (int i = 0; i < n; ++i) {
            // One scripted value per pick: the index i goes in just before the call that draws it,
            // so the result lists the candidates by position.
            engine::Random::script({static_cast<double>(i)});
            out.push_back(Element::getRandomElementExcepts(exceptions).type());
        }
        return out;
    }
};

TEST_F(ElementTest, CodesBothWays) {
    const std::pair<int, T> known[] = {{1, T::Fire},  {2, T::Water}, {3, T::Wood},    {4, T::Thunder},
                                       {5, T::Heart}, {100, T::Chest}, {999, T::Other}};
    for (auto [code, type] : known) {
        EXPECT_EQ(Element::intCodeToElementType(code), type) << code;
        EXPECT_EQ(Element(code).type(), type) << code;
        // Converting Other back returns 999 but also logs an error, which would upset the zero
        // count below. It is checked on its own further down.
        if (type != T::Other) {
            EXPECT_EQ(Element::elementTypeToIntCode(type), code);
        }
    }
    // Has to come before the bad codes, which add errors to the same log.
    EXPECT_EQ(logs.countLevel(LogLevel::Error), 0) << logs.dump();
    // These sit just outside the accepted values: 0 and 6 around 1..5, 101 after 100, and 998
    // before 999.
    for (int bad : {0, 6, 101, -1, 998}) EXPECT_EQ(Element::intCodeToElementType(bad), T::Other) << bad;
    EXPECT_EQ(logs.count("Inacceptable int code!!!!", LogLevel::Error), 5);

    EXPECT_EQ(Element::elementTypeToIntCode(T::Other), 999);
    EXPECT_EQ(Element::elementTypeToIntCode(static_cast<T>(9)), 999);
    EXPECT_EQ(Element::elementTypeToIntCode(static_cast<T>(-1)), 999);
    // Three errors: one for Other itself, one for 9 and one for -1.
    EXPECT_EQ(logs.count("Inacceptable element type!!!!", LogLevel::Error), 3);

    EXPECT_EQ(Element().type(), T::Fire);
    EXPECT_EQ(Element(T::Chest).type(), T::Chest);
    EXPECT_EQ(Element::fire, 1);
    EXPECT_EQ(Element::chest, 100);
    EXPECT_EQ(Element::other, 999);
}

TEST_F(ElementTest, TheWheelHasExactlyFourWins) {
    const std::vector<T> all = {T::Fire, T::Water, T::Wood, T::Thunder, T::Heart, T::Chest, T::Other};
    // Each pair is winner first, so looking up the swapped pair tells whether the left side loses.
    const std::set<std::pair<T, T>> wins = {{T::Fire, T::Wood}, {T::Wood, T::Thunder}, {T::Thunder, T::Water}, {T::Water, T::Fire}};
    for (T a : all) {
        for (T b : all) {
            const Element l(a), r(b);
            const bool win = wins.count({a, b}) > 0;
            const bool loss = wins.count({b, a}) > 0;
            EXPECT_EQ(l > r, win) << int(a) << ">" << int(b);
            EXPECT_EQ(l < r, loss) << int(a) << "<" << int(b);
            // Of the 49 ordered pairs four are wins and four are losses. The other 41, each type
            // against itself among them, must count as neutral.
            EXPECT_EQ(l ^ r, !win && !loss) << int(a) << "^" << int(b);
        }
    }
    // Fire and Thunder, like Water and Wood, are not neighbours on the wheel, so neither beats the
    // other.
    EXPECT_TRUE(Element(T::Fire) ^ Element(T::Thunder));
    EXPECT_TRUE(Element(T::Water) ^ Element(T::Wood));
    EXPECT_FALSE(Element(T::Fire) ^ Element(T::Wood));
}

TEST_F(ElementTest, PicksWithExclusionsUnderTheScriptedSource) {
    EXPECT_EQ(candidatesOf(nullptr, 5), (std::vector<T>{T::Fire, T::Water, T::Wood, T::Thunder, T::Heart}));
    const std::vector<Element> heart = {Element(T::Heart)};
    EXPECT_EQ(candidatesOf(&heart, 4), (std::vector<T>{T::Fire, T::Water, T::Wood, T::Thunder}));
    // The second Fire must remove nothing more: four candidates remain, as with a single Fire.
    const std::vector<Element> fireTwice = {Element(T::Fire), Element(T::Fire)};
    const std::vector<Element> fireOnce = {Element(T::Fire)};
    EXPECT_EQ(candidatesOf(&fireTwice, 4), candidatesOf(&fireOnce, 4));
    EXPECT_EQ(candidatesOf(&fireOnce, 4), (std::vector<T>{T::Water, T::Wood, T::Thunder, T::Heart}));
    // Chest and Other are not among the candidates, so excluding them leaves all five in place.
    const std::vector<Element> offWheel = {Element(T::Chest), Element(T::Other)};
    EXPECT_EQ(candidatesOf(&offWheel, 5), candidatesOf(nullptr, 5));
    // Listed out of candidate order on purpose of the check: what remains is still Fire before
    // Thunder.
    const std::vector<Element> three = {Element(T::Wood), Element(T::Heart), Element(T::Water)};
    EXPECT_EQ(candidatesOf(&three, 2), (std::vector<T>{T::Fire, T::Thunder}));
    // Every scripted index has been used up, so no pick skipped its draw.
    EXPECT_EQ(engine::Random::scriptedLeft(), 0u);
}

TEST_F(ElementTest, UnscriptedPicksStayAmongTheCandidates) {
    // A fixed seed makes the counts repeatable from run to run.
    engine::Random::seed(7);
    const std::vector<Element> heart = {Element(T::Heart)};
    std::map<T, int> seen;
    for (int i = 0; i < 2000; ++i) ++seen[Element::getRandomElementExcepts(heart).type()];
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.count(T::Heart), 0u);
    // The bound leaves wide room: with 2000 even draws over four types, the standard deviation is
    // about 19, so 400 lies some five deviations below 500.
    for (auto [type, n] : seen) EXPECT_GT(n, 400) << int(type);  // about 500 each
    std::map<T, int> plain;
    for (int i = 0; i < 2000; ++i) ++plain[Element::getRandomElement().type()];
    EXPECT_EQ(plain.size(), 5u);
}

TEST_F(ElementTest, PickFromAListTakesTheEntryType) {
    // Fire is listed twice so that duplicates show up as weight: indices 0 and 1 both give Fire,
    // and index 2 gives Water.
    const std::vector<Element> list = {Element(T::Fire), Element(T::Fire), Element(T::Water)};
    std::vector<T> picks;
    for (int i : {0, 1, 2}) {
        engine::Random::script({static_cast<double>(i)});
        picks.push_back(Element::getRandomElementContains(list).type());
    }
    EXPECT_EQ(picks, (std::vector<T>{T::Fire, T::Fire, T::Water}));
    engine::Random::seed(3);
    int fire = 0;
    for (int i = 0; i < 3000; ++i) fire += Element::getRandomElementContains(list).type() == T::Fire;
    // The standard deviation of this share is about 0.009 over 3000 draws, so 0.05 is a loose
    // tolerance.
    EXPECT_NEAR(fire / 3000.0, 2.0 / 3.0, 0.05);

    const std::vector<Element> empty;
    EXPECT_EQ(Element::getRandomElementContains(empty).type(), T::Other);
    // The null literal selects the pointer overload, while the empty list above goes through the
    // reference one. Both end in the same error, hence the count of 2.
    EXPECT_EQ(Element::getRandomElementContains(nullptr).type(), T::Other);
    EXPECT_EQ(logs.count("containList cannot be null or empty", LogLevel::Error), 2);
}

TEST_F(ElementTest, ForcedDrawsOutsideTheRangeStillPickACandidate) {
    // Folded over five candidates, 7 would give index 2 and -1 index 4. The test asks only that
    // the result is not Other.
    engine::Random::script({7.0, -1.0});
    const T a = Element::getRandomElement().type();
    const T b = Element::getRandomElement().type();
    for (T t : {a, b}) EXPECT_NE(t, T::Other);
    const std::vector<Element> all = {Element(T::Fire), Element(T::Water), Element(T::Wood), Element(T::Thunder), Element(T::Heart)};
    // With all five excluded the function returns before drawing, so no scripted value is needed
    // here.
    EXPECT_EQ(Element::getRandomElementExcepts(all).type(), T::Other);
    EXPECT_TRUE(logs.contains("every element is excluded", LogLevel::Error));
}

TEST_F(ElementTest, NormalListIsFreshEachCall) {
    auto list = Element::getNormalElementTypeList();
    EXPECT_EQ(list, (std::vector<T>{T::Fire, T::Water, T::Wood, T::Thunder}));
    // Emptying the returned list must not affect the next call, which would fail if both shared
    // one vector.
    list.clear();
    EXPECT_EQ(Element::getNormalElementTypeList().size(), 4u);
}

TEST_F(ElementTest, SavedFormIsTheType) {
    const Element e(T::Thunder);
    Value v = Element::members().toValue(e);
    // The saved number is the enum's value, 3 for Thunder, and not its integer code, 4.
    // Renumbering the enum would change what saved data means.
    EXPECT_EQ(v, Value::parse(R"({"type":3})"));
    // Starts out as Fire, so reading Thunder afterwards proves that the value came from the saved
    // form.
    Element back;
    Element::members().fromValue(back, v);
    EXPECT_EQ(back.type(), T::Thunder);
    EXPECT_EQ(Element::members().find("type")->kind(), MemberKind::Enum);
}

}  // namespace
