// convert/command.cpp - glyphmill-font's commands on files: info, convert,
// render and edit, their messages and warnings, and what the calculator's
// commands share with them: the font reading, OUT written, and the object
// that the calculator gets of a font.
#include "glyphmill/convert/command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "command_parts.h"
#include "files.h"
#include "glyphmill/convert/input.h"
#include "glyphmill/convert/options.h"
#include "glyphmill/formats/glyph_ops.h"
#include "glyphmill/formats/text_layout.h"
#include "glyphmill/text/utf8.h"
#include "output_formats.h"

namespace {

// The bound is 67,108,864 pixels of the finished picture: Render multiplies width by height and
// twice by the scale before comparing.
constexpr long long MaxPicturePixels = 64LL << 20;
constexpr size_t MaxNamed = 8;  // characters named in one warning

}  // namespace

// A path of "-" stands for a standard stream, and output says which of the two to name. The result
// is for messages; files are opened by the path itself.
std::string Shown(const std::string& path, bool output)
{
    return path != "-" ? path : output ? "standard output" : "standard input";
}

// The status comes back from here so that a caller can write the message and leave in one
// statement. Both parts go through PrintableLine because they can hold file names or text read
// from a file.
int Fail(const std::string& file, const std::string& what)
{
    std::fprintf(stderr, "glyphmill-font: %s: %s\n", PrintableLine(file).c_str(),
                 PrintableLine(what).c_str());
    return Failure;
}

// Unlike Fail it returns nothing and the command goes on. An empty file leaves the name out, as
// for a warning about an option that belongs to no file.
void Warn(const std::string& file, const std::string& what)
{
    if (file.empty())
        std::fprintf(stderr, "glyphmill-font: warning: %s\n", PrintableLine(what).c_str());
    else
        std::fprintf(stderr, "glyphmill-font: %s: warning: %s\n", PrintableLine(file).c_str(),
                     PrintableLine(what).c_str());
}

// The hint gets a line of its own when there is one, then the whole usage text follows. The result
// is the same Failure status that Fail gives.
int UsageError(const std::string& what, const std::string& hint)
{
    std::fprintf(stderr, "glyphmill-font: %s\n", PrintableLine(what).c_str());
    if (!hint.empty()) std::fprintf(stderr, "glyphmill-font: %s\n", PrintableLine(hint).c_str());
    std::fprintf(stderr, "%s", UsageText().c_str());
    return Failure;
}

// Tells an option that was typed from one standing at its default. OptionId values serve as
// indices into given, here and in the loop of WarnNoEffect, so they must run from 0 to OptionCount
// - 1.
bool Given(const CommandLine& line, OptionId option)
{
    return line.given[static_cast<int>(option)];
}

namespace {

// Pads to four hex digits and grows beyond that: 0x41 gives U+0041, 0x1F600 gives U+1F600. Even
// eight digits take 11 bytes with the prefix and the terminator, so 16 are enough.
std::string CodePointName(uint32_t codePoint)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", codePoint);
    return name;
}

// "U+20AC", "U+20AC and U+2603", "U+20AC, U+2603, ... and 3 more"
std::string CodePointList(const std::vector<uint32_t>& codePoints)
{
    std::string out;
    size_t named = std::min(codePoints.size(), MaxNamed);
    for (size_t i = 0; i < named; ++i) {
        // The word "and" joins the last name only when no name is held back. With 11 code points
        // the eight named are parted by commas, and the line after the loop adds " and 3 more".
        if (i > 0) out += i + 1 == named && named == codePoints.size() ? " and " : ", ";
        out += CodePointName(codePoints[i]);
    }
    if (named < codePoints.size()) out += " and " + std::to_string(codePoints.size() - named) + " more";
    return out;
}

// Turns the command line into what the font reader needs. The character set options and the size
// hold for every font read; --codes and --offset describe IN alone, so forFill leaves them out for
// the fonts of --fill and --copy-from.
ReadOptions ReadOptionsOf(const CommandLine& line, bool forFill)
{
    ReadOptions options;
    options.charset = line.charset;
    options.fromCharset = line.fromCharset;
    options.sizePixels = line.sizePixels;
    if (!forFill) {
        // The length is that of the destination, so both leftOut arrays must keep the same element
        // type and count.
        std::memcpy(options.leftOut, line.leftOut, sizeof options.leftOut);
        options.byHand = Given(line, OptionId::Offset);
        options.left = line.offsetX;
        options.top = line.offsetY;
    }
    return options;
}

// Looks at ink, not at whether the font has the glyph: a space is empty here although its hasGlyph
// is true. Complete and the counts depend on that difference.
bool IsEmpty(const Glyph& glyph)
{
    for (const auto& column : glyph.cells)
        for (uint8_t cell : column)
            if (cell != 0) return false;
    return true;
}

// Any nonzero cell counts as one pixel, whatever its value.
int CountSetPixels(const Glyph& glyph)
{
    int count = 0;
    for (const auto& column : glyph.cells)
        for (uint8_t cell : column) count += cell != 0;
    return count;
}

