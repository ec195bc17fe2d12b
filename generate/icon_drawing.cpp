// generate/icon_drawing.cpp - the program's icon drawn from its glyph, once
// for every picture of it: the installed icons, the web page's, the window's.
#include <algorithm>
#include <cstdio>

#include "glyphmill/generate/build_files.h"
#include "glyphmill/generate/icon.h"

namespace {

constexpr uint32_t Black = 0xFF000000;   // ARGB, opaque
constexpr uint32_t Yellow = 0xFFFFFF55;  // the editor's yellow
constexpr uint32_t Clear = 0x00000000;

// The dots' size within their cells: two thirds of the cell, as on the
// overview, or a little more when the icon is large; the first dot's edge,
// the grid centred.
IconLayout DotsAt(int size, int radius, int pitch)
{
    IconLayout layout;
    layout.radius = radius;
    layout.pitch = pitch;
    layout.dot = std::max(1, layout.pitch - (layout.pitch + 2) / 3);
    layout.origin = (size - 8 * layout.pitch + (layout.pitch - layout.dot)) / 2;
    return layout;
}

std::vector<uint8_t> Rgba(const std::vector<uint32_t>& argbPixels)
{
    std::vector<uint8_t> rgba;
    rgba.reserve(4 * argbPixels.size());
    for (uint32_t argb : argbPixels) {
        rgba.push_back(static_cast<uint8_t>(argb >> 16));
        rgba.push_back(static_cast<uint8_t>(argb >> 8));
        rgba.push_back(static_cast<uint8_t>(argb));
        rgba.push_back(static_cast<uint8_t>(argb >> 24));
    }
    return rgba;
}

// The icon as ARGB values, one a pixel, row after row, in a layout: a black
// square with corners of its radius (none: the whole picture) and the dots.
std::vector<uint32_t> DrawArgb(const IconGlyph& glyph, int size, const IconLayout& layout)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size, Clear);
    int radius = layout.radius;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            int dx = x < radius ? radius - x : x >= size - radius ? x - (size - radius - 1) : 0;
            int dy = y < radius ? radius - y : y >= size - radius ? y - (size - radius - 1) : 0;
            if (dx * dx + dy * dy <= radius * radius) pixels[y * size + x] = Black;
        }
    }
    for (int row = 0; row < 8; row++) {
        for (int column = 0; column < 8; column++) {
            if (!glyph.cells[row][column]) continue;
            int left = layout.origin + column * layout.pitch, top = layout.origin + row * layout.pitch;
            for (int y = 0; y < layout.dot; y++) {
                for (int x = 0; x < layout.dot; x++) pixels[(top + y) * size + left + x] = Yellow;
            }
        }
    }
    return pixels;
}

}  // namespace

IconLayout IconLayoutAt(int size)
{
    // Eight cells across the square less its margins.
    return DotsAt(size, size / 8, (size - 2 * (size / 8)) / 8);
}

IconLayout MaskableIconLayoutAt(int size)
{
    // Eight cells of 7 % of the size: the grid's corners lie at 0.396 of the
    // size from the middle, inside the circle of 0.4.
    return DotsAt(size, 0, size * 7 / 100);
}

bool ReadIconGlyph(const std::string& text, IconGlyph& glyph, std::string& error)
{
    glyph = {};
    int rows = 0;
    for (const std::string& line : TextLines(text)) {
        if (line.empty() || (line[0] != '#' && line[0] != '.')) continue;  // a note
        if (line.size() != 8 || line.find_first_not_of("#.") != std::string::npos) {
            error = "row " + std::to_string(rows + 1) + " is not 8 cells of '#' and '.': " + line;
            return false;
        }
        if (rows < 8) {
            for (int column = 0; column < 8; column++) glyph.cells[rows][column] = line[column] == '#';
        }
        rows++;
    }
    if (rows != 8) {
        error = "it holds " + std::to_string(rows) + " rows of cells, not 8";
        return false;
    }
    return true;
}

std::vector<uint8_t> DrawIcon(const IconGlyph& glyph, int size)
{
    return Rgba(DrawArgb(glyph, size, IconLayoutAt(size)));
}

std::vector<uint8_t> DrawMaskableIcon(const IconGlyph& glyph, int size)
{
    return Rgba(DrawArgb(glyph, size, MaskableIconLayoutAt(size)));
}

std::string IconSvg(const IconGlyph& glyph)
{
    // The picture of DrawIcon at 256 pixels, one unit a pixel: a desktop
    // scales it to the sizes that have no PNG of their own.
    constexpr int Size = 256;
    IconLayout layout = IconLayoutAt(Size);
    std::string size = std::to_string(Size), dot = std::to_string(layout.dot);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + size + " " + size +
                      "\" width=\"" + size + "\" height=\"" + size +
                      "\" shape-rendering=\"crispEdges\">\n"
                      "  <rect width=\"" +
                      size + "\" height=\"" + size + "\" rx=\"" + std::to_string(layout.radius) +
                      "\" fill=\"#000000\"/>\n"
                      "  <g fill=\"#ffff55\">\n";
    for (int row = 0; row < 8; row++) {
        for (int column = 0; column < 8; column++) {
            if (!glyph.cells[row][column]) continue;
            svg += "    <rect x=\"" + std::to_string(layout.origin + column * layout.pitch) + "\" y=\"" +
                   std::to_string(layout.origin + row * layout.pitch) + "\" width=\"" + dot + "\" height=\"" +
                   dot + "\"/>\n";
        }
    }
    svg += "  </g>\n</svg>\n";
    return svg;
}

std::string WindowIconSource(const IconGlyph& glyph, int size, const std::string& header)
{
    std::string source =
        "// Generated by the build (generate/icon_drawing.cpp) from the icon's glyph.\n"
        "#include \"" +
        header + "\"\n\nconst int SdlIconSize = " + std::to_string(size) +
        ";\nconst uint32_t SdlIconPixels[] = {";
    std::vector<uint32_t> pixels = DrawArgb(glyph, size, IconLayoutAt(size));
    for (size_t i = 0; i < pixels.size(); i++) {
        char value[16];
        std::snprintf(value, sizeof value, "0x%08X,", pixels[i]);
        source += i % 8 == 0 ? "\n   " : "";
        source += ' ';
        source += value;
    }
    source += "\n};\n";
    return source;
}
