// formats/hp48_text.cpp - the calculator's text transfer form of a font GROB:
// an optional "%%HP: ...;" line, then "GROB 8 2048" and the GROB's data as hex
// digits, one a nibble in the binary object's order (the low half of each
// byte first).
#include <cstring>

#include "glyphmill/formats/hp48.h"

namespace {

bool IsBlank(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Takes either letter case; -1 marks a byte that is no hex digit, which the decoder reports as
// Malformed.
int HexValue(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Position after the optional "%%HP:" line and any blank space.
size_t SkipHeader(const uint8_t* data, size_t size, std::string* header)
{
    size_t at = 0;
    // The header is kept without its line break: the first loop stops at the CR or LF, and the
    // blank skipping below takes that along with any empty lines.
    if (size >= 5 && std::memcmp(data, "%%HP:", 5) == 0) {
        while (at < size && data[at] != '\r' && data[at] != '\n') ++at;
        if (header != nullptr) header->assign(reinterpret_cast<const char*>(data), at);
    }
    while (at < size && IsBlank(data[at])) ++at;
    return at;
}

// Puts the offset both in the message and in error.offset, and hands the status back so that a
// caller can fail in one return statement.
Hp48Status Fail(FormatError& error, Hp48Status status, const std::string& message, size_t at)
{
    error = {message + " at byte " + std::to_string(at), static_cast<long long>(at)};
    return status;
}

// A decimal number of at most 7 digits; false when there is none.
bool ReadNumber(const uint8_t* data, size_t size, size_t& at, uint32_t& value)
{
    size_t start = at;
    value = 0;
    // Seven digits reach at most 9999999, so value cannot overflow. An eighth digit stays unread
    // and makes the return below false.
    while (at < size && data[at] >= '0' && data[at] <= '9' && at - start < 7)
        value = value * 10 + (data[at++] - '0');
    return at > start && !(at < size && data[at] >= '0' && data[at] <= '9');
}

}  // namespace

bool LooksLikeHp48Text(const uint8_t* data, size_t size)
{
    if (size >= 5 && std::memcmp(data, "%%HP:", 5) == 0) return true;
    size_t at = SkipHeader(data, size, nullptr);
    // SkipHeader never moves past size, so the subtraction cannot wrap around.
    return size - at >= 4 && std::memcmp(data + at, "GROB", 4) == 0;
}

Hp48Status DecodeHp48Text(const uint8_t* data, size_t size, FontGlyphs& font, Hp48Info& info,
                          FormatError& error)
{
    info = {};
    size_t at = SkipHeader(data, size, &info.header);
    if (size - at < 4 || std::memcmp(data + at, "GROB", 4) != 0)
        return Fail(error, Hp48Status::Malformed, "no GROB", at);
    at += 4;
    uint32_t numbers[2];
    for (uint32_t& number : numbers) {
        size_t blankStart = at;
        while (at < size && IsBlank(data[at])) ++at;
        // At least one blank must precede each number: "GROB8 2048" is refused, as blankStart is
        // still at the 8.
        if (at == blankStart || !ReadNumber(data, size, at, number))
            return Fail(error, Hp48Status::Malformed, "no GROB width and height", at);
    }
    info.width = numbers[0];
    info.height = numbers[1];
    // Width and height must both match here, whereas the binary reader goes by the width alone.
    if (info.width == 8 && info.height == 2048) {
        info.layout = Hp48Layout::Wide8;
    } else if (info.width == 6 && info.height == 2048) {
        info.layout = Hp48Layout::Narrow6;
    } else if (info.width == 192 && info.height == 64) {
        info.layout = Hp48Layout::Sheet192;
    } else {
        return Fail(error, Hp48Status::UnknownWidth,
                    "GROB " + std::to_string(info.width) + " " + std::to_string(info.height) +
                        " is no font (GROB 8 2048, 6 2048 or 192 64)",
                    at);
    }
    // Data that ends right after the height passes this test and is reported below as truncated
    // after 0 digits.
    if (at < size && !IsBlank(data[at]))
        return Fail(error, Hp48Status::Malformed, "no blank before the data", at);

    // Sized for the largest layout; 192/64 fills only the first 1536 bytes. It must start clear
    // because each digit is ORed into its half of a byte.
    uint8_t pixels[2048] = {};
    size_t digits = 2 * static_cast<size_t>(Hp48LayoutPixelBytes(info.layout));
    for (size_t i = 0; i < digits; ++i) {
        while (at < size && IsBlank(data[at])) ++at;
        if (at == size)
            return Fail(
                error, Hp48Status::Truncated,
                "truncated after " + std::to_string(i) + " of " + std::to_string(digits) + " hex digits", at);
        int value = HexValue(data[at]);
        if (value < 0) return Fail(error, Hp48Status::Malformed, "not a hex digit", at);
        // The even digit is the low half: "1E" gives 01h, then 01h | E0h = E1h.
        pixels[i / 2] = static_cast<uint8_t>(pixels[i / 2] | (i % 2 == 0 ? value : value << 4));
        ++at;
    }
    while (at < size && IsBlank(data[at])) ++at;
    if (at < size) return Fail(error, Hp48Status::Malformed, "more than the GROB's data", at);
    Hp48DecodePixels(info.layout, pixels, font);
    return Hp48Status::Decoded;
}

std::string EncodeHp48Text(const FontGlyphs& font, Hp48Layout layout, int& cut)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string pixels = Hp48EncodePixels(font, layout, cut);
    // As the calculator writes a GROB itself in its ASCII transfer: the
    // header line ended by CR LF, then the whole GROB on one line with no end
    // of line after it. Its parser refuses the hex digits broken over lines.
    std::string text = "%%HP: T(1)A(D)F(.);\r\nGROB " + std::to_string(Hp48LayoutWidth(layout)) + " " +
                       std::to_string(Hp48LayoutHeight(layout)) + " ";
    text.reserve(text.size() + 2 * pixels.size());
    for (char c : pixels) {
        uint8_t b = static_cast<uint8_t>(c);
        text += Digits[b & 0xF];
        text += Digits[b >> 4];
    }
    return text;
}

Hp48Status DecodeHp48Font(const uint8_t* data, size_t size, FontGlyphs& font, Hp48Info& info,
                          FormatError& error)
{
    // Text goes first because the binary reader does not check its header and could take text for
    // an object.
    if (DecodeHp48Text(data, size, font, info, error) == Hp48Status::Decoded) return Hp48Status::Decoded;
    error = FormatError{};
    // The failed text attempt may have left a header, width or height behind, and the binary
    // reader returns before clearing info when the data is under 18 bytes.
    info = Hp48Info{};
    return DecodeHp48Binary(data, size, font, info, error);
}
