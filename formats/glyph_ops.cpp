// formats/glyph_ops.cpp - the operations on many glyphs at once and the parser of the
// words that name them.
#include "glyphmill/formats/glyph_ops.h"

#include <cassert>
#include <cstdlib>
#include <iterator>

namespace {

// A cell's pixels as booleans, [x][y].
struct Cells {
    // The first index is the column from the left and the second the row from the top, the same
    // order as Glyph::cells.
    bool on[8][8];
};

// Any nonzero cell counts as set. Write puts back only 0 and 1, so an operation also evens out
// other values in the glyph.
Cells Read(const Glyph& glyph)
{
    Cells cells{};
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) cells.on[x][y] = glyph.cells[x][y] != 0;
    return cells;
}

void Write(const Cells& cells, Glyph& glyph)
{
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) glyph.cells[x][y] = cells.on[x][y] ? 1 : 0;
}

bool Inside(int x, int y)
{
    // Guards the indexing of the 8 by 8 arrays. Shifted pixels and the Outline's border scan both
    // come here with coordinates outside 0..7.
    return x >= 0 && x < 8 && y >= 0 && y < 8;
}

// Sets (x, y) of out, or counts a lost pixel when it lies outside the cell.
void Put(Cells& out, int x, int y, int& lost)
{
    if (Inside(x, y))
        out.on[x][y] = true;
    else
        ++lost;
}

// The Outline's rule: a clear place with a set pixel among its 8 neighbours.
bool NextToSet(const Cells& in, int x, int y)
{
    // Inside is tested first because ApplyCellOp also asks about places from -1 to 8, where
    // reading in.on would run off the array.
    if (Inside(x, y) && in.on[x][y]) return false;
    // The loops pass over (x, y) itself too, which does no harm: by now it is either clear or
    // outside the cell.
    for (int nx = x - 1; nx <= x + 1; ++nx)
        for (int ny = y - 1; ny <= y + 1; ++ny)
            if (Inside(nx, ny) && in.on[nx][ny]) return true;
    return false;
}

// A whole number of at most a few digits, within low..high; a sign only
// where signed.
bool ParseNumber(const std::string& text, int low, int high, bool isSigned, int& value)
{
    size_t start = isSigned && !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // At least one digit must follow the sign, so "-" alone is refused. The limit of six digits
    // keeps atoi from overflowing.
    if (text.size() <= start || text.size() - start > 6 ||
        text.find_first_not_of("0123456789", start) != std::string::npos)
        return false;
    value = std::atoi(text.c_str() + start);
    // A '-' gets this far only where isSigned, since otherwise the digit test has refused it.
    // value is written even when the range check below fails, so callers must not use it after
    // false.
    if (text[0] == '-') value = -value;
    return value >= low && value <= high;
}

// "65" or "65-90".
bool ParseRange(const std::string& text, int& first, int& last)
{
    // Without a dash, substr(0, npos) is the whole text and the range is that one code. A leading
    // dash leaves an empty first part, which ParseNumber refuses.
    size_t dash = text.find('-');
    if (!ParseNumber(text.substr(0, dash), 0, 255, false, first)) return false;
    last = first;
    if (dash == std::string::npos) return true;
    return ParseNumber(text.substr(dash + 1), 0, 255, false, last) && last >= first;
}

// "65-90:97": the range and the first code it goes to; all of it within 0..255.
std::string ParseMove(const std::string& name, const std::string& text, GlyphOp& op)
{
    size_t colon = text.find(':');
    const std::string form =
        " (FROM:TO, as 65:97 or 65-90:97: a code or a range, then the first code it goes to)";
    // The test for a missing colon must come first: npos + 1 wraps to 0, and the whole text would
    // then be read as TO.
    if (colon == std::string::npos || !ParseRange(text.substr(0, colon), op.first, op.last) ||
        !ParseNumber(text.substr(colon + 1), 0, 255, false, op.to))
        return "bad " + name + " " + text + form;
    // The last code written is TO plus the range's length less one. For 65-90:97 that is 97 + 25 =
    // 122, which fits; 65-90:240 would reach 265 and is refused.
    if (op.to + (op.last - op.first) > 255)
        return "bad " + name + " " + text + ": the codes it goes to run past 255";
    return "";
}

// One row for each word ParseGlyphOp knows. values decides how the words after it are read, and
// wrap is tested before kind, so the kind in the --wrap row has no effect.
struct OpName {
    const char* name;
    GlyphOpKind kind;
    int values;  // the words of value it takes: 0, 1, or 2 (--copy-from's FONT and FROM:TO)
    bool wrap;   // --wrap, which is no operation
};

