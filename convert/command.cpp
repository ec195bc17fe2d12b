// convert/command.cpp - glyphmill-font's commands: info, convert and render,
// their options, messages and the writing of OUT.
#include "glyphmill/convert/command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "glyphmill/convert/input.h"
#include "glyphmill/formats/bdf.h"
#include "glyphmill/formats/psf.h"

namespace {

constexpr const char* Version = GLYPHMILL_VERSION;  // the project's, from the build

constexpr int Failure = 2;
constexpr size_t MaxInputBytes = 256u << 20;
constexpr long long MaxPicturePixels = 64LL << 20;

const char* const UsageText =
    "usage: glyphmill-font info FILE\n"
    "       glyphmill-font convert IN OUT [--to fnt|hp48-text|bdf|psf|png] [--layout 8|6|192]\n"
    "                      [--charset hp48|raw|latin1|cp437] [--size PX] [--scale N]\n"
    "       glyphmill-font render FONT TEXT OUT.png [--scale N] [--charset ...] [--size PX]\n"
    "       glyphmill-font --help | --version\n";

enum class OutputFormat { None, Fnt, Hp48Text, Bdf, Psf, Png };

struct Options {
    std::vector<std::string> words;  // the command and its operands
    OutputFormat to = OutputFormat::None;
    Hp48Layout layout = Hp48Layout::Wide8;
    ReadOptions read;
    int scale = 1;
};

int Fail(const std::string& file, const std::string& what)
{
    std::fprintf(stderr, "glyphmill-font: %s: %s\n", file.c_str(), what.c_str());
    return Failure;
}

int UsageError(const std::string& what)
{
    std::fprintf(stderr, "glyphmill-font: %s\n%s", what.c_str(), UsageText);
    return Failure;
}

const char* CharsetName(Charset charset)
{
    switch (charset) {
    case Charset::Hp48: return "hp48";
    case Charset::Raw: return "raw";
    case Charset::Latin1: return "latin1";
    case Charset::Cp437: return "cp437";
    }
    return "?";
}

bool ParseNumber(const std::string& text, int low, int high, int& value)
{
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(text.c_str());
    return value >= low && value <= high;
}

// Returns an empty string or what is wrong.
std::string ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word.size() < 2 || word.compare(0, 2, "--") != 0 || word == "--help" || word == "--version") {
            options.words.push_back(word);
            continue;
        }
        if (i + 1 >= argc) return word + " needs a value";
        std::string value = argv[++i];
        if (word == "--to") {
            if (value == "fnt")
                options.to = OutputFormat::Fnt;
            else if (value == "hp48-text")
                options.to = OutputFormat::Hp48Text;
            else if (value == "bdf")
                options.to = OutputFormat::Bdf;
            else if (value == "psf")
                options.to = OutputFormat::Psf;
            else if (value == "png")
                options.to = OutputFormat::Png;
            else
                return "unknown format " + value + " for --to";
        } else if (word == "--layout") {
            if (value == "8")
                options.layout = Hp48Layout::Wide8;
            else if (value == "6")
                options.layout = Hp48Layout::Narrow6;
            else if (value == "192")
                options.layout = Hp48Layout::Sheet192;
            else
                return "unknown layout " + value + " (8, 6 or 192)";
        } else if (word == "--charset") {
            if (value == "hp48")
                options.read.charset = Charset::Hp48;
            else if (value == "raw")
                options.read.charset = Charset::Raw;
            else if (value == "latin1")
                options.read.charset = Charset::Latin1;
            else if (value == "cp437")
                options.read.charset = Charset::Cp437;
            else
                return "unknown character set " + value + " (hp48, raw, latin1 or cp437)";
        } else if (word == "--size") {
            if (!ParseNumber(value, 1, 1000, options.read.sizePixels))
                return "bad --size " + value + " (1 to 1000)";
        } else if (word == "--scale") {
            if (!ParseNumber(value, 1, SheetMaxScale, options.scale))
                return "bad --scale " + value + " (1 to " + std::to_string(SheetMaxScale) + ")";
        } else {
            return "unknown option " + word;
        }
    }
    return "";
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& what)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        what = std::string("unreadable: ") + std::strerror(errno);
        return false;
    }
    bytes.clear();
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > MaxInputBytes) {
            std::fclose(file);
            what = "over 256 MiB: not a font";
            return false;
        }
    }
    bool failed = std::ferror(file) != 0;
    int savedErrno = errno;
    std::fclose(file);
    if (failed) what = std::string("unreadable: ") + std::strerror(savedErrno);
    return !failed;
}

