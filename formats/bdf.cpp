// formats/bdf.cpp - BDF 2.1, one keyword line at a time. Bitmap rows are hex,
// whole bytes, the top bit of the first byte the leftmost pixel.
#include "glyphmill/formats/bdf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

struct Line {
    std::string_view text;
    size_t offset;  // of its first byte in the file
    size_t number;  // from 1
};

// Reads the input line by line; CR before LF is dropped.
struct LineReader {
    const char* data;
    size_t size;
    size_t at = 0;
    size_t number = 0;
};

bool NextLine(LineReader& reader, Line& line)
{
    if (reader.at >= reader.size) return false;
    const char* start = reader.data + reader.at;
    const void* end = std::memchr(start, '\n', reader.size - reader.at);
    size_t length =
        end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - start) : reader.size - reader.at;
    line.offset = reader.at;
    line.number = ++reader.number;
    reader.at += length + (end != nullptr ? 1 : 0);
    if (length > 0 && start[length - 1] == '\r') --length;
    line.text = std::string_view(start, length);
    return true;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

constexpr char Blanks[] = " \t";

// The first blank from text[from] on, or the end: memchr runs a line in one
// call each for a space and a tab (most lines of a font are short keyword
// lines, and this is most of the reading).
size_t NextBlank(std::string_view text, size_t from)
{
    size_t end = text.size();
    for (char blank : {' ', '\t'}) {
        const void* found = std::memchr(text.data() + from, blank, end - from);
        if (found != nullptr) end = static_cast<size_t>(static_cast<const char*>(found) - text.data());
    }
    return end;
}

// Splits a line into its first word and the rest.
std::string_view Keyword(std::string_view text, std::string_view& rest)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    size_t start = i;
    i = NextBlank(text, i);
    std::string_view word = text.substr(start, i - start);
    while (i < text.size() && IsSpace(text[i])) ++i;
    rest = text.substr(i);
    return word;
}

// Whole numbers separated by blanks, each within +-2^31; false when fewer
// than count are there or one is malformed.
bool Numbers(std::string_view text, long long* values, int count)
{
    size_t i = 0;
    for (int n = 0; n < count; ++n) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        bool negative = i < text.size() && text[i] == '-';
        if (negative || (i < text.size() && text[i] == '+')) ++i;
        size_t start = i;
        long long value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + (text[i] - '0');
            if (value > 0x7FFFFFFFLL) return false;
            ++i;
        }
        if (i == start || (i < text.size() && !IsSpace(text[i]))) return false;
        values[n] = negative ? -value : value;
    }
    return true;
}

std::string Unquoted(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return std::string(text);
}

// Each byte's value as a hex digit, -1 for none: one look-up a digit of
// the bitmaps, which are most of a font's bytes.
struct HexDigits {
    int8_t value[256];
};
constexpr HexDigits MakeHexDigits()
{
    HexDigits digits{};
    for (int c = 0; c < 256; ++c)
        digits.value[c] = static_cast<int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                     : -1);
    return digits;
}
constexpr HexDigits Hex = MakeHexDigits();

int HexValue(char c)
{
    return Hex.value[static_cast<uint8_t>(c)];
}

bool Fail(FormatError& error, const Line& line, const std::string& message)
{
    error = {
        message + " at byte " + std::to_string(line.offset) + " (line " + std::to_string(line.number) + ")",
        static_cast<long long>(line.offset)};
    return false;
}

bool Truncated(FormatError& error, size_t size, const std::string& what)
{
    error = {"truncated at byte " + std::to_string(size) + " (" + what + ")", static_cast<long long>(size)};
    return false;
}

struct PendingGlyph {
    SourceGlyph glyph;
    long long box[4] = {};  // BBX: width, height, x and y offsets
    bool hasBox = false;
};

// What the font's header says that its glyphs need.
struct FontHeader {
    long long box[4] = {};  // FONTBOUNDINGBOX: width, height, x and y offsets
    bool hasBox = false;
    long long ascent = 0;  // FONT_ASCENT
    bool hasAscent = false;
};

