// convert/charsets.cpp - 8-bit character sets through iconv: each byte converted alone
// to UTF-32, the tables kept for the rest of the run; and the sets that BDF
// and PCF fonts declare, by the names iconv knows them by.
#include "glyphmill/convert/charsets.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "glyphmill/formats/charset.h"

namespace {

// Sets already looked up, found or not, so that each is built once.
struct Known {
    std::string name;
    bool found;
    int32_t unicode[256];
};

struct CharsetState {
    std::vector<Known> known;
};
CharsetState state;

constexpr size_t MaxKnown = 64;
constexpr size_t MaxNameBytes = 64;

std::string Upper(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

bool PlainName(const std::string& name)
{
    if (name.empty() || name.size() > MaxNameBytes) return false;
    for (char c : name) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '_' || c == ':' || c == '-';
        if (!plain) return false;
    }
    return true;
}

// Each byte alone through iconv. False when iconv knows no such set, or
// when some byte starts a longer sequence: not a set of one byte a code.
bool BuildTable(const std::string& name, int32_t unicode[256])
{
    iconv_t converter = iconv_open("UTF-32LE", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    bool oneByte = true;
    for (int code = 0; code < 256 && oneByte; ++code) {
        iconv(converter, nullptr, nullptr, nullptr, nullptr);  // the initial state again
        char in = static_cast<char>(code);
        char out[32];
        char* inAt = &in;
        char* outAt = out;
        size_t inLeft = 1, outLeft = sizeof out;
        size_t result = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
        if (result == static_cast<size_t>(-1) && errno != EILSEQ) {
            oneByte = false;  // EINVAL: the byte only begins a character
            break;
        }
        if (result != static_cast<size_t>(-1)) iconv(converter, nullptr, nullptr, &outAt, &outLeft);
        size_t produced = (sizeof out - outLeft) / 4;
        unicode[code] = NoCharacter;
        if (result != static_cast<size_t>(-1) && produced == 1) {
            uint32_t codePoint;
            std::memcpy(&codePoint, out, 4);
            unicode[code] = static_cast<int32_t>(codePoint);
        }
    }
    iconv_close(converter);
    return oneByte;
}

bool OwnSet(const std::string& upper, int32_t unicode[256])
{
    struct Own {
        const char* name;
        Charset charset;
    };
    constexpr Own Sets[] = {{"HP48", Charset::Hp48},
                            {"LATIN1", Charset::Latin1},
                            {"CP437", Charset::Cp437},
                            {"CP850", Charset::Cp850}};
    for (const Own& own : Sets)
        if (upper == own.name) {
            for (int code = 0; code < 256; ++code) unicode[code] = CharsetUnicode(own.charset, code);
            return true;
        }
    return false;
}

// The set through iconv by this exact name, from the run's memory when asked before.
bool Lookup(const std::string& iconvName, int32_t unicode[256])
{
    for (const Known& known : state.known)
        if (known.name == iconvName) {
            if (known.found) std::memcpy(unicode, known.unicode, sizeof known.unicode);
            return known.found;
        }
    Known made{iconvName, false, {}};
    made.found = BuildTable(iconvName, made.unicode);
    if (state.known.size() == MaxKnown) state.known.erase(state.known.begin());
    state.known.push_back(made);
    if (made.found) std::memcpy(unicode, made.unicode, sizeof made.unicode);
    return made.found;
}

// The names iconv may know a font's declared set by: REGISTRY-ENCODING as it
// stands (ISO8859-2, KOI8-R), the encoding alone after a vendor's registry
// (MICROSOFT-CP1251, IBM-CP850), the registry alone (TIS620-0), and ISO 646's
// versions by the name of the standard (ISO646.1991-IRV).
std::vector<std::string> DeclaredNames(const std::string& registry, const std::string& encoding)
{
    std::string r = Upper(registry), e = Upper(encoding);
    std::vector<std::string> names = {r + "-" + e};
    bool numbered = !e.empty() && e.find_first_not_of("0123456789") == std::string::npos;
    if (!numbered && !e.empty()) names.push_back(e);
    names.push_back(r);
    size_t dot = r.find('.');
    if (r.compare(0, 6, "ISO646") == 0 && dot != std::string::npos)
        names.push_back("ISO_646." + e + ":" + r.substr(dot + 1));
    return names;
}

}  // namespace

bool FindEightBitSet(const std::string& name, EightBitSet& set)
{
    if (!PlainName(name)) return false;
    set.name = name;
    std::string upper = Upper(name);
    if (OwnSet(upper, set.unicode)) return true;
    return Lookup(upper, set.unicode);
}

bool GiveFontCharacters(SourceFont& font, const std::string& fromCharset, NumbersRead& read,
                        FormatError& error)
{
    read = {};
    // A PSF table, a .hex file or an outline font's character map: its own
    // characters, whatever the option says.
    if (font.hasUnicode) return true;
    if (!fromCharset.empty()) {
        read.byOption = true;
        if (fromCharset == "raw") return true;
        EightBitSet set;
        if (!FindEightBitSet(fromCharset, set)) {
            error = {"unknown character set " + fromCharset + " for --from-charset", -1};
            return false;
        }
        GiveNumbersCharacters(font, set.unicode);
        read.set = set.name;
        return true;
    }
    const FontFacts& facts = font.facts;
    std::string registry = Upper(facts.registry);
    if (!facts.declared || registry.empty() || (registry == "HP48" && Upper(facts.encoding) == "RAW"))
        return true;  // no characters: codes take glyphs by number
    if (registry == "ISO10646") {
        font.hasUnicode = true;
        for (SourceGlyph& glyph : font.glyphs)
            if (glyph.number >= 0 && glyph.number <= 0x10FFFF)
                glyph.codePoints.assign(1, static_cast<uint32_t>(glyph.number));
        return true;
    }
    std::string declared = facts.registry + "-" + facts.encoding;
    int32_t unicode[256];
    for (const std::string& name : DeclaredNames(facts.registry, facts.encoding))
        if (PlainName(name) && Lookup(name, unicode)) {
            GiveNumbersCharacters(font, unicode);
            read.set = declared;
            read.declared = true;
            return true;
        }
    error = {"its character set " + declared +
                 " (CHARSET_REGISTRY and CHARSET_ENCODING) is no 8-bit set that iconv knows: "
                 "--from-charset raw takes its glyphs by number",
             -1};
    return false;
}
