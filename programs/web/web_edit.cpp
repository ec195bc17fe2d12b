// programs/web/web_edit.cpp - the drive panel's operations on a font of drive
// C: (programs/web/edit.js): the glyph operations of glyphmill-font edit,
// the same parser and the same rules, on a font file as the editor reads it.
// The page hands over the pieces of a request one at a time (the font's
// bytes, the codes the operations on cells work on, the operations' words,
// the font of each --copy-from in their order) and takes back the new file:
// an 8/2048 font file as the editor saves it, with the set pixels each code
// lost.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "glyphmill/formats/glyph.h"
#include "glyphmill/formats/glyph_ops.h"
#include "glyphmill/formats/hp48.h"

namespace {

// No font file the editor reads comes near this; a word never does.
constexpr int MaxPieceBytes = 1 << 20;

enum PieceKind : int {
    PieceFont = 0,    // the font file the operations work on
    PieceSource = 1,  // the font file of the next --copy-from
    PieceCodes = 2,   // the codes of the operations on cells, as 32-126,135
    PieceWord = 3,    // the next word of the operations
};

enum Taken : int {
    TakenOk = 0,
    TakenUnreadable = 1,    // not a font file the editor reads
    TakenUnknownWidth = 2,  // a GROB of a width that is no font's
    TakenBadCodes = 3,
    TakenRefused = 4,  // no room asked for, or of another kind
};

struct EditRequest {
    std::vector<uint8_t> piece;  // the bytes the page has just written, and one more
    size_t pieceSize = 0;
    bool hasFont = false;
    FontGlyphs font{};
    std::vector<FontGlyphs> sources;
    bool listed[256] = {};
    std::vector<std::string> words;
    std::string message;  // why the words were refused
    std::string result;   // the new font file
    int32_t lost[256] = {};
};
EditRequest request;

int TakeFont(FontGlyphs& font)
{
    Hp48Info info;
    FormatError error;
    switch (DecodeHp48Font(request.piece.data(), request.pieceSize, font, info, error)) {
    case Hp48Status::Decoded: return TakenOk;
    case Hp48Status::UnknownWidth: return TakenUnknownWidth;
    default: return TakenUnreadable;
    }
}

}  // namespace

// A new request: no font, no words, every code listed.
extern "C" EMSCRIPTEN_KEEPALIVE void WebEditBegin()
{
    request = {};
    std::fill(std::begin(request.listed), std::end(request.listed), true);
}

// Room for the next piece, size bytes, where the page writes it before
// WebEditTake; nullptr for a size out of bounds.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* WebEditPiece(int size)
{
    if (size < 0 || size > MaxPieceBytes) return nullptr;
    request.pieceSize = static_cast<size_t>(size);
    request.piece.assign(request.pieceSize + 1, 0);
    return request.piece.data();
}

// Takes the piece written as one of PieceKind; a Taken.
extern "C" EMSCRIPTEN_KEEPALIVE int WebEditTake(int kind)
{
    const std::string text(request.piece.begin(), request.piece.begin() + request.pieceSize);
    switch (kind) {
    case PieceFont: {
        int taken = TakeFont(request.font);
        request.hasFont = taken == TakenOk;
        return taken;
    }
    case PieceSource: {
        FontGlyphs source{};
        int taken = TakeFont(source);
        if (taken == TakenOk) request.sources.push_back(source);
        return taken;
    }
    case PieceCodes: return ParseCodeList(text, request.listed) ? TakenOk : TakenBadCodes;
    case PieceWord: request.words.push_back(text); return TakenOk;
    default: return TakenRefused;
    }
}

// Whether the words given are operations: 0, or 1 with WebEditMessage saying
// why not (glyphmill-font's own line, "bad --rotate 45 (90, 180 or 270)").
extern "C" EMSCRIPTEN_KEEPALIVE int WebEditCheck()
{
    GlyphEdit edit;
    return ParseGlyphOps(request.words, edit, request.message) ? 0 : 1;
}

// The operations in order on the font: 0 with the new file ready, 1 for
// words refused (WebEditMessage), 2 for a request without its font or with
// as many fonts for --copy-from as the words name.
extern "C" EMSCRIPTEN_KEEPALIVE int WebEditRun()
{
    GlyphEdit edit;
    if (!ParseGlyphOps(request.words, edit, request.message)) return 1;
    if (!request.hasFont || edit.sources != request.sources.size()) return 2;
    FontGlyphs font = request.font;
    long long lost[256] = {};
    ApplyGlyphOps(edit, request.listed, request.sources.data(), request.sources.size(), font, lost);
    for (int code = 0; code < 256; ++code)
        request.lost[code] = static_cast<int32_t>(std::min<long long>(lost[code], INT32_MAX));
    int cut = 0;
    request.result = EncodeHp48Binary(font, Hp48Layout::Wide8, cut);
    return 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* WebEditMessage()
{
    return request.message.c_str();
}

// The new file's bytes, after WebEditRun.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* WebEditResult()
{
    return reinterpret_cast<const uint8_t*>(request.result.data());
}

extern "C" EMSCRIPTEN_KEEPALIVE int WebEditResultSize()
{
    return static_cast<int>(request.result.size());
}

// The set pixels each code lost past its cell's edges, 256 of them.
extern "C" EMSCRIPTEN_KEEPALIVE const int32_t* WebEditLost()
{
    return request.lost;
}
