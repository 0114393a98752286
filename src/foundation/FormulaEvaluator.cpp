/*
 * Turns arithmetic formula text into a postfix program and runs it on a value stack with int and
 * float rules. compile() lets the parser tokenize the text and emit instructions, resolving names
 * to slots in the evaluator, so functions and variables must exist before a formula using them is
 * compiled. evaluate() walks the program and reads variables as it goes, so one compiled formula
 * can be run again after setVariable(). Arithmetic goes through FormulaMath, which reports failure
 * as an empty optional plus an error text. Failed evaluations end in fail(), which logs the
 * variables and the stack.
 */
#include "foundation/FormulaEvaluator.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "foundation/Decimal.h"
#include "platform/engine/Log.h"

namespace {

// The two pushes grow the stack by one, the two-operand operations shrink it by one, Neg and the
// casts replace the top, and Call swaps its arguments for one result.
enum class Op { PushConst, PushVar, Add, Sub, Mul, Div, Neg, ToFloat, ToInt, Call };

// Bounds the parser's recursion, so a long run of brackets or signs gives an error instead of
// exhausting the call stack. Each bracket pair costs two levels, one in expression() and one in
// unary(): 63 pairs around a number reach 2 + 2 * 63 = 128 and pass, a 64th fails.
constexpr int kMaxNesting = 128;

// std::to_chars gives the shortest text that reads back as the same float and ignores the locale,
// so 0.1f becomes 0.1. Such text is far shorter than 64 characters, so res.ec needs no test.
std::string floatText(float v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, static_cast<size_t>(res.ptr - buf));
}

const char* typeName(FormulaType t) { return t == FormulaType::Int ? "int" : "float"; }

}  // namespace

// The suffix keeps the types apart in messages: int 2 prints as 2, float 2 as 2f. number() accepts
// the same suffix on literals.
std::string FormulaValue::toString() const { return isInt() ? std::to_string(i) : floatText(f) + "f"; }

// These three forward to the engine log and serve as the default when the constructor is given no
// logger.
void FormulaLogger::log(const std::string& message) { engine::Log::log(message); }
void FormulaLogger::logWarning(const std::string& message) { engine::Log::warning(message); }
void FormulaLogger::logError(const std::string& message) { engine::Log::error(message); }

// ---------------------------------------------------------------------------------------------
// Number rules

namespace {

std::optional<Decimal> toDecimal(FormulaValue v, std::string& error) {
    if (v.isInt()) return Decimal::fromInt(v.i);
    auto d = Decimal::fromFloat(v.f);
    if (!d) error = "Operand is not a finite number: " + floatText(v.f);
    return d;
}

// Takes the result in 64 bits so that the range check sees the true value: 2000000000 + 2000000000
// arrives as 4000000000 and is refused instead of wrapping. The operands and op serve only the
// error text.
std::optional<FormulaValue> fromIntResult(std::int64_t r, const char* op, FormulaValue a, FormulaValue b,
                                          std::string& error) {
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) {
        error = "Integer overflow in " + a.toString() + " " + op + " " + b.toString();
        return std::nullopt;
    }
    return FormulaValue::ofInt(static_cast<std::int32_t>(r));
}

std::optional<FormulaValue> fromDecimalResult(const Decimal& r, const char* op, FormulaValue a, FormulaValue b,
                                              std::string& error) {
    // The value returns to float after each operation, so a chain of operations is rounded at
    // every step rather than kept in decimal throughout.
    float f = r.toFloat();
    if (!std::isfinite(f)) {
        error = "Float overflow in " + a.toString() + " " + op + " " + b.toString();
        return std::nullopt;
    }
    return FormulaValue::ofFloat(f);
}