// One font file, read and recognised, or the message written of why not.
struct FontRead {
    bool read = false;           // the file's bytes could be read
    std::vector<uint8_t> bytes;  // and are these
    bool recognised = false;     // they hold a font of a format known
    int status = 0;              // the exit status when not
    InputFont font{};            // what the reader made of them (in part when not recognised)
};

// The bytes recognised as a font, named shown in messages.
FontRead Recognise(const std::string& shown, std::vector<uint8_t> bytes, const ReadOptions& options)
{
    FontRead result;
    result.read = true;
    // The bytes are stored before they are parsed, so they stay in the result when the reader
    // refuses them and Info can still describe the file.
    result.bytes = std::move(bytes);
    FormatError error;
    if (!ReadFontBytes(result.bytes, options, result.font, error)) {
        // The reader may have settled the format before it failed; its name then leads the
        // message.
        std::string message = (result.font.format.empty() ? "" : result.font.format + ": ") + error.message;
        if (result.font.windowNotFound) message += " with --offset X,Y";
        // The message is written here, once. Whoever gets a result that is not recognised returns
        // its status and writes nothing more about it.
        result.status = Fail(shown, message);
        return result;
    }
    result.recognised = true;
    return result;
}

// When the file cannot be read at all, read stays false and bytes stay empty. That is how Info
// tells this case from a file that was read but holds no known font.
FontRead ReadOne(const std::string& path, const ReadOptions& options)
{
    std::vector<uint8_t> bytes;
    std::string what;
    if (!ReadInput(path, bytes, what)) {
        FontRead result;
        result.status = Fail(Shown(path, false), what);
        return result;
    }
    return Recognise(Shown(path, false), std::move(bytes), options);
}

// The font read, its codes cut to --codes and those left empty filled from
// --fill.
Loaded Complete(const CommandLine& line, const std::string& path, FontRead main)
{
    Loaded loaded;
    // What was read moves over before the test of recognised, so that a caller sees the bytes and
    // the partial font of a failed read too. ok becomes true only at the end, once the fill font
    // has been read as well.
    loaded.bytesRead = main.read;
    loaded.bytes = std::move(main.bytes);
    loaded.font = std::move(main.font);
    loaded.status = main.status;
    if (!main.recognised) return loaded;
    InputFont& font = loaded.font;
    // Codes outside --codes lose both the glyph and the mark that the font had one, so later
    // counts and output treat them as blank.
    for (int code = 0; code < 256; ++code)
        if (line.leftOut[code]) {
            font.glyphs.glyphs[code] = Glyph{};
            font.hasGlyph[code] = false;
        }
    if (Given(line, OptionId::Fill)) {
        // Standard input has been used up by the main font at this point, so a second read would
        // find nothing. For bytes from the calculator, path is a descriptive text and not "-",
        // which leaves --fill - usable there.
        if (line.fill == "-" && path == "-") {
            loaded.status = Fail("standard input", "read only once: IN and --fill cannot both be -");
            return loaded;
        }
        FontRead fill = ReadOne(line.fill, ReadOptionsOf(line, true));
        if (!fill.recognised) {
            loaded.status = fill.status;
            return loaded;
        }
        // The whole fill font is kept, not just the glyphs taken: WarnNoEffect asks how it was
        // read, and PrintCodes names the glyph numbers in it.
        loaded.fill = std::move(fill.font);
        loaded.hasFill = true;
        for (int code = 0; code < 256; ++code) {
            // Three tests guard a code: it is wanted, its glyph has no ink, and the fill font has
            // a glyph for it. A blank space at code 32 therefore takes the fill font's glyph 32,
            // even though the main font had one.
            if (line.leftOut[code] || !IsEmpty(font.glyphs.glyphs[code]) || !loaded.fill.hasGlyph[code])
                continue;
            font.glyphs.glyphs[code] = loaded.fill.glyphs.glyphs[code];
            // hasGlyph stays as the main font left it and fromFill records the loan, so a code is
            // covered when either is true. Missing and Render test both for this reason.
            loaded.fromFill[code] = true;
        }
    }
    loaded.ok = true;
    return loaded;
}

}  // namespace

// The way in for a font named by a path or "-": the read, the cut to --codes and the fill happen
// in one call. The caller must test ok before it uses the glyphs.
Loaded LoadFont(const CommandLine& line, const std::string& path)
{
    return Complete(line, path, ReadOne(path, ReadOptionsOf(line, false)));
}

// The same as LoadFont for bytes already in memory, as GetFromCalculator has them. shown takes the
// place of the path in messages.
Loaded LoadFontBytes(const CommandLine& line, const std::string& shown, std::vector<uint8_t> bytes)
{
    return Complete(line, shown, Recognise(shown, std::move(bytes), ReadOptionsOf(line, false)));
}

