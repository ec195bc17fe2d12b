// editor/editor.h - the character editor: one glyph on an enlarged 8x8 grid.
#pragma once
#include "font/font.h"

// One glyph carried from one visit of the editor to another ("Copier", "Coller").
extern Glyph Clipboard;

void DrawEditor(Glyph glyph);  // paints the whole editor screen for the glyph
void RunEditor();              // edits FontTable[CurrentChar] until "Annuler" or "O.K."