// Two ints stay int; if either side is a float, both go through Decimal and the result is a float.
// So 1 + 2 gives 3, while 1 + 0.5f gives 1.5f.
template <typename IntOp, typename DecOp>
std::optional<FormulaValue> binary(FormulaValue a, FormulaValue b, const char* op, IntOp intOp, DecOp decOp,
                                   std::string& error) {
    if (a.isInt() && b.isInt()) return fromIntResult(intOp(std::int64_t(a.i), std::int64_t(b.i)), op, a, b, error);
    auto da = toDecimal(a, error);
    if (!da) return std::nullopt;
    auto db = toDecimal(b, error);
    if (!db) return std::nullopt;
    return fromDecimalResult(decOp(*da, *db), op, a, b, error);
}

}  // namespace

std::optional<FormulaValue> FormulaMath::add(FormulaValue a, FormulaValue b, std::string& error) {
    return binary(a, b, "+", [](std::int64_t x, std::int64_t y) { return x + y; },
                  [](const Decimal& x, const Decimal& y) { return x + y; }, error);
}

std::optional<FormulaValue> FormulaMath::subtract(FormulaValue a, FormulaValue b, std::string& error) {
    return binary(a, b, "-", [](std::int64_t x, std::int64_t y) { return x - y; },
                  [](const Decimal& x, const Decimal& y) { return x - y; }, error);
}

// The largest product in magnitude, -2^31 * -2^31 = 2^62, still fits 64 bits, so fromIntResult()
// judges an exact value.
std::optional<FormulaValue> FormulaMath::multiply(FormulaValue a, FormulaValue b, std::string& error) {
    return binary(a, b, "*", [](std::int64_t x, std::int64_t y) { return x * y; },
                  [](const Decimal& x, const Decimal& y) { return x * y; }, error);
}

std::optional<FormulaValue> FormulaMath::divide(FormulaValue a, FormulaValue b, std::string& error) {
    // Tested before either path, since dividing an int by zero is undefined in C++. The float
    // comparison matches -0.0f as well.
    bool zero = b.isInt() ? b.i == 0 : b.f == 0.0f;
    if (zero) {
        error = "Division by zero: " + a.toString() + " / " + b.toString();
        return std::nullopt;
    }
    // Int division cuts toward zero: 7 / 2 is 3 and -7 / 2 is -3. The 64-bit operands matter for
    // -2147483648 / -1, whose quotient 2147483648 is then reported as overflow.
    if (a.isInt() && b.isInt()) return fromIntResult(std::int64_t(a.i) / std::int64_t(b.i), "/", a, b, error);
    auto da = toDecimal(a, error);
    if (!da) return std::nullopt;
    auto db = toDecimal(b, error);
    if (!db) return std::nullopt;
    return fromDecimalResult(*Decimal::divide(*da, *db), "/", a, b, error);
}

std::optional<FormulaValue> FormulaMath::negate(FormulaValue a, std::string& error) {
    if (!a.isInt()) return FormulaValue::ofFloat(-a.f);
    // The one int without a positive 32-bit counterpart; negating it would overflow.
    if (a.i == std::numeric_limits<std::int32_t>::min()) {
        error = "Integer overflow in -" + a.toString();
        return std::nullopt;
    }
    return FormulaValue::ofInt(-a.i);
}

std::optional<FormulaValue> FormulaMath::convert(FormulaValue a, FormulaType to, std::string& error) {
    if (a.type == to) return a;
    if (to == FormulaType::Float) return FormulaValue::ofFloat(static_cast<float>(a.i));
    // (int) of a float cuts its binary value toward zero.
    if (!std::isfinite(a.f) || a.f >= 2147483648.0f || a.f < -2147483648.0f) {
        // The upper bound is excluded and the lower one kept because 2147483648 is one past the
        // int range while -2147483648 fits. Casting a float outside the range is undefined, so the
        // test must come before the cast.
        error = "Value does not fit an integer: " + a.toString();
        return std::nullopt;
    }
    return FormulaValue::ofInt(static_cast<std::int32_t>(a.f));
}

// Serves the implicit float-to-int conversions in setVariable() and evaluate(). It truncates the
// Decimal form of the number, whereas an explicit (int) goes through convert() and cuts the binary
// value.
std::optional<std::int32_t> FormulaMath::floatToIntParameter(float v) {
    auto d = Decimal::fromFloat(v);
    if (!d) return std::nullopt;
    return d->truncateToInt32();
}

