// tools/fonttool.cpp - font files and screenshots for the end-to-end test
// and the fuzzers' seed corpus:
//
//   fonttool make wide8|narrow6|sheet192 SEED OUT.fnt   a font of known pixels
//   fonttool make empty 0 OUT.fnt                        a font with no cell set
//   fonttool edit IN.fnt OUT.fnt CODE COL,ROW...         IN with these cells set, as the
//                                                        editor saves it (8 wide, 2066 bytes)
//   fonttool corpus DIR                                  seed files for the font loader fuzzer
//   fonttool path-corpus DIR                             seed scripts for the DOS path fuzzer
//   fonttool check-overview SHOT.png FONT.fnt [CODE...]  every dot of the overview against the
//                                                        file; the listed codes in green
//   fonttool screen SHOT.png overview|editor|opendialog|savedialog
//   fonttool listing SHOT.png DIRS FILES                 the open dialog lists this many
//   fonttool pixel SHOT.png X Y                          prints the colour as RRGGBB
//
// Exit code 0 when the check holds or the file was written, 1 when a check
// fails, 2 on a usage or file error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "glyphmill/readers/font_file.h"
#include "glyphmill/tools/image.h"

namespace {

// Turns the first word of the command line into one run of one handler, whose return value becomes
// the exit code. The making commands build pixels or raw bytes in memory, encode them and write
// them out. The checking commands decode a screenshot and compare exact 0xRRGGBB values at fixed
// screen positions, so the geometry here has to follow the program's drawing. Handlers share no
// state beyond these colours; LoadFont and LoadShot report their own failures, which leaves the
// callers just the exit code to return.
constexpr uint32_t Black = 0x000000;
constexpr uint32_t Green = 0x00AA00;
constexpr uint32_t Cyan = 0x00AAAA;
constexpr uint32_t Red = 0xAA0000;
constexpr uint32_t Yellow = 0xFFFF55;
constexpr uint32_t White = 0xFFFFFF;

// Returns the exit code as well as printing, so that a handler can leave with "return Usage()".
int Usage()
{
    std::fprintf(stderr, "fonttool: bad arguments (see the head of tools/fonttool.cpp)\n");
    return 2;
}

// The layout found by the decoder is not handed on: a caller gets pixels alone and has to choose a
// layout itself when it writes them back. A false return has already printed its reason.
bool LoadFont(const char* path, FontPixels& pixels)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        std::fprintf(stderr, "fonttool: cannot read %s\n", path);
        return false;
    }
    if (DecodeFontFile(bytes, pixels) != DecodeResult::Loaded) {
        std::fprintf(stderr, "fonttool: %s is no font file of a known layout\n", path);
        return false;
    }
    return true;
}

bool LoadShot(const char* path, Picture& picture)
{
    if (!ReadPng(path, picture)) {
        std::fprintf(stderr, "fonttool: cannot read the picture %s\n", path);
        return false;
    }
    return true;
}

// The count of 5 includes the program and the command, so SEED has to be given for "empty" too,
// where it is not read.
int Make(int argc, char** argv)
{
    if (argc != 5) return Usage();
    std::string name = argv[2];
    FontLayout layout;
    // Leaves before a layout is chosen. Below, a name either sets layout or ends in Usage(), so
    // layout is never read unset.
    if (name == "empty")
        return WriteWholeFile(argv[4], EncodeFontFile(FontLayout::Wide8, FontPixels{})) ? 0 : 2;
    if (name == "wide8")
        layout = FontLayout::Wide8;
    else if (name == "narrow6")
        layout = FontLayout::Narrow6;
    else if (name == "sheet192")
        layout = FontLayout::Sheet192;
    else
        return Usage();
    // strtoul stops at the first character that is no digit: "12x" gives seed 12, and a word gives
    // seed 0.
    FontPixels pixels = PatternFont(layout, static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)));
    return WriteWholeFile(argv[4], EncodeFontFile(layout, pixels)) ? 0 : 2;
}

