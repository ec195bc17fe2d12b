// glyphmill/readers/cells.h - a glyph's top-left 8 x 8 as the tests' own
// readers place it.
#pragma once
#include <cstdint>

// cells[x][y]: x from the left column, y from the top row; 1 set, 0 clear.
struct ReferenceGlyph {
    uint8_t cells[8][8];
};