// One line between STARTPROPERTIES and ENDPROPERTIES.
bool ReadProperty(std::string_view word, std::string_view rest, const Line& line, FontHeader& header,
                  FontFacts& facts, FormatError& error)
{
    if (word == "FONT_ASCENT") {
        if (!Numbers(rest, &header.ascent, 1)) return Fail(error, line, "bad FONT_ASCENT");
        header.hasAscent = true;
    } else if (word == "CHARSET_REGISTRY") {
        facts.registry = Unquoted(rest);
    } else if (word == "CHARSET_ENCODING") {
        facts.encoding = Unquoted(rest);
    }
    return true;
}

// The BITMAP of a glyph whose BBX is known: one line of hex digits a row.
bool ReadBitmap(LineReader& reader, const FontHeader& header, PendingGlyph& pending, SourceFont& font,
                FormatError& error)
{
    Line line{};
    // The box's bottom row is its y offset above the baseline; the font's
    // top line is FONT_ASCENT above it.
    long long top = header.hasAscent ? header.ascent : header.box[3] + header.box[1];
    int32_t width = static_cast<int32_t>(pending.box[0]);
    int32_t height = static_cast<int32_t>(pending.box[1]);
    size_t digits = 2 * SourceRowBytes(width);
    // Each row is a line of at least that many digits: a box the rest of the
    // file cannot hold is never allocated.
    if (static_cast<unsigned long long>(height) * (digits + 1) > reader.size - reader.at + 1)
        return Truncated(error, reader.size, "in a bitmap");
    SourceGlyph& glyph = pending.glyph;
    SourceSetBox(font, glyph, pending.box[2], top - (pending.box[3] + pending.box[1]), width, height);
    uint8_t lastMask = width % 8 == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - width % 8));
    for (int32_t y = 0; y < height; ++y) {
        if (!NextLine(reader, line)) return Truncated(error, reader.size, "in a bitmap");
        std::string_view row = line.text.substr(0, line.text.find_last_not_of(Blanks) + 1);
        if (row.size() < digits) return Fail(error, line, "bitmap row too short");
        // Digits past the box are looked at, not kept.
        if (row.find_first_not_of("0123456789ABCDEFabcdef") != std::string_view::npos)
            return Fail(error, line, "not a hex digit in a bitmap row");
        uint8_t* out = SourceRows(font, glyph) + static_cast<size_t>(y) * (digits / 2);
        for (size_t i = 0; i < digits / 2; ++i)
            out[i] = static_cast<uint8_t>(HexValue(row[2 * i]) << 4 | HexValue(row[2 * i + 1]));
        if (digits > 0) out[digits / 2 - 1] &= lastMask;
        for (size_t i = 0; i < digits / 2 && glyph.empty; ++i) glyph.empty = out[i] == 0;
    }
    return true;
}

// One glyph, from the line after STARTCHAR to its ENDCHAR.
bool ReadGlyph(LineReader& reader, const FontHeader& header, SourceFont& font, FormatError& error)
{
    PendingGlyph pending;
    Line line{};
    std::string_view rest;
    for (;;) {
        if (!NextLine(reader, line)) return Truncated(error, reader.size, "in a glyph");
        std::string_view word = Keyword(line.text, rest);
        if (word == "ENCODING") {
            long long values[2];
            if (!Numbers(rest, values, 1)) return Fail(error, line, "bad ENCODING");
            // -1 and a second number: a glyph outside the standard encoding.
            if (values[0] < 0 && Numbers(rest, values, 2)) values[0] = values[1];
            pending.glyph.number = values[0] >= 0 ? values[0] : -1;
        } else if (word == "BBX") {
            if (!Numbers(rest, pending.box, 4) || pending.box[0] < 0 || pending.box[1] < 0)
                return Fail(error, line, "bad BBX");
            pending.hasBox = true;
        } else if (word == "BITMAP") {
            if (!pending.hasBox) return Fail(error, line, "BITMAP before BBX");
            if (!ReadBitmap(reader, header, pending, font, error)) return false;
        } else if (word == "ENDCHAR") {
            font.glyphs.push_back(std::move(pending.glyph));
            return true;
        } else if (word == "ENDFONT" || word == "STARTCHAR") {
            return Fail(error, line, "a glyph without ENDCHAR");
        }
    }
}

// The font's size from its bounding box.
void FinishFont(const FontHeader& header, SourceFont& font)
{
    font.width = static_cast<int>(header.box[0]);
    font.height = static_cast<int>(header.box[1]);
}

}  // namespace