// OUT is written after the last cell has been parsed, so a bad cell leaves it untouched. With no
// cells listed, IN is simply encoded again in the 8-wide layout, whatever layout it had.
int Edit(int argc, char** argv)
{
    if (argc < 5) return Usage();
    FontPixels pixels;
    if (!LoadFont(argv[2], pixels)) return 2;
    int code = std::atoi(argv[4]);
    if (code < 0 || code > 255) return Usage();
    for (int i = 5; i < argc; ++i) {
        int column, row;
        // The count from sscanf has to be tested first, since column and row are unset when a
        // number is missing. Cells count from 1 to 8 both ways: "8,1" is accepted, "0,1" and "3,9"
        // are not.
        if (std::sscanf(argv[i], "%d,%d", &column, &row) != 2 || column < 1 || column > 8 || row < 1 ||
            row > 8)
            return Usage();
        SetCell(pixels, code, column, row, true);
    }
    return WriteWholeFile(argv[3], EncodeFontFile(FontLayout::Wide8, pixels)) ? 0 : 2;
}

// Header bytes of a GROB with this width and height, for hand-made oddities.
std::string OddHeader(uint32_t width, uint32_t height)
{
    // Eight characters, then 20 nibbles packed into 10 bytes, make 18 bytes in all. The first five
    // nibbles are fixed; size, height and width follow with five nibbles apiece.
    std::string bytes = "HPHP48-R";
    uint8_t nibbles[20] = {0xE, 0x1, 0xB, 0x2, 0x0};
    // Counted in nibbles: 15 for the three fields, then two for each byte of a row, the width
    // being rounded up to whole bytes. For 8 x 2048 that is 15 + 4096 = 4111, or 0x100F.
    uint32_t size = 15 + 2 * height * ((width + 7) / 8);
    // The lowest nibble goes first, so 0x100F is stored as F, 0, 0, 1, 0. Bits above the 20th are
    // dropped: width 0xFFFFF with height 2048 gives 0x2000000F, and the size field holds just 15.
    for (int i = 0; i < 5; ++i) {
        nibbles[5 + i] = (size >> (4 * i)) & 0xF;
        nibbles[10 + i] = (height >> (4 * i)) & 0xF;
        nibbles[15 + i] = (width >> (4 * i)) & 0xF;
    }
    // The earlier nibble is the low half of its byte: E, 1 becomes 0x1E. The fields start at odd
    // places in the bytes, so the fifth fixed nibble shares its byte with the lowest nibble of the
    // size.
    for (int i = 0; i < 20; i += 2) bytes += static_cast<char>(nibbles[i] | (nibbles[i + 1] << 4));
    return bytes;
}

// The calculator's text transfer form of a binary font file's pixel rows.
std::string TextForm(const std::string& file, const std::string& grob)
{
    std::string text = "%%HP: T(3)A(R)F(.);\r\nGROB " + grob + "\r\n";
    // Starts behind the binary header, because the GROB line already carries the width and height.
    // The caller must pass the dimensions that fit this file.
    for (size_t i = HeaderSize; i < file.size(); ++i) {
        uint8_t b = static_cast<uint8_t>(file[i]);
        // Low nibble first, the same order as in the binary form: byte 0x2B is written "B2".
        text += "0123456789ABCDEF"[b & 0xF];
        text += "0123456789ABCDEF"[b >> 4];
        // Breaks the line after 32 bytes, or 64 digits; 2048 bytes of rows make 64 lines.
        if ((i - HeaderSize) % 32 == 31) text += "\r\n";
    }
    return text;
}

