// glyphmill/dialogs/layout.h - where the open and save dialogs put their
// listing, buttons and typed name, for the screens and for whatever checks
// them.
#pragma once
#ifndef GLYPHMILL_LINKS_DIALOGS
#error "glyphmill/dialogs: only code that links the dialogs module sees its headers"
#endif

// The open dialog's listing: 5 columns of 25 rows, entry n (from 1) at
// x = 50 + ((n - 1) div 25) x 154, y = 150 + ((n - 1) mod 25) x 12. A click
// takes an entry on its 8 lines of text and the line below them.
constexpr int ListLeft = 50;
constexpr int ListTop = 150;
constexpr int ListColumnPitch = 154;
constexpr int ListRowPitch = 12;
constexpr int ListRowsPerColumn = 25;
constexpr int ListColumns = 5;
constexpr int ListRowHitLines = 9;
// The path line "Répertoire courant : ...".
constexpr int PathLineX = 50;
constexpr int PathLineY = 100;

// The open dialog's three buttons; a click on a frame line counts.
constexpr int DialogButtonTop = 549;
constexpr int DialogButtonBottom = 579;
constexpr int NewButtonLeft = 50;
constexpr int NewButtonRight = 150;
constexpr int CancelButtonLeft = 200;
constexpr int CancelButtonRight = 300;
constexpr int DriveButtonLeft = 550;
constexpr int DriveButtonRight = 750;

// The save dialog's typed name, and the bar erased before it is drawn again
// after a Backspace.
constexpr int SaveNameX = 249;
constexpr int SaveNameY = 299;
constexpr int SaveEraseLeft = 202;
constexpr int SaveEraseTop = 299;
constexpr int SaveEraseRight = 596;
constexpr int SaveEraseBottom = 349;
