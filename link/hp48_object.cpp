// link/hp48_object.cpp - the length of an HP48 object, from its prolog.
#include <cstring>

#include "glyphmill/link/hp48_object.h"
#include "glyphmill/link/xmodem.h"

namespace {

constexpr size_t HeaderBytes = 8;
constexpr uint32_t EndMarker = 0x0312B;
constexpr int DeepestNesting = 256;

struct Nibbles {
    const uint8_t* data;
    size_t count;
};

int NibbleAt(const Nibbles& nibbles, size_t at)
{
    uint8_t b = nibbles.data[at / 2];
    return at % 2 == 0 ? (b & 0xF) : (b >> 4);
}

// A number of `width` nibbles, least significant first; false past the end.
bool NumberAt(const Nibbles& nibbles, size_t at, int width, uint32_t& value)
{
    if (at + static_cast<size_t>(width) > nibbles.count) return false;
    value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value * 16 + static_cast<uint32_t>(NibbleAt(nibbles, at + i));
    return true;
}

enum class Kind { Fixed, Sized, Name, Composite, Tagged, Unknown, NotProlog };

struct Prolog {
    uint32_t address;
    Kind kind;
    size_t fixedNibbles;  // for Fixed: the nibbles after the prolog
};

constexpr Prolog Prologs[] = {
    {0x02911, Kind::Fixed, 5},      // system binary
    {0x02933, Kind::Fixed, 16},     // real
    {0x02955, Kind::Fixed, 21},     // long real
    {0x02977, Kind::Fixed, 32},     // complex
    {0x0299D, Kind::Fixed, 42},     // long complex
    {0x029BF, Kind::Fixed, 2},      // character
    {0x029E8, Kind::Sized, 0},      // array
    {0x02A0A, Kind::Sized, 0},      // linked array
    {0x02A2C, Kind::Sized, 0},      // string
    {0x02A4E, Kind::Sized, 0},      // binary integer
    {0x02A74, Kind::Composite, 0},  // list
    {0x02A96, Kind::Unknown, 0},    // directory
    {0x02AB8, Kind::Composite, 0},  // algebraic
    {0x02ADA, Kind::Composite, 0},  // unit
    {0x02AFC, Kind::Tagged, 0},     // tagged
    {0x02B1E, Kind::Sized, 0},      // graphics object
    {0x02B40, Kind::Sized, 0},      // library
    {0x02B62, Kind::Sized, 0},      // backup
    {0x02B88, Kind::Sized, 0},      // library data
    {0x02BAA, Kind::Unknown, 0},    // the extended types
    {0x02BCC, Kind::Unknown, 0},   {0x02BEE, Kind::Unknown, 0},
    {0x02C10, Kind::Unknown, 0},   {0x02D9D, Kind::Composite, 0},  // program
    {0x02DCC, Kind::Sized, 0},                                     // code
    {0x02E48, Kind::Name, 0},                                      // global name
    {0x02E6D, Kind::Name, 0},                                      // local name
    {0x02E92, Kind::Fixed, 6},                                     // library reference (XLIB name)
};

Prolog Find(uint32_t address)
{
    for (const Prolog& prolog : Prologs)
        if (prolog.address == address) return prolog;
    return {address, Kind::NotProlog, 0};
}

// The nibbles of the object at `at`; Truncated or Unknown when it cannot tell.
Hp48ObjectEnd ObjectLength(const Nibbles& nibbles, size_t at, int depth, size_t& length)
{
    uint32_t address = 0;
    if (!NumberAt(nibbles, at, 5, address)) return Hp48ObjectEnd::Truncated;
    if (depth > DeepestNesting) return Hp48ObjectEnd::Unknown;
    Prolog prolog = Find(address);
    uint32_t value = 0;
    switch (prolog.kind) {
    case Kind::Fixed: length = 5 + prolog.fixedNibbles; break;
    case Kind::Sized:
        // The size counts itself and what follows it.
        if (!NumberAt(nibbles, at + 5, 5, value)) return Hp48ObjectEnd::Truncated;
        if (value < 5) return Hp48ObjectEnd::Unknown;
        length = 5 + static_cast<size_t>(value);
        break;
    case Kind::Name:
        if (!NumberAt(nibbles, at + 5, 2, value)) return Hp48ObjectEnd::Truncated;
        length = 7 + 2 * static_cast<size_t>(value);
        break;
    case Kind::Tagged: {
        if (!NumberAt(nibbles, at + 5, 2, value)) return Hp48ObjectEnd::Truncated;
        size_t tag = 7 + 2 * static_cast<size_t>(value);
        size_t inner = 0;
        Hp48ObjectEnd end = ObjectLength(nibbles, at + tag, depth + 1, inner);
        if (end != Hp48ObjectEnd::Found) return end;
        length = tag + inner;
        break;
    }
    case Kind::Composite: {
        size_t next = at + 5;
        for (;;) {
            uint32_t element = 0;
            if (!NumberAt(nibbles, next, 5, element)) return Hp48ObjectEnd::Truncated;
            if (element == EndMarker) {
                next += 5;
                break;
            }
            size_t inner = 5;  // a pointer into ROM
            if (Find(element).kind != Kind::NotProlog) {
                Hp48ObjectEnd end = ObjectLength(nibbles, next, depth + 1, inner);
                if (end != Hp48ObjectEnd::Found) return end;
            }
            next += inner;
        }
        length = next - at;
        break;
    }
    case Kind::Unknown:
    case Kind::NotProlog: return Hp48ObjectEnd::Unknown;
    }
    if (at + length > nibbles.count) return Hp48ObjectEnd::Truncated;
    return Hp48ObjectEnd::Found;
}

}  // namespace

Hp48ObjectEnd LinkObjectFileSize(const uint8_t* data, size_t size, size_t& fileSize)
{
    bool binary = size >= HeaderBytes && std::memcmp(data, "HPHP4", 5) == 0 &&
                  (data[5] == '8' || data[5] == '9') && data[6] == '-';
    if (!binary) {
        // Text: the pad bytes go (text never ends in them); the rest stays.
        fileSize = size;
        while (fileSize > 0 && (data[fileSize - 1] == XmodemPad || data[fileSize - 1] == 0)) --fileSize;
        return Hp48ObjectEnd::Text;
    }
    Nibbles nibbles{data + HeaderBytes, 2 * (size - HeaderBytes)};
    size_t length = 0;
    Hp48ObjectEnd end = ObjectLength(nibbles, 0, 0, length);
    if (end == Hp48ObjectEnd::Found) fileSize = HeaderBytes + (length + 1) / 2;
    return end;
}
