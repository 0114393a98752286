#pragma once
// The talent inherit tab (stand-in until it is built).
#include "heroes/talents/TalentTabStandIn.h"

class HeroInheritController : public TalentTabStandIn {};