// ---------------------------------------------------------------------------------------------
// Compiled program

struct FormulaEvaluator::Compiled {
    struct Instr {
        explicit Instr(Op o) : op(o) {}
        Op op;
        std::int32_t arg = 0;  // variable or function slot; argument count for calls in argc
        std::int32_t argc = 0;
        FormulaValue constant;
    };
    // Slot numbers in program index this evaluator's own tables, so evaluate() refuses a formula
    // whose owner differs. The pointer is only compared, not followed.
    const FormulaEvaluator* owner = nullptr;
    // Own copy of the source: the parser views it while compiling and later error messages quote
    // it.
    std::string text;
    std::vector<Instr> program;
    // Deepest the stack gets, worked out by emit(), so that evaluate() can reserve it up front.
    size_t maxStack = 0;
};

// Recursive-descent parser for one run() over one text. expression() handles + and -, term() * and
// /, unary() signs and casts, and primary() numbers, brackets and names, so each level binds
// tighter than its caller. Operands are emitted before their operator: 1 + 2 * 3 becomes push 1,
// push 2, push 3, Mul, Add. A failure sets error_ and unwinds with false. The evaluator and the
// text are only referenced and must outlive the parser.
class FormulaParser {
public:
    FormulaParser(const FormulaEvaluator& ev, std::string_view text) : ev_(ev), text_(text) {}

    bool run(std::vector<FormulaEvaluator::Compiled::Instr>& out, size_t& maxStack, std::string& error) {
        if (!tokenize()) {
            error = error_;
            return false;
        }
        // tokenize() appends End even to blank text, so a single token means there was nothing to
        // parse.
        if (tokens_.size() == 1) {
            error = "Empty formula";
            return false;
        }
        if (!expression(0)) {
            error = error_;
            return false;
        }
        // expression() stops at the first token it cannot continue with, so leftovers are caught
        // here: "1 2" fails with Unexpected '2' at position 2.
        if (peek().kind != Tok::End) {
            error = "Unexpected '" + peek().text + "' at position " + std::to_string(peek().pos);
            return false;
        }
        out = std::move(program_);
        maxStack = maxDepth_;
        return true;
    }

private:
    enum class Tok { Number, Ident, Plus, Minus, Star, Slash, LParen, RParen, Comma, End };
    struct Token {
        Tok kind;
        std::string text;
        size_t pos;
        FormulaValue number;
    };
    using Instr = FormulaEvaluator::Compiled::Instr;

