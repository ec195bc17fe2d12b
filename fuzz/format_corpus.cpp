// fuzz/format_corpus.cpp - seed inputs for the font format readers' fuzz
// targets, made by the program's own writers and cut or bent at the places
// where the readers decide:
//
//   glyphmill_format_corpus DIR     writes DIR/hp48_binary, DIR/hp48_text,
//                                   DIR/psf, DIR/bdf, DIR/hex, DIR/placement
//                                   (glyph boxes as placement_fuzz reads
//                                   them), DIR/png_sheet, DIR/font_input and
//                                   DIR/options (command lines, words ended by
//                                   NUL), DIR/glyph_ops (operation words, two
//                                   NULs, a font's rows), one file a seed
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "glyphmill/convert/input.h"
#include "glyphmill/formats/bdf.h"
#include "glyphmill/formats/hex.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/formats/psf.h"
#include "glyphmill/formats/sheet.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/tools/gzip.h"

namespace {

// One corpus file in the making. The lists in main gather these by fuzz target, and nothing
// reaches the disk until all of them are built.
struct Seed {
    // Becomes the file name inside the target's directory, so it must be unique within its list:
    // two equal names would share one path.
    std::string name;
    // Raw content that may hold NUL bytes, which is why literals with a NUL inside are built with
    // an explicit length.
    std::string bytes;
};

// The tools' pattern font with every code inked (its space is clear), so
// that every code's glyph reaches the writers.
FontGlyphs Pattern(uint32_t seed)
{
    // CellSet counts columns and rows from 1, the cells array from 0, hence the x - 1 and y - 1
    // below.
    FontPixels pixels = PatternFont(FontLayout::Wide8, seed);
    FontGlyphs font{};
    for (int code = 0; code < 256; ++code) {
        bool inked = false;
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y) {
                font.glyphs[code].cells[x - 1][y - 1] = CellSet(pixels, code, x, y);
                inked = inked || CellSet(pixels, code, x, y);
            }
        // A blank code gets one cell at a place derived from its number, always inside the 8 x 8
        // cell: code 32 inks column 0, row 1, and code 255 would ink column 7, row 7.
        if (!inked) font.glyphs[code].cells[code % 8][code / 32] = 1;
    }
    return font;
}

// The whole input and cuts of it at these lengths.
void WithCuts(std::vector<Seed>& seeds, const std::string& name, const std::string& bytes,
              std::initializer_list<size_t> cuts)
{
    // The whole input always goes in first; the font_input seeds count on this when they take
    // png.front().
    seeds.push_back({name, bytes});
    // Lengths at or past the end are skipped, so no cut repeats the whole input. That also drops a
    // length such as size() - 2 that wrapped round on a very short input.
    for (size_t cut : cuts)
        if (cut < bytes.size()) seeds.push_back({name + "-cut-" + std::to_string(cut), bytes.substr(0, cut)});
}

