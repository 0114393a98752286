#pragma once
// Reading a skill's argument dictionary: every value is converted on each read through
// its text form (integers as 32-bit, numbers as single precision). A required key that is
// missing raises KeyNotFoundException; a value that does not convert raises the
// conversion error; a list argument that is not an array raises InvalidOperationException.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/skills/State.h"
#include "board/Element.h"
#include "foundation/Value.h"

namespace skill_args {

bool has(const Value* args, const std::string& key);
const Value& required(const Value* args, const std::string& key);
int32_t toInt(const Value* args, const std::string& key);
float toFloat(const Value* args, const std::string& key);
// The value's text form ("" when absent or null).
std::string toText(const Value* args, const std::string& key);
int32_t intOr(const Value* args, const std::string& key, int32_t fallback);
std::vector<int32_t> intList(const Value* args, const std::string& key);
std::vector<Element::Type> elementList(const Value* args, const std::string& key);
std::vector<State::StateType> stateList(const Value* args, const std::string& key);

// "moreThan" 1: at least; any other value: at most; both inclusive.
template <typename T>
bool compareBound(int32_t moreThan, T observed, T bound) {
    return moreThan == 1 ? observed >= bound : observed <= bound;
}

}  // namespace skill_args