    bool tokenize() {
        size_t i = 0;
        while (i < text_.size()) {
            char c = text_[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++i;
                continue;
            }
            size_t start = i;
            // The unsigned char casts are needed because the <cctype> functions are undefined for
            // negative values, which a plain char can hold for bytes outside ASCII.
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                while (i < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[i])) || text_[i] == '_')) ++i;
                tokens_.push_back({Tok::Ident, std::string(text_.substr(start, i - start)), start, {}});
                continue;
            }
            // A leading point starts a number, so .5 is accepted. A sign before a number is a
            // token of its own, not part of the literal.
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
                if (!number(i)) return false;
                continue;
            }
            Tok k;
            switch (c) {
                case '+': k = Tok::Plus; break;
                case '-': k = Tok::Minus; break;
                case '*': k = Tok::Star; break;
                case '/': k = Tok::Slash; break;
                case '(': k = Tok::LParen; break;
                case ')': k = Tok::RParen; break;
                case ',': k = Tok::Comma; break;
                default:
                    error_ = std::string("Unexpected character '") + c + "' at position " + std::to_string(i);
                    return false;
            }
            tokens_.push_back({k, std::string(1, c), start, {}});
            ++i;
        }
        // End stops the parser's loops and gives peek() a token to clamp to. Its text appears in
        // messages such as found 'end of formula'.
        tokens_.push_back({Tok::End, "end of formula", text_.size(), {}});
        return true;
    }

    // Reads one literal and moves i past it. A point, an exponent or an f suffix makes it a float:
    // 2 is an int, while 2.0, 2e0 and 2f are floats.
    bool number(size_t& i) {
        size_t start = i;
        bool isFloat = false;
        while (i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i]))) ++i;
        if (i < text_.size() && text_[i] == '.') {
            isFloat = true;
            ++i;
            while (i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i]))) ++i;
        }
        if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
            isFloat = true;
            ++i;
            if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
            while (i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i]))) ++i;
        }
        // Cut before the suffix is consumed, since from_chars would stop at the f and the
        // end-of-literal test below would fail. t.text keeps the suffix for messages.
        std::string_view lit = text_.substr(start, i - start);
        if (i < text_.size() && (text_[i] == 'f' || text_[i] == 'F')) {
            isFloat = true;
            ++i;
        }
        Token t{Tok::Number, std::string(text_.substr(start, i - start)), start, {}};
        if (isFloat) {
            float f = 0;
            auto res = std::from_chars(lit.data(), lit.data() + lit.size(), f);
            // Requiring res.ptr to reach the end rejects what the scan let through, such as 1e,
            // where from_chars stops after the 1. Values beyond the float range, such as 1e99,
            // fail as well.
            if (res.ec != std::errc() || res.ptr != lit.data() + lit.size() || !std::isfinite(f)) {
                error_ = "Malformed number '" + t.text + "' at position " + std::to_string(start);
                return false;
            }
            t.number = FormulaValue::ofFloat(f);
        } else {
            std::int32_t v = 0;
            auto res = std::from_chars(lit.data(), lit.data() + lit.size(), v);
            // The largest int literal is 2147483647. Since the minus is applied later, -2147483648
            // is refused when written directly, though -2147483647 - 1 reaches it.
            if (res.ec != std::errc() || res.ptr != lit.data() + lit.size()) {
                error_ = "Integer literal out of range '" + t.text + "' at position " + std::to_string(start);
                return false;
            }
            t.number = FormulaValue::ofInt(v);
        }
        // Without this, 12abc would split into a number and a name, and 1.2.3 into 1.2 and .3.
        if (i < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[i])) || text_[i] == '_' || text_[i] == '.')) {
            error_ = "Malformed number at position " + std::to_string(start);
            return false;
        }
        tokens_.push_back(std::move(t));
        return true;
    }

    // An index past the end yields the End token, so isCast() can look two tokens ahead anywhere
    // in the text.
    const Token& peek(size_t ahead = 0) const {
        size_t i = std::min(pos_ + ahead, tokens_.size() - 1);
        return tokens_[i];
    }

    bool expect(Tok k, const char* what) {
        if (peek().kind != k) {
            error_ = std::string("Expected ") + what + " at position " + std::to_string(peek().pos) + ", found '" +
                     peek().text + "'";
            return false;
        }
        ++pos_;
        return true;
    }

    // stackEffect is the instruction's net change in stack size. For 1 + 2 * 3 the depth runs 1,
    // 2, 3, 2, 1, so maxDepth_ ends at 3.
    void emit(Instr in, int stackEffect) {
        program_.push_back(in);
        depth_ += stackEffect;
        if (depth_ > 0 && static_cast<size_t>(depth_) > maxDepth_) maxDepth_ = static_cast<size_t>(depth_);
    }

    // Pairs with the --nesting_ in expression() and unary(). Failure returns may skip the
    // decrement, because false abandons the whole parse.
    bool enter() {
        if (++nesting_ > kMaxNesting) {
            error_ = "Formula nested too deeply";
            return false;
        }
        return true;
    }

    bool expression(int) {
        if (!enter()) return false;
        if (!term()) return false;
        // Looping makes the operators left-associative: 8 - 3 - 2 emits 8, 3, Sub, 2, Sub and
        // gives 3, where recursing on the right side would give 7.
        while (peek().kind == Tok::Plus || peek().kind == Tok::Minus) {
            Op op = peek().kind == Tok::Plus ? Op::Add : Op::Sub;
            ++pos_;
            if (!term()) return false;
            emit(Instr(op), -1);
        }
        --nesting_;
        return true;
    }

    bool term() {
        if (!unary()) return false;
        // Left-to-right order also decides int results: 7 / 2 * 2 is 3 * 2 = 6.
        while (peek().kind == Tok::Star || peek().kind == Tok::Slash) {
            Op op = peek().kind == Tok::Star ? Op::Mul : Op::Div;
            ++pos_;
            if (!unary()) return false;
            emit(Instr(op), -1);
        }
        return true;
    }

    // All three tokens must match, so (float) is read as a cast even if a variable has that name.
    bool isCast() const {
        return peek().kind == Tok::LParen && peek(1).kind == Tok::Ident &&
               (peek(1).text == "float" || peek(1).text == "int") && peek(2).kind == Tok::RParen;
    }

    bool unary() {
        if (!enter()) return false;
        bool ok = true;
        if (peek().kind == Tok::Minus) {
            ++pos_;
            // Recursing instead of calling primary() lets prefixes stack, as in -(int)-x. The
            // instruction follows its operand, and a plus sign emits nothing.
            ok = unary();
            if (ok) emit(Instr(Op::Neg), 0);
        } else if (peek().kind == Tok::Plus) {
            ++pos_;
            ok = unary();
        } else if (isCast()) {
            // A cast covers only the operand right after it: with int variables a = 7 and b = 2,
            // (float)a / b is 3.5f, while (float)(a / b) is 3f.
            Op op = peek(1).text == "float" ? Op::ToFloat : Op::ToInt;
            pos_ += 3;
            ok = unary();
            if (ok) emit(Instr(op), 0);
        } else {
            ok = primary();
        }
        --nesting_;
        return ok;
    }

    bool primary() {
        const Token& t = peek();
        switch (t.kind) {
            case Tok::Number: {
                Instr in(Op::PushConst);
                in.constant = t.number;
                ++pos_;
                emit(in, 1);
                return true;
            }
            case Tok::LParen:
                ++pos_;
                if (!expression(0)) return false;
                return expect(Tok::RParen, "')'");
            case Tok::Ident:
                return identifier();
            default:
                error_ = "Unexpected '" + t.text + "' at position " + std::to_string(t.pos);
                return false;
        }
    }

    // A name followed by an opening bracket is looked up as a function, any other as a variable,
    // so the two kinds may share a name.
    bool identifier() {
        Token t = peek();
        ++pos_;
        if (peek().kind == Tok::LParen) {
            auto it = ev_.functionIndex_.find(t.text);
            if (it == ev_.functionIndex_.end()) {
                error_ = "Unknown function '" + t.text + "' at position " + std::to_string(t.pos);
                return false;
            }
            ++pos_;
            int argc = 0;
            if (peek().kind != Tok::RParen) {
                while (true) {
                    if (!expression(0)) return false;
                    ++argc;
                    // A comma commits to another argument, so Max(1,) fails on the closing
                    // bracket.
                    if (peek().kind == Tok::Comma) {
                        ++pos_;
                        continue;
                    }
                    break;
                }
            }
            if (!expect(Tok::RParen, "')'")) return false;
            const auto& fn = ev_.functions_[it->second];
            // Only the count is checked here. Value types are not tracked while parsing, so
            // evaluate() converts the arguments when the call runs.
            if (static_cast<size_t>(argc) != fn.parameters.size()) {
                error_ = "Function '" + t.text + "' takes " + std::to_string(fn.parameters.size()) +
                         " arguments, given " + std::to_string(argc);
                return false;
            }
            Instr in(Op::Call);
            in.arg = static_cast<std::int32_t>(it->second);
            in.argc = argc;
            // The call takes argc values off and puts one back: two arguments change the depth by
            // -1, none by +1.
            emit(in, 1 - argc);
            return true;
        }
        auto it = ev_.variableIndex_.find(t.text);
        if (it == ev_.variableIndex_.end()) {
            error_ = "Unknown variable '" + t.text + "' at position " + std::to_string(t.pos);
            return false;
        }
        Instr in(Op::PushVar);
        in.arg = static_cast<std::int32_t>(it->second);
        emit(in, 1);
        return true;
    }

    const FormulaEvaluator& ev_;
    std::string_view text_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    std::vector<Instr> program_;
    int depth_ = 0;
    size_t maxDepth_ = 0;
    int nesting_ = 0;
    std::string error_;
};

