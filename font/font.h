// font/font.h - the font being edited: 256 glyphs, one modified flag per glyph,
// the current file name; the font file reader and writer.
#pragma once
#include <cstdint>
#include <string>

// One character's picture: 8 columns of 8 cells, stored column by column, so
// cells[column - 1][row - 1] with column 1 leftmost and row 1 topmost. Writers
// store 0 (clear) or 1 (set); readers take any non-zero cell as set.
struct Glyph {
    uint8_t cells[8][8];
};
static_assert(sizeof(Glyph) == 64);

extern Glyph FontTable[256];
extern uint8_t ModifiedFlags[256];  // 1: stored from the editor since the last new font, load or save
extern std::string FontFileName;    // full path of the current font file, at most 255 characters

// Empties every glyph, clears every flag, and names the font NOUVEAU.FNT in
// the current directory.
void NewFont();

// No glyph counts as modified any more (after a save).
void ClearModifiedFlags();
// Every glyph and flag clear and no file name, as when the process starts.
void FontReset();

// Reverses the order of the bits within each nibble of b; the nibbles stay.
uint8_t ReverseNibbleBits(uint8_t b);

enum class LoadResult {
    Loaded,        // the font holds the file's glyphs, flags clear, default name
    CannotOpen,    // the file could not be opened
    Unreadable,    // the file ends before its layout's data, or a read failed
    UnknownWidth,  // the GROB's width is none of 6, 8 and 192
};
// Reads a font file of the 8/2048, 6/2048 or 192/64 layout. The font in
// memory changes only when the whole file has been read: on every other
// result FontTable, ModifiedFlags and FontFileName are as they were.
LoadResult LoadFontFile(const std::string& name);

enum class SaveResult {
    Saved,
    Failed,  // could not create, write or close; an earlier file of that name is intact
};
// Writes the whole font under name + ".fnt" in the 8/2048 layout (2066 bytes).
// Changes nothing in memory.
SaveResult SaveFontFile(const std::string& name);
