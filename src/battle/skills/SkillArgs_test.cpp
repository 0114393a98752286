// Number arguments: the remembered conversion gives exactly what the text route gives,
// on the first and on every later read, for short and long decimals alike.
#include "battle/skills/SkillArgs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "foundation/ObjectExtensions.h"

namespace {

uint32_t bitsOf(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(SkillArgsMemoTest, NumberArgumentsReadAsTheirTextFormAgainAndAgain) {
    std::vector<double> values = {0.1, 0.3, 0.35, 1.5, -0.25, 2.5e-8, 123456.789, 0.30000000000000004,
                                  1.0000000596046448, 16777217.0, -7.9};
    std::mt19937_64 gen(5);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    for (int i = 0; i < 200; ++i) values.push_back(any(gen));
    for (int round = 0; round < 2; ++round)
        for (double d : values) {
            Value args = Value::object();
            args["p"] = d;
            const float expected = ObjectExtensions::ToFloat(args["p"]);
            EXPECT_EQ(bitsOf(skill_args::toFloat(&args, "p")), bitsOf(expected)) << d << " round " << round;
        }
}

TEST(SkillArgsMemoTest, TextAndWholeNumberArgumentsStillConvert) {
    Value args = Value::parse(R"({"a":"0.25","b":7,"c":"x"})");
    EXPECT_EQ(skill_args::toFloat(&args, "a"), 0.25f);
    EXPECT_EQ(skill_args::toFloat(&args, "b"), 7.0f);
    EXPECT_ANY_THROW(skill_args::toFloat(&args, "c"));
    EXPECT_ANY_THROW(skill_args::toFloat(&args, "missing"));
}

}  // namespace
