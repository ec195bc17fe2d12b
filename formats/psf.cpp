// formats/psf.cpp - PSF1 and PSF2. Glyph rows are whole bytes, the top bit of
// each the leftmost pixel; the optional Unicode table follows the glyphs.
#include "glyphmill/formats/psf.h"

#include <algorithm>
#include <cstring>

#include "glyphmill/text/utf8.h"

namespace {

// Reads PSF1 and PSF2 bytes into a SourceFont, and writes a font of 256 cells as PSF2. DecodePsf
// picks the reader by the leading magic; each reader checks its header and sizes before ReadGlyphs
// copies the rows, then walks the Unicode table, one entry a glyph in glyph order. Code points
// before an entry's first start mark go straight to the glyph, later ones through a Sequence.
// EncodePsf2 writes header, rows and, unless the charset is Raw, the table. A refusal can leave
// the font partly filled, so its contents count only after true.
constexpr uint8_t Psf1Magic[2] = {0x36, 0x04};
constexpr uint8_t Psf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t Psf1Mode512 = 0x01;
constexpr uint8_t Psf1ModeTable = 0x02;
constexpr uint8_t Psf1ModeSequences = 0x04;
constexpr uint32_t Psf2HasTable = 0x01;
constexpr size_t Psf2HeaderSize = 32;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters. The top
// byte is made unsigned before its shift, since 0x80 and above would reach the sign bit of an int.
uint32_t Le32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void PutLe32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool Fail(FormatError& error, const std::string& message, size_t at)
{
    error = {message + " at byte " + std::to_string(at), static_cast<long long>(at)};
    return false;
}

// The offset reported is the input's size, where the next byte was missing, not that of the field
// that asked for more.
bool Truncated(FormatError& error, size_t size, const std::string& why)
{
    error = {"truncated at byte " + std::to_string(size) + " (" + why + ")", static_cast<long long>(size)};
    return false;
}

// A table entry's sequences, each after a start mark: those of two code
// points (a letter and a combining mark) are kept, longer ones name no
// character of any set here.
struct Sequence {
    // Stays true from the entry's first start mark to its end: a further mark starts another
    // sequence, never single code points again.
    bool in = false;
    // Goes on counting past 2 though points holds two, so a sequence of three ends at 3 and is
    // dropped instead of passing for its first two.
    int count = 0;
    uint32_t points[2] = {};
};

// Runs at the next start mark and at the entry's end. With no sequence open, or one of a single
// code point, it adds nothing.
void EndSequence(Sequence& sequence, SourceGlyph& glyph)
{
    if (sequence.in && sequence.count == 2)
        glyph.sequences.push_back(SequenceKey(sequence.points[0], sequence.points[1]));
    sequence.count = 0;
}

void StartSequence(Sequence& sequence, SourceGlyph& glyph)
{
    EndSequence(sequence, glyph);
    sequence.in = true;
}

void AddToSequence(Sequence& sequence, uint32_t codePoint)
{
    if (sequence.count < 2) sequence.points[sequence.count] = codePoint;
    ++sequence.count;
}

// Rows of whole bytes, the top bit leftmost; bits beyond the width pad the
// row's last byte and are cleared. Every glyph fills the font's cell, whose
// top-left pixel is the origin.
void ReadGlyphs(const uint8_t* data, uint32_t count, uint32_t width, uint32_t height, SourceFont& font)
{
    size_t rowBytes = (width + 7) / 8;
    size_t glyphBytes = rowBytes * height;
    // A width of 12 takes 2 bytes a row and leaves 4 bits in the last, so the mask is 0xF0.
    uint8_t lastMask = width % 8 == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - width % 8));
    font.glyphs.resize(count);
    font.pixels.assign(data, data + static_cast<size_t>(count) * glyphBytes);
    // Starts on the first row's last byte and steps a row at a time, which needs a width of at
    // least 1. It must come before the test for empty below, or stray padding bits would make a
    // blank glyph count as inked.
    for (size_t at = rowBytes - 1; at < font.pixels.size(); at += rowBytes)
        font.pixels[at] = static_cast<uint8_t>(font.pixels[at] & lastMask);
    for (uint32_t g = 0; g < count; ++g) {
        SourceGlyph& glyph = font.glyphs[g];
        glyph.number = g;
        glyph.width = static_cast<int32_t>(width);
        glyph.height = static_cast<int32_t>(height);
        glyph.rowsAt = static_cast<size_t>(g) * glyphBytes;
        const uint8_t* rows = font.pixels.data() + glyph.rowsAt;
        glyph.empty = std::all_of(rows, rows + glyphBytes, [](uint8_t b) { return b == 0; });
    }
}

