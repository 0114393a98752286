/*
 * These tests drive FormulaEvaluator from text to value: a fixture supplies an evaluator with FTI,
 * Max and Pow registered and a logger that keeps its messages, then the cases evaluate literal
 * texts or compile a formula once and run it against changing variables. Variables have to be
 * declared before the compile, because names are resolved there. The damage tests assemble nested
 * formulas from text pieces, and the growth test runs the curve at nine points. Failure cases
 * check both halves of the contract, no value returned and an error logged.
 */
#include "foundation/FormulaEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

// Keeps each level in its own list, so a test can count the errors alone and search their text.
class RecordingLogger : public FormulaLogger {
public:
    void log(const std::string& m) override { logs.push_back(m); }
    void logWarning(const std::string& m) override { warnings.push_back(m); }
    void logError(const std::string& m) override { errors.push_back(m); }
    std::vector<std::string> logs, warnings, errors;
};

// GoogleTest builds a fresh fixture for each test, so declared variables and recorded errors do
// not carry over from one test to the next.
class FormulaTest : public ::testing::Test {
protected:
    void SetUp() override {
        logger = std::make_shared<RecordingLogger>();
        // The evaluator and the fixture share this logger, which lets a test read or clear the
        // messages while the evaluator is still using it.
        ev = std::make_unique<FormulaEvaluator>(logger);
        ev->registerFTI();
        ev->registerMax();
        ev->registerPow();
    }
    std::shared_ptr<RecordingLogger> logger;
    std::unique_ptr<FormulaEvaluator> ev;
};

// The expected type matters as much as the number: "7 / 2" stays an integer and cuts to 3, while
// "(float)7 / 2" gives 3.5f. Negative inputs separate the two ways to drop a fraction: FTI goes
// down, so -0.5 becomes -1, while an integer parameter cuts toward zero, so Max(-5.5, -9) compares
// -5 with -9.
TEST_F(FormulaTest, NumberRules) {
    struct Case {
        const char* text;
        FormulaValue expected;
    } cases[] = {
        {"FTI(100*(1-0.33))", FormulaValue::ofInt(67)},
        {"Max(0, 1234.9)", FormulaValue::ofInt(1234)},
        {"Max(0, -3.5)", FormulaValue::ofInt(0)},
        {"Max(-5.5, -9)", FormulaValue::ofInt(-5)},
        {"FTI(-0.5)", FormulaValue::ofInt(-1)},
        {"FTI(7)", FormulaValue::ofInt(7)},
        {"7 / 2", FormulaValue::ofInt(3)},
        {"-7 / 2", FormulaValue::ofInt(-3)},
        {"(float)7 / 2", FormulaValue::ofFloat(3.5f)},
        {"1 + 2 * 3", FormulaValue::ofInt(7)},
        {"(1 + 2) * 3", FormulaValue::ofInt(9)},
        {"10 - 4 - 3", FormulaValue::ofInt(3)},
        {"(int)2.9 + (int)-2.9", FormulaValue::ofInt(0)},
        {"1000 * 0.29", FormulaValue::ofFloat(290.0f)},
        {"(float)1 - 0.33", FormulaValue::ofFloat(0.67f)},
        {"2e3", FormulaValue::ofFloat(2000.0f)},
        {"0.5f * 3", FormulaValue::ofFloat(1.5f)},
        {"--4", FormulaValue::ofInt(4)},
        {"Pow(2, 10)", FormulaValue::ofFloat(1024.0f)},
    };
    for (const auto& c : cases) {
        auto r = ev->evaluate(c.text);
        ASSERT_TRUE(r) << c.text << ": " << ev->lastError();
        EXPECT_EQ(r->type, c.expected.type) << c.text;
        // Floats are compared for equality without a tolerance, since the decimal rules are meant
        // to land on the nearest float, as in 1 - 0.33 giving exactly 0.67f.
        if (c.expected.isInt()) EXPECT_EQ(r->i, c.expected.i) << c.text;
        else EXPECT_EQ(r->f, c.expected.f) << c.text;
    }
    EXPECT_TRUE(logger->errors.empty());
}

