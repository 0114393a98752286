#pragma once
// One cell of a parsed zone layer: where it lies, which tile it shows and how it is
// turned, whether dice may stand on it, and the decoration standing on it.
#include <cstdint>

class GridData {
public:
    int32_t x = 0;         // column (position in its row for a wall layer)
    int32_t z = 0;         // row (the row's depth for a wall layer)
    int32_t tileId = 0;
    int32_t rotation = 0;  // degrees about the vertical axis
    int32_t active = 0;    // nonzero: a board cell; walls are always 0
    int32_t decoId = 0;    // 0 or less: no decoration
    int32_t scaleX = 0;    // -1: the decoration is mirrored
};