// Seed names become file names in DIR. The three valid fonts are kept as strings, so that the
// damaged seeds differ from a loadable file in one chosen way.
int Corpus(int argc, char** argv)
{
    if (argc != 3) return Usage();
    std::string dir = argv[2];
    struct Seed {
        std::string name;
        std::string bytes;
    };
    std::vector<Seed> seeds;
    std::string wide = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 1));
    std::string narrow = EncodeFontFile(FontLayout::Narrow6, PatternFont(FontLayout::Narrow6, 2));
    std::string sheet = EncodeFontFile(FontLayout::Sheet192, PatternFont(FontLayout::Sheet192, 3));
    seeds.push_back({"valid-wide8", wide});
    seeds.push_back({"valid-narrow6", narrow});
    seeds.push_back({"valid-sheet192", sheet});
    seeds.push_back({"empty-wide8", EncodeFontFile(FontLayout::Wide8, FontPixels{})});
    seeds.push_back({"text-wide8", TextForm(wide, "8 2048")});
    seeds.push_back({"text-narrow6", TextForm(narrow, "6 2048")});
    seeds.push_back({"text-sheet192", TextForm(sheet, "192 64")});
    // A 192 x 64 sheet has 1536 bytes of rows, so its whole text is 3202 characters. Cutting at
    // 3150 stops 14 digits into the last line.
    seeds.push_back({"text-cut-short", TextForm(sheet, "192 64").substr(0, 3150)});
    seeds.push_back({"empty-file", ""});
    seeds.push_back({"ten-bytes", wide.substr(0, 10)});
    // One byte less than the 18-byte header.
    seeds.push_back({"seventeen-bytes", wide.substr(0, 17)});
    seeds.push_back({"header-only-wide8", wide.substr(0, HeaderSize)});
    seeds.push_back({"header-only-sheet192", sheet.substr(0, HeaderSize)});
    seeds.push_back({"one-short-wide8", wide.substr(0, Wide8FileSize - 1)});
    seeds.push_back({"one-short-sheet192", sheet.substr(0, Sheet192FileSize - 1)});
    // Header and data agree here on 1024 rows; the next seed keeps that header but carries all
    // 2048 bytes.
    seeds.push_back({"half-rows-wide8", OddHeader(8, 1024) + wide.substr(HeaderSize, 1024)});
    seeds.push_back({"height-1024-full-rows", OddHeader(8, 1024) + wide.substr(HeaderSize)});
    seeds.push_back({"trailing-bytes", wide + std::string(900, '\x5A')});
    // The header promises 2048 bytes of rows, more than the 1536 that a 192 x 64 sheet supplies.
    seeds.push_back({"sheet-as-wide", OddHeader(8, 2048) + sheet.substr(HeaderSize)});
    // 0x1008 and 0x10C0 end in the same three hex digits as the real widths 8 and 192, so a reader
    // that ignored the higher nibbles would mistake them for those.
    const uint32_t oddWidths[] = {0, 1, 5, 7, 9, 16, 191, 193, 4095, 0x1008, 0x10C0, 0xFFFFF};
    for (uint32_t width : oddWidths)
        seeds.push_back({"width-" + std::to_string(width), OddHeader(width, 2048) + wide.substr(HeaderSize)});
    for (const Seed& seed : seeds)
        if (!WriteWholeFile(dir + "/" + seed.name, seed.bytes)) {
            std::fprintf(stderr, "fonttool: cannot write into %s\n", dir.c_str());
            return 2;
        }
    return 0;
}

// Scripts of fuzz/dos_path_fuzz.cpp: one operation a line, its letter first.
int PathCorpus(int argc, char** argv)
{
    if (argc != 3) return Usage();
    // Order matters: a script's place in this list gives its file name, so inserting one in the
    // middle renames those after it.
    const char* scripts[] = {
        "f*.*",
        "cFONTS\nf*.*\ncSUB\nf*.*\ncDEEP\nf*.FNT\nc..\\..\nf*.*",
        "cLINK\nf*.FNT\noA.FNT\nwA.FNT\ng",
        "cDIRWIT~1\nf*.*\ncINNER\noIN.FNT\nc\\\ng",
        "oFONTS\\LONGNA~1.FNT\noFONTS\\UPPER.FNT\noFONTS\\upper.fnt\noFONTS\\UPPER~1.FNT",
        "cA VERY~1\ncAVERYL~1\nf*.*",
        "c\\\nf*.*\ncC:\\\ng",
        "dA\ndc\ndC\nd:\ng",
        "r\nwNEW.FNT\nr\nwNEW.FNT\nwFONTS\nwnoext.\nw.FNT\nwA.B.C",
        "c.\\.\\FONTS\\.\\SUB\\..\\DEEP\\..\\..\ng",
        "fFONTS\\*.F?T\nfFONTS\\????????.???\nfFONTS\\LOOKAL~?.FNT\nfFONTS\\*",
        "c.HIDDE~1\nf*.*\n\x02*.*\n\x10*.*\n\x3F*.*",
        "cFONTS\\TOOLONGBASE.FNT\ncFONTS\\TOOLONGB\noFONTS\\TOOLONGB.FNTX\noFONTS\\TOOLON~1.FNT",
        "oPIPE\noBROKEN\ncBROKEN\ncPIPE\nf*.*",
        "cFONTS\nf*.*\nf????~1.*\nfLOOKAL~1?.FNT\nf*.\nf.*",
        "cC:\nc:\ncC:FONTS\ncD:\\\nc\\\\\nc..\\..\\..\\..\\..\\..\\..\\..\ng",
    };
    int index = 0;
    for (const char* script : scripts) {
        std::string path = std::string(argv[2]) + "/script-" + std::to_string(++index);
        if (!WriteWholeFile(path, script)) return 2;
    }
    return 0;
}