// The battle's damage formulas, built from their pieces the way the battle builds them.
class DamageFormulaTest : public FormulaTest {
protected:
    // Replaces the first occurrence only and returns the text unchanged when the key is absent.
    // The keys carry their double brackets, so the bare variable name basicAtk inside an inserted
    // piece is not mistaken for a slot.
    static std::string replace(std::string text, const std::string& key, const std::string& with) {
        auto p = text.find(key);
        return p == std::string::npos ? text : text.replace(p, key.size(), with);
    }
    void SetUp() override {
        // Has to run first, as it creates the evaluator that the declarations below use.
        FormulaTest::SetUp();
        for (const char* f : {"basicAtk", "criticalAtk", "angryAtkMultiplier", "sameElementBlockMultiplier",
                              "diffElementBlockMultiplier", "finalDamageMultiplier", "elementFactor", "defenseFactor",
                              "angryDamageMultiplier", "elementProtectionFactor", "allProtectionFactor"})
            ev->declareVariable(f, FormulaType::Float);
        for (const char* i : {"elementProtectionValue", "allProtectionValue"}) ev->declareVariable(i, FormulaType::Int);
        std::string attack = "FTI( (Max(0,basicAtk) + Max(0,criticalAtk)) * angryAtkMultiplier)";
        std::string combo = "FTI( [[basicAtk]] * (sameElementBlockMultiplier + (diffElementBlockMultiplier * (float)0.5)) )";
        std::string final_ = "Max(1, FTI( [[comboPart]] * finalDamageMultiplier ) )";
        // Nesting goes from the inside out: attack fills combo, combo fills final_, and each later
        // step wraps the text so far. Each FTI therefore drops its fraction before the next factor
        // is applied, which makes the order of the wrapping part of the result.
        std::string notTarget = replace(final_, "[[comboPart]]", replace(combo, "[[basicAtk]]", attack));
        std::string t = replace("FTI( [[finalDamagePart]] * elementFactor )", "[[finalDamagePart]]", notTarget);
        t = replace("Max(1, FTI( [[enemySidePart1]] * ((float)1 - defenseFactor) ) )", "[[enemySidePart1]]", t);
        t = replace("FTI( [[enemySidePart2]] * angryDamageMultiplier )", "[[enemySidePart2]]", t);
        t = replace("Max(1, FTI( [[enemySidePart3]] * elementProtectionFactor + elementProtectionValue) )",
                    "[[enemySidePart3]]", t);
        t = replace("Max(1, FTI( [[enemySidePart4]] * allProtectionFactor + allProtectionValue) )",
                    "[[enemySidePart4]]", t);
        attackerSide = ev->compile(notTarget);
        withTarget = ev->compile(t);
        state = ev->compile("Max(1, FTI( basicAtk * allProtectionFactor * angryDamageMultiplier + allProtectionValue) )");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // three formulas without checking them for null. Variables not set afterwards, such as
        // criticalAtk and defenseFactor, stay at the zero given by their declaration.
        ASSERT_TRUE(attackerSide && withTarget && state);
        set({{"angryAtkMultiplier", 1}, {"sameElementBlockMultiplier", 1}, {"finalDamageMultiplier", 1},
             {"elementFactor", 1}, {"angryDamageMultiplier", 1}, {"elementProtectionFactor", 1},
             {"allProtectionFactor", 1}});
    }
    // Changes only the named variables; the others keep their values from earlier calls, so
    // successive steps in a test build on each other.
    void set(const std::map<std::string, float>& values) {
        for (const auto& [k, v] : values) {
            // These two are declared as integers and go through setInt; the rest are floats.
            if (k == "elementProtectionValue" || k == "allProtectionValue") ASSERT_TRUE(ev->setInt(k, static_cast<int>(v)));
            else ASSERT_TRUE(ev->setFloat(k, v));
        }
    }
    int run(const FormulaEvaluator::CompiledPtr& f) {
        auto r = ev->evaluate(f);
        EXPECT_TRUE(r && r->isInt()) << ev->lastError();
        // On failure the sentinel, which no expected result uses, makes the caller's comparison
        // fail too instead of reading an empty optional.
        return r ? r->i : -999;
    }
    FormulaEvaluator::CompiledPtr attackerSide, withTarget, state;
};

