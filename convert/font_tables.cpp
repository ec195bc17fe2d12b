// convert/font_tables.cpp - what TrueType and PCF files say of their own sizes, checked
// before FreeType reads them: FreeType takes a cut TrueType font or a PCF
// with changed bitmap padding without a word and gives other glyphs.
#include <algorithm>
#include <cstring>
#include <string>

#include "font_tables.h"

namespace {

uint32_t Be32(const uint8_t* p)
{
    // Each byte is widened before its shift: as an int, a first byte of 0x80 or more shifted by 24
    // would not fit.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

uint16_t Be16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

std::string Tag(const uint8_t* p)
{
    std::string tag;
    // Unprintable bytes become '?', so a damaged tag cannot break the one-line message: 'g', 'l',
    // 0x0A, 'f' gives "gl?f".
    for (int i = 0; i < 4; ++i) tag += p[i] >= 0x20 && p[i] < 0x7F ? static_cast<char>(p[i]) : '?';
    return tag;
}

bool Cut(FormatError& error, size_t size, const std::string& what)
{
    // The position reported is the file's size, the place where its bytes stop, not the place of
    // the number that asked for more.
    error = {"truncated at byte " + std::to_string(size) + " (" + what + ")", static_cast<long long>(size)};
    return false;
}

// One font's table directory at byte at: every table within the file.
bool CheckDirectory(const uint8_t* data, size_t size, size_t at, FormatError& error)
{
    // Written as subtractions so that a huge at from a collection cannot wrap a sum; the first
    // test keeps size - 12 from wrapping.
    if (size < 12 || size - 12 < at) return Cut(error, size, "in the table directory");
    uint32_t tables = Be16(data + at + 4);
    // Entries take 16 bytes after the 12 of the header. With size 100 and at 0, (100 - 12) / 16
    // leaves room for 5, so a count of 6 is refused.
    if ((size - at - 12) / 16 < tables) return Cut(error, size, "in the table directory");
    for (uint32_t i = 0; i < tables; ++i) {
        const uint8_t* entry = data + at + 12 + 16 * i;
        // Added in 64 bits: offset 0xFFFFFFF0 and length 0x20 would wrap to 0x10 in 32 bits and
        // pass. Offsets count from the start of the file, in a collection too, so the end is
        // compared with size alone.
        uint64_t end = static_cast<uint64_t>(Be32(entry + 8)) + Be32(entry + 12);
        if (end > size)
            return Cut(
                error, size,
                "its table '" + Tag(entry) + "' runs to byte " + std::to_string(end) + " by its directory");
    }
    return true;
}

// The little-endian or big-endian numbers of a PCF table.
struct PcfTable {
    const uint8_t* data = nullptr;  // the table, from its format word
    size_t size = 0;
    uint32_t format = 0;
};

uint32_t PcfNumber32(const PcfTable& table, size_t at)
{
    const uint8_t* p = table.data + at;
    // Bit 4 of a table's format word means big-endian numbers. There is no bounds check here:
    // callers compare the table's size first.
    if (table.format & 4) return Be32(p);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t PcfNumber16(const PcfTable& table, size_t at)
{
    const uint8_t* p = table.data + at;
    return (table.format & 4) ? Be16(p) : static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The PCF header, the table of contents and the format words are little-endian whatever byte order
// a table then uses.
uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr uint32_t PcfMetrics = 1u << 2, PcfBitmaps = 1u << 3;
constexpr uint32_t PcfCompressedMetrics = 0x100;

bool PcfFail(FormatError& error, const std::string& what)
{
    // Position -1: these failures are contradictions between numbers and have no single byte to
    // point to.
    error = {what, -1};
    return false;
}

}  // namespace

bool IsSfnt(const uint8_t* data, size_t size)
{
    if (size < 4) return false;
    uint32_t tag = Be32(data);
    return tag == 0x00010000 || std::memcmp(data, "true", 4) == 0 || std::memcmp(data, "typ1", 4) == 0 ||
           std::memcmp(data, "OTTO", 4) == 0 || std::memcmp(data, "ttcf", 4) == 0;
}

bool CheckSfntTables(const uint8_t* data, size_t size, FormatError& error)
{
    if (size >= 4 && std::memcmp(data, "ttcf", 4) == 0) {
        if (size < 12) return Cut(error, size, "in the collection's header");
        uint32_t fonts = Be32(data + 8);
        if ((size - 12) / 4 < fonts) return Cut(error, size, "in the collection's header");
        // Each font has its own directory at a 4-byte offset listed after the header; the first
        // bad one refuses the whole collection.
        for (uint32_t i = 0; i < fonts; ++i)
            if (!CheckDirectory(data, size, Be32(data + 12 + 4 * i), error)) return false;
        return true;
    }
    return CheckDirectory(data, size, 0, error);
}

bool IsPcf(const uint8_t* data, size_t size)
{
    // The literal is in two parts because a hex escape takes every hex digit that follows:
    // "\x01fcp" would read f and c into the number.
    return size >= 4 && std::memcmp(data,
                                    "\x01"
                                    "fcp",
                                    4) == 0;
}

bool ReadPcfTables(const uint8_t* data, size_t size, PcfFacts& facts, FormatError& error)
{
    facts = {};
    if (size < 8) return Cut(error, size, "in the PCF header");
    uint32_t count = Le32(data + 4);
    if ((size - 8) / 16 < count) return Cut(error, size, "in the PCF table of contents");
    PcfTable metrics, bitmaps;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + 8 + 16 * i;
        uint32_t type = Le32(entry), offset = Le32(entry + 12);
        // An offset equal to size passes as an empty table; this test also keeps size - offset
        // from wrapping.
        if (offset > size) return Cut(error, size, "a PCF table starts at byte " + std::to_string(offset));
        // bdftopcf rounds the last table's size up past the file's end:
        // what the file holds of it is the table.
        size_t tableSize = std::min<size_t>(Le32(entry + 8), size - offset);
        PcfTable table{data + offset, tableSize, tableSize >= 4 ? Le32(data + offset) : 0};
        // Should a type be listed twice, the last entry counts.
        if (type == PcfMetrics) metrics = table;
        if (type == PcfBitmaps) bitmaps = table;
    }
    if (metrics.data == nullptr || bitmaps.data == nullptr)
        return PcfFail(error, "a PCF without metrics or bitmaps");

    // Each glyph's box from its metrics: width right less left bearing,
    // height ascent plus descent.
    bool compressed = (metrics.format & PcfCompressedMetrics) != 0;
    // Compressed metrics have a 16-bit count and 5 bytes a glyph, the others a 32-bit count and 12
    // bytes; both counts follow the 4-byte format word.
    size_t first = compressed ? 6 : 8, each = compressed ? 5 : 12;
    if (metrics.size < first) return PcfFail(error, "a PCF metrics table cut short");
    uint32_t glyphs = compressed ? PcfNumber16(metrics, 4) : PcfNumber32(metrics, 4);
    // This bound lets the loop over the glyphs read its entries unchecked. A compressed table of
    // 106 bytes holds (106 - 6) / 5 = 20.
    if ((metrics.size - first) / each < glyphs) return PcfFail(error, "a PCF metrics table cut short");

    // The bitmaps: their count, an offset for each, the sizes of all of them
    // at each of the four paddings, then the rows at the padding the format
    // names.
    if (bitmaps.size < 8) return PcfFail(error, "a PCF bitmap table cut short");
    uint32_t bitmapCount = PcfNumber32(bitmaps, 4);
    if (bitmapCount != glyphs)
        return PcfFail(error, "invalid PCF: " + std::to_string(bitmapCount) + " bitmaps for " +
                                  std::to_string(glyphs) + " glyphs' metrics");
    // The 4 stands for the sizes after the offsets. The sum is 64-bit, as a count near the 32-bit
    // limit would wrap to a small one.
    if ((bitmaps.size - 8) / 4 < static_cast<uint64_t>(glyphs) + 4)
        return PcfFail(error, "a PCF bitmap table cut short");
    unsigned pad = bitmaps.format & 3;
    // For 10 glyphs the sizes start at 8 + 40 = 48 and the rows at 64. The check above ensures
    // that held cannot wrap.
    size_t sizesAt = 8 + 4 * static_cast<size_t>(glyphs);
    uint64_t declared = PcfNumber32(bitmaps, sizesAt + 4 * pad);
    uint64_t held = bitmaps.size - sizesAt - 16;
    if (declared > held)
        return PcfFail(error, "invalid PCF: bitmaps of " + std::to_string(declared) +
                                  " bytes at their padding of " + std::to_string(1u << pad) +
                                  " bytes, in a table that holds " + std::to_string(held));
    uint64_t total = 0;
    for (uint32_t g = 0; g < glyphs; ++g) {
        const uint8_t* m = metrics.data + first + each * g;
        int64_t left, right, ascent, descent;
        if (compressed) {
            // Compressed values are stored with 0x80 added: 0x88 is 8, 0x7E is -2. Byte 2, the
            // advance width, is not needed for the box.
            left = m[0] - 0x80, right = m[1] - 0x80, ascent = m[3] - 0x80, descent = m[4] - 0x80;
        } else {
            // A view of this one entry, so that PcfNumber16 reads it in the byte order of the
            // metrics table. The casts to int16_t bring back the sign: 0xFFFF is -1.
            PcfTable at{m, each, metrics.format};
            left = static_cast<int16_t>(PcfNumber16(at, 0)), right = static_cast<int16_t>(PcfNumber16(at, 2));
            ascent = static_cast<int16_t>(PcfNumber16(at, 6)),
            descent = static_cast<int16_t>(PcfNumber16(at, 8));
        }
        int64_t width = right - left, height = ascent + descent;
        if (width < 0 || height < 0) continue;  // FreeType refuses these itself
        uint64_t unitBits = 8u << pad;
        // Each row is rounded up to whole padding units. At width 9, height 12 and pad 2, (9 + 31)
        // / 32 is one unit of 4 bytes, 48 bytes in all; at pad 0 it is 2 bytes a row, 24 in all.
        uint64_t bytes = static_cast<uint64_t>(height) *
                         ((static_cast<uint64_t>(width) + unitBits - 1) / unitBits) * (1u << pad);
        uint64_t offset = PcfNumber32(bitmaps, 8 + 4 * static_cast<size_t>(g));
        // Offsets count from the first row, so they are held against declared, not against the
        // table's size.
        if (offset + bytes > declared)
            return PcfFail(error, "invalid PCF: glyph " + std::to_string(g) + "'s bitmap at its padding of " +
                                      std::to_string(1u << pad) + " bytes runs past the bitmaps' " +
                                      std::to_string(declared) + " bytes");
        total += bytes;
    }
    // The sum must match exactly, which finds a wrong padding even where every glyph stays within
    // bounds. It also refuses gaps between bitmaps and bitmaps shared by two glyphs.
    if (total != declared)
        return PcfFail(error, "invalid PCF: the glyphs' bitmaps at their padding of " +
                                  std::to_string(1u << pad) + " bytes make " + std::to_string(total) +
                                  " bytes, the table says " + std::to_string(declared));
    // Set only once everything has passed; after a failure facts stays as it was cleared at the
    // start.
    facts.glyphs = glyphs;
    return true;
}