namespace {

// Counts glyphs with ink after any fill, so a font holding nothing but blank glyphs gives 0.
int CountInkedGlyphs(const FontGlyphs& font)
{
    int count = 0;
    for (const Glyph& glyph : font.glyphs) count += !IsEmpty(glyph);
    return count;
}

// The codes written that no font gave a glyph.
int Missing(const CommandLine& line, const Loaded& loaded)
{
    // A glyph that exists but is blank is not missing, and neither is a code that --codes left
    // out.
    int missing = 0;
    for (int code = 0; code < 256; ++code)
        missing += !line.leftOut[code] && !loaded.font.hasGlyph[code] && !loaded.fromFill[code];
    return missing;
}

// Why none of the font's glyphs reached a code, or "" when some did.
std::string NoGlyphReason(const InputFont& font, Charset charset)
{
    // Fonts that are not source fonts already have their glyphs by code, so the question does not
    // arise for them.
    if (!font.isSource || !font.choice.noInkForCodes) return "";
    // The set really used decides the wording, not the one asked for: a font without characters is
    // taken by number even when --charset names another set.
    if (font.choice.used == Charset::Raw)
        return "none of its glyphs numbered 0 to 255 has a set pixel (--from-charset gives the numbers "
               "characters)";
    std::string range =
        CodePointName(font.choice.lowestCharacter) + " to " + CodePointName(font.choice.highestCharacter);
    return std::string("none of its glyphs stands for a character of the ") + CharsetName(charset) +
           " set (its characters run from " + range + "): --charset raw takes them by number";
}

// Left before top, the order in which --offset takes its X,Y, so the text can be given back to
// that option.
std::string WindowText(const Placement& window)
{
    return std::to_string(window.left) + "," + std::to_string(window.top);
}

}  // namespace

// Goes through the options typed and warns of those that changed nothing, judging by how the fonts
// were in fact read and by the output format. It must run after loading, since flags such as
// numbersRead.byOption are set during the read.
void WarnNoEffect(const CommandLine& line, const Loaded& loaded, OutputFormat to,
                  const std::vector<InputFont>& copied)
{
    const InputFont& font = loaded.font;
    // There may be no row, as for Info, which writes no font; the tests below check for null
    // before they use it.
    const OutputFormatRow* written = OutputFormatRowOf(to);
    // An option read by several fonts had an effect if it served one of them: the main font, the
    // fill font or a font of --copy-from.
    auto sourceLike = [&](auto test) {
        bool any = test(font) || (loaded.hasFill && test(loaded.fill));
        for (const InputFont& other : copied) any = any || test(other);
        return any;
    };
    for (int i = 0; i < OptionCount; ++i) {
        OptionId option = static_cast<OptionId>(i);
        if (!line.given[i] || option == OptionId::Help || option == OptionId::Version) continue;
        std::string name = OptionName(option);
        // An option foreign to the command gets this one warning, and the finer tests below are
        // skipped so that it is not named twice.
        if (!OptionApplies(option, line.command)) {
            Warn("", name + " has no effect on " + CommandName(line.command));
            continue;
        }
        std::string why;
        switch (option) {
        case OptionId::Layout:
            if (written == nullptr || !written->layoutActs) why = std::string(FormatName(to)) + " output";
            break;
        case OptionId::Scale:
            // Render scales its picture whatever the font, so the format's row is asked only for
            // the other commands.
            if (line.command != Command::Render && (written == nullptr || !written->scaleActs))
                why = std::string(FormatName(to)) + " output";
            break;
        case OptionId::Size:
            if (!sourceLike([](const InputFont& f) { return f.throughFreeType; }))
                why = font.format + " (only fonts read through FreeType have sizes)";
            break;
        case OptionId::FromCharset:
            // byOption is set in GiveFontCharacters only after fonts with their own characters
            // have returned. A font for which it is false never looked at --from-charset.
            if (!sourceLike([](const InputFont& f) { return f.isSource && f.numbersRead.byOption; }))
                why = line.charset == Charset::Raw ? "--charset raw"
                                                   : font.format + " (it has its own characters)";
            break;
        case OptionId::Offset:
            // Only the main font is asked, because fill and copied fonts are read without
            // --offset.
            if (!font.isSource) why = font.format + " (its glyphs are 8 x 8 already)";
            break;
        case OptionId::Charset: {
            // The set can act in four places: picking glyphs from a source font, turning Render's
            // text into codes, writing a format that stores characters, and the code list of info
            // -v. The warning needs all four to be absent.
            bool byCharacters = sourceLike([](const InputFont& f) { return f.isSource; });
            bool tables = written != nullptr && written->codesAsCharacters;
            bool used = byCharacters || line.command == Command::Render ||
                        ((line.command == Command::Convert || line.command == Command::Edit ||
                          line.command == Command::Get) &&
                         tables) ||
                        (line.command == Command::Info && Given(line, OptionId::Verbose));
            if (!used)
                why = font.format + " and " + (line.command == Command::Info ? "info" : FormatName(to));
            break;
        }
        default: break;
        }
        if (!why.empty()) Warn("", name + " has no effect on " + why);
    }
}

