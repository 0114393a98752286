/*
 * Tracks which state is playing and the parameter values, and logs the calls that change them with
 * the game time. Play and fade calls take effect at once, and update then advances the state time.
 * Bools, floats and ints share one numeric map, so a setter replaces an earlier value of the same
 * name whatever its type.
 */
#include "platform/engine/Animator.h"

#include "platform/engine/Time.h"

namespace engine {

void Animator::record(const char* kind, const std::string& name, double value) {
    history_.push_back({kind, name, value, Time::time()});
}

void Animator::play(const std::string& state, int, float normalizedTime) {
    current_ = state;
    auto it = states_.find(state);
    // The start is a fraction of the declared length: 0.5 of a 4-second state starts at 2 seconds.
    // An undeclared state starts at 0.
    stateTime_ = it == states_.end() ? 0 : normalizedTime * it->second;
    record("play", state, normalizedTime);
}

void Animator::crossFade(const std::string& state, float duration, int) {
    current_ = state;
    stateTime_ = 0;
    record("crossFade", state, duration);
}

void Animator::setSpeed(float s) {
    speed_ = s;
    record("speed", "", s);
}

void Animator::setBool(const std::string& name, bool v) {
    numbers_[name] = v ? 1.0f : 0.0f;
    record("setBool", name, v ? 1 : 0);
}

bool Animator::getBool(const std::string& name) const {
    auto it = numbers_.find(name);
    return it != numbers_.end() && it->second != 0;
}

void Animator::setFloat(const std::string& name, float v) {
    numbers_[name] = v;
    record("setFloat", name, v);
}

float Animator::getFloat(const std::string& name) const {
    auto it = numbers_.find(name);
    return it == numbers_.end() ? 0 : it->second;
}

void Animator::setInteger(const std::string& name, int v) {
    // Whole numbers beyond 16777216 may be rounded by the float.
    numbers_[name] = static_cast<float>(v);
    record("setInteger", name, v);
}

int Animator::getInteger(const std::string& name) const { return static_cast<int>(getFloat(name)); }

void Animator::setTrigger(const std::string& name) {
    triggers_[name] = true;
    record("setTrigger", name, 1);
}

void Animator::resetTrigger(const std::string& name) {
    triggers_[name] = false;
    record("resetTrigger", name, 0);
}

bool Animator::isTriggerSet(const std::string& name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

void Animator::update() {
    if (!current_.empty()) stateTime_ += Time::deltaTime() * speed_;
}

}  // namespace engine
