// formats/hp48_binary.cpp - the HP48 binary object holding a font GROB, and the
// three layouts of the GROB's picture.
//
// After the 8-byte text header the object is a run of nibbles packed two to a
// byte, low half first; numbers are stored least significant nibble first.
// Bytes 8..17 are the GROB's prolog (02B1Eh), size, height and width fields;
// the pixel rows start at byte 18. In every row byte bit 0 is the leftmost
// pixel on the calculator.
#include <cstdio>
#include <cstring>

#include "glyphmill/formats/hp48.h"

namespace {

constexpr size_t PixelDataOffset = 18;

uint8_t SwapNibbles(uint8_t b)
{
    return static_cast<uint8_t>((b << 4) | (b >> 4));
}

// Bit i to bit 7 - i, so that the leftmost pixel (bit 0 as stored) becomes
// the top bit and the cells can be taken with a mask that starts at 80h.
uint8_t Mirror(uint8_t b)
{
    return ReverseNibbleBits(SwapNibbles(b));
}

uint32_t Field(const uint8_t* data, int firstNibble)
{
    uint32_t value = 0;
    for (int i = 4; i >= 0; --i) {
        int nibble = firstNibble + i;
        uint8_t b = data[8 + nibble / 2];
        value = value * 16 + ((nibble % 2 == 0) ? (b & 0xF) : (b >> 4));
    }
    return value;
}

void PutField(std::string& nibbles, uint32_t value)
{
    for (int i = 0; i < 5; ++i) nibbles += static_cast<char>((value >> (4 * i)) & 0xF);
}

}  // namespace

uint8_t ReverseNibbleBits(uint8_t b)
{
    int bit[8];
    for (int i = 0; i < 8; ++i) bit[i] = (b >> i) & 1;
    return static_cast<uint8_t>(bit[7] * 0x10 + bit[6] * 0x20 + bit[5] * 0x40 + bit[4] * 0x80 +
                                bit[3] * 0x01 + bit[2] * 0x02 + bit[1] * 0x04 + bit[0] * 0x08);
}

int Hp48LayoutWidth(Hp48Layout layout)
{
    switch (layout) {
    case Hp48Layout::Wide8: return 8;
    case Hp48Layout::Narrow6: return 6;
    case Hp48Layout::Sheet192: return 192;
    }
    return 8;
}

int Hp48LayoutHeight(Hp48Layout layout)
{
    return layout == Hp48Layout::Sheet192 ? 64 : 2048;
}

int Hp48LayoutPixelBytes(Hp48Layout layout)
{
    return layout == Hp48Layout::Sheet192 ? 64 * 24 : 2048;
}

void Hp48DecodePixels(Hp48Layout layout, const uint8_t* pixels, FontGlyphs& font)
{
    if (layout != Hp48Layout::Sheet192) {
        // 8 bytes a character, one a row. For width 6 the two padding bits of
        // each row land in columns 7 and 8.
        for (int c = 0; c < 256; ++c)
            for (int y = 1; y <= 8; ++y) {
                uint8_t mirrored = Mirror(pixels[8 * c + y - 1]);
                uint8_t mask = 0x80;
                for (int x = 1; x <= 8; ++x) {
                    font.glyphs[c].cells[x - 1][y - 1] = (mirrored & mask) != 0 ? 1 : 0;
                    mask >>= 1;
                }
            }
        return;
    }
    // 32 glyph columns of 8 glyph rows, 6 pixels wide, character codes running
    // down the columns. Each 3-byte group of a pixel row holds the same row of
    // four glyphs side by side. Columns 7 and 8 stay clear.
    for (Glyph& glyph : font.glyphs) glyph = Glyph{};
    const uint8_t* next = pixels;
    for (int band = 0; band < 8; ++band)
        for (int y = 1; y <= 8; ++y)
            for (int group = 0; group < 8; ++group)
                for (int i = 0; i < 3; ++i) {
                    uint8_t mirrored = Mirror(*next++);
                    uint8_t mask = 0x80;
                    for (int bit = 0; bit < 8; ++bit) {
                        int pixel = i * 8 + bit;  // 0..23, left to right
                        int c = band + 32 * group + 8 * (pixel / 6);
                        font.glyphs[c].cells[pixel % 6][y - 1] = (mirrored & mask) != 0 ? 1 : 0;
                        mask >>= 1;
                    }
                }
}

std::string Hp48EncodePixels(const FontGlyphs& font, Hp48Layout layout, int& cut)
{
    cut = 0;
    int columns = layout == Hp48Layout::Wide8 ? 8 : 6;
    for (const Glyph& glyph : font.glyphs) {
        bool lost = false;
        for (int x = columns; x < 8; ++x)
            for (int y = 0; y < 8; ++y) lost = lost || glyph.cells[x][y] != 0;
        cut += lost;
    }
    std::string pixels(static_cast<size_t>(Hp48LayoutPixelBytes(layout)), '\0');
    for (int c = 0; c < 256; ++c)
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < 8; ++y) {
                if (font.glyphs[c].cells[x][y] == 0) continue;
                if (layout != Hp48Layout::Sheet192) {
                    pixels[8 * c + y] = static_cast<char>(pixels[8 * c + y] | (1 << x));
                } else {
                    int row = 8 * (c % 8) + y;
                    int pixel = 6 * (c / 8) + x;
                    size_t at = static_cast<size_t>(row * 24 + pixel / 8);
                    pixels[at] = static_cast<char>(pixels[at] | (1 << (pixel % 8)));
                }
            }
    return pixels;
}

