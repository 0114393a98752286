#include "battle/skills/SkillArgs.h"

#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"

namespace skill_args {

bool has(const Value* args, const std::string& key) {
    return args && args->is_object() && args->contains(key);
}

const Value& required(const Value* args, const std::string& key) {
    if (!has(args, key)) throw KeyNotFoundException("The given key '" + key + "' was not present in the dictionary.");
    return (*args)[key];
}

int32_t toInt(const Value* args, const std::string& key) { return ObjectExtensions::ToInt(required(args, key)); }
float toFloat(const Value* args, const std::string& key) { return ObjectExtensions::ToFloat(required(args, key)); }

std::string toText(const Value* args, const std::string& key) {
    if (!has(args, key)) return {};
    return ObjectExtensions::ToString((*args)[key]);
}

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
    for (const Value& e : array(args, key)) out.push_back(ObjectExtensions::ToInt(e));
    return out;
}

std::vector<Element::Type> elementList(const Value* args, const std::string& key) {
    std::vector<Element::Type> out;
    for (const Value& e : array(args, key)) out.push_back(Element::intCodeToElementType(ObjectExtensions::ToInt(e)));
    return out;
}

std::vector<State::StateType> stateList(const Value* args, const std::string& key) {
    std::vector<State::StateType> out;
    for (const Value& e : array(args, key)) out.push_back(State::intCodeToStateType(ObjectExtensions::ToInt(e)));
    return out;
}

}  // namespace skill_args
