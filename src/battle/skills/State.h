#pragma once
// A state on a battle participant (Angry, Poison, Exhaustion, Stun). A stand-in with the
// members the participants and the run state's save need; the skill engine replaces it
// behind the same names.
#include <cstdint>
#include <string>

#include "foundation/MemberTable.h"

class State {
public:
    enum class StateType : int32_t { Angry = 0, Poison = 1, Exhaustion = 2, Stun = 3 };

    StateType stateType = StateType::Angry;
    int32_t stateDamage = 0;
    bool lastForever = false;
    int32_t duration = 0;  // rounds left
    std::string skillSignature;

    bool isValid() const { return lastForever || duration > 0; }
    std::string getDebugStr() const {
        return "type:" + std::to_string(static_cast<int>(stateType)) + ", damage:" + std::to_string(stateDamage) +
               ", duration:" + std::to_string(duration) + (lastForever ? ", forever" : "");
    }

    static const MemberTable<State>& members() {
        static const MemberTable<State> table = MemberTable<State>("State")
                                                    .field("lastForever", &State::lastForever)
                                                    .field("duration", &State::duration)
                                                    .field("skillSignature", &State::skillSignature)
                                                    .field("stateType", &State::stateType)
                                                    .field("stateDamage", &State::stateDamage);
        return table;
    }
};