int CheckOverview(int argc, char** argv)
{
    if (argc < 4) return Usage();
    Picture shot;
    FontPixels pixels;
    if (!LoadShot(argv[2], shot) || !LoadFont(argv[3], pixels)) return 2;
    // A picture of another size is a failed check, not a file error, hence 1. The loops below also
    // count on 800 x 600 for their coordinates.
    if (shot.width != 800 || shot.height != 600) {
        std::fprintf(stderr, "fonttool: the screenshot is %dx%d, not 800x600\n", shot.width, shot.height);
        return 1;
    }
    bool modified[256] = {};
    // The mask keeps the index inside the 256 entries: 321 would mark glyph 65.
    for (int i = 4; i < argc; ++i) modified[std::atoi(argv[i]) & 0xFF] = true;
    int wrong = 0;
    for (int code = 0; code < 256; ++code) {
        // Glyphs stand 32 to a row, 25 pixels apart, from y = 100 down. Code 200 is column 8 of
        // row 6, so its block covers x 201 to 223 and y 251 to 273.
        int i = code % 32, j = code / 32;
        uint32_t ink = modified[code] ? Green : White;
        // Every pixel of the glyph's 23 x 23 block: the 2 x 2 dots of its
        // cells, black where a cell is clear and in the one-pixel gaps.
        for (int dy = 1; dy <= 23; ++dy)
            for (int dx = 1; dx <= 23; ++dx) {
                int x = 25 * i + dx, y = 100 + 25 * j + dy;
                // Each cell takes three pixels, two of dot and one of gap: dx 1 and 2 belong to
                // column 1, dx 3 is the gap, dx 22 and 23 belong to column 8. A gap pixel gets the
                // column before it, which then serves the message alone.
                bool inDot = dx % 3 != 0 && dy % 3 != 0;
                int column = (dx + 2) / 3, row = (dy + 2) / 3;
                uint32_t expected = inDot && CellSet(pixels, code, column, row) ? ink : Black;
                uint32_t seen = PictureRgb(shot, x, y);
                if (seen == expected) continue;
                // Prints the first ten differences but counts them all for the total below.
                if (++wrong <= 10)
                    std::fprintf(stderr, "glyph %d cell (%d,%d): pixel (%d,%d) is %06X, not %06X\n", code,
                                 column, row, x, y, seen, expected);
            }
    }
    if (wrong > 0) {
        std::fprintf(stderr, "%d pixels of the overview's glyphs differ from %s\n", wrong, argv[3]);
        return 1;
    }
    return 0;
}

// One pixel and the exact colour expected there.
struct Probe {
    int x, y;
    uint32_t rgb;
};