bool DecodePsf1(const uint8_t* data, size_t size, SourceFont& font, FormatError& error)
{
    if (size < 4) return Truncated(error, size, "the PSF1 header is 4 bytes");
    uint8_t mode = data[2];
    uint32_t height = data[3];
    uint32_t count = (mode & Psf1Mode512) ? 512 : 256;
    if (height == 0) return Fail(error, "glyph height 0", 3);
    size_t glyphBytes = static_cast<size_t>(count) * height;
    // The 4 header bytes are known to be there, so the subtraction cannot wrap. With 512 glyphs of
    // height 16 the rows take 8192 bytes and the table starts at byte 8196.
    if (size - 4 < glyphBytes)
        return Truncated(error, size,
                         std::to_string(count) + " glyphs of " + std::to_string(height) + " bytes need " +
                             std::to_string(4 + glyphBytes) + " bytes");
    font.format = "PSF1";
    font.width = 8;
    font.height = static_cast<int>(height);
    ReadGlyphs(data + 4, count, 8, height, font);
    // Either bit alone is enough for a table to be read.
    if (!(mode & (Psf1ModeTable | Psf1ModeSequences))) return true;
    font.hasUnicode = true;
    size_t at = 4 + glyphBytes;
    for (uint32_t g = 0; g < count; ++g) {
        Sequence sequence;
        for (;;) {
            // at never passes size: the rows were checked to fit, and it moves by 2 only after
            // this test. A single byte left over is thus a truncation too.
            if (size - at < 2) return Truncated(error, size, "in the Unicode table");
            uint32_t value = data[at] | (data[at + 1] << 8);
            at += 2;
            if (value == 0xFFFF) break;
            if (value == 0xFFFE)
                StartSequence(sequence, font.glyphs[g]);
            else if (!sequence.in)
                font.glyphs[g].codePoints.push_back(value);
            else
                AddToSequence(sequence, value);
        }
        EndSequence(sequence, font.glyphs[g]);
    }
    return true;
}

