#pragma once
// The attribute growth curve of hero previews: the attribute of a hero kind at a level,
// from the kind's base and maximum values and its curve value,
//   ba * (ma / ba) ^ ((lv / mlv) * t),
// evaluated by the formula evaluator. Each preview makes its own helper.
#include <cstdint>
#include <memory>

#include "foundation/FormulaEvaluator.h"

// The evaluator's log sink: plain messages to the platform log, warnings and errors through
// DebugHelper (so errors also reach analytics).
class ScriptLogger : public FormulaLogger {
public:
    void Log(const std::string& message);
    void Log_Error(const std::string& message);
    void Log_Warn(const std::string& message);

    void log(const std::string& message) override { Log(message); }
    void logWarning(const std::string& message) override { Log_Warn(message); }
    void logError(const std::string& message) override { Log_Error(message); }
};

class UserHeroHelper {
public:
    static constexpr const char* kFormula = "ba * (Pow ( (float)ma / (float)ba , ((float)(lv) / (float)(mlv)) * t) )";

    UserHeroHelper();

    // The curve's value times bonus, rounded to the nearest integer (halves to even). 0 when
    // the curve cannot be evaluated (a base or maximum level of 0 divides by zero), with the
    // evaluator's variables, stack and error logged as an error.
    int32_t CalculateAttribute(int32_t baseValue, int32_t maxValue, int32_t currentLevel, int32_t maxLevel,
                               float attribute_curve_value, float bonus);

private:
    FormulaEvaluator evaluator_;
    FormulaEvaluator::CompiledPtr formula_;
};
