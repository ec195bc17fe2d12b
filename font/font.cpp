// font/font.cpp - the font in memory, and the .fnt file reader and writer over
// the codecs of font/hp48.h.
//
// A .fnt file is an HP48 binary object: "HPHP48-R", then a GROB whose
// nibbles are packed two to a byte, low half first. Bytes 13..17 hold the
// GROB's height and width fields; its pixel rows start at byte 18. In every
// row byte bit 0 is the leftmost pixel on the calculator. The reader also
// takes the calculator's text transfer form of the same GROB.
#include "glyphmill/font/font.h"

#include <vector>

#include "glyphmill/formats/hp48.h"
#include "glyphmill/platform/platform.h"

Glyph FontTable[256];
uint8_t ModifiedFlags[256];
std::string FontFileName;

namespace {

constexpr size_t MaxNameLength = 255;
// The text form of a font GROB is a few kilobytes; a file is read up to this
// much, which also covers the binary layouts' 2066 bytes many times over.
constexpr size_t MaxFileBytes = 1 << 20;
constexpr int ChunkBytes = 4096;
constexpr int ShortRead = 100;  // PlatformReadBlock: the file ended inside the block

// Reads the file from its start up to MaxFileBytes; 0 or the error of a read.
// A block read only says that the file ended inside the block, so the block
// is read again in halves, then quarters, down to single bytes: a file's
// tail takes a dozen reads, not one a byte.
int ReadWholeFile(int handle, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    uint8_t chunk[ChunkBytes];
    int count = ChunkBytes;
    while (bytes.size() < MaxFileBytes) {
        uint32_t start = static_cast<uint32_t>(bytes.size());
        int error = PlatformReadBlock(handle, chunk, count);
        if (error == 0) {
            bytes.insert(bytes.end(), chunk, chunk + count);
            continue;
        }
        if (error != ShortRead) return error;
        if (count == 1) return 0;  // the file ends here
        error = PlatformSeekFile(handle, start);
        if (error != 0) return error;
        count /= 2;
    }
    return 0;
}

}  // namespace

void NewFont()
{
    for (int c = 0; c < 256; ++c) {
        ModifiedFlags[c] = 0;
        FontTable[c] = Glyph{};
    }
    FontFileName = PlatformJoinPath(PlatformCurrentDirectory(), "NOUVEAU.FNT");
}

void ClearModifiedFlags()
{
    for (uint8_t& flag : ModifiedFlags) flag = 0;
}

void FontReset()
{
    for (Glyph& glyph : FontTable) glyph = Glyph{};
    ClearModifiedFlags();
    FontFileName.clear();
}

LoadResult LoadFontFile(const std::string& name)
{
    int handle = 0;
    if (PlatformOpenFile(name, handle) != 0) return LoadResult::CannotOpen;
    std::vector<uint8_t> bytes;
    int error = ReadWholeFile(handle, bytes);
    // Everything needed has been read; a failing close of a file only read
    // from loses nothing.
    PlatformCloseFile(handle);
    if (error != 0) return LoadResult::Unreadable;

    // The font is decoded aside and reaches FontTable only when complete. A
    // file that is not a font GROB in the text form is read as the binary
    // object, with the binary object's verdict.
    static FontGlyphs scratch;
    Hp48Info info;
    FormatError formatError;
    if (DecodeHp48Text(bytes.data(), bytes.size(), scratch, info, formatError) != Hp48Status::Decoded) {
        switch (DecodeHp48Binary(bytes.data(), bytes.size(), scratch, info, formatError)) {
        case Hp48Status::Decoded: break;
        case Hp48Status::UnknownWidth: return LoadResult::UnknownWidth;
        default: return LoadResult::Unreadable;
        }
    }
    NewFont();
    for (int c = 0; c < 256; ++c) FontTable[c] = scratch.glyphs[c];
    return LoadResult::Loaded;
}

SaveResult SaveFontFile(const std::string& name)
{
    std::string fullName = name + ".fnt";
    if (fullName.size() > MaxNameLength) fullName.resize(MaxNameLength);

    // HPHP48-R; then the GROB: prolog 02B1Eh, size 0100Fh nibbles, height
    // 00800h, width 00008h, each least significant nibble first.
    static constexpr uint8_t Header[] = {'H', 'P', 'H', 'P', '4', '8', '-', 'R'};
    static constexpr uint8_t GrobFields[] = {0x1E, 0x2B, 0xF0, 0x00, 0x01, 0x00, 0x08, 0x80};
    static constexpr uint8_t WidthTop[] = {0x00, 0x00};

    int handle = 0;
    if (PlatformCreateReplacement(fullName, handle) != 0) return SaveResult::Failed;
    int error = PlatformWriteBlock(handle, Header, sizeof Header);
    if (error == 0) error = PlatformWriteBlock(handle, GrobFields, sizeof GrobFields);
    if (error == 0) error = PlatformWriteBlock(handle, WidthTop, sizeof WidthTop);
    for (int c = 0; c < 256 && error == 0; ++c) {
        uint8_t rows[8];
        for (int y = 1; y <= 8; ++y) {
            rows[y - 1] = 0;
            int weight = 1;
            for (int x = 1; x <= 8; ++x) {
                if (FontTable[c].cells[x - 1][y - 1] != 0)
                    rows[y - 1] = static_cast<uint8_t>(rows[y - 1] + weight);
                weight *= 2;
            }
        }
        error = PlatformWriteBlock(handle, rows, 8);
    }
    if (error != 0) {
        PlatformAbandonFile(handle);
        return SaveResult::Failed;
    }
    if (PlatformCloseFile(handle) != 0) return SaveResult::Failed;
    return SaveResult::Saved;
}
