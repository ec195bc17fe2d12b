// glyphmill/font/font.h - the font being edited: 256 glyphs, one modified flag per glyph,
// the current file name; the font file reader and writer.
#pragma once
#ifndef GLYPHMILL_LINKS_FONT
#error "glyphmill/font: only code that links the font module sees its headers"
#endif
#include <cstdint>
#include <string>

#include "glyphmill/formats/glyph.h"
#include "glyphmill/formats/hp48.h"  // ReverseNibbleBits

extern Glyph FontTable[256];
extern uint8_t ModifiedFlags[256];  // 1: stored from the editor since the last new font, load or save
extern std::string FontFileName;    // full path of the current font file, at most 255 characters

// Empties every glyph, clears every flag, and names the font NOUVEAU.FNT in
// the current directory.
void NewFont();

// True when the font in memory is one that LoadFontFile read; false after
// NewFont (at start, "Nouveau") until the next load.
bool FontLoadedFromFile();

// No glyph counts as modified any more (after a save).
void ClearModifiedFlags();
// Every glyph and flag clear and no file name, as when the process starts.
void FontReset();

// Puts back a font that an earlier run of the program held when it ended
// (the web page starts the program again with the font it kept): the
// glyphs, the modified flags (any non-zero flag counts as 1), the file name
// (cut to 255 characters) and whether the font was read from a file.
void FontRestore(const FontGlyphs& glyphs, const uint8_t flags[256], const std::string& fileName,
                 bool fromFile);

enum class LoadResult {
    Loaded,        // the font holds the file's glyphs, flags clear, default name
    CannotOpen,    // the file could not be opened
    Unreadable,    // the file ends before its layout's data, or a read failed
    UnknownWidth,  // the GROB's width is none of 6, 8 and 192
};
// How a font file is opened for loading: with write access as well, as the
// open dialog opens it (a file the user may not write does not open), or for
// reading alone (a file that the user named when starting the program).
enum class FontFileAccess { ReadWrite, ReadOnly };
// Reads a font file of the 8/2048, 6/2048 or 192/64 layout, as the binary
// object or in the calculator's text transfer form. The font in
// memory changes only when the whole file has been read: on every other
// result FontTable, ModifiedFlags and FontFileName are as they were.
LoadResult LoadFontFile(const std::string& name, FontFileAccess access = FontFileAccess::ReadWrite);

enum class SaveResult {
    Saved,
    Failed,  // could not create, write or close; an earlier file of that name is intact
};
// Writes the whole font under name + ".fnt" in the 8/2048 layout (2066 bytes).
// Changes nothing in memory.
SaveResult SaveFontFile(const std::string& name);