// Writes the bytes to a new file beside OUT and renames it over OUT once
// complete, so that OUT is either its old self or the whole new file.
bool WriteBeside(const std::string& path, const std::string& bytes, std::string& what)
{
    size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = (slash == std::string::npos ? "" : directory) + "." + base + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        what = std::string("cannot write: ") + std::strerror(errno);
        return false;
    }
    // A new file gets the usual permissions, not mkstemp's private ones.
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        ok = written > 0;
        if (ok) done += static_cast<size_t>(written);
    }
    ok = ok && fsync(fd) == 0;
    int savedErrno = errno;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ok = false;
    }
    if (!ok) {
        unlink(temporary.c_str());
        what = std::string("cannot write: ") + std::strerror(savedErrno != 0 ? savedErrno : EIO);
    }
    return ok;
}

bool ReadFont(const std::string& path, const ReadOptions& options, InputFont& font, int& status)
{
    std::vector<uint8_t> bytes;
    std::string what;
    if (!ReadFile(path, bytes, what)) {
        status = Fail(path, what);
        return false;
    }
    FormatError error;
    if (!ReadFontBytes(bytes, options, font, error)) {
        status = Fail(path, (font.format.empty() ? "" : font.format + ": ") + error.message);
        return false;
    }
    return true;
}

int CountSet(const FontGlyphs& font)
{
    int count = 0;
    for (const Glyph& glyph : font.glyphs) {
        bool set = false;
        for (const auto& column : glyph.cells)
            for (uint8_t cell : column) set = set || cell != 0;
        count += set;
    }
    return count;
}