// --flip stands here as FlipH, and TakeValue turns it into FlipV when the value is "v".
// GlyphOpName hands out the names in this order.
constexpr OpName OpNames[] = {
    {"--flip", GlyphOpKind::FlipH, 1, false},          {"--rotate", GlyphOpKind::Rotate, 1, false},
    {"--invert", GlyphOpKind::Invert, 0, false},       {"--shift", GlyphOpKind::Shift, 1, false},
    {"--wrap", GlyphOpKind::Shift, 0, true},           {"--bold", GlyphOpKind::Bold, 0, false},
    {"--italic", GlyphOpKind::Italic, 0, false},       {"--outline", GlyphOpKind::Outline, 0, false},
    {"--underline", GlyphOpKind::Underline, 1, false}, {"--clear", GlyphOpKind::Clear, 0, false},
    {"--copy", GlyphOpKind::Copy, 1, false},           {"--copy-from", GlyphOpKind::CopyFrom, 2, false},
    {"--swap", GlyphOpKind::Swap, 1, false},
};

// Reads value into op; an empty string or what is wrong.
std::string TakeValue(const std::string& name, const std::string& value, GlyphOp& op)
{
    // op.kind has been set from the table by the caller. Messages are returned rather than stored,
    // and op may be partly filled when one comes back, so the caller drops it then.
    switch (op.kind) {
    case GlyphOpKind::FlipH:
        if (value == "v")
            op.kind = GlyphOpKind::FlipV;
        else if (value != "h")
            return "bad --flip " + value + " (h or v)";
        return "";
    case GlyphOpKind::Rotate:
        if (value != "90" && value != "180" && value != "270")
            return "bad --rotate " + value + " (90, 180 or 270)";
        op.degrees = std::atoi(value.c_str());
        return "";
    case GlyphOpKind::Shift: {
        // The comma splits the two signed numbers: "-3,2" gives dx -3 and dy 2, which is left 3
        // and down 2.
        size_t comma = value.find(',');
        if (comma == std::string::npos ||
            !ParseNumber(value.substr(0, comma), -GlyphShiftMax, GlyphShiftMax, true, op.dx) ||
            !ParseNumber(value.substr(comma + 1), -GlyphShiftMax, GlyphShiftMax, true, op.dy))
            return "bad --shift " + value + " (DX,DY: pixels right and down, each -8 to 8)";
        return "";
    }
    case GlyphOpKind::Underline:
        if (!ParseNumber(value, 1, 8, false, op.row))
            return "bad --underline " + value + " (a row, 1 top to 8 bottom)";
        return "";
    case GlyphOpKind::Copy:
    case GlyphOpKind::CopyFrom: return ParseMove(name, value, op);
    case GlyphOpKind::Swap: {
        std::string wrong = ParseMove(name, value, op);
        // Two ranges overlap when each starts no later than the other ends. 65-70:68 is refused,
        // as 68 <= 70 and 65 <= 73; 65-70:71 passes, as 71 is past 70. The test waits for a good
        // parse because the fields mean nothing before it.
        if (wrong.empty() && op.to <= op.last && op.first <= op.to + (op.last - op.first))
            wrong = "bad --swap " + value + ": the two ranges overlap";
        return wrong;
    }
    default: return "";
    }
}

// The other fields keep GlyphOp's defaults. These must still pass the range assertion in
// ApplyGlyphOps, which is made for operations on single cells too.
GlyphOp KindOnly(GlyphOpKind kind)
{
    GlyphOp op;
    op.kind = kind;
    return op;
}

// The reverse of ParseMove: a range of one code is written without its dash, so 65 to 65 going to
// 97 gives "65:97".
std::string RangeText(const GlyphOp& op)
{
    std::string text = std::to_string(op.first);
    if (op.last != op.first) text.append("-").append(std::to_string(op.last));
    return text + ":" + std::to_string(op.to);
}

}  // namespace

