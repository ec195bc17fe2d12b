// glyphmill/editor/editor.h - the character editor: one glyph on an enlarged 8x8 grid.
#pragma once
#ifndef GLYPHMILL_LINKS_EDITOR
#error "glyphmill/editor: only code that links the editor module sees its headers"
#endif
#include <cstdint>

#include "glyphmill/font/font.h"

// One glyph carried from one visit of the editor to another ("Copier", "Coller").
extern Glyph Clipboard;

void DrawEditor(Glyph glyph);  // paints the whole editor screen for the glyph
// Edits FontTable[code] until "Annuler" or "O.K."; the overview passes the
// code it shows (CurrentChar).
void RunEditor(uint8_t code);
// The clipboard back to all clear and no visit under way, as when the
// process starts.
void EditorReset();
// True while RunEditor is under way on a glyph whose working copy differs
// from FontTable in some cell (set or clear): changes that only "O.K." would
// store. code is then the glyph's code.
bool EditorHoldsUnconfirmedCells(uint8_t& code);
