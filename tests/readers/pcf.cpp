// tests/readers/pcf.cpp - the tests' own reader of PCF, X's compiled font
// format: a table of contents, then tables each starting with its format
// word (little-endian); the format says the byte and bit order and the row
// padding of what follows.
#include "glyphmill/readers/pcf.h"

#include <stdexcept>

namespace {

// The font's glyphs by their encoding (byte 1 times 256 plus byte 2).
ReferencePixels Decode(const std::string& bytes)
{
    auto u8 = [&](size_t i) { return static_cast<uint8_t>(bytes.at(i)); };
    auto le32 = [&](size_t i) {
        return u8(i) | (u8(i + 1) << 8) | (u8(i + 2) << 16) | (uint32_t(u8(i + 3)) << 24);
    };
    struct Table {
        uint32_t format = 0, offset = 0;
    };
    std::map<uint32_t, Table> tables;
    uint32_t count = le32(4);
    for (uint32_t i = 0; i < count; ++i)
        tables[le32(8 + 16 * i)] = {le32(8 + 16 * i + 4), le32(8 + 16 * i + 12)};
    auto reader = [&](uint32_t type, size_t& at, bool& bigEndian) {
        const Table& table = tables.at(type);
        uint32_t format = le32(table.offset);
        bigEndian = (format & 4) != 0;
        at = table.offset + 4;
        return format;
    };
    auto i32 = [&](size_t& at, bool big) {
        uint32_t v = big ? (u8(at) << 24) | (u8(at + 1) << 16) | (u8(at + 2) << 8) | u8(at + 3) : le32(at);
        at += 4;
        return static_cast<int32_t>(v);
    };
    auto i16 = [&](size_t& at, bool big) {
        uint16_t v = big ? static_cast<uint16_t>((u8(at) << 8) | u8(at + 1))
                         : static_cast<uint16_t>(u8(at) | (u8(at + 1) << 8));
        at += 2;
        return static_cast<int16_t>(v);
    };
    constexpr uint32_t Accelerators = 2, Metrics = 4, Bitmaps = 8, Encodings = 32, BdfAccelerators = 256;
    size_t at;
    bool big;
    // The font's ascent: the accelerators' first word after 8 flag bytes.
    reader(tables.count(BdfAccelerators) ? BdfAccelerators : Accelerators, at, big);
    at += 8;
    int fontAscent = i32(at, big);

    struct Metric {
        int left, right, width, ascent, descent;
    };
    std::vector<Metric> metrics;
    uint32_t format = reader(Metrics, at, big);
    if (format & 0x100) {  // compressed: one byte each, offset by 80h
        int n = i16(at, big);
        for (int g = 0; g < n; ++g, at += 5)
            metrics.push_back(
                {u8(at) - 0x80, u8(at + 1) - 0x80, u8(at + 2) - 0x80, u8(at + 3) - 0x80, u8(at + 4) - 0x80});
    } else {
        int n = i32(at, big);
        for (int g = 0; g < n; ++g) {
            Metric m;
            m.left = i16(at, big), m.right = i16(at, big), m.width = i16(at, big);
            m.ascent = i16(at, big), m.descent = i16(at, big);
            i16(at, big);  // attributes
            metrics.push_back(m);
        }
    }

    format = reader(Bitmaps, at, big);
    int pad = 1 << (format & 3);
    bool bitsMsbFirst = (format & 8) != 0;
    int scanUnit = 1 << ((format >> 4) & 3);
    int glyphs = i32(at, big);
    std::vector<int32_t> offsets;
    for (int g = 0; g < glyphs; ++g) offsets.push_back(i32(at, big));
    at += 16;  // the four sizes of the bitmap data
    size_t data = at;

    ReferencePixels pixels;
    reader(Encodings, at, big);
    int min2 = i16(at, big), max2 = i16(at, big), min1 = i16(at, big), max1 = i16(at, big);
    i16(at, big);  // default character
    for (int b1 = min1; b1 <= max1; ++b1)
        for (int b2 = min2; b2 <= max2; ++b2) {
            uint16_t g = static_cast<uint16_t>(i16(at, big));
            if (g == 0xFFFF) continue;
            const Metric& m = metrics.at(g);
            int width = m.right - m.left, height = m.ascent + m.descent;
            int rowBytes = (width + 8 * pad - 1) / (8 * pad) * pad;
            std::vector<std::pair<int, int>> set;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    size_t byte = x / 8;
                    // Bytes are swapped within scan units when the byte
                    // order differs from the bit order.
                    if (big != bitsMsbFirst)
                        byte = byte / scanUnit * scanUnit + (scanUnit - 1 - byte % scanUnit);
                    uint8_t b = u8(data + offsets.at(g) + static_cast<size_t>(y) * rowBytes + byte);
                    bool on = bitsMsbFirst ? (b & (0x80 >> (x % 8))) : (b & (1 << (x % 8)));
                    if (on) set.push_back({x + m.left, y + fontAscent - m.ascent});
                }
            pixels.glyphs[static_cast<uint32_t>(b1 * 256 + b2)] = set;
        }
    return pixels;
}

}  // namespace

bool ReadReferencePcf(const std::string& bytes, ReferencePixels& pixels)
{
    // Every byte and table is looked up through at(), which throws where the
    // file is cut short or a table is missing.
    try {
        pixels = Decode(bytes);
        return true;
    } catch (const std::out_of_range&) {
        return false;
    }
}