// ---------------------------------------------------------------------------------------------

FormulaEvaluator::FormulaEvaluator(std::shared_ptr<FormulaLogger> logger) : logger_(std::move(logger)) {
    if (!logger_) logger_ = std::make_shared<FormulaLogger>();
}

FormulaEvaluator::~FormulaEvaluator() = default;

void FormulaEvaluator::registerFunction(const std::string& name, std::vector<FormulaType> parameters,
                                        FormulaType result, Function function) {
    FunctionSlot slot{name, std::move(parameters), result, std::move(function)};
    auto it = functionIndex_.find(name);
    // Registering a name again overwrites its slot in place, so slot numbers in compiled formulas
    // stay valid and later evaluations call the new function.
    if (it != functionIndex_.end()) {
        functions_[it->second] = std::move(slot);
        return;
    }
    functionIndex_[name] = functions_.size();
    functions_.push_back(std::move(slot));
}

// Rounds down, unlike an (int) cast, which drops the fraction: FTI(-1.5) is -2, while (int)-1.5 is
// -1.
void FormulaEvaluator::registerFTI() {
    registerFunction("FTI", {FormulaType::Float}, FormulaType::Int,
                     [](std::span<const FormulaValue> a, FormulaValue& r, std::string& error) {
                         float v = std::floor(a[0].f);
                         // Written as a negated in-range test so that NaN, for which both
                         // comparisons are false, is refused too.
                         if (!(v >= -2147483648.0f && v < 2147483648.0f)) {
                             error = "FTI: value does not fit an integer: " + a[0].toString();
                             return false;
                         }
                         r = FormulaValue::ofInt(static_cast<std::int32_t>(v));
                         return true;
                     });
}

