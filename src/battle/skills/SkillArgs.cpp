/*
 * Reads typed values out of a skill's argument dictionary. The lookups go through has and
 * required; then whole numbers that fit are converted directly, and other values go through their
 * text form, with fractional numbers remembered per thread. The list readers convert element by
 * element, so one bad element fails the whole list.
 */
#include "battle/skills/SkillArgs.h"

#include <climits>
#include <cstring>
#include <unordered_map>

#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"

namespace skill_args {

bool has(const Value* args, const std::string& key) {
    return args && args->is_object() && args->contains(key);
}

// The result refers into the dictionary and is valid only as long as that entry lives.
const Value& required(const Value* args, const std::string& key) {
    if (!has(args, key)) throw KeyNotFoundException("The given key '" + key + "' was not present in the dictionary.");
    return (*args)[key];
}

// Whole numbers in range convert directly (the text route gives the same result); every
// other value goes through its text form.
static bool directInt(const Value& v, int32_t& out) {
    // Tested before the signed case: read as int64_t, the largest unsigned value would become -1
    // and pass the range check.
    if (v.is_number_unsigned()) {
        const auto x = v.get<uint64_t>();
        // 3000000000, for example, is refused here and left to the text route.
        if (x > static_cast<uint64_t>(INT32_MAX)) return false;
        out = static_cast<int32_t>(x);
        return true;
    }
    if (v.is_number_integer()) {
        const auto x = v.get<int64_t>();
        if (x < INT32_MIN || x > INT32_MAX) return false;
        out = static_cast<int32_t>(x);
        return true;
    }
    return false;
}

static int32_t asInt(const Value& v) {
    int32_t out = 0;
    return directInt(v, out) ? out : ObjectExtensions::ToInt(v);
}

int32_t toInt(const Value* args, const std::string& key) { return asInt(required(args, key)); }
// The text route of a number is a fixed function of its bits; the battle reads the same few
// arguments over and over, so each thread remembers its recent answers.
static float floatOfNumber(const Value& v) {
    const double d = v.get<double>();
    uint64_t bits = 0;
    // The bits serve as the key because NaN is unequal to itself and would not be found again,
    // while 0.0 and -0.0 compare equal but are different inputs.
    std::memcpy(&bits, &d, sizeof bits);
    thread_local std::unordered_map<uint64_t, float> memo;
    if (auto it = memo.find(bits); it != memo.end()) return it->second;
    const float f = ObjectExtensions::ToFloat(v);
    // Bounds the memory of each thread: a full table is emptied before the new answer goes in.
    if (memo.size() >= 4096) memo.clear();
    memo.emplace(bits, f);
    return f;
}

float toFloat(const Value* args, const std::string& key) {
    const Value& v = required(args, key);
    int32_t i = 0;
    // Below 2^24 (16777216) a float holds every whole number exactly. 16777217 has no float of its
    // own, so it takes the text route.
    if (directInt(v, i) && i > -16777216 && i < 16777216) return static_cast<float>(i);
    if (v.is_number_float()) return floatOfNumber(v);
    return ObjectExtensions::ToFloat(v);
}

std::string toText(const Value* args, const std::string& key) {
    if (!has(args, key)) return {};
    return ObjectExtensions::ToString((*args)[key]);
}

// The fallback stands in only for an absent key; a value that is present but does not convert
// still throws.
int32_t intOr(const Value* args, const std::string& key, int32_t fallback) {
    return has(args, key) ? toInt(args, key) : fallback;
}

static const Value& array(const Value* args, const std::string& key) {
    const Value& v = required(args, key);
    if (!v.is_array()) throw InvalidOperationException("The argument '" + key + "' is not a list.");
    return v;
}

std::vector<int32_t> intList(const Value* args, const std::string& key) {
    std::vector<int32_t> out;
    for (const Value& e : array(args, key)) out.push_back(asInt(e));
    return out;
}

std::vector<Element::Type> elementList(const Value* args, const std::string& key) {
    std::vector<Element::Type> out;
    for (const Value& e : array(args, key)) out.push_back(Element::intCodeToElementType(asInt(e)));
    return out;
}

std::vector<State::StateType> stateList(const Value* args, const std::string& key) {
    std::vector<State::StateType> out;
    for (const Value& e : array(args, key)) out.push_back(State::intCodeToStateType(asInt(e)));
    return out;
}

}  // namespace skill_args
