#pragma once
// The map graph's district lives with the map.
#include "map/District.h"