// Both parameters are int, so evaluate() truncates float arguments before the comparison: Max(2.9,
// 1) gives 2.
void FormulaEvaluator::registerMax() {
    registerFunction("Max", {FormulaType::Int, FormulaType::Int}, FormulaType::Int,
                     [](std::span<const FormulaValue> a, FormulaValue& r, std::string&) {
                         r = FormulaValue::ofInt(std::max(a[0].i, a[1].i));
                         return true;
                     });
}

void FormulaEvaluator::registerPow() {
    registerFunction("Pow", {FormulaType::Float, FormulaType::Float}, FormulaType::Float,
                     [](std::span<const FormulaValue> a, FormulaValue& r, std::string& error) {
                         float v = std::pow(a[0].f, a[1].f);
                         // std::pow returns infinity or NaN instead of failing, as for Pow(0, -1)
                         // or Pow(-8, 0.5); both become errors here.
                         if (!std::isfinite(v)) {
                             error = "Pow(" + a[0].toString() + ", " + a[1].toString() + ") is not a finite number";
                             return false;
                         }
                         r = FormulaValue::ofFloat(v);
                         return true;
                     });
}

void FormulaEvaluator::declareVariable(const std::string& name, FormulaType type) {
    FormulaValue zero = type == FormulaType::Int ? FormulaValue::ofInt(0) : FormulaValue::ofFloat(0.0f);
    auto it = variableIndex_.find(name);
    // Declaring a name again resets it to zero and may change its type, but keeps its slot, so
    // compiled formulas go on reading it.
    if (it != variableIndex_.end()) {
        variables_[it->second].value = zero;
        return;
    }
    variableIndex_[name] = variables_.size();
    variables_.push_back({name, zero});
}

bool FormulaEvaluator::hasVariable(const std::string& name) const { return variableIndex_.count(name) != 0; }

