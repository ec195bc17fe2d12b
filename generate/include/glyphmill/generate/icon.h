// glyphmill/generate/icon.h - the program's icon, drawn from its glyph: the
// pictures that the desktop installs, the web page shows and the window
// carries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The glyph, 8 rows of 8 cells, top row and leftmost cell first.
struct IconGlyph {
    bool cells[8][8];  // [row][column]
};

// Where the icon's parts lie at size x size pixels: the black square's
// corner radius, and the dots' cell pitch, side and the first dot's left
// and top edge.
struct IconLayout {
    int radius, pitch, dot, origin;
};
IconLayout IconLayoutAt(int size);

// Reads the glyph's picture: rows of eight cells, '#' set and '.' clear,
// top first; lines that start with neither are notes. False, with a reason
// in `error`, unless there are exactly 8 such rows of exactly 8 cells.
bool ReadIconGlyph(const std::string& text, IconGlyph& glyph, std::string& error);

// The icon at size x size RGBA pixels: the set cells as the overview shows
// them, dots with gaps, in the editor's yellow, on a black square with
// rounded corners, on a transparent ground.
std::vector<uint8_t> DrawIcon(const IconGlyph& glyph, int size);

// The icon for a launcher that cuts its own shape out of it (a web app's
// "maskable" icon): the same dots on a black square that fills the whole
// picture, opaque, the dots' grid well inside the circle of 40 % of the size
// around the middle, which every such shape keeps.
std::vector<uint8_t> DrawMaskableIcon(const IconGlyph& glyph, int size);
IconLayout MaskableIconLayoutAt(int size);

// The icon as a scalable picture: DrawIcon's at 256 pixels, the same
// yellow dots on the same black square with rounded corners.
std::string IconSvg(const IconGlyph& glyph);

// A C++ source that defines the window's icon, the picture of DrawIcon, for
// the SDL backend: SdlIconSize and SdlIconPixels (ARGB, one value a pixel),
// declared in the header it includes.
std::string WindowIconSource(const IconGlyph& glyph, int size, const std::string& header);
