/*
 * Builds the debug text and the member table of a shield, taking the type's name from State so
 * that shields and states print the same word for the same type.
 */
#include "battle/skills/StateShield.h"

std::string StateShield::getDebugStr() const {
    return "stateType:" + State::stateTypeName(stateType) + "|remainTurn:" + std::to_string(remainTurn);
}

const MemberTable<StateShield>& StateShield::members() {
    static const MemberTable<StateShield> table = MemberTable<StateShield>("StateShield")
                                                      .field("stateType", &StateShield::stateType)
                                                      .field("remainTurn", &StateShield::remainTurn)
                                                      .field("isInfinity", &StateShield::isInfinity);
    return table;
}
