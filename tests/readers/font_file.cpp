// tests/readers/font_file.cpp - the tests' own writer and reader of the
// editor's font files.
#include "glyphmill/readers/font_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The object after the 8-byte text header is a run of nibbles packed two to a
// byte, low half first; a number of several nibbles is stored least
// significant nibble first.
void PutNibbles(std::vector<uint8_t>& nibbles, uint32_t value, int count)
{
    // 0x02B1E with count 5 is stored as E, 1, B, 2, 0.
    for (int i = 0; i < count; ++i) nibbles.push_back((value >> (4 * i)) & 0xF);
}

// Builds the 8 text bytes followed by four five-nibble fields. Those 20 nibbles pack into 10
// bytes, so the pixel data starts at byte 18.
std::string Header(int width, int height)
{
    int rowBytes = (width + 7) / 8;
    std::vector<uint8_t> nibbles;
    PutNibbles(nibbles, 0x02B1E, 5);                     // GROB prolog
    // The count covers three five-nibble fields, this one included, and two nibbles per data byte:
    // 15 + 2 * 64 * 24 = 3087 for the 192 x 64 sheet.
    PutNibbles(nibbles, 15 + 2 * height * rowBytes, 5);  // nibbles after the prolog
    PutNibbles(nibbles, height, 5);
    PutNibbles(nibbles, width, 5);
    std::string bytes = "HPHP48-R";
    for (size_t i = 0; i < nibbles.size(); i += 2)
        bytes += static_cast<char>(nibbles[i] | (nibbles[i + 1] << 4));
    return bytes;
}

// Pixel p of a sheet row lies in byte p / 8 at bit p % 8.
int SheetPixel(int code, int column)
{
    // Eight codes share a sheet column, so code 65 belongs to column 8 and its pixel column 3 is p
    // = 6 * 8 + 2 = 50. Columns count from 1.
    return 6 * (code / 8) + column - 1;
}
int SheetRow(int code, int row)
{
    // Code 65 is second from the top in its sheet column, so its row 2 is sheet row 8 + 1 = 9.
    return 8 * (code % 8) + row - 1;
}

// Scrambles the bits by a fixed rule, relying on unsigned wraparound, so a given seed yields the
// same test font on every run. Zero maps to zero.
uint32_t Mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

}  // namespace

// Gives the checksum and size as a line of text, both leaving out the 8-byte text header. The CRC
// starts at 0 and takes the nibbles low half first, each from its lowest bit. A file of 8 bytes or
// fewer gives "# 0h, 0".
std::string CalculatorBytes(const std::string& objectFile)
{
    uint16_t crc = 0;
    size_t nibbles = objectFile.size() > 8 ? 2 * (objectFile.size() - 8) : 0;
    for (size_t i = 0; i < nibbles; ++i) {
        uint8_t byte = static_cast<uint8_t>(objectFile[8 + i / 2]);
        int nibble = i % 2 == 0 ? byte & 0xF : byte >> 4;
        for (int bit = 0; bit < 4; ++bit) {
            // The feedback bit has to be taken before the shift, which drops the CRC bit it
            // depends on.
            bool feedback = ((crc ^ (nibble >> bit)) & 1) != 0;
            crc = static_cast<uint16_t>(crc >> 1);
            if (feedback) crc ^= 0x8408;
        }
    }
    char text[48];
    std::snprintf(text, sizeof text, "# %Xh, %zu%s", crc, nibbles / 2, nibbles % 2 ? ".5" : "");
    return text;
}

// Columns and rows count from 1 while codes count from 0; column 1 is bit 0 of the row's byte.
bool CellSet(const FontPixels& pixels, int code, int column, int row)
{
    return (pixels.rows[code][row - 1] >> (column - 1)) & 1;
}

void SetCell(FontPixels& pixels, int code, int column, int row, bool set)
{
    uint8_t bit = static_cast<uint8_t>(1u << (column - 1));
    if (set)
        pixels.rows[code][row - 1] |= bit;
    else
        pixels.rows[code][row - 1] &= static_cast<uint8_t>(~bit);
}

// The sheet layout stores six columns a glyph and drops columns 7 and 8. The other two layouts
// write whole row bytes and differ only in the width given in the header, so bits in columns 7 and
// 8 survive even in the narrow one.
std::string EncodeFontFile(FontLayout layout, const FontPixels& pixels)
{
    std::string bytes;
    if (layout == FontLayout::Sheet192) {
        bytes = Header(192, 64);
        std::string sheet(64 * 24, '\0');
        for (int code = 0; code < 256; ++code)
            for (int row = 1; row <= 8; ++row)
                for (int column = 1; column <= 6; ++column) {
                    if (!CellSet(pixels, code, column, row)) continue;
                    int p = SheetPixel(code, column);
                    // The sheet starts out all zero, so only set pixels need writing. Code 65,
                    // column 3, row 2 has p = 50 in sheet row 9: byte 9 * 24 + 6 = 222, bit 2.
                    sheet[SheetRow(code, row) * 24 + p / 8] |= static_cast<char>(1 << (p % 8));
                }
        return bytes + sheet;
    }
    bytes = Header(layout == FontLayout::Wide8 ? 8 : 6, 2048);
    for (int code = 0; code < 256; ++code)
        for (int row = 0; row < 8; ++row) bytes += static_cast<char>(pixels.rows[code][row]);
    return bytes;
}