bool IsBdf(const uint8_t* data, size_t size)
{
    return size >= 9 && std::memcmp(data, "STARTFONT", 9) == 0;
}

bool DecodeBdf(const uint8_t* data, size_t size, SourceFont& font, FormatError& error)
{
    font = {};
    LineReader reader{reinterpret_cast<const char*>(data), size};
    Line line{};
    std::string_view rest;
    if (!NextLine(reader, line) || Keyword(line.text, rest) != "STARTFONT")
        return Fail(error, line, "no STARTFONT");
    if (rest.substr(0, 2) != "2.") return Fail(error, line, "BDF version " + std::string(rest) + ", not 2.x");
    font.format = "BDF " + std::string(rest);
    font.facts.declared = true;

    FontHeader header;
    bool inProperties = false;
    bool ended = false;
    while (!ended && NextLine(reader, line)) {
        std::string_view word = Keyword(line.text, rest);
        if (word.empty() || word == "COMMENT") continue;
        if (inProperties) {
            if (word == "ENDPROPERTIES")
                inProperties = false;
            else if (!ReadProperty(word, rest, line, header, font.facts, error))
                return false;
        } else if (word == "FONTBOUNDINGBOX") {
            if (!Numbers(rest, header.box, 4) || header.box[0] < 0 || header.box[1] < 0)
                return Fail(error, line, "bad FONTBOUNDINGBOX");
            header.hasBox = true;
        } else if (word == "STARTPROPERTIES") {
            inProperties = true;
        } else if (word == "ENDFONT") {
            ended = true;
        } else if (word == "STARTCHAR") {
            if (!header.hasBox) return Fail(error, line, "a glyph before FONTBOUNDINGBOX");
            if (!ReadGlyph(reader, header, font, error)) return false;
        }
    }
    if (!ended) return Truncated(error, size, "no ENDFONT");
    if (!header.hasBox) return Fail(error, line, "no FONTBOUNDINGBOX");
    FinishFont(header, font);
    return true;
}

std::string EncodeBdf(const FontGlyphs& font, const int32_t encoding[256], bool unicode,
                      const std::string& name)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string family;
    for (char c : name) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
        family += plain ? c : ' ';
    }
    if (family.empty()) family = "glyphmill";
    std::string registry = unicode ? "ISO10646" : "HP48";
    std::string registryEncoding = unicode ? "1" : "RAW";
    // 8 points at 72 dots an inch: 8 pixels. Row 8 of a glyph lies below the
    // baseline, as in the PC's 8 x 8 fonts.
    std::string out = "STARTFONT 2.1\n";
    out += "FONT -glyphmill-" + family + "-medium-r-normal--8-80-72-72-c-80-" + registry + "-" +
           registryEncoding + "\n";
    out += "SIZE 8 72 72\nFONTBOUNDINGBOX 8 8 0 -1\n";
    out += "STARTPROPERTIES 12\n";
    out += "FOUNDRY \"glyphmill\"\nFAMILY_NAME \"" + family + "\"\n";
    out += "PIXEL_SIZE 8\nPOINT_SIZE 80\nRESOLUTION_X 72\nRESOLUTION_Y 72\nSPACING \"C\"\nAVERAGE_WIDTH 80\n";
    out += "FONT_ASCENT 7\nFONT_DESCENT 1\n";
    out += "CHARSET_REGISTRY \"" + registry + "\"\nCHARSET_ENCODING \"" + registryEncoding + "\"\n";
    out += "ENDPROPERTIES\n";
    out += "CHARS 256\n";
    for (int code = 0; code < 256; ++code) {
        char glyphName[16];
        std::snprintf(glyphName, sizeof glyphName, "C%03d", code);
        out += "STARTCHAR " + std::string(glyphName) + "\n";
        out += "ENCODING " + std::to_string(encoding[code]) + "\n";
        out += "SWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 -1\nBITMAP\n";
        for (int y = 0; y < 8; ++y) {
            uint8_t row = 0;
            for (int x = 0; x < 8; ++x)
                if (font.glyphs[code].cells[x][y] != 0) row = static_cast<uint8_t>(row | (0x80 >> x));
            out += Digits[row >> 4];
            out += Digits[row & 0xF];
            out += '\n';
        }
        out += "ENDCHAR\n";
    }
    out += "ENDFONT\n";
    return out;
}