// The declared type wins: an int variable given 2.9f holds 2, and a float variable given 3 holds
// 3f. A refused value is logged and leaves the old one in place.
bool FormulaEvaluator::setVariable(const std::string& name, FormulaValue value) {
    auto it = variableIndex_.find(name);
    if (it == variableIndex_.end()) {
        logger_->logError("Formula variable '" + name + "' is not declared");
        return false;
    }
    VariableSlot& slot = variables_[it->second];
    if (!value.isInt() && !std::isfinite(value.f)) {
        logger_->logError("Formula variable '" + name + "' set to a value that is not finite");
        return false;
    }
    if (slot.value.type == value.type) {
        slot.value = value;
        return true;
    }
    if (slot.value.type == FormulaType::Float) {
        slot.value = FormulaValue::ofFloat(static_cast<float>(value.i));
        return true;
    }
    auto i = FormulaMath::floatToIntParameter(value.f);
    if (!i) {
        logger_->logError("Formula variable '" + name + "' (int) cannot hold " + value.toString());
        return false;
    }
    slot.value = FormulaValue::ofInt(*i);
    return true;
}

std::optional<FormulaValue> FormulaEvaluator::variable(const std::string& name) const {
    auto it = variableIndex_.find(name);
    if (it == variableIndex_.end()) return std::nullopt;
    return variables_[it->second].value;
}

// Gives null on a parse error, after logging it and storing it in lastError_.
FormulaEvaluator::CompiledPtr FormulaEvaluator::compile(std::string_view text) {
    auto c = std::make_shared<Compiled>();
    c->owner = this;
    c->text = std::string(text);
    std::string error;
    FormulaParser parser(*this, c->text);
    if (!parser.run(c->program, c->maxStack, error)) {
        lastError_ = "Formula \"" + c->text + "\" does not parse: " + error;
        // Nothing was evaluated, so a stack dump from an earlier failure must not stay beside this
        // error.
        lastStackDump_.clear();
        logger_->logError(lastError_);
        return nullptr;
    }
    return c;
}

std::string FormulaEvaluator::variableDump() const {
    std::ostringstream out;
    out << "Variables:\n";
    for (const auto& v : variables_) out << "  " << v.name << "(" << typeName(v.value.type) << ") = " << v.value.toString() << "\n";
    return out.str();
}

// stack is null when the failure comes before the first instruction; the dump then has no values
// after its label.
void FormulaEvaluator::fail(const std::string& error, const std::vector<FormulaValue>* stack) {
    lastError_ = error;
    std::ostringstream s;
    s << "Stack:";
    if (stack) {
        for (const auto& v : *stack) s << " " << v.toString();
    }
    s << "\n";
    lastStackDump_ = s.str();
    logger_->logError(variableDump() + lastStackDump_ + lastError_);
}

