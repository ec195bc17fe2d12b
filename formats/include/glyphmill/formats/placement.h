// glyphmill/formats/placement.h - the 8 x 8 window that every reader's glyphs are cut to:
// one for the whole font, found where it keeps the most set pixels, or given
// by hand.
#pragma once
#ifndef GLYPHMILL_LINKS_FORMATS
#error "glyphmill/formats: only code that links the formats module sees its headers"
#endif
#include <cstdint>

#include "glyphmill/formats/glyph.h"
#include "glyphmill/formats/source_font.h"

// The search counts the set pixels of every place in a table of at most
// this many pixel positions (the box around every set pixel of the codes
// written), or, for glyphs far apart, from at most this many set pixels
// themselves; glyphs that neither fits need a window by hand.
constexpr long long PlacementMaxArea = 1LL << 22;
constexpr size_t PlacementMaxPoints = size_t{1} << 20;

struct Placement {
    int64_t left = 0;  // the window's top-left pixel in the font's coordinates
    int64_t top = 0;
    long long kept = 0;     // set pixels of the codes' glyphs inside the window
    long long outside = 0;  // and outside it
    int glyphsCut = 0;      // codes whose glyph has set pixels outside it
};

// The window that keeps the most set pixels of the codes' glyphs (glyphOf as
// ChooseSourceGlyphs gives it). Its place runs from the smaller of 0 and the
// topmost (leftmost) set pixel to the larger of 0 and the place where the
// window's last row (column) meets the lowest (rightmost) one, so that a font
// within its top-left 8 x 8 keeps that 8 x 8. Ties go to the smallest row,
// then the smallest column. False, with the window at 0,0, when the set
// pixels are too many and too far apart (see PlacementMaxArea). Either way
// of counting gives the same window; Either takes the cheaper, the others
// are there for tests to compare.
enum class WindowSearch { Either, Table, Points };
bool FindWindow(const SourceFont& font, const int32_t glyphOf[256], Placement& placement,
                WindowSearch search = WindowSearch::Either);

// What the window at (left, top) keeps and leaves out.
Placement MeasureWindow(const SourceFont& font, const int32_t glyphOf[256], int64_t left, int64_t top);

// Each code's glyph cut to the window; codes without one are clear.
void CutWindow(const SourceFont& font, const int32_t glyphOf[256], int64_t left, int64_t top,
               FontGlyphs& out);

struct PlaceOptions {
    ChoiceOptions choice;
    bool byHand = false;  // use the window at (left, top) instead of searching
    int64_t left = 0;
    int64_t top = 0;
};

// Chooses the codes' glyphs, finds or takes the window and cuts them to it.
// False when the search gives up (see FindWindow); error says so.
bool PlaceSourceFont(const SourceFont& font, const PlaceOptions& options, FontGlyphs& out,
                     SourceChoice& choice, Placement& placement, FormatError& error);
