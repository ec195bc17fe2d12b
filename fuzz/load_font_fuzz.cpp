// fuzz/load_font_fuzz.cpp - LoadFontFile on arbitrary files.
//
// Each input is written to a file and loaded over a font that no file can
// produce (cells of value 7, flags set, a name of its own). Afterwards the
// font must be either the file's font, decoded by the tools' own reader,
// with every cell 0 or 1, every flag clear and the new-font name, or exactly
// as it was before the call. The result must say which, and the process must
// never end on the way. The file lies in C:\FUZZ of a drive C: of its own
// (DosSetRoot), which the DOS layer reaches only through the confined file
// calls: a file call outside it, or one they do not know, is a finding.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "glyphmill/font/font.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/test_files/confined_files.h"

namespace {

std::filesystem::path Sandbox;

void RemoveSandbox()
{
    std::error_code ignored;
    std::filesystem::remove_all(Sandbox, ignored);
}

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "load_font_fuzz: %s\n", what);
    std::abort();
}

void FillWithMarks()
{
    for (int code = 0; code < 256; ++code) {
        for (int column = 0; column < 8; ++column)
            for (int row = 0; row < 8; ++row)
                FontTable[code].cells[column][row] = (code + column * 3 + row) % 4 == 0 ? 7 : 0;
        ModifiedFlags[code] = code % 2;
    }
    FontFileName = "C:\\AVANT\\ANCIENNE.FNT";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "glyphmill-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Broken("cannot make a sandbox directory");
    Sandbox = std::filesystem::canonical(pattern);
    std::filesystem::create_directory(Sandbox / "FUZZ");
    std::filesystem::current_path(Sandbox / "FUZZ");
    std::atexit(RemoveSandbox);
    HeadlessReset();
    ConfinedFilesStart(Sandbox.string());
    FilesInstall(ConfinedFiles());
    DosSetRoot(Sandbox.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    FILE* file = std::fopen("F.FNT", "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0)
        Broken("cannot write the input file");

    FillWithMarks();
    Glyph tableBefore[256];
    uint8_t flagsBefore[256];
    std::memcpy(tableBefore, FontTable, sizeof FontTable);
    std::memcpy(flagsBefore, ModifiedFlags, sizeof ModifiedFlags);
    std::string nameBefore = FontFileName;

    LoadResult result;
    try {
        result = LoadFontFile("F.FNT");
    } catch (const HeadlessExit& exit) {
        std::fprintf(stderr, "load_font_fuzz: the program ended with exit code %d\n", exit.code);
        std::abort();
    }
    if (!ConfinedFilesFinding().empty()) Broken(ConfinedFilesFinding().c_str());

    FontPixels expected;
    DecodeResult decoded = DecodeFontFile(bytes, expected);
    bool untouched = std::memcmp(tableBefore, FontTable, sizeof FontTable) == 0 &&
                     std::memcmp(flagsBefore, ModifiedFlags, sizeof ModifiedFlags) == 0 &&
                     nameBefore == FontFileName;
    switch (result) {
    case LoadResult::Loaded: {
        if (decoded != DecodeResult::Loaded) Broken("Loaded, yet the file holds no font of a known layout");
        for (int code = 0; code < 256; ++code) {
            if (ModifiedFlags[code] != 0) Broken("Loaded with a flag still set");
            for (int column = 1; column <= 8; ++column)
                for (int row = 1; row <= 8; ++row)
                    if (FontTable[code].cells[column - 1][row - 1] != CellSet(expected, code, column, row))
                        Broken("Loaded, but a cell differs from the file");
        }
        std::string directory;
        DosGetCurrentDirectory(0, directory);
        if (FontFileName != directory + "\\NOUVEAU.FNT") Broken("Loaded without the new-font name");
        break;
    }
    case LoadResult::Unreadable:
        if (decoded != DecodeResult::Unreadable) Broken("Unreadable, yet the file is long enough");
        if (!untouched) Broken("Unreadable, yet the font changed");
        break;
    case LoadResult::UnknownWidth:
        if (decoded != DecodeResult::UnknownWidth) Broken("UnknownWidth, yet the width is 6, 8 or 192");
        if (!untouched) Broken("UnknownWidth, yet the font changed");
        break;
    case LoadResult::CannotOpen: Broken("CannotOpen for a file that is there");
    }
    return 0;
}