// A few pixels that only this screen has in these colours; none lies where
// the pointer starts (the middle of the screen) or rests in the tests.
bool ScreenMatches(const Picture& shot, const std::string& name)
{
    // Some points recur in several tables to tell the screens apart: (0, 200) is red here and
    // black in the others, while (400, 549) is yellow in the editor and black in the open dialog.
    static const Probe overview[] = {{0, 200, Red},      {300, 100, Red},  {300, 300, Red},   {799, 200, Red},
                                     {400, 400, Yellow}, {60, 549, Black}, {120, 549, Yellow}};
    static const Probe editor[] = {{235, 99, Black}, {235, 120, Red}, {563, 120, Red},   {300, 100, Red},
                                   {300, 428, Red},  {0, 200, Black}, {60, 549, Yellow}, {400, 549, Yellow}};
    static const Probe openDialog[] = {{60, 549, Yellow}, {250, 549, Yellow}, {650, 549, Yellow},
                                       {400, 549, Black}, {0, 200, Black},    {300, 300, Black}};
    // The yellow, black, yellow triples at 199 to 201 pin the frame's double line to the pixel,
    // across and down; a shift by one pixel fails.
    static const Probe saveDialog[] = {{400, 199, Yellow}, {400, 200, Black}, {400, 201, Yellow},
                                       {199, 300, Yellow}, {200, 300, Black}, {201, 300, Yellow},
                                       {0, 200, Black},    {60, 549, Black}};
    const Probe* probes;
    size_t count;
    if (name == "overview") {
        probes = overview;
        count = std::size(overview);
    } else if (name == "editor") {
        probes = editor;
        count = std::size(editor);
    } else if (name == "opendialog") {
        probes = openDialog;
        count = std::size(openDialog);
    } else if (name == "savedialog") {
        probes = saveDialog;
        count = std::size(saveDialog);
    } else {
        return false;
    }
    // Comes before the probes, which reach x = 799.
    if (shot.width != 800 || shot.height != 600) return false;
    for (size_t i = 0; i < count; ++i)
        if (PictureRgb(shot, probes[i].x, probes[i].y) != probes[i].rgb) return false;
    return true;
}

int Screen(int argc, char** argv)
{
    if (argc != 4) return Usage();
    Picture shot;
    if (!LoadShot(argv[2], shot)) return 2;
    return ScreenMatches(shot, argv[3]) ? 0 : 1;
}

// Slots count from 1, down columns of 25 that lie 154 pixels apart, in rows 12 pixels high. Slot
// 27 is the second of the second column and starts at (204, 162). The area counted is 96 x 8
// pixels.
int CountInSlot(const Picture& shot, int slot, uint32_t rgb)
{
    int x0 = 50 + ((slot - 1) / 25) * 154, y0 = 150 + ((slot - 1) % 25) * 12;
    int count = 0;
    for (int y = y0; y < y0 + 8; ++y)
        for (int x = x0; x < x0 + 96; ++x) count += PictureRgb(shot, x, y) == rgb;
    return count;
}

// Slot runs on from the directories into the files, which fixes their order on the screen. With 2
// and 3, slots 1 and 2 must show cyan without yellow, 3 to 5 yellow without cyan, and 6 neither.
int Listing(int argc, char** argv)
{
    if (argc != 5) return Usage();
    Picture shot;
    if (!LoadShot(argv[2], shot)) return 2;
    int dirs = std::atoi(argv[3]), files = std::atoi(argv[4]);
    int slot = 1;
    bool ok = true;
    for (; slot <= dirs; ++slot)
        ok = ok && CountInSlot(shot, slot, Cyan) > 0 && CountInSlot(shot, slot, Yellow) == 0;
    for (; slot <= dirs + files; ++slot)
        ok = ok && CountInSlot(shot, slot, Yellow) > 0 && CountInSlot(shot, slot, Cyan) == 0;
    // Catches a listing that is longer than asked. Five columns of 25 hold 125 entries, so a full
    // listing has no next slot to look at.
    if (slot <= 125) ok = ok && CountInSlot(shot, slot, Yellow) == 0 && CountInSlot(shot, slot, Cyan) == 0;
    return ok ? 0 : 1;
}

// The colour goes to stdout and errors go to stderr, so a calling script can capture the value
// alone.
int Pixel(int argc, char** argv)
{
    if (argc != 5) return Usage();
    Picture shot;
    if (!LoadShot(argv[2], shot)) return 2;
    std::printf("%06X\n", PictureRgb(shot, std::atoi(argv[3]), std::atoi(argv[4])));
    return 0;
}

}  // namespace

// Handlers receive argc and argv whole, so their counts include the program and the command:
// "pixel" with its three arguments is 5.
int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    std::string command = argv[1];
    if (command == "make") return Make(argc, argv);
    if (command == "edit") return Edit(argc, argv);
    if (command == "corpus") return Corpus(argc, argv);
    if (command == "path-corpus") return PathCorpus(argc, argv);
    if (command == "check-overview") return CheckOverview(argc, argv);
    if (command == "screen") return Screen(argc, argv);
    if (command == "listing") return Listing(argc, argv);
    if (command == "pixel") return Pixel(argc, argv);
    return Usage();
}