bool WriteSeeds(const std::filesystem::path& dir, const std::vector<Seed>& seeds)
{
    // Makes missing parents too and accepts a directory that is already there. This overload
    // reports failure by throwing, not through the result.
    std::filesystem::create_directories(dir);
    for (const Seed& seed : seeds)
        if (!WriteWholeFile((dir / seed.name).string(), seed.bytes)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: glyphmill_format_corpus DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    FontGlyphs font = Pattern(1);
    int cut;
    int32_t hp48[256], raw[256];
    // Two maps from a code to its key in the BDF and HEX writers: the calculator's Unicode values,
    // and the code's own number, so raw[200] is 200.
    for (int code = 0; code < 256; ++code) {
        hp48[code] = CharsetUnicode(Charset::Hp48, code);
        raw[code] = code;
    }

    std::vector<Seed> binary;
    for (Hp48Layout layout : {Hp48Layout::Wide8, Hp48Layout::Narrow6, Hp48Layout::Sheet192}) {
        std::string file = EncodeHp48Binary(font, layout, cut);
        WithCuts(binary, "layout-" + std::to_string(Hp48LayoutWidth(layout)), file,
                 {0, 10, 17, 18, 100, file.size() - 1});
    }
    std::string wide = EncodeHp48Binary(font, Hp48Layout::Wide8, cut);
    // The new signature has the same eight bytes of length as the part it replaces, so every later
    // offset stays where it was.
    binary.push_back({"hp49", "HPHP49-X" + wide.substr(8)});
    // Rewrites only the declared width and leaves the pixel bytes alone. The field starts in the
    // high nibble of byte 15, lowest digit first, and goes on in byte 16; the low nibble of byte
    // 15 belongs to another field and is kept. Width 16 gives nibble 0 and byte 1; 4095 gives
    // nibble F and byte FF.
    for (int width : {0, 5, 16, 4095}) {
        std::string odd = wide;
        odd[15] = static_cast<char>((odd[15] & 0x0F) | ((width & 0xF) << 4));
        odd[16] = static_cast<char>(width >> 4);
        binary.push_back({"width-" + std::to_string(width), odd});
    }

    std::vector<Seed> text;
    for (Hp48Layout layout : {Hp48Layout::Wide8, Hp48Layout::Narrow6, Hp48Layout::Sheet192}) {
        std::string form = EncodeHp48Text(font, layout, cut);
        // 5 is the length of "%%HP:" and 19 that of a whole header such as the one in the crlf
        // seed below, without its line end.
        WithCuts(text, "layout-" + std::to_string(Hp48LayoutWidth(layout)), form,
                 {5, 19, 30, 100, form.size() - 2});
    }
    std::string form = EncodeHp48Text(font, Hp48Layout::Sheet192, cut);
    // The writer's text must contain "GROB": were it not found, substr would get npos and throw.
    text.push_back({"no-header", form.substr(form.find("GROB"))});
    text.push_back({"crlf", std::string("%%HP: T(1)A(D)F(,);\r\n") + form.substr(form.find("GROB"))});
    // Size and data agree here: 16 x 16 pixels at four to a hex digit are 64 digits.
    text.push_back({"other-grob", "GROB 16 16 " + std::string(64, '0')});
    text.push_back({"trailing", form + "@"});

    std::vector<Seed> psf;
    std::string psf2 = EncodePsf2(font, Charset::Hp48);
    // The PSF2 header is 32 bytes and 256 glyphs of 8 bytes take 2048, so the Unicode table starts
    // at 2080. The cuts fall inside the magic, one byte short of the header, right after it, among
    // the glyphs, before the table and one byte before the end.
    WithCuts(psf, "psf2-table", psf2, {3, 31, 32, 100, 2080, psf2.size() - 1});
    psf.push_back({"psf2-plain", EncodePsf2(font, Charset::Raw)});
    psf.push_back({"psf2-cp850", EncodePsf2(font, Charset::Cp850)});
    std::string psf1 = std::string("\x36\x04\x02\x08", 4) + psf2.substr(32, 2048);
    for (int g = 0; g < 256; ++g)
        psf1 += std::string(1, static_cast<char>(g)) + '\0' + "\xFE\xFF\x41\x00\xFF\xFF";
    WithCuts(psf, "psf1-table", psf1, {1, 3, 4, 2052, psf1.size() - 1});
    // PSF1 entries with sequences of none, one, two and three code points.
    std::string psf1Sequences = std::string("\x36\x04\x02\x08", 4) + psf2.substr(32, 2048);
    for (int g = 0; g < 256; ++g) {
        // Glyph 7 traced: three points, then the extra mark since 7 divides by 7, so after its
        // first character come FE FF 78 00, 04 03, 04 03, FE FF and the closing FF FF. The last FE
        // FF opens a sequence with nothing in it. Values are 16 bits, low byte first.
        psf1Sequences += std::string(1, static_cast<char>(g)) + '\0';
        for (int point = 0; point < g % 4; ++point)
            psf1Sequences += point == 0 ? std::string("\xFE\xFF\x78\x00", 4) : std::string("\x04\x03", 2);
        if (g % 7 == 0) psf1Sequences += std::string("\xFE\xFF", 2);
        psf1Sequences += "\xFF\xFF";
    }
    psf.push_back({"psf1-sequences", psf1Sequences});
    // Mode 1 means 512 glyphs without a table, so the 2048 glyph bytes are given twice.
    psf.push_back(
        {"psf1-512", std::string("\x36\x04\x01\x08", 4) + psf2.substr(32, 2048) + psf2.substr(32, 2048)});
    // A PSF2 table whose entries hold sequences too: a character, then
    // sequences of two and three code points (a letter and combining
    // accents), in one, two and three UTF-8 bytes.
    std::string sequences = psf2.substr(0, 32 + 256 * 8);
    for (int g = 0; g < 256; ++g) {
        sequences += static_cast<char>(g < 128 ? g : 'a');
        // The literals are split after \xFE because the letters e and A are hex digits and would
        // otherwise be read as part of the escape. Entry 15 gets both sequences, entry 1 neither.
        if (g % 3 == 0)
            sequences +=
                "\xFE"
                "e\xCC\x81";
        if (g % 5 == 0)
            sequences +=
                "\xFE"
                "A\xCC\x8A\xE2\x83\x9D";
        sequences += '\xFF';
    }
    // 2080 removes the table entirely. 2090 leaves ten bytes of entry 0, ending on E2, the first
    // byte of a three-byte character.
    WithCuts(psf, "psf2-sequences", sequences, {2080, 2090});
    std::string big = psf2;
    // Width and bytes per glyph have to change together: 8 rows of 2 bytes are 16. The count is
    // still 256, so the header now claims 4096 glyph bytes where 2048 were written, and the rows
    // run on into the table.
    big[28] = 16;  // 16 wide: two bytes a row
    big[20] = 16;
    psf.push_back({"psf2-16-wide", big});

    std::vector<Seed> bdf;
    // The writer's whole fonts: under the calculator's set, by number, and
    // under code page 850 (its second pilcrow and section sign at U+F0F4 and
    // U+F0F5); cut at the header's and the glyphs' decisions.
    std::string bdfText = EncodeBdf(font, hp48, true, "seed");
    // 9 ends right after the word STARTFONT; the last 8 bytes are the length of ENDFONT and its
    // newline.
    WithCuts(bdf, "unicode", bdfText, {9, 100, 500, 1000, bdfText.size() - 8});
    bdf.push_back({"raw", EncodeBdf(font, raw, false, "seed")});
    int32_t cp850[256];
    // Fills the array that both the BDF and the HEX seeds for this code page use, so it has to run
    // before either.
    CharsetSingleKeys(Charset::Cp850, cp850);
    std::string cp850Text = EncodeBdf(font, cp850, true, "seed");
    bdf.push_back({"cp850", cp850Text});
    // Glyph b spans columns -1 to 8, ten in all, so no window of eight columns can hold it; its
    // row FFC0 is ten set bits padded to two bytes.
    bdf.push_back(
        {"placed",
         "STARTFONT 2.1\nFONTBOUNDINGBOX 10 12 -1 -2\nSTARTPROPERTIES 1\nFONT_ASCENT 10\nENDPROPERTIES\n"
         "CHARS 2\nSTARTCHAR a\nENCODING 97\nBBX 1 1 0 3\nBITMAP\n80\nENDCHAR\n"
         "STARTCHAR b\nENCODING -1 98\nBBX 10 1 -1 9\nBITMAP\nFFC0\nENDCHAR\nENDFONT\n"});

    // Glyphs taller than the cell, and one left of the origin: the window moves.
    std::string tall =
        "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 -1 -4\nSTARTPROPERTIES 1\nFONT_ASCENT 12\nENDPROPERTIES\n"
        "CHARS 3\nSTARTCHAR A\nENCODING 65\nBBX 6 10 0 0\nBITMAP\n30\n48\n84\n84\nFC\n84\n84\n84\n84\n84\n"
        "ENDCHAR\nSTARTCHAR g\nENCODING 103\nBBX 5 8 0 -4\nBITMAP\n78\n88\n88\n78\n08\n08\n88\n70\nENDCHAR\n"
        "STARTCHAR j\nENCODING 106\nBBX 4 12 -1 -4\nBITMAP\n10\n00\n30\n10\n10\n10\n10\n10\n10\n10\n90\n60\n"
        "ENDCHAR\nENDFONT\n";
    // Together the glyphs cover rows from 9 above the baseline to 4 below it, 14 in all, but only
    // columns -1 to 5, so a window of 8 x 8 must lose rows and no columns.
    bdf.push_back({"tall", tall});

    std::vector<Seed> hex;
    std::string hexText = EncodeHex(font, hp48);
    hex.push_back({"hp48", hexText});
    hex.push_back({"raw", EncodeHex(font, raw)});
    hex.push_back({"cp850", EncodeHex(font, cp850)});
    // Three shapes of line: 32 digits for 8 x 16 pixels, 64 digits for 16 x 16, and a code of five
    // digits whose line ends in CR LF.
    hex.push_back({"unifont", "0041:0000000018242442427E424242420000\n4E00:" + std::string(28, '0') + "7FFE" +
                                  std::string(32, '0') + "\n1F600:" + std::string(32, 'F') + "\r\n"});
    // A line like 0041's above has 4 + 1 + 32 + 1 = 38 characters, so two are kept. For such lines
    // the cuts fall inside the code, after the colon, after one digit, before the newline and two
    // characters into the second line.
    WithCuts(hex, "cut", hexText.substr(0, 38 * 2), {3, 5, 6, 37, 40});

    // flags; then each glyph: number, left, top, width - 1, height - 1, rows.
    std::vector<Seed> placement;
    // Sizes are stored less one: 7 and 15 mean 8 x 16, with one byte for each of the 16 rows. The
    // flag byte needs its explicit length, since a plain "\x00" would add nothing.
    std::string tall16 = std::string("\x00", 1) + std::string{'A', 0, 0, 7, 15} + std::string(16, '\x3C');
    placement.push_back({"tall", tall16 + std::string{'B', 0, 2, 7, 9} + std::string(10, '\x81')});
    placement.push_back({"apart", std::string("\x01", 1) + std::string{'A', 0, 0, 0, 0, '\x80'} +
                                      std::string{'B', 5, 5, 0, 0, '\x80'}});
    // 19 stands for a width of 20, so from left -3 the box reaches column 16.
    placement.push_back(
        {"wide", std::string("\x06", 1) + std::string{'A', -3, -2, 19, 3} + std::string(9, '\x55')});

    std::vector<Seed> options;
    // Joins words with a NUL between them and none at the end, so that the glyph_ops seeds can
    // append exactly two. The list must not be empty, as pop_back needs a character to remove.
    auto words = [](std::initializer_list<const char*> list) {
        std::string out;
        for (const char* word : list) out += std::string(word) + '\0';
        out.pop_back();
        return out;
    };
    // Values come both joined by "=" and as a word of their own, here and in later seeds, so that
    // both spellings are in the corpus.
    options.push_back({"convert", words({"convert", "in.fnt", "out.fnt", "--to=bdf", "--layout", "6",
                                         "--codes", "32-126,135", "--offset", "-1,3"})});
    options.push_back({"info", words({"info", "-", "-v", "--from-charset", "cp437", "--charset=cp850",
                                      "--size", "16", "--fill", "other.psf"})});
    options.push_back({"render", words({"render", "f.fnt", "A\nB", "o.png", "--lcd", "--scale=3"})});
    options.push_back({"help", words({"convert", "--frob", "-h"})});
    options.push_back({"dashes", words({"convert", "--", "-x", "-"})});
    options.push_back({"short", words({"info", "x", "-vh"})});
    options.push_back(
        {"edit", words({"edit", "in.fnt", "-", "--to", "png", "--rotate", "90", "--copy-from", "other.bdf",
                        "65-90:97", "--shift=1,-2", "--wrap", "--codes", "65-90"})});
    options.push_back({"edit wrong", words({"convert", "a", "b", "--swap", "1-9:5"})});
    options.push_back({"send", words({"send", "a.fnt", "b.bdf", "--port=/dev/ttyUSB0", "--speed", "4800",
                                      "--protocol=kermit", "--finish", "--codes", "32-126"})});
    options.push_back(
        {"get", words({"get", "FONT", "out.txt", "--protocol", "xmodem", "--as=X", "--layout=6"})});
    options.push_back({"ls", words({"ls", "--speed=9600", "--port", "p"})});

    // The operations' words, two NULs, then the font's rows, a byte a row.
    std::vector<Seed> ops;
    const std::string rows = Hp48EncodePixels(font, Hp48Layout::Wide8, cut);
    const std::string ended = std::string(2, '\0') + rows;
    ops.push_back({"cells", words({"--flip", "h", "--rotate=90", "--invert", "--shift", "3,-2", "--bold",
                                   "--italic", "--outline", "--underline", "8", "--codes=32-126,135"}) +
                                ended});
    ops.push_back(
        {"wrap", words({"--shift", "-7,5", "--wrap", "--flip=v", "--rotate", "270", "--clear"}) + ended});
    // If the number after the colon is where a range lands, these cover a plain copy (to 97-122),
    // one that would run past 255 (ten codes from 250) and one that overlaps its source (to
    // 95-115).
    ops.push_back({"ranges", words({"--copy", "65-90:97", "--copy-from", "other.fnt", "0-9:250", "--swap",
                                    "1-3:4", "--copy", "100-120:95"}) +
                                 ended});
    ops.push_back({"refused", words({"--swap", "65-70:67", "--rotate", "45"}) + ended});
    // Only two rows follow the words, not a whole font.
    ops.push_back({"short-font", words({"--bold", "--shift=1,1"}) + std::string(2, '\0') + "\x81\x42"});

    std::vector<Seed> png;
    for (int scale : {1, 2}) {
        std::string bytes;
        // A failed encoding ends the program before any seed has been written.
        if (!EncodePng(EncodeSheet(font, scale), bytes)) return 2;
        // The PNG signature is 8 bytes and the IHDR chunk 25, so 33 stops right after the header
        // chunk.
        WithCuts(png, "sheet-" + std::to_string(scale), bytes, {8, 33, bytes.size() / 2});
    }
    std::string text1;
    uint8_t codes[3] = {'A', 'b', 135};
    if (!EncodePng(RenderCodes(font, codes, 3, 1), text1)) return 2;
    png.push_back({"not-a-sheet", text1});

    std::vector<Seed> input;
    input.push_back({"fnt", wide});
    input.push_back({"fnt-gz", Gzip(wide)});
    input.push_back({"text-gz", Gzip(form)});
    input.push_back({"psf-gz", Gzip(psf2)});
    input.push_back({"bdf-gz", Gzip(bdfText)});
    // Keeps the start of the stream and loses the checksum and length that gzip puts at its end.
    input.push_back({"gz-cut", Gzip(psf2).substr(0, 40)});
    input.push_back({"png", png.front().bytes});
    input.push_back({"words", "hello, world\n"});
    input.push_back({"hp49", "HPHP49-X" + wide.substr(8)});
    input.push_back({"hex-gz", Gzip(hexText)});
    input.push_back({"bdf-tall", tall});
    input.push_back({"bdf-cp850", cp850Text});
    // Fonts in an 8-bit set that iconv gives the characters of, and in one it lacks.
    std::string rawText = EncodeBdf(font, raw, false, "seed");
    // Must match the writer's two property lines exactly, or find gives npos and replace throws.
    std::string rawSet = "CHARSET_REGISTRY \"HP48\"\nCHARSET_ENCODING \"RAW\"";
    // Each value carries the quote and line break between the two properties, so two lines replace
    // two and the font's property count still holds.
    for (const char* set : {"KOI8\"\nCHARSET_ENCODING \"R", "FontSpecific\"\nCHARSET_ENCODING \"0"}) {
        std::string declared = rawText;
        declared.replace(declared.find(rawSet), rawSet.size(),
                         std::string("CHARSET_REGISTRY \"") + set + "\"");
        input.push_back({std::string("bdf-") + (set[0] == 'K' ? "koi8-r" : "fontspecific"), Gzip(declared)});
    }

    // Stops at the first directory that fails; those already written stay.
    bool ok = WriteSeeds(dir / "hp48_binary", binary) && WriteSeeds(dir / "hp48_text", text) &&
              WriteSeeds(dir / "psf", psf) && WriteSeeds(dir / "bdf", bdf) && WriteSeeds(dir / "hex", hex) &&
              WriteSeeds(dir / "placement", placement) && WriteSeeds(dir / "png_sheet", png) &&
              WriteSeeds(dir / "font_input", input) && WriteSeeds(dir / "options", options) &&
              WriteSeeds(dir / "glyph_ops", ops);
    if (!ok) std::fprintf(stderr, "glyphmill_format_corpus: cannot write into %s\n", argv[1]);
    return ok ? 0 : 2;
}