namespace {

// For header and property strings out of a font file. Each byte outside 0x20 to 0x7E becomes one
// '?', so control bytes do not reach the terminal and the length stays the same.
std::string Printable(const std::string& text)
{
    std::string out;
    for (char c : text) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

// What the editor's open dialog does with a .fnt file of these bytes.
const char* EditorVerdict(const std::vector<uint8_t>& bytes)
{
    // Only the status of the decoding matters; the glyphs land in this shared scratch font and are
    // overwritten by the next call. Being static it also makes the function unfit for calls from
    // two threads at once.
    static FontGlyphs scratch;
    Hp48Info info;
    FormatError error;
    switch (DecodeHp48Font(bytes.data(), bytes.size(), scratch, info, error)) {
    case Hp48Status::Decoded: return "loads it";
    case Hp48Status::UnknownWidth: return "says \"ERREUR : Format de fonte inconnu !!!\"";
    default: return "says \"ERREUR : Fichier illisible !!!\"";
    }
}

// info -v: one line a code.
void PrintCodes(const CommandLine& line, const Loaded& loaded, const std::string& path)
{
    const InputFont& font = loaded.font;
    for (int code = 0; code < 256; ++code) {
        std::string text = "code " + std::to_string(code) + ": ";
        int32_t codePoint = CharsetUnicode(line.charset, code);
        // Some codes of a set may stand for no character; they are still listed, since a glyph can
        // sit there.
        if (codePoint == NoCharacter) {
            text += "no character";
        } else {
            text += CodePointName(static_cast<uint32_t>(codePoint));
            // The character itself, but for the control codes.
            if (codePoint >= 0x20 && !(codePoint >= 0x7F && codePoint < 0xA0)) {
                text += " \"";
                Utf8Append(text, static_cast<uint32_t>(codePoint));
                text += "\"";
            }
        }
        // Glyph number and file name must come from the same font, so both follow fromFill.
        const InputFont& from = loaded.fromFill[code] ? loaded.fill : font;
        std::string file = PrintableLine(Shown(loaded.fromFill[code] ? line.fill : path, false));
        if (line.leftOut[code])
            text += ", left out by --codes";
        else if (!from.hasGlyph[code])
            text += ", no glyph";
        else if (!from.isSource)
            text += ", code " + std::to_string(code) + " of " + file;
        else if (from.glyphNumber[code] >= 0)
            text += ", glyph " + std::to_string(from.glyphNumber[code]) + " of " + file;
        else
            text += ", a glyph of " + file;
        // The pixels are counted in the main font even for a filled code, because Complete copied
        // the fill glyph into it.
        text += ", " + std::to_string(CountSetPixels(font.glyphs.glyphs[code])) + " set pixels";
        std::printf("%s\n", text.c_str());
    }
}

}  // namespace

// Describes the font on standard output and writes no file. What it prints depends on how far
// loading got: nothing for an unreadable file, the first lines for a damaged HP48 font, everything
// once ok is true.
int Info(const CommandLine& line)
{
    const std::string& path = line.operands[0];
    std::string shown = Shown(path, false);
    Loaded loaded = LoadFont(line, path);
    const InputFont& font = loaded.font;
    if (!loaded.bytesRead) return loaded.status;
    // This block comes before the test of ok on purpose: the message of the failed read is already
    // out, and the editor's verdict is still wanted. The size of the GROB is printed only after a
    // full read.
    if (font.isHp48 && !font.gzipped) {
        // A .fnt the editor may be given: say what it would do, readable or not.
        std::printf("format: %s\n", font.format.c_str());
        std::printf("header: \"%s\"\n", Printable(font.hp48.header).c_str());
        if (loaded.ok) std::printf("GROB: %u x %u pixels\n", font.hp48.width, font.hp48.height);
        std::printf("editor: %s\n", EditorVerdict(loaded.bytes));
    }
    if (!loaded.ok) return loaded.status;
    WarnNoEffect(line, loaded, OutputFormat::None, {});
    // The remaining fonts get their format line here, after a successful load. The condition is
    // the opposite of the one above, so the format is printed once in either case.
    if (!font.isHp48 || font.gzipped) {
        std::printf("format: %s%s\n", font.gzipped ? "gzip, then " : "", font.format.c_str());
        if (font.isHp48) std::printf("header: \"%s\"\n", Printable(font.hp48.header).c_str());
    }
    std::printf("size: %s\n", font.size.c_str());
    if (font.isSource) {
        std::printf("glyphs in the file: %lld\n", font.sourceGlyphs);
        if (font.facts.declared) {
            std::printf("properties: CHARSET_REGISTRY \"%s\", CHARSET_ENCODING \"%s\"\n",
                        Printable(font.facts.registry).c_str(), Printable(font.facts.encoding).c_str());
        }
        std::string reason = NoGlyphReason(font, line.charset);
        // Raw was used without being asked for, so the line also says why: either --from-charset
        // raw, or a file that names no characters.
        if (font.choice.used == Charset::Raw && line.charset != Charset::Raw)
            std::printf("characters: raw (%s)\n", font.numbersRead.byOption
                                                      ? "--from-charset raw"
                                                      : "the file has no Unicode information");
        else if (font.choice.used != Charset::Raw && !font.numbersRead.set.empty())
            std::printf("characters: %s, the file's glyph numbers read as %s%s\n",
                        CharsetName(font.choice.used), font.numbersRead.set.c_str(),
                        font.numbersRead.declared
                            ? " (its CHARSET_REGISTRY and CHARSET_ENCODING, through iconv)"
                            : "");
        else
            std::printf("characters: %s\n", CharsetName(font.choice.used));
        if (!reason.empty()) std::printf("note: %s\n", reason.c_str());
        std::printf("codes without a glyph: %d\n", Missing(line, loaded));
        const Placement& window = font.window;
        std::printf("8 x 8 window: %s%s", WindowText(window).c_str(),
                    Given(line, OptionId::Offset) ? ", given" : "");
        // Zero pixels outside means that the 8 x 8 window cut nothing from the glyphs chosen.
        if (window.outside == 0)
            std::printf(" (every set pixel inside)\n");
        else
            std::printf(" (%lld set pixels of %d glyphs outside it)\n", window.outside, window.glyphsCut);
    }
    // Counted after --codes and --fill have acted, so it describes the font as convert would write
    // it.
    std::printf("glyphs set: %d of 256\n", CountInkedGlyphs(font.glyphs));
    // What the calculator's BYTES gives of the object that send stores of
    // the font: a transfer is checked against it.
    std::printf("BYTES on the calculator: %s\n", Hp48BytesText(ObjectToSend(line, loaded).bytes).c_str());
    if (Given(line, OptionId::Verbose)) PrintCodes(line, loaded, path);
    return 0;
}

namespace {

// Finds the format from what follows the last dot, in lower case: OUT.BDF is looked up as bdf.
OutputFormat FormatOfName(const std::string& path)
{
    size_t dot = path.rfind('.');
    // A slash after the last dot means that the dot belongs to a directory, as in fonts.d/out, and
    // the name has no ending.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return OutputFormat::None;
    std::string extension;
    for (char c : path.substr(dot + 1)) extension += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (const OutputFormatRow& row : OutputFormats)
        for (const char* ending : row.endings)
            if (ending != nullptr && extension == ending) return row.format;
    return OutputFormat::None;
}

// ".fnt, .txt, .bdf, .psf, .png or .hex": each format's usual ending.
std::string UsualEndings()
{
    std::string text;
    // Each row needs a first ending that is not null, since it is joined to a string here
    // unchecked.
    for (int i = 0; i < OutputFormatCount; ++i)
        text += std::string(i == 0                       ? ""
                            : i + 1 == OutputFormatCount ? " or "
                                                         : ", ") +
                "." + OutputFormats[i].endings[0];
    return text;
}

// The name a BDF font is given: OUT's, or IN's when OUT is standard output.
std::string BaseName(const std::string& path)
{
    // The cut is at the first dot, while FormatOfName looks at the last: dir/a.b.bdf is written as
    // BDF under the name a.
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.find('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

}  // namespace

// --to wins over the file's ending. Standard output has no ending, so without --to the answer is
// None, and the callers then leave through NoOutputFormat.
OutputFormat OutputFormatOf(const CommandLine& line, const std::string& out)
{
    return line.to != OutputFormat::None ? line.to : out == "-" ? OutputFormat::None : FormatOfName(out);
}

// Callers come here before they read a font or open the port, so a wrong OUT costs no work and no
// transfer.
int NoOutputFormat(const std::string& out)
{
    return UsageError(out == "-"
                          ? "-: standard output needs its format named with --to"
                          : out + ": no output format: name it with --to, or end OUT in " + UsualEndings());
}

// Stands between loading and writing: a nonzero status means that the message is out and the
// command must stop. The failure is tested before the warnings, so a font of no use gives one line
// and no others.
int CheckRead(const CommandLine& line, const Loaded& loaded, const std::string& in, OutputFormat to,
              const std::vector<InputFont>& copied)
{
    const InputFont& font = loaded.font;
    std::string shownIn = Shown(in, false);
    std::string reason = NoGlyphReason(font, line.charset);
    // A reason alone is not enough to fail: when --fill supplied glyphs with ink, there is still
    // something to write.
    if (!reason.empty() && CountInkedGlyphs(font.glyphs) == 0)
        return Fail(shownIn, font.format + ": " + reason);
    WarnNoEffect(line, loaded, to, copied);
    // The window's place is written as an --offset value, which gives a user who wants other
    // pixels kept a starting point.
    if (font.isSource && font.window.outside > 0)
        Warn(shownIn, "glyphs bigger than 8 x 8: the window at " + WindowText(font.window) + " (--offset " +
                          WindowText(font.window) + ") leaves " + std::to_string(font.window.outside) +
                          " set pixels of " + std::to_string(font.window.glyphsCut) + " glyphs outside it");
    int missing = Missing(line, loaded);
    // A font that is not a source font may leave codes unset without a word, unless a fill font
    // was named and still left gaps.
    if (missing > 0 && (font.isSource || loaded.hasFill))
        Warn(shownIn, std::to_string(missing) + " codes have no glyph and stay empty");
    return 0;
}

// Encodes the glyphs in memory first and opens OUT only afterwards, so a failed encoding leaves an
// existing file alone. in serves only to name the font when OUT is standard output.
int WriteFont(const CommandLine& line, const FontGlyphs& glyphs, const std::string& in,
              const std::string& out, OutputFormat to)
{
    // The values are matched by position: glyphs, layout, character set, font name, scale. Their
    // order must follow the fields of OutputRequest.
    OutputRequest request = {&glyphs, line.layout, line.charset,
                             out != "-"  ? BaseName(out)
                             : in != "-" ? BaseName(in)
                                         : "",
                             line.scale};
    std::string data;
    int lost = 0;
    // Only the PNG's library may refuse what it is given.
    if (!OutputFormatRowOf(to)->write(request, data, lost))
        return Fail(Shown(out, true), "cannot encode the PNG");
    // The glyphs lost columns because the layout is narrower than 8 pixels. The file is still
    // written.
    if (lost > 0)
        Warn(Shown(out, true), std::to_string(lost) + " glyphs lose columns 7 and 8 in the " +
                                   std::to_string(Hp48LayoutWidth(line.layout)) + "-pixel-wide layout");
    std::string what;
    if (!WriteOutput(out, data, what)) return Fail(Shown(out, true), what);
    return 0;
}

// Byte 5, which tells an HP48 object from an HP49 one, and byte 7 are left open. Eight bytes are
// guaranteed on true, so ObjectToSend may read byte 5, but a reader of the prolog at bytes 8 to 10
// must check for 11.
bool IsBinaryObject(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "HPHP4", 5) == 0 && bytes[6] == '-';
}

// Gives the bytes that SendToCalculator transfers and Info measures, so the BYTES line matches
// what is sent. Trouble is returned in warning and not printed, which leaves it to the caller to
// show it.
CalculatorObject ObjectToSend(const CommandLine& line, const Loaded& loaded)
{
    const InputFont& font = loaded.font;
    CalculatorObject object;
    int cut = 0;
    // Fonts of other formats have no layout of their own to keep, so they go in the 8-pixel-wide
    // one.
    if (!font.isHp48) {
        object.bytes = EncodeHp48Binary(font.glyphs, Hp48Layout::Wide8, cut);
        return object;
    }
    // An HP48 font keeps its layout; its own bytes go when nothing changed
    // its glyphs and its object is as the calculator writes one.
    object.bytes = EncodeHp48Binary(font.glyphs, font.hp48.layout, cut);
    // --codes or --fill may have changed the glyphs, so the file's own bytes no longer stand for
    // them and the newly encoded object is returned.
    if (Given(line, OptionId::Codes) || loaded.hasFill) return object;
    // The copy is needed because the unpacked bytes of a gzipped font replace it, while loaded
    // stays as it was read.
    std::vector<uint8_t> plain = loaded.bytes;
    FormatError error;
    if (font.gzipped && !Gunzip(loaded.bytes.data(), loaded.bytes.size(), plain, error)) return object;
    // The size is 0 when the file does not start with an object in the accepted form; the newly
    // encoded bytes then stay in place.
    size_t size = Hp48FontObjectFileSize(plain.data(), plain.size());
    if (size > 0) {
        // Only the object itself is sent. If it takes 2000 bytes of a 2003-byte file, the first
        // 2000 go and the warning counts the 3 that follow.
        object.bytes.assign(plain.begin(), plain.begin() + static_cast<long>(size));
        if (size < plain.size())
            object.warning = std::to_string(plain.size() - size) +
                             (plain.size() - size == 1 ? " byte" : " bytes") +
                             " after the object are not sent";
    } else if (IsBinaryObject(plain)) {
        object.warning = plain[5] == '9' ? "an HP49 object: sent under the HP48's header"
                                         : "its GROB's fields are not those the calculator writes: the "
                                           "glyphs go as a new object";
    }
    return object;
}

// The plain order that the other writing commands build on: format, load, check, write. Each step
// can end the command, and OUT is not touched before the last.
int Convert(const CommandLine& line)
{
    const std::string& in = line.operands[0];
    const std::string& out = line.operands[1];
    OutputFormat to = OutputFormatOf(line, out);
    if (to == OutputFormat::None) return NoOutputFormat(out);
    Loaded loaded = LoadFont(line, in);
    if (!loaded.ok) return loaded.status;
    if (int status = CheckRead(line, loaded, in, to, {}); status != 0) return status;
    return WriteFont(line, loaded.font.glyphs, in, out, to);
}

// Lays the text out, loads the font, then paints and writes a PNG. The text and the size are
// checked first, so a bad TEXT is refused before the font is read.
int Render(const CommandLine& line)
{
    const std::string& fontPath = line.operands[0];
    const std::string& text = line.operands[1];
    const std::string& out = line.operands[2];
    bool lcd = Given(line, OptionId::Lcd);
    TextLayout layout;
    // Zero columns and rows are passed when the text is not to be fitted to the calculator's
    // screen.
    if (!LayOutText(text, line.charset, lcd ? LcdColumns : 0, lcd ? LcdRows : 0, layout))
        return Fail("TEXT", "not UTF-8");
    if (text.empty()) return Fail("TEXT", "empty: nothing to render");
    // A layout without columns still gets a width of 8, since a picture cannot be 0 pixels wide.
    int width = lcd ? LcdWidth : 8 * std::max(layout.columns, 1);
    int height = lcd ? LcdHeight : 8 * layout.rows;
    // The cast comes first so that the whole product is worked out in 64 bits. A picture of 640 x
    // 200 has 128,000 pixels: scale 16 makes 32,768,000 and passes, scale 32 makes 131,072,000 and
    // is refused.
    if (static_cast<long long>(width) * height * line.scale * line.scale > MaxPicturePixels)
        return Fail("TEXT", "too long for a picture at this scale");
    Loaded loaded = LoadFont(line, fontPath);
    if (!loaded.ok) return loaded.status;
    WarnNoEffect(line, loaded, OutputFormat::Png, {});
    if (!layout.unknown.empty())
        Warn("TEXT", "no code for " + CodePointList(layout.unknown) + " in the " + CharsetName(line.charset) +
                         " set: " + (layout.unknown.size() == 1 ? "an empty cell" : "empty cells"));
    // Characters whose code found no glyph in the font (a PSF without it, say).
    std::vector<uint32_t> lacking;
    bool seen[256] = {};
    for (const TextCell& cell : layout.cells) {
        // The test for a negative code must come first, because the code is then used as an index.
        // seen keeps a character used many times from being named more than once.
        if (cell.code < 0 || seen[cell.code]) continue;
        seen[cell.code] = true;
        bool has = loaded.font.hasGlyph[cell.code] || loaded.fromFill[cell.code];
        int32_t codePoint = CharsetUnicode(line.charset, cell.code);
        // A code without a character is named by its own number, so code 200 appears as U+00C8.
        if (!has) lacking.push_back(codePoint != NoCharacter ? static_cast<uint32_t>(codePoint) : cell.code);
    }
    if (!lacking.empty())
        Warn(Shown(fontPath, false), "no glyph for " + CodePointList(lacking) + ": " +
                                         (lacking.size() == 1 ? "an empty cell" : "empty cells"));
    if (layout.leftOut > 0)
        Warn("TEXT", std::to_string(layout.leftOut) + " characters past the screen's " +
                         std::to_string(LcdRows) + " rows left out");
    std::string data;
    if (!EncodePng(PaintText(loaded.font.glyphs, layout, width, height, line.scale), data))
        return Fail(Shown(out, true), "cannot encode the PNG");
    std::string what;
    if (!WriteOutput(out, data, what)) return Fail(Shown(out, true), what);
    return 0;
}

namespace {

// "65" or "65-90".
std::string CodesText(int first, int last)
{
    std::string text = std::to_string(first);
    if (last > first) text += '-' + std::to_string(last);
    return text;
}

// The font of one --copy-from, read as --fill's is (--codes and --offset are
// IN's) with its window chosen over the codes copied alone, as convert
// --codes FROM chooses it; or the message written of why not.
FontRead ReadCopySource(const CommandLine& line, const GlyphOp& op)
{
    ReadOptions options = ReadOptionsOf(line, true);
    // Overwrites all 256 entries: for 65-90 the 26 codes of the range stay wanted and the other
    // 230 are left out.
    for (int code = 0; code < 256; ++code) options.leftOut[code] = code < op.first || code > op.last;
    FontRead read = ReadOne(op.font, options);
    if (!read.recognised) return read;
    const InputFont& font = read.font;
    bool any = false;
    for (int code = op.first; code <= op.last; ++code) any = any || font.hasGlyph[code];
    if (!any) {
        std::string reason = NoGlyphReason(font, line.charset);
        // The file was a readable font, but it has nothing for these codes. Marking it as not
        // recognised makes Edit stop with the status set here.
        read.recognised = false;
        read.status = Fail(
            Shown(op.font, false),
            font.format + ": " +
                (reason.empty() ? "no glyph for the codes " + CodesText(op.first, op.last) + " of --copy-from"
                                : reason));
    }
    return read;
}

// What the glyphs copied lack: pixels outside the window, codes without one.
void WarnCopySource(const GlyphOp& op, const InputFont& font)
{
    std::string shown = Shown(op.font, false);
    if (font.isSource && font.window.outside > 0)
        Warn(shown, "glyphs bigger than 8 x 8: the window at " + WindowText(font.window) + " leaves " +
                        std::to_string(font.window.outside) + " set pixels of " +
                        std::to_string(font.window.glyphsCut) + " glyphs outside it");
    int missing = 0;
    // Only the codes of this operation are looked at; a gap elsewhere in the source font does not
    // matter.
    for (int code = op.first; code <= op.last; ++code) missing += !font.hasGlyph[code];
    if (missing > 0)
        Warn(shown, std::to_string(missing) + " of the codes " + CodesText(op.first, op.last) +
                        " have no glyph and are copied empty");
}

// One line for all the set pixels that the operations pushed out of their
// cells: "41 set pixels ... (code: pixels): 0: 8, 65-67: 3 each, 68: 1",
// a run of codes that lost as many written once. It is not cut short (a
// line of at most a few thousand digits and commas).
void WarnLost(const long long lost[256])
{
    long long total = 0;
    std::string list;
    for (int code = 0; code < 256; ++code) {
        if (lost[code] == 0) continue;
        int last = code;
        while (last + 1 < 256 && lost[last + 1] == lost[code]) ++last;
        // A run counts once for each code in it: three codes that lost 3 pixels each add 9 to the
        // total and appear as "65-67: 3 each".
        total += lost[code] * (last - code + 1);
        list += (list.empty() ? "" : ", ") + CodesText(code, last) + ": " + std::to_string(lost[code]) +
                (last > code ? " each" : "");
        // The loop's own increment then moves on to the first code after the run.
        code = last;
    }
    if (total == 0) return;
    // Written directly and not through Warn, so the list does not pass through PrintableLine; it
    // holds only digits and punctuation made above.
    std::fprintf(stderr, "glyphmill-font: warning: %lld %s (code: pixels): %s\n", total,
                 total == 1 ? "set pixel pushed out of its cell is lost"
                            : "set pixels pushed out of their cells are lost",
                 list.c_str());
}

}  // namespace

// Reads IN and the fonts of --copy-from, lets ApplyGlyphOps change a copy of the glyphs, and
// writes the result. All reading and checking is done before the first glyph changes.
int Edit(const CommandLine& line)
{
    const std::string& in = line.operands[0];
    const std::string& out = line.operands[1];
    const GlyphEdit& edit = line.edit;
    OutputFormat to = OutputFormatOf(line, out);
    if (to == OutputFormat::None) return NoOutputFormat(out);
    int copiesFromInput = 0;
    bool onCells = false, shifts = false;
    for (const GlyphOp& op : edit.ops) {
        copiesFromInput += op.kind == GlyphOpKind::CopyFrom && op.font == "-";
        // Copies and swaps move whole glyphs between codes; every other kind works on the pixels
        // of a cell and is therefore subject to --codes.
        onCells = onCells || (op.kind != GlyphOpKind::Copy && op.kind != GlyphOpKind::CopyFrom &&
                              op.kind != GlyphOpKind::Swap);
        shifts = shifts || op.kind == GlyphOpKind::Shift;
    }
    // Each true comparison adds 1, so one --copy-from - together with IN as - makes 2 and is
    // refused. With no copy from standard input, the clash of IN and --fill is left to Complete.
    if (copiesFromInput > 0 &&
        copiesFromInput + (in == "-") + (Given(line, OptionId::Fill) && line.fill == "-") > 1)
        return Fail("standard input",
                    "read only once: only one of IN, --fill and the fonts of --copy-from can be -");
    // --codes names the codes that the operations on cells change: IN is
    // read whole.
    CommandLine whole = line;
    // Without this, Complete would blank the codes that --codes does not list, and they would be
    // missing from OUT instead of passing through unchanged.
    std::fill(std::begin(whole.leftOut), std::end(whole.leftOut), false);
    Loaded loaded = LoadFont(whole, in);
    if (!loaded.ok) return loaded.status;
    // Filled in the order of the --copy-from operations, which the loop further down relies on. A
    // source that cannot be used ends the command before the warnings of CheckRead.
    std::vector<InputFont> copied;
    for (const GlyphOp& op : edit.ops) {
        if (op.kind != GlyphOpKind::CopyFrom) continue;
        FontRead read = ReadCopySource(line, op);
        if (!read.recognised) return read.status;
        copied.push_back(std::move(read.font));
    }
    // whole is passed and not line, so that codes without a glyph are counted over the full font.
    if (int status = CheckRead(whole, loaded, in, to, copied); status != 0) return status;
    if (Given(line, OptionId::Codes) && !onCells)
        Warn("", "--codes has no effect on edit without an operation on cells");
    if (edit.wrap && !shifts) Warn("", "--wrap has no effect on edit without --shift");
    std::vector<FontGlyphs> sources;
    size_t next = 0;
    for (const GlyphOp& op : edit.ops) {
        if (op.kind != GlyphOpKind::CopyFrom) continue;
        // next steps once per --copy-from, in the same order as the reading loop, which pairs each
        // operation with its own font. Skipping an operation in one loop only would shift the
        // pairs.
        WarnCopySource(op, copied[next]);
        sources.push_back(copied[next++].glyphs);
    }

    FontGlyphs glyphs = loaded.font.glyphs;
    bool listed[256];
    // Taken from line, whose leftOut still reflects --codes; whole has had it cleared.
    for (int code = 0; code < 256; ++code) listed[code] = !line.leftOut[code];
    long long lost[256] = {};
    // Works on glyphs in place and fills lost with the pixels pushed out at each code, which must
    // start at zero for WarnLost to skip untouched codes.
    ApplyGlyphOps(edit, listed, sources.data(), sources.size(), glyphs, lost);
    WarnLost(lost);
    return WriteFont(line, glyphs, in, out, to);
}
