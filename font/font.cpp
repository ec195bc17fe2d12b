// font/font.cpp - the font in memory, and the .fnt file reader and writer: thin
// file wrappers over the HP48 codecs (glyphmill/formats/hp48.h), which know
// the binary object and the text transfer form.
#include "glyphmill/font/font.h"

#include <vector>

#include "glyphmill/formats/hp48.h"
#include "glyphmill/platform/platform.h"

Glyph FontTable[256];
uint8_t ModifiedFlags[256];
std::string FontFileName;

namespace {

// The font in memory was read from a file, not made empty by NewFont.
bool loadedFromFile = false;

constexpr size_t MaxNameLength = 255;
// The text form of a font GROB is a few kilobytes; a file is read up to this
// much, which also covers the binary layouts' 2066 bytes many times over.
constexpr size_t MaxFileBytes = 1 << 20;
constexpr int ChunkBytes = 4096;

// Reads the file from its start up to MaxFileBytes; 0 or the error of a read.
// A block read only says that the file ended inside the block, so the block
// is read again in halves, then quarters, down to single bytes: a file's
// tail takes a dozen reads, not one a byte.
int ReadWholeFile(int handle, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    uint8_t chunk[ChunkBytes];
    int count = ChunkBytes;
    while (bytes.size() < MaxFileBytes) {
        uint32_t start = static_cast<uint32_t>(bytes.size());
        int error = PlatformReadBlock(handle, chunk, count);
        if (error == 0) {
            bytes.insert(bytes.end(), chunk, chunk + count);
            continue;
        }
        if (error != IoErrorShortRead) return error;
        if (count == 1) return 0;  // the file ends here
        error = PlatformSeekFile(handle, start);
        if (error != 0) return error;
        count /= 2;
    }
    return 0;
}

}  // namespace

void NewFont()
{
    for (int c = 0; c < 256; ++c) {
        ModifiedFlags[c] = 0;
        FontTable[c] = Glyph{};
    }
    FontFileName = PlatformJoinPath(PlatformCurrentDirectory(), "NOUVEAU.FNT");
    loadedFromFile = false;
}

bool FontLoadedFromFile()
{
    return loadedFromFile;
}

void ClearModifiedFlags()
{
    for (uint8_t& flag : ModifiedFlags) flag = 0;
}

void FontReset()
{
    for (Glyph& glyph : FontTable) glyph = Glyph{};
    ClearModifiedFlags();
    FontFileName.clear();
    loadedFromFile = false;
}

void FontRestore(const FontGlyphs& glyphs, const uint8_t flags[256], const std::string& fileName,
                 bool fromFile)
{
    for (int c = 0; c < 256; ++c) {
        FontTable[c] = glyphs.glyphs[c];
        ModifiedFlags[c] = flags[c] != 0 ? 1 : 0;
    }
    FontFileName = fileName.substr(0, MaxNameLength);
    loadedFromFile = fromFile;
}

LoadResult LoadFontFile(const std::string& name, FontFileAccess access)
{
    int handle = 0;
    int error = access == FontFileAccess::ReadWrite ? PlatformOpenFileForReadingAndWriting(name, handle)
                                                    : PlatformOpenFileForReading(name, handle);
    if (error != 0) return LoadResult::CannotOpen;
    std::vector<uint8_t> bytes;
    error = ReadWholeFile(handle, bytes);
    // Everything needed has been read; a failing close of a file only read
    // from loses nothing.
    PlatformCloseFile(handle);
    if (error != 0) return LoadResult::Unreadable;

    // The font is decoded aside and reaches FontTable only when complete.
    static FontGlyphs scratch;
    Hp48Info info;
    FormatError formatError;
    switch (DecodeHp48Font(bytes.data(), bytes.size(), scratch, info, formatError)) {
    case Hp48Status::Decoded: break;
    case Hp48Status::UnknownWidth: return LoadResult::UnknownWidth;
    default: return LoadResult::Unreadable;
    }
    NewFont();
    for (int c = 0; c < 256; ++c) FontTable[c] = scratch.glyphs[c];
    loadedFromFile = true;
    return LoadResult::Loaded;
}

SaveResult SaveFontFile(const std::string& name)
{
    std::string fullName = name + ".fnt";
    if (fullName.size() > MaxNameLength) fullName.resize(MaxNameLength);

    static FontGlyphs font;
    for (int c = 0; c < 256; ++c) font.glyphs[c] = FontTable[c];
    int cut = 0;
    std::string bytes = EncodeHp48Binary(font, Hp48Layout::Wide8, cut);

    // The whole file in one write: a save written in place is never left
    // half old, half new by a write cut short between blocks.
    int handle = 0;
    if (PlatformCreateReplacement(fullName, handle) != 0) return SaveResult::Failed;
    int error = PlatformWriteBlock(handle, bytes.data(), static_cast<int>(bytes.size()));
    if (error != 0) {
        PlatformAbandonFile(handle);
        return SaveResult::Failed;
    }
    if (PlatformCloseFile(handle) != 0) return SaveResult::Failed;
    return SaveResult::Saved;
}