bool DecodePsf2(const uint8_t* data, size_t size, SourceFont& font, FormatError& error)
{
    if (size < Psf2HeaderSize) return Truncated(error, size, "the PSF2 header is 32 bytes");
    uint32_t headerSize = Le32(data + 8);
    uint32_t flags = Le32(data + 12);
    uint32_t count = Le32(data + 16);
    uint32_t charSize = Le32(data + 20);
    uint32_t height = Le32(data + 24);
    uint32_t width = Le32(data + 28);
    if (headerSize < Psf2HeaderSize || headerSize > size)
        return Fail(error, "header size " + std::to_string(headerSize) + " beyond the file", 8);
    if (count == 0) return Fail(error, "no glyphs", 16);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return Fail(error, "glyph size " + std::to_string(width) + " x " + std::to_string(height), 24);
    // Worked out in 64 bits, so that a huge width and height cannot wrap round to a small size
    // that happens to match. For 12 x 24 pixels the header must say 2 * 24 = 48 bytes.
    uint64_t rowBytes = (static_cast<uint64_t>(width) + 7) / 8;
    if (charSize != rowBytes * height)
        return Fail(error,
                    "glyph size " + std::to_string(charSize) + " bytes for " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels",
                    20);
    uint64_t glyphBytes = static_cast<uint64_t>(count) * charSize;
    // headerSize was checked against size above, so the difference cannot wrap; a product of two
    // 32-bit values fits in 64 bits.
    if (glyphBytes > size - headerSize)
        return Truncated(error, size,
                         std::to_string(count) + " glyphs of " + std::to_string(charSize) + " bytes need " +
                             std::to_string(headerSize + glyphBytes) + " bytes");
    font.format = "PSF2";
    font.width = static_cast<int>(width);
    font.height = static_cast<int>(height);
    // The rows start where the header says it ends, which may be beyond the 32 bytes read here.
    ReadGlyphs(data + headerSize, count, width, height, font);
    if (!(flags & Psf2HasTable)) return true;
    font.hasUnicode = true;
    size_t at = headerSize + static_cast<size_t>(glyphBytes);
    for (uint32_t g = 0; g < count; ++g) {
        Sequence sequence;
        for (;;) {
            if (at == size) return Truncated(error, size, "in the Unicode table");
            // The marks 0xFF and 0xFE are bytes that UTF-8 never uses, so they can be told from a
            // character before any decoding.
            if (data[at] == 0xFF) {
                ++at;
                break;
            }
            if (data[at] == 0xFE) {
                StartSequence(sequence, font.glyphs[g]);
                ++at;
                continue;
            }
            uint32_t codePoint = 0;
            // Utf8Next moves at, so the start is kept for the error to point at the character's
            // first byte.
            size_t start = at;
            if (!Utf8Next(data, size, at, codePoint))
                return Fail(error, "bad UTF-8 in the Unicode table", start);
            if (!sequence.in)
                font.glyphs[g].codePoints.push_back(codePoint);
            else
                AddToSequence(sequence, codePoint);
        }
        EndSequence(sequence, font.glyphs[g]);
    }
    return true;
}

}  // namespace

bool IsPsf1(const uint8_t* data, size_t size)
{
    return size >= 2 && std::memcmp(data, Psf1Magic, 2) == 0;
}

bool IsPsf2(const uint8_t* data, size_t size)
{
    return size >= 4 && std::memcmp(data, Psf2Magic, 4) == 0;
}

bool DecodePsf(const uint8_t* data, size_t size, SourceFont& font, FormatError& error)
{
    font = {};
    if (IsPsf2(data, size)) return DecodePsf2(data, size, font, error);
    if (IsPsf1(data, size)) return DecodePsf1(data, size, font, error);
    return Fail(error, "no PSF magic", 0);
}

std::string EncodePsf2(const FontGlyphs& font, Charset charset)
{
    // Raw codes stand for no characters, so the header's flag and the table are left out together;
    // the output is then 32 + 256 * 8 = 2080 bytes.
    bool table = charset != Charset::Raw;
    std::string out(reinterpret_cast<const char*>(Psf2Magic), 4);
    PutLe32(out, 0);  // version
    PutLe32(out, Psf2HeaderSize);
    PutLe32(out, table ? Psf2HasTable : 0);
    PutLe32(out, 256);  // glyphs
    PutLe32(out, 8);    // bytes a glyph
    PutLe32(out, 8);    // height
    PutLe32(out, 8);    // width
    for (const Glyph& glyph : font.glyphs)
        for (int y = 0; y < 8; ++y) {
            // Cells are indexed column first, while a row is one byte: column 0 goes to 0x80 and
            // column 7 to 0x01.
            uint8_t row = 0;
            for (int x = 0; x < 8; ++x)
                if (glyph.cells[x][y] != 0) row = static_cast<uint8_t>(row | (0x80 >> x));
            out += static_cast<char>(row);
        }
    if (!table) return out;
    // Each code's character; a sequence (x with a macron) after its start mark.
    for (int code = 0; code < 256; ++code) {
        CodeSequence sequence = CharsetSequence(charset, code);
        if (sequence.count > 1) out += '\xFE';
        for (int i = 0; i < sequence.count; ++i) Utf8Append(out, sequence.points[i]);
        // Written for a code without characters too, because a reader matches entries to glyphs by
        // their order alone.
        out += '\xFF';
    }
    return out;
}