Hp48Status DecodeHp48Binary(const uint8_t* data, size_t size, FontGlyphs& font, Hp48Info& info,
                            FormatError& error)
{
    if (size < PixelDataOffset) {
        error = {"truncated at byte " + std::to_string(size) + " (the GROB's header needs 18 bytes)",
                 static_cast<long long>(size)};
        return Hp48Status::Truncated;
    }
    info = {};
    info.header.assign(reinterpret_cast<const char*>(data), 8);
    info.height = Field(data, 10);
    info.width = Field(data, 15);
    // Only the width's low three nibbles choose the layout.
    uint32_t width = info.width & 0xFFF;
    if (width == 8) {
        info.layout = Hp48Layout::Wide8;
    } else if (width == 6) {
        info.layout = Hp48Layout::Narrow6;
    } else if (width == 192) {
        info.layout = Hp48Layout::Sheet192;
    } else {
        error = {"unknown width " + std::to_string(width) + " (a font is 8, 6 or 192 pixels wide)", 15};
        return Hp48Status::UnknownWidth;
    }
    size_t needed = PixelDataOffset + static_cast<size_t>(Hp48LayoutPixelBytes(info.layout));
    if (size < needed) {
        error = {"truncated at byte " + std::to_string(size) + " (the " + std::to_string(width) +
                     "-pixel-wide layout needs " + std::to_string(needed) + " bytes)",
                 static_cast<long long>(size)};
        return Hp48Status::Truncated;
    }
    Hp48DecodePixels(info.layout, data + PixelDataOffset, font);
    return Hp48Status::Decoded;
}

size_t Hp48FontObjectFileSize(const uint8_t* data, size_t size)
{
    if (size < PixelDataOffset || std::memcmp(data, "HPHP48-", 7) != 0) return 0;
    uint32_t width = Field(data, 15);
    Hp48Layout layout = Hp48Layout::Wide8;
    if (width == 6)
        layout = Hp48Layout::Narrow6;
    else if (width == 192)
        layout = Hp48Layout::Sheet192;
    else if (width != 8)
        return 0;
    uint32_t pixelBytes = static_cast<uint32_t>(Hp48LayoutPixelBytes(layout));
    if (Field(data, 0) != 0x02B1E || Field(data, 5) != 15 + 2 * pixelBytes ||
        Field(data, 10) != static_cast<uint32_t>(Hp48LayoutHeight(layout)))
        return 0;
    size_t fileSize = PixelDataOffset + pixelBytes;
    return size >= fileSize ? fileSize : 0;
}

uint16_t Hp48Checksum(const uint8_t* packed, size_t nibbles)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < nibbles; ++i) {
        uint32_t nibble = i % 2 == 0 ? packed[i / 2] & 0xF : packed[i / 2] >> 4;
        // Each of the 16 values of the low nibble of crc ^ nibble shifts in
        // as a multiple of 1081h: the polynomial's terms land on bits that
        // never overlap.
        crc = (crc >> 4) ^ (((crc ^ nibble) & 0xF) * 0x1081);
    }
    return static_cast<uint16_t>(crc);
}

std::string Hp48BytesText(const std::string& file)
{
    size_t nibbles = file.size() > 8 ? 2 * (file.size() - 8) : 0;
    uint16_t checksum = Hp48Checksum(reinterpret_cast<const uint8_t*>(file.data()) + 8, nibbles);
    char text[48];
    std::snprintf(text, sizeof text, "# %Xh, %zu%s", checksum, nibbles / 2, nibbles % 2 != 0 ? ".5" : "");
    return text;
}

std::string EncodeHp48Binary(const FontGlyphs& font, Hp48Layout layout, int& cut)
{
    std::string pixels = Hp48EncodePixels(font, layout, cut);
    uint32_t width = static_cast<uint32_t>(Hp48LayoutWidth(layout));
    uint32_t height = static_cast<uint32_t>(Hp48LayoutHeight(layout));
    std::string nibbles;
    PutField(nibbles, 0x02B1E);                                        // GROB prolog
    PutField(nibbles, 15 + 2 * static_cast<uint32_t>(pixels.size()));  // nibbles after the prolog
    PutField(nibbles, height);
    PutField(nibbles, width);
    std::string bytes = "HPHP48-R";
    for (size_t i = 0; i < nibbles.size(); i += 2)
        bytes += static_cast<char>(nibbles[i] | (nibbles[i + 1] << 4));
    return bytes + pixels;
}
