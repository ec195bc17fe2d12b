// font/font.cpp - the font in memory, and the .fnt reader and writer.
//
// A .fnt file is an HP48 binary object: "HPHP48-R", then a GROB whose
// nibbles are packed two to a byte, low half first. Bytes 13..17 hold the
// GROB's height and width fields; its pixel rows start at byte 18. In every
// row byte bit 0 is the leftmost pixel on the calculator.
#include "font/font.h"

#include "platform/platform.h"

Glyph FontTable[256];
uint8_t ModifiedFlags[256];
std::string FontFileName;

namespace {

constexpr size_t MaxNameLength = 255;
constexpr int PixelDataOffset = 18;
constexpr int HeaderFieldsOffset = 13;

// The font being decoded; it reaches FontTable only once the whole file has
// been read.
Glyph ScratchFont[256];

uint8_t SwapNibbles(uint8_t b)
{
    return static_cast<uint8_t>((b << 4) | (b >> 4));
}

// Bit i to bit 7 - i, so that the leftmost pixel (bit 0 as stored) becomes
// the top bit and the cells can be taken with a mask that starts at 80h.
uint8_t Mirror(uint8_t b)
{
    return ReverseNibbleBits(SwapNibbles(b));
}

// 8/2048 and 6/2048: 8 bytes per character, one row each. For width 6 the two
// padding bits of each row land in columns 7 and 8.
int DecodeNarrow(int handle)
{
    for (int c = 0; c < 256; ++c) {
        uint8_t rows[8];
        int error = PlatformReadBlock(handle, rows, 8);
        if (error != 0) return error;
        for (int y = 1; y <= 8; ++y) {
            uint8_t mirrored = Mirror(rows[y - 1]);
            uint8_t mask = 0x80;
            for (int x = 1; x <= 8; ++x) {
                ScratchFont[c].cells[x - 1][y - 1] = (mirrored & mask) != 0 ? 1 : 0;
                mask >>= 1;
            }
        }
    }
    return 0;
}

// 192/64: 32 glyph columns of 8 glyph rows, 6 pixels wide, character codes
// running down the columns. Each 3-byte group of a pixel row holds the same
// row of four glyphs side by side. Columns 7 and 8 stay clear.
int DecodeWide(int handle)
{
    for (int band = 0; band < 8; ++band) {
        for (int y = 1; y <= 8; ++y) {
            for (int group = 0; group < 8; ++group) {
                uint8_t bytes[3];
                int error = PlatformReadBlock(handle, bytes, 3);
                if (error != 0) return error;
                for (int i = 0; i < 3; ++i) {
                    uint8_t mirrored = Mirror(bytes[i]);
                    uint8_t mask = 0x80;
                    for (int bit = 0; bit < 8; ++bit) {
                        int pixel = i * 8 + bit;  // 0..23, left to right
                        int c = band + 32 * group + 8 * (pixel / 6);
                        int x = pixel % 6 + 1;
                        ScratchFont[c].cells[x - 1][y - 1] = (mirrored & mask) != 0 ? 1 : 0;
                        mask >>= 1;
                    }
                }
            }
        }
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

uint8_t ReverseNibbleBits(uint8_t b)
{
    int bit[8];
    for (int i = 0; i < 8; ++i) bit[i] = (b >> i) & 1;
    return static_cast<uint8_t>(bit[7] * 0x10 + bit[6] * 0x20 + bit[5] * 0x40 + bit[4] * 0x80 +
                                bit[3] * 0x01 + bit[2] * 0x02 + bit[1] * 0x04 + bit[0] * 0x08);
}

LoadResult LoadFontFile(const std::string& name)
{
    int handle = 0;
    if (PlatformOpenFile(name, handle) != 0) return LoadResult::CannotOpen;

    // Height (bytes 13, 14 and the low half of 15) and width (the high half
    // of 15, then 16 and 17). Only the width's low three nibbles are used.
    uint8_t fields[5];
    int error = PlatformSeekFile(handle, HeaderFieldsOffset);
    if (error == 0) error = PlatformReadBlock(handle, fields, 5);
    if (error != 0) {
        PlatformCloseFile(handle);
        return LoadResult::Unreadable;
    }
    int width = (fields[2] >> 4) + 16 * fields[3];

    // The pixel rows follow the header directly: the file pointer is at 18.
    static_assert(HeaderFieldsOffset + 5 == PixelDataOffset);
    for (Glyph& glyph : ScratchFont) glyph = Glyph{};
    if (width == 6 || width == 8) {
        error = DecodeNarrow(handle);
    } else if (width == 192) {
        error = DecodeWide(handle);
    } else {
        PlatformCloseFile(handle);
        return LoadResult::UnknownWidth;
    }
    // Everything needed has been read; a failing close of a file only read
    // from loses nothing.
    PlatformCloseFile(handle);
    if (error != 0) return LoadResult::Unreadable;

    NewFont();
    for (int c = 0; c < 256; ++c) FontTable[c] = ScratchFont[c];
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
