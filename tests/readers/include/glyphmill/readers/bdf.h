// glyphmill/readers/bdf.h - a second reader of the BDF that the program's
// writer emits, line by line, written from the format alone so that the
// writer is checked against something other than its own reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "glyphmill/readers/cells.h"

// Reads the writer's text: its font bounding box and ascent, then for each
// character its ENCODING, BBX and BITMAP, placing the bitmap in the 8 x 8
// cell whose top line lies FONT_ASCENT above the baseline. False, with the
// line that is wrong, when something does not read or does not fit the cell.
// The vectors are refilled (their room kept from call to call).
bool ReadReferenceBdf(const std::string& text, std::vector<int64_t>& encodings,
                      std::vector<ReferenceGlyph>& cells, std::string& wrong);