TEST_F(DamageFormulaTest, AttackerSideExamples) {
    set({{"basicAtk", 100.9f}, {"sameElementBlockMultiplier", 1.2f}, {"diffElementBlockMultiplier", 0.3f}});
    // 100.9 enters Max as 100; the block factor is 1.2 + 0.3 * 0.5 = 1.35, and 100 * 1.35 gives
    // 135.
    EXPECT_EQ(run(attackerSide), 135);
    set({{"basicAtk", 1000}, {"sameElementBlockMultiplier", 0.29f}, {"diffElementBlockMultiplier", 0}});
    EXPECT_EQ(run(attackerSide), 290);  // binary floats would give 289
    set({{"sameElementBlockMultiplier", 0}, {"diffElementBlockMultiplier", 0}});
    // basicAtk is still 1000 here, but a zero block factor makes the product 0, and the outer Max
    // lifts it to 1.
    EXPECT_EQ(run(attackerSide), 1);
    set({{"basicAtk", -50}, {"sameElementBlockMultiplier", 1}});
    EXPECT_EQ(run(attackerSide), 1);
    set({{"basicAtk", 100.9f}, {"criticalAtk", 50.7f}, {"angryAtkMultiplier", 2}});
    EXPECT_EQ(run(attackerSide), 300);  // fractions dropped before the sum
}

TEST_F(DamageFormulaTest, TargetAndStateExamples) {
    set({{"basicAtk", 100.9f}, {"sameElementBlockMultiplier", 1.2f}, {"diffElementBlockMultiplier", 0.3f},
         {"elementFactor", 1.5f}, {"defenseFactor", 0.2f}, {"allProtectionFactor", 0.9f}, {"allProtectionValue", -10}});
    // The stages run 135, then 135 * 1.5 = 202.5 cut to 202, 202 * 0.8 = 161.6 cut to 161, and
    // last 161 * 0.9 - 10 = 134.9 cut to 134. Rounding only at the end would give 135.
    EXPECT_EQ(run(withTarget), 134);
    set({{"defenseFactor", 1.5f}});
    // 1 - 1.5 turns the damage negative (202 * -0.5 = -101), so the Max after the defense stage
    // gives 1. The last stage then computes 1 * 0.9 - 10 = -9.1, and its own Max brings that back
    // to 1.
    EXPECT_EQ(run(withTarget), 1);
    set({{"basicAtk", 50}, {"angryDamageMultiplier", 1.2f}, {"allProtectionFactor", 1}, {"allProtectionValue", 0}});
    EXPECT_EQ(run(state), 60);
}

// With ba 100 and ma 1000 the ratio is 10, so the curve is 100 * 10^(lv / 50 * t). For t 1 and lv
// 25 that is 100 * 10^0.5, about 316.2.
TEST_F(FormulaTest, GrowthCurveWorkedValues) {
    for (const char* v : {"ba", "ma", "lv", "mlv"}) ev->declareVariable(v, FormulaType::Int);
    ev->declareVariable("t", FormulaType::Float);
    auto curve = ev->compile("ba * (Pow ( (float)ma / (float)ba , ((float)(lv) / (float)(mlv)) * t) )");
    ASSERT_TRUE(curve);
    struct Case {
        float t;
        int lv, expected;
    } cases[] = {{1.0f, 50, 1000}, {1.0f, 25, 316}, {1.0f, 1, 105}, {0.67f, 1, 103}, {0.67f, 25, 216},
                 {0.67f, 50, 468}, {1.5f, 1, 107},  {1.5f, 25, 562},  {1.5f, 50, 3162}};
    ev->setInt("ba", 100);
    ev->setInt("ma", 1000);
    ev->setInt("mlv", 50);
    for (const auto& c : cases) {
        ev->setInt("lv", c.lv);
        ev->setFloat("t", c.t);
        auto r = ev->evaluate(curve);
        ASSERT_TRUE(r && !r->isInt()) << ev->lastError();
        // Rounds to the nearest integer instead of cutting: t 1 at lv 1 gives about 104.7, which
        // has to count as 105.
        EXPECT_EQ(static_cast<int>(std::nearbyint(r->f)), c.expected) << "t " << c.t << " lv " << c.lv;
    }
    // A base of zero would divide by zero: a logged failure, no value.
    ev->setInt("ba", 0);
    EXPECT_FALSE(ev->evaluate(curve));
    // Exactly one error also shows that none of the earlier setters and evaluations logged
    // anything.
    ASSERT_EQ(logger->errors.size(), 1u);
    EXPECT_NE(logger->errors[0].find("Division by zero"), std::string::npos);
    EXPECT_NE(logger->errors[0].find("ba(int) = 0"), std::string::npos);
    EXPECT_NE(logger->errors[0].find("Stack:"), std::string::npos);
}

