#pragma once
// The mission map row and graph live with the map.
#include "map/Map.h"