// Success leaves lastError_ as it was, so judge the outcome by the returned optional.
std::optional<FormulaValue> FormulaEvaluator::evaluate(const CompiledPtr& formula) {
    if (!formula) {
        fail("No formula to evaluate", nullptr);
        return std::nullopt;
    }
    if (formula->owner != this) {
        fail("Formula \"" + formula->text + "\" was compiled by another evaluator", nullptr);
        return std::nullopt;
    }
    // The buffer is shared by all evaluations on this object to reuse its memory, so a registered
    // function must not call evaluate() on the same evaluator while it runs.
    auto& st = stack_;
    st.clear();
    st.reserve(formula->maxStack);
    std::string error;
    // Holds the converted arguments of one call, which limits a function to eight. The span passed
    // to it is valid only during that call.
    FormulaValue args[8];
    for (const auto& in : formula->program) {
        std::optional<FormulaValue> r;
        // Inside this switch, continue goes on to the next instruction, while break means failure
        // and leads to fail() below.
        switch (in.op) {
            case Op::PushConst:
                st.push_back(in.constant);
                continue;
            case Op::PushVar:
                st.push_back(variables_[static_cast<size_t>(in.arg)].value);
                continue;
            case Op::Neg:
                r = FormulaMath::negate(st.back(), error);
                if (r) {
                    st.back() = *r;
                    continue;
                }
                break;
            case Op::ToFloat:
            case Op::ToInt:
                r = FormulaMath::convert(st.back(), in.op == Op::ToFloat ? FormulaType::Float : FormulaType::Int, error);
                if (r) {
                    st.back() = *r;
                    continue;
                }
                break;
            case Op::Add:
            case Op::Sub:
            case Op::Mul:
            case Op::Div: {
                // The right operand was pushed last, so it is on top. Both stay on the stack until
                // the operation succeeds, so the dump for 7 / 0 still shows 7 and 0.
                FormulaValue b = st[st.size() - 1];
                FormulaValue a = st[st.size() - 2];
                if (in.op == Op::Add) r = FormulaMath::add(a, b, error);
                else if (in.op == Op::Sub) r = FormulaMath::subtract(a, b, error);
                else if (in.op == Op::Mul) r = FormulaMath::multiply(a, b, error);
                else r = FormulaMath::divide(a, b, error);
                if (r) {
                    st.pop_back();
                    st.back() = *r;
                    continue;
                }
                break;
            }
            case Op::Call: {
                const FunctionSlot& fn = functions_[static_cast<size_t>(in.arg)];
                size_t argc = static_cast<size_t>(in.argc);
                // A function may have been registered again since compiling. Another parameter
                // count would misread the stack, so it is refused; changed types are fine, as
                // conversion below uses the current ones.
                if (argc != fn.parameters.size() || argc > std::size(args) || !fn.function) {
                    error = "Function '" + fn.name + "' changed since the formula was compiled";
                    break;
                }
                bool ok = true;
                for (size_t k = 0; k < argc && ok; ++k) {
                    // Arguments lie in call order with the last on top: with three values on the
                    // stack and argc 2, they are at indexes 1 and 2.
                    FormulaValue v = st[st.size() - argc + k];
                    if (fn.parameters[k] == FormulaType::Int && !v.isInt()) {
                        auto iv = FormulaMath::floatToIntParameter(v.f);
                        if (!iv) {
                            error = fn.name + ": argument " + v.toString() + " does not fit an integer";
                            ok = false;
                        } else {
                            args[k] = FormulaValue::ofInt(*iv);
                        }
                    } else if (fn.parameters[k] == FormulaType::Float && v.isInt()) {
                        args[k] = FormulaValue::ofFloat(static_cast<float>(v.i));
                    } else {
                        args[k] = v;
                    }
                }
                if (!ok) break;
                FormulaValue result;
                if (!fn.function(std::span<const FormulaValue>(args, argc), result, error)) {
                    if (error.empty()) error = "Function '" + fn.name + "' failed";
                    break;
                }
                // Brings the result to the declared type, since the type of a value decides
                // whether later operations use int or decimal arithmetic.
                if (result.type != fn.result) {
                    std::optional<FormulaValue> conv;
                    if (fn.result == FormulaType::Float) {
                        conv = FormulaValue::ofFloat(static_cast<float>(result.i));
                    } else if (auto iv = FormulaMath::floatToIntParameter(result.f)) {
                        conv = FormulaValue::ofInt(*iv);
                    }
                    if (!conv) {
                        error = "Function '" + fn.name + "' gave a value of the wrong type";
                        break;
                    }
                    result = *conv;
                }
                // Arguments are removed only after success, so a failed call still shows them in
                // the dump.
                st.resize(st.size() - argc);
                st.push_back(result);
                continue;
            }
        }
        fail(error, &st);
        return std::nullopt;
    }
    // The stack effects of a parsed formula add up to one, its result; any other count is reported
    // instead of returning a wrong value.
    if (st.size() != 1) {
        fail("Formula \"" + formula->text + "\" left " + std::to_string(st.size()) + " values", &st);
        return std::nullopt;
    }
    return st.back();
}

// Parses the text on each call; for a formula run repeatedly, keep the result of compile() and
// pass that.
std::optional<FormulaValue> FormulaEvaluator::evaluate(std::string_view text) {
    auto c = compile(text);
    if (!c) return std::nullopt;
    return evaluate(c);
}
