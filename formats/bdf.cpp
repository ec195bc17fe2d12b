// formats/bdf.cpp - BDF 2.1, one keyword line at a time. Bitmap rows are hex,
// whole bytes, the top bit of the first byte the leftmost pixel.
#include "glyphmill/formats/bdf.h"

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

// Splits a line into its first word and the rest.
std::string_view Keyword(std::string_view text, std::string_view& rest)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsSpace(text[i])) ++i;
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

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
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

    long long fontBox[4] = {};
    bool hasFontBox = false;
    long long ascent = 0;
    bool hasAscent = false;
    std::string registry, encoding;
    bool inProperties = false;
    bool ended = false;
    while (!ended && NextLine(reader, line)) {
        std::string_view word = Keyword(line.text, rest);
        if (word.empty() || word == "COMMENT") continue;
        if (inProperties) {
            if (word == "ENDPROPERTIES") {
                inProperties = false;
            } else if (word == "FONT_ASCENT") {
                if (!Numbers(rest, &ascent, 1)) return Fail(error, line, "bad FONT_ASCENT");
                hasAscent = true;
            } else if (word == "CHARSET_REGISTRY") {
                registry = Unquoted(rest);
            } else if (word == "CHARSET_ENCODING") {
                encoding = Unquoted(rest);
            }
            continue;
        }
        if (word == "FONTBOUNDINGBOX") {
            if (!Numbers(rest, fontBox, 4) || fontBox[0] < 0 || fontBox[1] < 0)
                return Fail(error, line, "bad FONTBOUNDINGBOX");
            hasFontBox = true;
        } else if (word == "STARTPROPERTIES") {
            inProperties = true;
        } else if (word == "ENDFONT") {
            ended = true;
        } else if (word == "STARTCHAR") {
            if (!hasFontBox) return Fail(error, line, "a glyph before FONTBOUNDINGBOX");
            PendingGlyph pending;
            bool done = false;
            while (!done) {
                if (!NextLine(reader, line)) return Truncated(error, size, "in a glyph");
                word = Keyword(line.text, rest);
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
                    long long top = hasAscent ? ascent : fontBox[3] + fontBox[1];
                    long long dx = pending.box[2] - fontBox[2];
                    long long dy = top - (pending.box[3] + pending.box[1]);
                    size_t digits = 2 * ((static_cast<size_t>(pending.box[0]) + 7) / 8);
                    for (long long y = 0; y < pending.box[1]; ++y) {
                        if (!NextLine(reader, line)) return Truncated(error, size, "in a bitmap");
                        std::string_view row = line.text;
                        while (!row.empty() && IsSpace(row.back())) row.remove_suffix(1);
                        if (row.size() < digits) return Fail(error, line, "bitmap row too short");
                        for (size_t i = 0; i < row.size(); ++i) {
                            int value = HexValue(row[i]);
                            if (value < 0) return Fail(error, line, "not a hex digit in a bitmap row");
                            if (value == 0) continue;
                            for (int bit = 0; bit < 4; ++bit) {
                                long long x = static_cast<long long>(4 * i) + bit;
                                if (x < pending.box[0] && (value & (8 >> bit)))
                                    SourceSetPixel(pending.glyph, dx + x, dy + y);
                            }
                        }
                    }
                } else if (word == "ENDCHAR") {
                    done = true;
                } else if (word == "ENDFONT" || word == "STARTCHAR") {
                    return Fail(error, line, "a glyph without ENDCHAR");
                }
            }
            font.glyphs.push_back(std::move(pending.glyph));
        }
    }
    if (!ended) return Truncated(error, size, "no ENDFONT");
    if (!hasFontBox) return Fail(error, line, "no FONTBOUNDINGBOX");
    font.width = static_cast<int>(fontBox[0]);
    font.height = static_cast<int>(fontBox[1]);
    bool unicode = SameLetters(registry, "ISO10646") || (SameLetters(registry, "ISO8859") && encoding == "1");
    if (unicode) {
        font.hasUnicode = true;
        for (SourceGlyph& glyph : font.glyphs)
            if (glyph.number >= 0) glyph.codePoints.push_back(static_cast<uint32_t>(glyph.number));
    }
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
