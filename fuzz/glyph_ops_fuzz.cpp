// fuzz/glyph_ops_fuzz.cpp - the glyph operations on words and fonts of any bytes. The
// input is words split at NUL bytes up to the first two NULs in a row, then
// the font, a byte a glyph row (cycled when short); a word "--codes=LIST"
// picks the codes. A refusal says why; an accepted list written out again
// in its canonical words parses to the very same; and the edit gives, cell
// for cell and lost pixel for lost pixel, what a second model of every rule
// gives: each glyph set in the middle of a 24 x 24 canvas and moved there
// as points, with what ends outside the middle 8 x 8 counted as lost.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "format_fuzz_checks.h"
#include "glyphmill/formats/glyph_ops.h"

namespace {

constexpr const char* Target = "glyph_ops_fuzz";
constexpr int Canvas = 24, Middle = 8;

// One bit a place: bit x of row y; the glyph's pixel (x, y) at (x + 8, y + 8).
struct Board {
    uint32_t rows[Canvas];
};
static_assert(Canvas <= 32);
constexpr uint32_t MiddleColumns = 0xFFu << Middle;

bool At(const Glyph& glyph, int x, int y)
{
    return glyph.cells[x][y] != 0;
}

// The op's picture of the glyph on the canvas: each set pixel moved, or
// added to, as the op's rule says, in coordinates centred on the cell.
Board Model(const GlyphOp& op, bool wrap, const Glyph& glyph)
{
    Board board{};
    auto put = [&](int x, int y) {
        if (x >= -Middle && x < 8 + Middle && y >= -Middle && y < 8 + Middle)
            board.rows[y + Middle] |= 1u << (x + Middle);
    };
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            bool on = At(glyph, x, y);
            // Twice the distance from the cell's centre: odd numbers -7..7.
            int u = 2 * x - 7, v = 2 * y - 7;
            auto putCentred = [&](int cu, int cv) { put((cu + 7) / 2, (cv + 7) / 2); };
            switch (op.kind) {
            case GlyphOpKind::FlipH:
                if (on) putCentred(-u, v);
                break;
            case GlyphOpKind::FlipV:
                if (on) putCentred(u, -v);
                break;
            case GlyphOpKind::Rotate:
                // A quarter turn clockwise, with y down: (u, v) -> (-v, u).
                for (int turn = 0; on && turn < op.degrees / 90; ++turn) {
                    int w = u;
                    u = -v;
                    v = w;
                }
                if (on) putCentred(u, v);
                break;
            case GlyphOpKind::Invert:
                if (!on) put(x, y);
                break;
            case GlyphOpKind::Shift:
                if (on && wrap)
                    put(((x + op.dx) % 8 + 8) % 8, ((y + op.dy) % 8 + 8) % 8);
                else if (on)
                    put(x + op.dx, y + op.dy);
                break;
            case GlyphOpKind::Bold:
                if (on) put(x, y), put(x + 1, y);
                break;
            case GlyphOpKind::Italic:
                // Three pixels at the top, none at the bottom, a pixel less
                // every two rows.
                if (on) put(x + (y < 2 ? 3 : y < 4 ? 2 : y < 6 ? 1 : 0), y);
                break;
            case GlyphOpKind::Outline:
                if (on)
                    for (int dx = -1; dx <= 1; ++dx)
                        for (int dy = -1; dy <= 1; ++dy) put(x + dx, y + dy);
                break;
            case GlyphOpKind::Underline:
                if (on || y == op.row - 1) put(x, y);
                break;
            default: break;
            }
        }
    if (op.kind == GlyphOpKind::Outline)
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if (At(glyph, x, y)) board.rows[y + Middle] &= ~(1u << (x + Middle));
    return board;
}

void ModelEdit(const GlyphEdit& edit, const bool listed[256], const std::vector<FontGlyphs>& sources,
               FontGlyphs& font, long long lost[256])
{
    for (const GlyphOp& op : edit.ops) {
        const FontGlyphs before = font;
        switch (op.kind) {
        case GlyphOpKind::Copy:
        case GlyphOpKind::CopyFrom:
        case GlyphOpKind::Swap: {
            const FontGlyphs& from = op.kind == GlyphOpKind::CopyFrom ? sources[op.source] : before;
            for (int i = 0; i <= op.last - op.first; ++i) {
                font.glyphs[op.to + i] = from.glyphs[op.first + i];
                if (op.kind == GlyphOpKind::Swap) font.glyphs[op.first + i] = before.glyphs[op.to + i];
            }
            break;
        }
        default:
            for (int code = 0; code < 256; ++code) {
                if (!listed[code]) continue;
                Board board = Model(op, edit.wrap, font.glyphs[code]);
                for (int y = 0; y < Canvas; ++y) {
                    uint32_t row = board.rows[y];
                    bool inside = y >= Middle && y < Middle + 8;
                    if (inside)
                        for (int x = 0; x < 8; ++x)
                            font.glyphs[code].cells[x][y - Middle] = (row >> (x + Middle)) & 1;
                    lost[code] += std::popcount(inside ? row & ~MiddleColumns : row);
                }
            }
        }
    }
}

