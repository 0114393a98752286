#pragma once
// A small evaluator for the arithmetic formula texts of the battle's damage rules and the
// heroes' growth curve, such as
//   "Max(1, FTI( basicAtk * allProtectionFactor * angryDamageMultiplier + allProtectionValue) )"
//   "ba * (Pow ( (float)ma / (float)ba , ((float)(lv) / (float)(mlv)) * t) )"
//
// Values are 32-bit integers or single-precision floats. Number rules:
// - integer literals are integers, literals with a point or exponent are floats; "(float)x"
//   and "(int)x" cast (the int cast cuts toward zero);
// - +, - and * take each operand exactly in decimal, a float as its value rounded to seven
//   significant digits (Decimal); the exact result is rounded to the nearest float when either
//   operand is a float, and must fit 32 bits when both are integers;
// - / divides integers toward zero and otherwise rounds the decimal quotient to a float;
// - * and / bind before + and -, operators of equal rank go left to right; unary minus.
// A function parameter of integer type receives a float argument rounded to seven
// significant digits and cut toward zero (Max(0, 1234.9) is 1234); a float parameter
// receives an integer argument as the nearest float.
//
// A formula is compiled once (names are resolved then) and evaluated many times against the
// current variable values. Failures never throw: a text that does not parse, division by
// zero, an integer overflow, a float result beyond range or a function error gives no value,
// and the failure is written to the logger's error channel with the variable values, the
// operand stack at the failure and the error text.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class FormulaType { Int, Float };

struct FormulaValue {
    FormulaType type = FormulaType::Int;
    std::int32_t i = 0;
    float f = 0.0f;

    static FormulaValue ofInt(std::int32_t v) { return {FormulaType::Int, v, 0.0f}; }
    static FormulaValue ofFloat(float v) { return {FormulaType::Float, 0, v}; }
    bool isInt() const { return type == FormulaType::Int; }
    double asDouble() const { return isInt() ? static_cast<double>(i) : static_cast<double>(f); }
    // "12" for an integer, "0.67f" for a float (shortest text that reads back the same float).
    std::string toString() const;
};

// Where the evaluator's messages go. The default writes to the platform log.
class FormulaLogger {
public:
    virtual ~FormulaLogger() = default;
    virtual void log(const std::string& message);
    virtual void logWarning(const std::string& message);
    virtual void logError(const std::string& message);
};

// The number rules on their own, for code that computes a formula directly.
struct FormulaMath {
    // Each gives no value and sets error on failure.
    static std::optional<FormulaValue> add(FormulaValue a, FormulaValue b, std::string& error);
    static std::optional<FormulaValue> subtract(FormulaValue a, FormulaValue b, std::string& error);
    static std::optional<FormulaValue> multiply(FormulaValue a, FormulaValue b, std::string& error);
    static std::optional<FormulaValue> divide(FormulaValue a, FormulaValue b, std::string& error);
    static std::optional<FormulaValue> negate(FormulaValue a, std::string& error);
    static std::optional<FormulaValue> convert(FormulaValue a, FormulaType to, std::string& error);
    // What an integer parameter makes of a float: seven digits, then cut toward zero.
    static std::optional<std::int32_t> floatToIntParameter(float v);
};

class FormulaEvaluator {
public:
    // A compiled text; holds resolved variable and function slots of the evaluator that made it.
    struct Compiled;
    using CompiledPtr = std::shared_ptr<const Compiled>;

    // Arguments arrive converted to the declared parameter types. Return false and set error
    // to fail the evaluation.
    using Function = std::function<bool(std::span<const FormulaValue> args, FormulaValue& result, std::string& error)>;

    explicit FormulaEvaluator(std::shared_ptr<FormulaLogger> logger = nullptr);
    ~FormulaEvaluator();
    FormulaEvaluator(const FormulaEvaluator&) = delete;
    FormulaEvaluator& operator=(const FormulaEvaluator&) = delete;

    // Replaces a function of the same name.
    void registerFunction(const std::string& name, std::vector<FormulaType> parameters, FormulaType result,
                          Function function);
    // The standard functions: "FTI" (float -> greatest integer not above it), "Max" (int, int -> int),
    // "Pow" (float, float -> float).
    void registerFTI();
    void registerMax();
    void registerPow();

    // Declaring again keeps the slot and changes the type (the value is reset to zero).
    void declareVariable(const std::string& name, FormulaType type);
    bool hasVariable(const std::string& name) const;
    // Stores a value converted to the variable's type; false (and logged) for an undeclared
    // name, a value that is not finite or one that does not fit.
    bool setVariable(const std::string& name, FormulaValue value);
    bool setInt(const std::string& name, std::int32_t value) { return setVariable(name, FormulaValue::ofInt(value)); }
    bool setFloat(const std::string& name, float value) { return setVariable(name, FormulaValue::ofFloat(value)); }
    std::optional<FormulaValue> variable(const std::string& name) const;

    // Null when the text does not parse or names something unknown (the error is logged).
    CompiledPtr compile(std::string_view text);
    // No value on failure (logged, see above).
    std::optional<FormulaValue> evaluate(const CompiledPtr& formula);
    std::optional<FormulaValue> evaluate(std::string_view text);

    const std::string& lastError() const { return lastError_; }
    // "name(type) = value" lines of every declared variable.
    std::string variableDump() const;
    // The operand stack when the last evaluation failed, bottom first.
    std::string stackDump() const { return lastStackDump_; }

    FormulaLogger& logger() { return *logger_; }

private:
    struct FunctionSlot {
        std::string name;
        std::vector<FormulaType> parameters;
        FormulaType result;
        Function function;
    };
    struct VariableSlot {
        std::string name;
        FormulaValue value;
    };
    friend class FormulaParser;

    void fail(const std::string& error, const std::vector<FormulaValue>* stack);

    std::shared_ptr<FormulaLogger> logger_;
    std::vector<VariableSlot> variables_;
    std::unordered_map<std::string, size_t> variableIndex_;
    std::vector<FunctionSlot> functions_;
    std::unordered_map<std::string, size_t> functionIndex_;
    std::vector<FormulaValue> stack_;
    std::string lastError_;
    std::string lastStackDump_;
};
