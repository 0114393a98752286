#pragma once
// The talent awake tab (stand-in until it is built).
#include "heroes/talents/TalentTabStandIn.h"

class HeroWakeController : public TalentTabStandIn {};