std::string Printable(const std::string& text)
{
    std::string out;
    for (char c : text) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

// What the editor's open dialog does with a .fnt file of these bytes.
const char* EditorVerdict(const std::vector<uint8_t>& bytes)
{
    static FontGlyphs scratch;
    Hp48Info info;
    FormatError error;
    if (DecodeHp48Text(bytes.data(), bytes.size(), scratch, info, error) == Hp48Status::Decoded)
        return "loads it";
    switch (DecodeHp48Binary(bytes.data(), bytes.size(), scratch, info, error)) {
    case Hp48Status::Decoded: return "loads it";
    case Hp48Status::UnknownWidth: return "says \"ERREUR : Format de fonte inconnu !!!\"";
    default: return "says \"ERREUR : Fichier illisible !!!\"";
    }
}

int Info(const Options& options)
{
    if (options.words.size() != 2) return UsageError("info takes one FILE");
    const std::string& path = options.words[1];
    std::vector<uint8_t> bytes;
    std::string what;
    if (!ReadFile(path, bytes, what)) return Fail(path, what);
    InputFont font;
    FormatError error;
    bool ok = ReadFontBytes(bytes, options.read, font, error);
    if (font.isHp48 && !font.gzipped) {
        // A .fnt the editor may be given: say what it would do, readable or not.
        std::printf("format: %s\n", font.format.c_str());
        std::printf("header: \"%s\"\n", Printable(font.hp48.header).c_str());
        if (ok) std::printf("GROB: %u x %u pixels\n", font.hp48.width, font.hp48.height);
        std::printf("editor: %s\n", EditorVerdict(bytes));
    }
    if (!ok) return Fail(path, (font.format.empty() ? "" : font.format + ": ") + error.message);
    if (!font.isHp48 || font.gzipped) {
        std::printf("format: %s%s\n", font.gzipped ? "gzip, then " : "", font.format.c_str());
        if (font.isHp48) std::printf("header: \"%s\"\n", Printable(font.hp48.header).c_str());
    }
    std::printf("size: %s\n", font.size.c_str());
    if (!font.isHp48 && !font.isSheet) {
        std::printf("glyphs in the file: %lld\n", font.sourceGlyphs);
        if (font.choice.used == Charset::Raw && options.read.charset != Charset::Raw)
            std::printf("characters: raw (the file has no Unicode information)\n");
        else
            std::printf("characters: %s\n", CharsetName(font.choice.used));
        std::printf("codes without a glyph: %d\n", font.choice.missing);
        std::printf("glyphs cut to 8 x 8: %d\n", font.choice.cut);
    }
    std::printf("glyphs set: %d of 256\n", CountSet(font.glyphs));
    return 0;
}

OutputFormat FormatOfName(const std::string& path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return OutputFormat::None;
    std::string extension;
    for (char c : path.substr(dot + 1)) extension += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (extension == "fnt") return OutputFormat::Fnt;
    if (extension == "txt" || extension == "hp" || extension == "hp48") return OutputFormat::Hp48Text;
    if (extension == "bdf") return OutputFormat::Bdf;
    if (extension == "psf") return OutputFormat::Psf;
    if (extension == "png") return OutputFormat::Png;
    return OutputFormat::None;
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.find('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

int Convert(const Options& options)
{
    if (options.words.size() != 3) return UsageError("convert takes IN and OUT");
    const std::string& in = options.words[1];
    const std::string& out = options.words[2];
    OutputFormat to = options.to != OutputFormat::None ? options.to : FormatOfName(out);
    if (to == OutputFormat::None)
        return UsageError(
            out + ": no output format: name it with --to, or end OUT in .fnt, .txt, .bdf, .psf or .png");
    InputFont font;
    int status = 0;
    if (!ReadFont(in, options.read, font, status)) return status;
    if (font.choice.cut > 0)
        std::fprintf(stderr,
                     "glyphmill-font: %s: warning: %d glyphs bigger than 8 x 8 cut to their top-left 8 x 8\n",
                     in.c_str(), font.choice.cut);
    if (font.choice.missing > 0)
        std::fprintf(stderr, "glyphmill-font: %s: warning: %d codes have no glyph and stay empty\n",
                     in.c_str(), font.choice.missing);

    int32_t unicode[256];
    for (int code = 0; code < 256; ++code) unicode[code] = CharsetUnicode(options.read.charset, code);
    std::string bytes;
    int lost = 0;
    switch (to) {
    case OutputFormat::Fnt: bytes = EncodeHp48Binary(font.glyphs, options.layout, lost); break;
    case OutputFormat::Hp48Text: bytes = EncodeHp48Text(font.glyphs, options.layout, lost); break;
    case OutputFormat::Psf: bytes = EncodePsf2(font.glyphs, unicode); break;
    case OutputFormat::Bdf: {
        bool isUnicode = options.read.charset != Charset::Raw;
        int32_t encoding[256];
        for (int code = 0; code < 256; ++code) encoding[code] = isUnicode ? unicode[code] : code;
        bytes = EncodeBdf(font.glyphs, encoding, isUnicode, BaseName(out));
        break;
    }
    case OutputFormat::Png:
        if (!EncodePng(EncodeSheet(font.glyphs, options.scale), bytes))
            return Fail(out, "cannot encode the PNG");
        break;
    case OutputFormat::None: break;
    }
    if (lost > 0)
        std::fprintf(
            stderr,
            "glyphmill-font: %s: warning: %d glyphs lose columns 7 and 8 in the %d-pixel-wide layout\n",
            out.c_str(), lost, Hp48LayoutWidth(options.layout));
    std::string what;
    if (!WriteBeside(out, bytes, what)) return Fail(out, what);
    return 0;
}

// The UTF-8 text's characters as code points; false for malformed text.
bool DecodeUtf8(const std::string& text, std::vector<uint32_t>& codePoints)
{
    for (size_t i = 0; i < text.size();) {
        uint8_t lead = static_cast<uint8_t>(text[i]);
        int more = lead < 0x80             ? 0
                   : (lead & 0xE0) == 0xC0 ? 1
                   : (lead & 0xF0) == 0xE0 ? 2
                   : (lead & 0xF8) == 0xF0 ? 3
                                           : -1;
        if (more < 0 || text.size() - i < static_cast<size_t>(more) + 1) return false;
        uint32_t codePoint = more == 0 ? lead : lead & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            uint8_t next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        codePoints.push_back(codePoint);
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

int Render(const Options& options)
{
    if (options.words.size() != 4) return UsageError("render takes FONT, TEXT and OUT.png");
    const std::string& fontPath = options.words[1];
    const std::string& text = options.words[2];
    const std::string& out = options.words[3];
    std::vector<uint32_t> codePoints;
    if (!DecodeUtf8(text, codePoints)) return Fail("TEXT", "not UTF-8");
    if (codePoints.empty()) return Fail("TEXT", "empty: nothing to render");
    std::vector<uint8_t> codes;
    for (uint32_t codePoint : codePoints) {
        int code = CharsetCode(options.read.charset, codePoint);
        if (code < 0) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", codePoint);
            return Fail("TEXT", std::string("no code for ") + name + " in the " +
                                    CharsetName(options.read.charset) + " set");
        }
        codes.push_back(static_cast<uint8_t>(code));
    }
    if (static_cast<long long>(codes.size()) * 64 * options.scale * options.scale > MaxPicturePixels)
        return Fail("TEXT", "too long for a picture at this scale");
    InputFont font;
    int status = 0;
    if (!ReadFont(fontPath, options.read, font, status)) return status;
    std::string bytes;
    if (!EncodePng(RenderCodes(font.glyphs, codes.data(), codes.size(), options.scale), bytes))
        return Fail(out, "cannot encode the PNG");
    std::string what;
    if (!WriteBeside(out, bytes, what)) return Fail(out, what);
    return 0;
}

}  // namespace

int GlyphmillFontMain(int argc, char** argv)
{
    Options options;
    std::string wrong = ParseOptions(argc, argv, options);
    if (!wrong.empty()) return UsageError(wrong);
    if (options.words.empty()) return UsageError("no command");
    const std::string& command = options.words[0];
    if (command == "--help" && options.words.size() == 1) {
        std::printf("glyphmill-font: HP48 calculator fonts to and from other font formats.\n%s", UsageText);
        return 0;
    }
    if (command == "--version" && options.words.size() == 1) {
        std::printf("glyphmill-font %s\n", Version);
        return 0;
    }
    if (command == "info") return Info(options);
    if (command == "convert") return Convert(options);
    if (command == "render") return Render(options);
    return UsageError("unknown command " + command);
}
