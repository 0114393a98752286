/*
 * Computes preview attributes by running one compiled formula with fresh variable values for each
 * call, and routes the evaluator's messages to the logs.
 */
#include "net/UserHeroHelper.h"

#include <cmath>

#include "foundation/DebugHelper.h"
#include "platform/engine/Log.h"

void ScriptLogger::Log(const std::string& message) { engine::Log::log(message); }
void ScriptLogger::Log_Error(const std::string& message) { DebugHelper::LogError(message); }
void ScriptLogger::Log_Warn(const std::string& message) { DebugHelper::LogWarning(message); }

// The function and variables used by kFormula are set up before it is compiled; later calls only
// replace values.
UserHeroHelper::UserHeroHelper() : evaluator_(std::make_shared<ScriptLogger>()) {
    evaluator_.registerPow();
    for (const char* name : {"ba", "ma", "lv", "mlv"}) evaluator_.declareVariable(name, FormulaType::Int);
    evaluator_.declareVariable("t", FormulaType::Float);
    formula_ = evaluator_.compile(kFormula);
}

// Base 100, maximum 1000, level 25 of 50 and curve value 1 give 100 * 10^0.5, about 316.2, so 316.
int32_t UserHeroHelper::CalculateAttribute(int32_t baseValue, int32_t maxValue, int32_t currentLevel, int32_t maxLevel,
                                           float attribute_curve_value, float bonus) {
    evaluator_.setInt("ba", baseValue);
    evaluator_.setInt("ma", maxValue);
    evaluator_.setInt("lv", currentLevel);
    evaluator_.setInt("mlv", maxLevel);
    if (!evaluator_.setFloat("t", attribute_curve_value)) return 0;
    auto value = evaluator_.evaluate(formula_);
    if (!value) return 0;  // logged by the evaluator through ScriptLogger
    float scaled = static_cast<float>(value->asDouble()) * bonus;
    float rounded = std::nearbyint(scaled);
    // NaN fails this test as well, so no unrepresentable value reaches the cast.
    if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f)) {
        DebugHelper::LogError("CalculateAttribute: " + std::to_string(scaled) + " does not fit an integer");
        return 0;
    }
    return static_cast<int32_t>(rounded);
}
