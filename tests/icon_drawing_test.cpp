// tests/icon_drawing_test.cpp - the build's icon tool (generate/): its PNG
// files and zlib streams as libpng and zlib read them, the glyph's picture
// read or refused, the icon's dots where the glyph sets its cells, the
// maskable icon's inside the circle that launchers keep, and the window's
// and the scalable icon the same picture as the PNG.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "glyphmill/generate/icon.h"
#include "glyphmill/generate/png.h"

namespace {

// A deterministic stream of bytes.
struct Noise {
    uint32_t state = 12345;
};

uint8_t NextByte(Noise& noise)
{
    noise.state = noise.state * 1103515245u + 12345u;
    return static_cast<uint8_t>(noise.state >> 16);
}

std::vector<uint8_t> DecodePng(const std::string& bytes, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

struct PictureCase {
    const char* what;
    int width, height;
    int kind;  // 0 one colour, 1 noise, 2 noise with each row the first again
};

constexpr PictureCase Pictures[] = {
    {"one pixel", 1, 1, 1},
    {"one colour: runs of the longest match", 40, 40, 0},
    {"noise: literals only", 300, 7, 1},
    {"rows repeated within the window", 200, 30, 2},
    // 36,001 bytes a row: the copy of the first row lies beyond the 32 KiB
    // a match may reach back.
    {"rows repeated beyond the window", 9000, 3, 2},
};

TEST(IconDrawing, PngFilesReadBackThroughLibpng)
{
    for (const PictureCase& c : Pictures) {
        Noise noise;
        std::vector<uint8_t> rgba(4 * static_cast<size_t>(c.width) * c.height);
        size_t stride = 4 * static_cast<size_t>(c.width);
        for (size_t i = 0; i < rgba.size(); i++) {
            if (c.kind == 0)
                rgba[i] = static_cast<uint8_t>(0x80 + i % 4);
            else if (c.kind == 2 && i >= stride)
                rgba[i] = rgba[i % stride];
            else
                rgba[i] = NextByte(noise);
        }
        int width = 0, height = 0;
        std::vector<uint8_t> read = DecodePng(EncodePng(c.width, c.height, rgba), width, height);
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
        EXPECT_TRUE(read == rgba) << c.what;
    }
}

// Every length from 1 to 300 repeated at every distance of a set that spans
// the distance codes, between stretches of noise: zlib reads back each byte.
TEST(IconDrawing, ZlibStreamsReadBackThroughZlib)
{
    Noise noise;
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 40000; i++) bytes.push_back(NextByte(noise));
    const size_t distances[] = {1, 2, 3, 4, 5, 7, 8, 13, 24, 100, 257, 1024, 4097, 16385, 24577, 32768};
    int length = 1;
    for (size_t distance : distances) {
        for (int step = 0; step < 20; step++, length = length % 300 + 1) {
            for (int i = 0; i < length; i++) bytes.push_back(bytes[bytes.size() - distance]);
            bytes.push_back(NextByte(noise));
        }
    }
    std::string stream = ZlibCompress(bytes.data(), bytes.size());
    std::vector<uint8_t> read(bytes.size() + 1);
    uLongf readSize = read.size();
    ASSERT_EQ(
        uncompress(read.data(), &readSize, reinterpret_cast<const Bytef*>(stream.data()), stream.size()),
        Z_OK);
    read.resize(readSize);
    EXPECT_TRUE(read == bytes);
    EXPECT_LT(stream.size(), bytes.size());
}

std::string IconGlyphText()
{
    std::ifstream in(GLYPHMILL_ICON_GLYPH);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct GlyphTextCase {
    const char* what;
    const char* text;
    bool read;
};

constexpr GlyphTextCase GlyphTexts[] = {
    {"eight rows, notes around them",
     "A note.\n#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n"
     "......#.\n.......#\nAnother note, then no line end.",
     true},
    {"seven rows", "#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n", false},
    {"nine rows",
     "#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n", false},
    {"a row of nine cells",
     "#........\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n", false},
    {"a row with another character",
     "#..x....\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n"
     "#.......\n",
     false},
};

TEST(IconDrawing, TheGlyphsPictureIsReadOrRefusedWithAReason)
{
    for (const GlyphTextCase& c : GlyphTexts) {
        IconGlyph glyph;
        std::string error;
        EXPECT_EQ(ReadIconGlyph(c.text, glyph, error), c.read) << c.what;
        EXPECT_EQ(error.empty(), c.read) << c.what << ": " << error;
        if (c.read) {
            for (int row = 0; row < 8; row++)
                for (int column = 0; column < 8; column++)
                    EXPECT_EQ(glyph.cells[row][column], row == column)
                        << c.what << " " << row << "," << column;
        }
    }
}

// The program's own glyph at every size drawn: a transparent corner, a dot
// of yellow at each set cell's place, black at each clear cell's.
TEST(IconDrawing, TheIconShowsTheGlyphsCellsAtEverySize)
{
    IconGlyph glyph;
    std::string error;
    ASSERT_TRUE(ReadIconGlyph(IconGlyphText(), glyph, error)) << error;
    for (int size : {16, 32, 48, 64, 128, 192, 256, 512}) {
        std::vector<uint8_t> rgba = DrawIcon(glyph, size);
        ASSERT_EQ(rgba.size(), 4u * size * size);
        auto argb = [&](int x, int y) {
            const uint8_t* p = &rgba[4 * (static_cast<size_t>(y) * size + x)];
            return (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        };
        EXPECT_EQ(argb(0, 0), 0u) << size;
        EXPECT_EQ(argb(size - 1, size - 1), 0u) << size;
        int pitch = (size - 2 * (size / 8)) / 8;
        int dot = std::max(1, pitch - (pitch + 2) / 3);
        int origin = (size - 8 * pitch + (pitch - dot)) / 2;
        for (int row = 0; row < 8; row++)
            for (int column = 0; column < 8; column++) {
                uint32_t wanted = glyph.cells[row][column] ? 0xFFFFFF55u : 0xFF000000u;
                EXPECT_EQ(argb(origin + column * pitch + dot / 2, origin + row * pitch + dot / 2), wanted)
                    << size << ": cell " << row << "," << column;
            }
    }
}

// The maskable icon: opaque everywhere, black but for the glyph's dots, each
// set cell's dot where the layout puts it, and every yellow pixel inside
// the circle of 40 % of the size around the middle that a launcher's shape
// always keeps.
TEST(IconDrawing, TheMaskableIconKeepsTheGlyphInTheSafeCircle)
{
    IconGlyph glyph;
    std::string error;
    ASSERT_TRUE(ReadIconGlyph(IconGlyphText(), glyph, error)) << error;
    for (int size : {48, 192, 512}) {
        std::vector<uint8_t> rgba = DrawMaskableIcon(glyph, size);
        ASSERT_EQ(rgba.size(), 4u * size * size);
        auto argb = [&](int x, int y) {
            const uint8_t* p = &rgba[4 * (static_cast<size_t>(y) * size + x)];
            return (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        };
        int yellow = 0, outside = 0, other = 0;
        double middle = (size - 1) / 2.0, safe = 0.4 * size;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                uint32_t value = argb(x, y);
                if (value == 0xFFFFFF55u) {
                    yellow++;
                    if (std::hypot(x - middle, y - middle) > safe) outside++;
                } else if (value != 0xFF000000u) {
                    other++;
                }
            }
        EXPECT_GT(yellow, 0) << size;
        EXPECT_EQ(outside, 0) << size;
        EXPECT_EQ(other, 0) << size;
        IconLayout layout = MaskableIconLayoutAt(size);
        EXPECT_EQ(layout.radius, 0) << size;
        for (int row = 0; row < 8; row++)
            for (int column = 0; column < 8; column++) {
                uint32_t wanted = glyph.cells[row][column] ? 0xFFFFFF55u : 0xFF000000u;
                EXPECT_EQ(argb(layout.origin + column * layout.pitch + layout.dot / 2,
                               layout.origin + row * layout.pitch + layout.dot / 2),
                          wanted)
                    << size << ": cell " << row << "," << column;
            }
    }
}

TEST(IconDrawing, TheWindowsIconIsThePngsPicture)
{
    IconGlyph glyph;
    std::string error;
    ASSERT_TRUE(ReadIconGlyph(IconGlyphText(), glyph, error)) << error;
    std::vector<uint8_t> rgba = DrawIcon(glyph, 64);
    std::string source = WindowIconSource(glyph, 64, "sdl_data.h");
    EXPECT_NE(source.find("#include \"sdl_data.h\""), std::string::npos);
    EXPECT_NE(source.find("const int SdlIconSize = 64;"), std::string::npos);
    std::vector<uint32_t> values;
    for (size_t at = source.find("0x"); at != std::string::npos; at = source.find("0x", at + 10))
        values.push_back(static_cast<uint32_t>(std::stoul(source.substr(at, 10), nullptr, 16)));
    ASSERT_EQ(values.size(), 64u * 64u);
    for (size_t i = 0; i < values.size(); i++) {
        uint32_t argb = (uint32_t{rgba[4 * i + 3]} << 24) | (uint32_t{rgba[4 * i]} << 16) |
                        (uint32_t{rgba[4 * i + 1]} << 8) | rgba[4 * i + 2];
        ASSERT_EQ(values[i], argb) << "pixel " << i;
    }
}

// The number in attribute `name` of the SVG element that starts at `at`, or
// -1 when the element has none.
int SvgNumber(const std::string& svg, size_t at, const std::string& name)
{
    size_t end = svg.find('>', at);
    size_t found = svg.find(" " + name + "=\"", at);
    if (found == std::string::npos || found > end) return -1;
    return std::stoi(svg.substr(found + name.size() + 3));
}

std::string SvgText(const std::string& svg, size_t at, const std::string& name)
{
    size_t end = svg.find('>', at);
    size_t found = svg.find(" " + name + "=\"", at);
    if (found == std::string::npos || found > end) return "";
    size_t start = found + name.size() + 3;
    return svg.substr(start, svg.find('"', start) - start);
}

// The scalable icon is the 256-pixel PNG: the same black square with the
// same corners, and its yellow squares, laid on a grid of 256 units, cover
// exactly the PNG's yellow pixels.
TEST(IconDrawing, TheScalableIconIsThePngsPicture)
{
    IconGlyph glyph;
    std::string error;
    ASSERT_TRUE(ReadIconGlyph(IconGlyphText(), glyph, error)) << error;
    constexpr int Size = 256;
    std::vector<uint8_t> rgba = DrawIcon(glyph, Size);
    std::string svg = IconSvg(glyph);
    ASSERT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 256 256\"", 0), 0u) << svg;

    size_t ground = svg.find("<rect");
    ASSERT_NE(ground, std::string::npos);
    EXPECT_EQ(SvgNumber(svg, ground, "width"), Size);
    EXPECT_EQ(SvgNumber(svg, ground, "height"), Size);
    EXPECT_EQ(SvgText(svg, ground, "fill"), "#000000");
    int clearCorner = 0;
    while (clearCorner < Size && rgba[4 * clearCorner + 3] == 0) clearCorner++;
    EXPECT_EQ(SvgNumber(svg, ground, "rx"), clearCorner);
    EXPECT_GT(clearCorner, 0);

    size_t group = svg.find("<g ");
    ASSERT_NE(group, std::string::npos);
    EXPECT_EQ(SvgText(svg, group, "fill"), "#ffff55");
    std::vector<bool> yellow(Size * Size, false);
    for (size_t at = svg.find("<rect", group); at != std::string::npos; at = svg.find("<rect", at + 1)) {
        int x = SvgNumber(svg, at, "x"), y = SvgNumber(svg, at, "y");
        int width = SvgNumber(svg, at, "width"), height = SvgNumber(svg, at, "height");
        ASSERT_TRUE(x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= Size && y + height <= Size)
            << svg.substr(at, svg.find('>', at) - at);
        for (int row = y; row < y + height; row++)
            for (int column = x; column < x + width; column++) yellow[row * Size + column] = true;
    }
    int wrong = 0;
    for (int i = 0; i < Size * Size; i++) {
        const uint8_t* p = &rgba[4 * static_cast<size_t>(i)];
        bool pngYellow = p[0] == 0xFF && p[1] == 0xFF && p[2] == 0x55 && p[3] == 0xFF;
        wrong += pngYellow != yellow[i];
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
