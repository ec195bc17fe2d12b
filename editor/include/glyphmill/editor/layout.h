// glyphmill/editor/layout.h - where the character editor puts its grid and
// its buttons, for the screen and for whatever checks it.
#pragma once
#ifndef GLYPHMILL_LINKS_EDITOR
#error "glyphmill/editor: only code that links the editor module sees its headers"
#endif

// The grid's first lines lie at x = 235 and y = 100, and every 41 pixels
// after them, 9 each way. Cell (column c, row r), both 1..8, is the 40 x 40
// interior from (195 + 41c, 60 + 41r) to (234 + 41c, 99 + 41r).
constexpr int EditorGridLeft = 235;
constexpr int EditorGridTop = 100;
constexpr int EditorGridPitch = 41;
constexpr int EditorGridRight = EditorGridLeft + 8 * EditorGridPitch;  // 563, the last line
constexpr int EditorGridBottom = EditorGridTop + 8 * EditorGridPitch;  // 428

// The first unit of each editor button on the button row ("Effacer",
// "Copier", "Coller", "Annuler", "O.K."): the even units.
constexpr int EditorButtonFirst[5] = {0, 2, 4, 6, 8};
