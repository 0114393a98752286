#pragma once
// The map graph's boss zone lives with the map.
#include "map/BossZone.h"