bool SameOp(const GlyphOp& a, const GlyphOp& b)
{
    return a.kind == b.kind && a.degrees == b.degrees && a.dx == b.dx && a.dy == b.dy && a.row == b.row &&
           a.first == b.first && a.last == b.last && a.to == b.to && a.font == b.font && a.source == b.source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> words;
    std::string word;
    size_t at = 0;
    for (; at < size; ++at) {
        if (data[at] != 0) {
            word += static_cast<char>(data[at]);
            continue;
        }
        words.push_back(word);
        word.clear();
        if (at + 1 < size && data[at + 1] == 0) {
            at += 2;
            break;
        }
    }
    if (at >= size && !word.empty()) words.push_back(word);
    bool listed[256];
    for (bool& code : listed) code = true;
    std::vector<std::string> opWords;
    for (const std::string& w : words) {
        if (w.compare(0, 8, "--codes=") != 0) {
            opWords.push_back(w);
            continue;
        }
        std::string list = w.substr(8);
        bool before[256];
        std::memcpy(before, listed, sizeof before);
        if (!ParseCodeList(list, listed) && std::memcmp(before, listed, sizeof before) != 0)
            FormatFuzzBroken(Target, "a refused code list changed the codes");
    }
    GlyphEdit edit;
    std::string error;
    if (!ParseGlyphOps(opWords, edit, error)) {
        if (error.empty()) FormatFuzzBroken(Target, "refused without a message");
        return 0;
    }
    // Its canonical words parse to the same edit.
    std::vector<std::string> canonical;
    if (edit.wrap) canonical.push_back("--wrap");
    for (const GlyphOp& op : edit.ops)
        for (const std::string& w : GlyphOpWords(op)) canonical.push_back(w);
    GlyphEdit again;
    if (!ParseGlyphOps(canonical, again, error) || again.wrap != edit.wrap || again.sources != edit.sources ||
        again.ops.size() != edit.ops.size())
        FormatFuzzBroken(Target, "its canonical words parse differently");
    for (size_t i = 0; i < edit.ops.size(); ++i)
        if (!SameOp(edit.ops[i], again.ops[i]))
            FormatFuzzBroken(Target, "an operation's words read back otherwise");
    // Long lists cost the model too much for what they add.
    if (edit.ops.size() > 48) return 0;

    // The font from the rest, a byte a row (bit x the pixel of column x);
    // each --copy-from's font the same, its rows taken further on.
    const uint8_t* rows = data + at;
    size_t rowCount = size - at;
    auto fontAt = [&](size_t skip) {
        FontGlyphs font{};
        if (rowCount == 0) return font;
        for (int code = 0; code < 256; ++code)
            for (int y = 0; y < 8; ++y) {
                uint8_t row = rows[(static_cast<size_t>(code) * 8 + y + skip) % rowCount];
                for (int x = 0; x < 8; ++x) font.glyphs[code].cells[x][y] = (row >> x) & 1;
            }
        return font;
    };
    FontGlyphs font = fontAt(0);
    std::vector<FontGlyphs> sources;
    for (size_t i = 0; i < edit.sources; ++i) sources.push_back(fontAt(13 * (i + 1)));

    FontGlyphs edited = font, modelled = font;
    long long lost[256] = {}, modelLost[256] = {};
    ApplyGlyphOps(edit, listed, sources.data(), sources.size(), edited, lost);
    ModelEdit(edit, listed, sources, modelled, modelLost);
    CheckCells(Target, edited);
    if (!SameGlyphs(edited, modelled)) FormatFuzzBroken(Target, "the edit's cells differ from the model's");
    if (std::memcmp(lost, modelLost, sizeof lost) != 0)
        FormatFuzzBroken(Target, "the edit's lost pixels differ from the model's");
    return 0;
}
