#pragma once
// The summon screen lives in shop/summon; this name stays for the screens that include it here.
#include "shop/summon/HeroSummonLayer.h"