TEST_F(FormulaTest, MalformedTextsFailWithALoggedError) {
    // Needed for the last text, "x(1)": x is then a known variable, and the failure comes from
    // calling it like a function.
    ev->declareVariable("x", FormulaType::Int);
    const char* bad[] = {"",       "FTI(",      "1 +",       "Max(1)",   "foo + 1",   "1 $ 2", "1 2",
                         "(1",     "1)",        "99999999999", "1.2.3",  "Nope(1)",   "Max(1,,2)", "3x",
                         "(float", "(float)",   ",",          "1e",      "x(1)"};
    for (const char* text : bad) {
        logger->errors.clear();
        EXPECT_EQ(ev->compile(text), nullptr) << text;
        EXPECT_FALSE(ev->evaluate(text)) << text;
        ASSERT_FALSE(logger->errors.empty()) << text;
        EXPECT_NE(logger->errors[0].find("does not parse"), std::string::npos) << logger->errors[0];
    }
    // The parentheses balance, so the nesting depth alone is what makes this text fail.
    std::string deep(1000, '(');
    EXPECT_EQ(ev->compile(deep + "1" + std::string(1000, ')')), nullptr);
    EXPECT_NE(ev->lastError().find("nested too deeply"), std::string::npos);
}

// These texts parse, and fail only when computed. The last one builds the smallest 32-bit integer
// by subtraction, because its positive counterpart 2147483648 does not fit a literal; dividing it
// by -1 overflows for the same reason.
TEST_F(FormulaTest, RuntimeFailuresGiveNoValue) {
    const char* bad[] = {"1 / 0",       "1.5 / (float)0", "2147483647 + 1", "-2147483647 - 2", "65536 * 65536",
                         "Max(0, 3e9)", "FTI(3e9)",       "Pow(-8, 0.5)",   "(int)3e9",        "3e38 * 10",
                         "(-2147483647 - 1) / -1"};
    for (const char* text : bad) {
        logger->errors.clear();
        EXPECT_FALSE(ev->evaluate(text)) << text;
        // One failure has to log one message, not one per layer it passes through.
        EXPECT_EQ(logger->errors.size(), 1u) << text;
        EXPECT_FALSE(ev->lastError().empty());
    }
    EXPECT_NE(ev->stackDump().find("Stack:"), std::string::npos);
}

TEST_F(FormulaTest, VariablesAreTypedAndCheckedAndFormulasReused) {
    ev->declareVariable("a", FormulaType::Int);
    ev->declareVariable("b", FormulaType::Float);
    auto f = ev->compile("a * b");
    ASSERT_TRUE(f);
    // The compiled formula reads the slots at each evaluation, so the same f gives 12 * 3 = 36
    // and, once b changes, 12 * 0.5 = 6.
    EXPECT_TRUE(ev->setFloat("a", 12.9f));  // an int slot keeps 12
    EXPECT_EQ(ev->variable("a")->i, 12);
    EXPECT_TRUE(ev->setInt("b", 3));
    EXPECT_EQ(ev->evaluate(f)->f, 36.0f);
    ev->setFloat("b", 0.5f);
    EXPECT_EQ(ev->evaluate(f)->f, 6.0f);
    EXPECT_FALSE(ev->setInt("missing", 1));
    EXPECT_FALSE(ev->setFloat("b", std::nanf("")));
    EXPECT_FALSE(ev->setFloat("a", 1e20f));
    EXPECT_EQ(ev->variable("b")->f, 0.5f);
    // One error for each rejected set: the unknown name, the NaN and the value too large for an
    // integer. This count has to come before the calls on the second evaluator, which shares the
    // logger.
    EXPECT_EQ(logger->errors.size(), 3u);

    // A compiled formula holds slots of the evaluator that made it, so another evaluator has to
    // refuse it, just as it refuses a null formula.
    FormulaEvaluator other(logger);
    EXPECT_FALSE(other.evaluate(f));
    EXPECT_FALSE(other.evaluate(FormulaEvaluator::CompiledPtr{}));
}

TEST(FormulaDefaultLogger, WritesToThePlatformLog) {
    FormulaEvaluator ev;
    EXPECT_FALSE(ev.evaluate("1 / 0"));
    EXPECT_NE(ev.lastError().find("Division by zero"), std::string::npos);
}

}  // namespace