// Returns how many words were used, 0 when the word names no operation, or -1 with error set. An
// operation joins edit only once its value has been accepted.
int ParseGlyphOp(const std::vector<std::string>& words, size_t at, GlyphEdit& edit, std::string& error)
{
    assert(at < words.size() && "a word to read");
    const std::string& word = words[at];
    size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const OpName* found = nullptr;
    for (const OpName& known : OpNames)
        if (name == known.name) found = &known;
    // edit and error are untouched here, so a caller can still try the word as something else.
    if (found == nullptr) return 0;
    if (found->values == 0) {
        // The sign alone is enough to refuse: "--bold=" fails even with nothing after it.
        if (equals != std::string::npos) {
            error = name + " takes no value";
            return -1;
        }
        // wrap belongs to the whole edit, so it governs each --shift in it, including those given
        // before --wrap.
        if (found->wrap)
            edit.wrap = true;
        else
            edit.ops.push_back(KindOnly(found->kind));
        return 1;
    }
    int taken = 1;
    std::string value;
    // The value is either the rest of this word or the next word, whatever that looks like. That
    // lets "--shift -1,0" work, and it makes "--underline --bold" fail with "--bold" as a bad row.
    if (equals != std::string::npos)
        value = word.substr(equals + 1);
    else if (at + 1 < words.size())
        value = words[at + taken++];
    GlyphOp op = KindOnly(found->kind);
    if (found->kind == GlyphOpKind::CopyFrom) {
        std::string move;
        // taken is 2 here when FONT was a word of its own and 1 when it followed an equals sign,
        // so at + taken is the word after FONT in both forms.
        if (at + taken < words.size()) move = words[at + taken++];
        if (value.empty() || move.empty()) {
            error = "--copy-from needs a FONT and FROM:TO";
            return -1;
        }
        op.font = value;
        value = move;
    } else if (value.empty()) {
        error = name + " needs a value";
        return -1;
    }
    std::string wrong = TakeValue(name, value, op);
    if (!wrong.empty()) {
        error = wrong;
        return -1;
    }
    // Sources are numbered from 0 in the order of the --copy-from words, and ApplyGlyphOps uses
    // the number as an index into its sources. Numbering after the checks means a refused
    // operation uses up no number.
    if (op.kind == GlyphOpKind::CopyFrom) op.source = edit.sources++;
    edit.ops.push_back(op);
    return taken;
}

bool ParseGlyphOps(const std::vector<std::string>& words, GlyphEdit& edit, std::string& error)
{
    // Starts from an empty edit, so no words at all is a success with no operations. After a
    // failure edit still holds the operations read before the bad word.
    edit = {};
    error.clear();
    for (size_t at = 0; at < words.size();) {
        int taken = ParseGlyphOp(words, at, edit, error);
        if (taken < 0) return false;
        if (taken == 0) {
            error = "unknown operation '" + words[at] + "'";
            return false;
        }
        at += static_cast<size_t>(taken);
    }
    return true;
}

// Gives words that ParseGlyphOp reads back as the same kind and values. The wrap flag is not among
// them, since it is kept in GlyphEdit and not in the operation.
std::vector<std::string> GlyphOpWords(const GlyphOp& op)
{
    switch (op.kind) {
    case GlyphOpKind::FlipH: return {"--flip", "h"};
    case GlyphOpKind::FlipV: return {"--flip", "v"};
    case GlyphOpKind::Rotate: return {"--rotate", std::to_string(op.degrees)};
    case GlyphOpKind::Invert: return {"--invert"};
    case GlyphOpKind::Shift: return {"--shift", std::to_string(op.dx) + "," + std::to_string(op.dy)};
    case GlyphOpKind::Bold: return {"--bold"};
    case GlyphOpKind::Italic: return {"--italic"};
    case GlyphOpKind::Outline: return {"--outline"};
    case GlyphOpKind::Underline: return {"--underline", std::to_string(op.row)};
    case GlyphOpKind::Clear: return {"--clear"};
    case GlyphOpKind::Copy: return {"--copy", RangeText(op)};
    case GlyphOpKind::CopyFrom: return {"--copy-from", op.font, RangeText(op)};
    case GlyphOpKind::Swap: return {"--swap", RangeText(op)};
    }
    return {};
}

const char* GlyphOpName(size_t index)
{
    // The null past the end lets a caller count up from 0 until the names run out. --wrap is among
    // them.
    return index < std::size(OpNames) ? OpNames[index].name : nullptr;
}

