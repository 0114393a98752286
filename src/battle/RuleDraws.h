#pragma once
// Every random decision of the battle rules draws from the rules' stream
// (engine::Random::rules(); the static Random::value() reads it), one uniform number in
// [0, 1] per decision, in this order within a turn, so a seed or a scripted source fixes
// every number:
//
//   1. Talent attacks, hero by hero in team order; per hero the elements Fire, Water,
//      Wood, Thunder until one succeeds, one draw per element for which the hero holds an
//      attack-on-other-element talent (none without such a talent).
//   2. Critical rolls, hero by hero in team order, one draw per hero whose chance lies
//      strictly between 0 and 1 (a chance of 0 or less, or 1 or more, draws nothing).
//   3. The enemies' attack, enemy by enemy in list order, for each enemy that acts and
//      makes a normal attack: its critical roll (as in 2), then, only when its element
//      beats the target hero's and the hero holds a break-ignore talent, that talent's
//      roll.
//
// A critical roll hits when draw <= accumulated chance; a talent or skill chance succeeds
// when draw < chance.
#include "platform/engine/Random.h"

namespace RuleDraws {

// One rules draw in [0, 1].
inline float draw() { return engine::Random::value(); }

}  // namespace RuleDraws