// Chooses the layout from the header's width alone. Lengths are checked before any pixel is
// stored, so a failed result leaves pixels as they were; bytes past the expected size are ignored.
DecodeResult DecodeBinaryFontFile(const std::string& bytes, FontPixels& pixels)
{
    if (bytes.size() < HeaderSize) return DecodeResult::Unreadable;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    // The width field starts at nibble 15, the high half of byte 15, and goes on in byte 16. For
    // 192 these hold 0 and 12, giving 0 + 16 * 12.
    int width = (byte(15) >> 4) + 16 * byte(16);
    if (width == 6 || width == 8) {
        if (bytes.size() < Wide8FileSize) return DecodeResult::Unreadable;
        for (int code = 0; code < 256; ++code)
            for (int row = 0; row < 8; ++row) pixels.rows[code][row] = byte(HeaderSize + 8 * code + row);
        return DecodeResult::Loaded;
    }
    if (width == 192) {
        if (bytes.size() < Sheet192FileSize) return DecodeResult::Unreadable;
        // The sheet has no columns 7 and 8, so without this they would keep the caller's earlier
        // bits.
        pixels = FontPixels{};
        for (int code = 0; code < 256; ++code)
            for (int row = 1; row <= 8; ++row)
                for (int column = 1; column <= 6; ++column) {
                    int p = SheetPixel(code, column);
                    uint8_t b = byte(HeaderSize + SheetRow(code, row) * 24 + p / 8);
                    SetCell(pixels, code, column, row, (b >> (p % 8)) & 1);
                }
        return DecodeResult::Loaded;
    }
    return DecodeResult::UnknownWidth;
}

// The calculator's text transfer form, read as words: an optional first line
// starting "%%HP:", then the words GROB, the width, the height and the data's
// hex digits, one a nibble, low half of each byte first. Words are separated
// by spaces, tabs, CRs and LFs.
bool DecodeTextFontFile(const std::string& bytes, FontPixels& pixels)
{
    std::string body = bytes;
    // A first line with no line break after it makes find_first_of return npos; the min turns that
    // into an empty body, which is then rejected for having too few words.
    if (body.compare(0, 5, "%%HP:") == 0)
        body = body.substr(std::min(body.find_first_of("\r\n"), body.size()));
    std::vector<std::string> words;
    std::string word;
    // The added space ends the last word, which would otherwise be lost.
    for (char c : body + " ") {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // Seven digits at most keep stoi within range, and -1 matches no layout below.
    auto decimal = [](const std::string& text) {
        if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::stoi(text);
    };
    if (words.size() < 3 || words[0] != "GROB") return false;
    int width = decimal(words[1]), height = decimal(words[2]);
    std::string digits;
    for (size_t i = 3; i < words.size(); ++i) digits += words[i];
    int layoutBytes = width == 192 && height == 64                   ? 1536
                      : (width == 8 || width == 6) && height == 2048 ? 2048
                                                                     : 0;
    // The digit count must match exactly, 3072 or 4096, whereas the binary reader accepts longer
    // input.
    if (layoutBytes == 0 || digits.size() != 2u * layoutBytes ||
        digits.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        return false;
    // Rebuilds the binary form so that both kinds of file go through one pixel decoder. The digits
    // "1E" become the byte 0xE1.
    std::string file = Header(width, height);
    for (int i = 0; i < layoutBytes; ++i)
        file += static_cast<char>(std::stoi(digits.substr(2 * i + 1, 1), nullptr, 16) * 16 +
                                  std::stoi(digits.substr(2 * i, 1), nullptr, 16));
    return DecodeBinaryFontFile(file, pixels) == DecodeResult::Loaded;
}

// Tries the text form first, since failing there leaves pixels untouched. Input that is neither
// form gets the binary reader's verdict.
DecodeResult DecodeFontFile(const std::string& bytes, FontPixels& pixels)
{
    if (DecodeTextFontFile(bytes, pixels)) return DecodeResult::Loaded;
    return DecodeBinaryFontFile(bytes, pixels);
}

// Makes a repeatable font that the given layout can store without loss, so it can be compared
// after a round trip.
FontPixels PatternFont(FontLayout layout, uint32_t seed)
{
    FontPixels pixels{};
    for (int code = 0; code < 256; ++code) {
        // About half the glyphs are dense, the rest sparse, so that both
        // white dots and black gaps are checked everywhere.
        uint32_t density = Mix(seed * 977u + code) % 4;
        for (int row = 0; row < 8; ++row) {
            uint32_t bits = Mix(Mix(seed) ^ (code * 8u + row));
            // Density 0 thins the row by and-ing in a second pattern, 3 thickens it by or-ing one,
            // and 1 and 2 leave it as it is.
            if (density == 0) bits &= Mix(bits);
            if (density == 3) bits |= Mix(bits + 1);
            pixels.rows[code][row] = static_cast<uint8_t>(bits);
        }
        if (layout == FontLayout::Sheet192)
            for (int row = 0; row < 8; ++row) pixels.rows[code][row] &= 0x3F;
        // Codes divisible by 3 keep columns 7 and 8, so bits beyond the stated width of 6 occur in
        // the data too.
        if (layout == FontLayout::Narrow6 && code % 3 != 0)
            for (int row = 0; row < 8; ++row) pixels.rows[code][row] &= 0x3F;
    }
    // Runs last so that code 0 is completely filled and code 32 completely blank whatever the
    // seed.
    for (int row = 0; row < 8; ++row) {
        pixels.rows[0][row] = layout == FontLayout::Sheet192 ? 0x3F : 0xFF;
        pixels.rows[32][row] = 0;
    }
    return pixels;
}

// If the file can't be opened, bytes keeps its old content; after a read error it holds what was
// read up to then.
bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bytes.clear();
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    // The error flag must be read before fclose, which ends the stream's life.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write, and so that a
    // failure while flushing buffered data counts too.
    return std::fclose(file) == 0 && ok;
}