bool ParseCodeList(const std::string& text, bool listed[256])
{
    // Codes are gathered here first, so listed stays as it was when a later part of the text is
    // bad.
    bool named[256] = {};
    size_t at = 0;
    while (true) {
        size_t end = text.find(',', at);
        int first = 0, last = 0;
        // An empty part is refused, so an empty text, "65,,70" and "65," all fail. Ranges may
        // overlap or come in any order.
        if (!ParseRange(text.substr(at, end == std::string::npos ? std::string::npos : end - at), first,
                        last))
            return false;
        for (int code = first; code <= last; ++code) named[code] = true;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    for (int code = 0; code < 256; ++code) listed[code] = named[code];
    return true;
}

// Returns the number of set pixels that fell outside the cell, which is 0 for operations that
// cannot push any out.
int ApplyCellOp(const GlyphOp& op, bool wrap, Glyph& glyph)
{
    // Pixels are read from this copy and written to a clear one, so no step sees the result of
    // another.
    const Cells in = Read(glyph);
    Cells out{};
    int lost = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            bool on = in.on[x][y];
            switch (op.kind) {
            case GlyphOpKind::FlipH: out.on[7 - x][y] = on; break;
            case GlyphOpKind::FlipV: out.on[x][7 - y] = on; break;
            case GlyphOpKind::Rotate:
                // Clockwise: at 90 the top row (y 0) becomes the right column.
                if (op.degrees == 90)
                    out.on[7 - y][x] = on;
                else if (op.degrees == 180)
                    out.on[7 - x][7 - y] = on;
                else
                    out.on[y][7 - x] = on;
                break;
            case GlyphOpKind::Invert: out.on[x][y] = !on; break;
            case GlyphOpKind::Shift:
                if (!on) break;
                // Adding 16 keeps the sum from going negative before the remainder: x 1 with dx -3
                // gives 14 % 8 = 6.
                if (wrap)
                    out.on[(x + op.dx + 16) % 8][(y + op.dy + 16) % 8] = true;
                else
                    Put(out, x + op.dx, y + op.dy, lost);
                break;
            case GlyphOpKind::Bold:
                // Clear pixels must be skipped, not written: the column to the left may already
                // have set this place, and storing false would erase it.
                if (!on) break;
                out.on[x][y] = true;
                Put(out, x + 1, y, lost);
                break;
            case GlyphOpKind::Italic:
                if (on) Put(out, x + ItalicShift(y), y, lost);
                break;
            // NextToSet is false for a set pixel, so the original shape is cleared and only its
            // border remains.
            case GlyphOpKind::Outline: out.on[x][y] = NextToSet(in, x, y); break;
            case GlyphOpKind::Underline: out.on[x][y] = on || y == op.row - 1; break;
            case GlyphOpKind::Clear: break;
            case GlyphOpKind::Copy:
            case GlyphOpKind::CopyFrom:
            // With assertions compiled out this returns before Write, leaving the glyph unchanged.
            case GlyphOpKind::Swap: assert(false && "not an operation on one cell"); return 0;
            }
        }
    // The Outline's places around the cell, which it would have set.
    if (op.kind == GlyphOpKind::Outline)
        for (int x = -1; x <= 8; ++x)
            for (int y = -1; y <= 8; ++y)
                if (!Inside(x, y) && NextToSet(in, x, y)) ++lost;
    Write(out, glyph);
    return lost;
}

// Operations run in the order given, each on the result of those before it. Counts are added to
// lost, so the caller must clear it first.
void ApplyGlyphOps(const GlyphEdit& edit, const bool listed[256], const FontGlyphs* sources,
                   size_t sourceCount, FontGlyphs& font, long long lost[256])
{
    assert(sourceCount == edit.sources && "one font for each --copy-from");
    (void)sourceCount;
    for (const GlyphOp& op : edit.ops) {
        int count = op.last - op.first + 1;
        assert(op.first >= 0 && op.first <= op.last && op.last <= 255 && op.to >= 0 && op.to + count <= 256 &&
               "the parser's ranges");
        switch (op.kind) {
        case GlyphOpKind::Copy: {
            // Read whole first, so that overlapping ranges copy as the
            // glyphs were before.
            Glyph moved[256];
            // Copying in place would go wrong for 65-70:66: code 66 would be overwritten with 65's
            // glyph before it was read for 67.
            for (int i = 0; i < count; ++i) moved[i] = font.glyphs[op.first + i];
            for (int i = 0; i < count; ++i) font.glyphs[op.to + i] = moved[i];
            break;
        }
        case GlyphOpKind::CopyFrom:
            assert(op.source < sourceCount && "a font for this --copy-from");
            for (int i = 0; i < count; ++i) font.glyphs[op.to + i] = sources[op.source].glyphs[op.first + i];
            break;
        case GlyphOpKind::Swap:
            assert((op.to > op.last || op.to + count <= op.first) && "the parser refuses overlapping swaps");
            // Exchanging pair by pair is right only while the ranges are apart; in overlapping
            // ones a glyph already moved would be moved again.
            for (int i = 0; i < count; ++i) {
                Glyph held = font.glyphs[op.first + i];
                font.glyphs[op.first + i] = font.glyphs[op.to + i];
                font.glyphs[op.to + i] = held;
            }
            break;
        // Only these operations follow listed; copies and swaps use the ranges they carry.
        default:
            for (int code = 0; code < 256; ++code)
                if (listed[code]) lost[code] += ApplyCellOp(op, edit.wrap, font.glyphs[code]);
            break;
        }
    }
}
