#pragma once
// The state-machine animation player, recorded: it plays and cross-fades states by name,
// keeps parameters (bool, float, int, trigger) and a log of what was asked, in order.
// States may be declared with a length; a state that is not declared is still played
// (and recorded) as the engine would try it, but hasState answers false.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

class Animator : public Component {
public:
    struct Record {
        std::string kind;  // "play", "crossFade", "setBool", "setFloat", "setInteger", "setTrigger", "resetTrigger", "speed"
        std::string name;
        double value = 0;  // the parameter value, fade duration or speed
        double time = 0;   // game time of the call
    };

    // A controller name makes the animator initialised (isInitialized).
    void setController(const std::string& name) { controller_ = name; }
    const std::string& controller() const { return controller_; }
    bool isInitialized() const { return !controller_.empty(); }

    void addState(const std::string& name, float length = 1) { states_[name] = length; }
    bool hasState(const std::string& name) const { return states_.count(name) > 0; }

    void play(const std::string& state, int layer = -1, float normalizedTime = 0);
    void crossFade(const std::string& state, float duration, int layer = -1);
    const std::string& currentState() const { return current_; }
    // Seconds in the current state (speed and time scale applied).
    float stateTime() const { return stateTime_; }

    float speed() const { return speed_; }
    void setSpeed(float s);

    void setBool(const std::string& name, bool v);
    bool getBool(const std::string& name) const;
    void setFloat(const std::string& name, float v);
    float getFloat(const std::string& name) const;
    void setInteger(const std::string& name, int v);
    int getInteger(const std::string& name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;

    const std::vector<Record>& history() const { return history_; }

    void update() override;

private:
    void record(const char* kind, const std::string& name, double value);

    std::string controller_;
    std::map<std::string, float> states_;
    std::string current_;
    float stateTime_ = 0;
    float speed_ = 1;
    std::map<std::string, float> numbers_;  // bools, floats and ints
    std::map<std::string, bool> triggers_;
    std::vector<Record> history_;
};

}  // namespace engine
