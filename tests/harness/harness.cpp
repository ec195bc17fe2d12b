// tests/harness/harness.cpp - a fresh system, pixels, PNGs and temporary
// directories for the tests that drive the real screens headless.
#include "glyphmill/harness/harness.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

#include "glyphmill/app/app.h"
#include "glyphmill/font/font.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/host/graphics.h"
#include "glyphmill/host/keyboard.h"
#include "glyphmill/host/mouse_driver.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/test_files/test_files.h"
#include "glyphmill/ui/mouse.h"
#include "glyphmill/ui/screen_kit.h"

namespace {

// Gives tests a known starting state, a scratch directory and ways to look at the result.
// FreshSystem resets and starts the application, and a test then queues keys and mouse steps and
// runs a screen under one of the Run functions, which turn the headless exceptions into return
// values. The pixel helpers read the framebuffer the screens drew into. MakeTempDirectory moves
// the whole process into a new directory and records it in the two variables below, which the
// clean-up at exit uses. Other helpers build files for the tests or reach them through the DOS
// calls.
std::vector<std::filesystem::path> temporaryDirectories;
// Empty until the first MakeTempDirectory, which also uses that to register the clean-up just
// once.
std::filesystem::path originalDirectory;

// Runs at exit, so it uses the error_code overloads: a failure is passed over and the remaining
// directories are still tried. It goes back to the original directory first, since the process may
// be standing in one it is about to delete.
void RemoveTemporaryDirectories()
{
    std::error_code ignored;
    if (!originalDirectory.empty()) std::filesystem::current_path(originalDirectory, ignored);
    for (const std::filesystem::path& dir : temporaryDirectories) {
        // Make every entry writable first, so that tests of read-only files
        // do not leave them behind.
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            // Happens before the iterator steps on, so a subdirectory closed to its owner is
            // opened before the walk goes into it.
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(dir, ignored);
    }
    temporaryDirectories.clear();
}

}  // namespace

// Resets come before the start-up, and the build note is set between them so that it is in place
// when the start-up runs.
void FreshSystem()
{
    TestFilesReset();
    HeadlessReset();
    GlyphmillReset();
    // The screens as the desktop program shows them.
    OverviewSetBuildNote("Glyphmill pour SDL2");
    GlyphmillStartUp();
}

// Gives -1 off the screen, which matches no colour, so callers may pass boxes that hang over an
// edge.
int Pixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= GraphWidth || y >= GraphHeight) return -1;
    return GraphFramebuffer()[y * GraphWidth + x];
}

int CountColor(int x1, int y1, int x2, int y2, int color)
{
    int count = 0;
    for (int y = y1; y <= y2; y++) {
        for (int x = x1; x <= x2; x++) {
            if (Pixel(x, y) == color) count++;
        }
    }
    return count;
}

bool WriteScreenPng(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    // Made before setjmp, so that a jump back from libpng does not skip its construction and it is
    // freed on each return below.
    std::vector<uint8_t> row(GraphWidth * 3);
    // libpng reports errors by jumping back to this point, so a failure in any png call below ends
    // in this clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, GraphWidth, GraphHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const uint8_t* pixels = GraphFramebuffer();
    for (int y = 0; y < GraphHeight; y++) {
        for (int x = 0; x < GraphWidth; x++) {
            // The mask keeps the index within the 16 palette entries.
            const uint8_t* rgb = GraphPaletteRgb[pixels[y * GraphWidth + x] & 15];
            row[x * 3] = rgb[0];
            row[x * 3 + 1] = rgb[1];
            row[x * 3 + 2] = rgb[2];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may only reach the disk on closing, so a full disk can first show here.
    return std::fclose(file) == 0;
}

// Draws the expected text on black in the same place, compares it with what was there and puts the
// old pixels back. Graphics must be entered. The drawing colour, fill and text face stay changed
// afterwards.
bool ScreenShowsText(int x, int y, const std::string& text, int color)
{
    // One pixel of margin on each side, so that longer text or ink touching it is noticed: two
    // characters at (10, 20) give the box 9..26 by 19..28.
    int x1 = x - 1, y1 = y - 1, x2 = x + 8 * static_cast<int>(text.size()), y2 = y + 8;
    std::vector<int> seen;
    for (int py = y1; py <= y2; ++py)
        for (int px = x1; px <= x2; ++px) seen.push_back(Pixel(px, py));
    GraphSetFillSolid(Black);
    GraphBar(x1, y1, x2, y2);
    GraphSetColor(color);
    SelectBodyFace();
    GraphOutTextXY(x, y, text);
    bool same = true;
    size_t i = 0;
    // After the first difference the && stops reading and i stops with it, which is why i is set
    // back before the restore.
    for (int py = y1; py <= y2; ++py)
        for (int px = x1; px <= x2; ++px) same = same && Pixel(px, py) == seen[i++];
    i = 0;
    // Pixels off the screen were read as -1, and GraphPutPixel ignores them there.
    for (int py = y1; py <= y2; ++py)
        for (int px = x1; px <= x2; ++px) GraphPutPixel(px, py, seen[i++]);
    return same;
}

// GLYPHMILL_TEST_OUTPUT replaces the default directory. The path comes back whether or not the
// picture could be written.
std::string SaveScreenForTest(const std::string& name)
{
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "glyphmill-test-output";
    if (const char* output = std::getenv("GLYPHMILL_TEST_OUTPUT")) dir = output;
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    std::string path = (dir / (name + ".png")).string();
    WriteScreenPng(path);
    return path;
}

// True means the operation returned by itself, false that it was still waiting when the script ran
// out. A HeadlessExit passes through to the caller.
bool RunUntilScriptEnds(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const HeadlessScriptEnded&) {
        return false;
    }
    return true;
}

// Gives the exit code, -1 if the operation simply returned, or -2 if the script ran out first.
int RunExpectingExit(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const HeadlessExit& exit) {
        return exit.code;
    } catch (const HeadlessScriptEnded&) {
        return -2;
    }
    return -1;
}

std::string MakeTempDirectory()
{
    if (temporaryDirectories.empty() && originalDirectory.empty()) {
        originalDirectory = std::filesystem::current_path();
        // Registered after the two variables above were built, so it runs before they are
        // destroyed.
        std::atexit(RemoveTemporaryDirectories);
    }
    // "gm" and six lower-case hex digits: a valid DOS short name, so the
    // directory's DOS name is its own and never an alias that could shift
    // when other test programs add or remove directories beside it.
    static std::mt19937 random{std::random_device{}()};
    std::filesystem::path dir;
    for (;;) {
        // Two letters, six digits and the closing zero.
        char name[9];
        std::snprintf(name, sizeof name, "gm%06x", static_cast<unsigned>(random() & 0xFFFFFF));
        dir = std::filesystem::temp_directory_path() / name;
        // mkdir both tests and claims the name in one step, so test programs running side by side
        // cannot get the same directory; a name already taken just leads to another draw.
        if (mkdir(dir.c_str(), 0700) == 0) break;
        if (errno != EEXIST) {
            std::perror("mkdir");
            std::abort();
        }
    }
    dir = std::filesystem::canonical(dir);
    temporaryDirectories.push_back(dir);
    std::filesystem::current_path(dir);
    TestFilesReset();
    // Comes after the change of directory, because it takes up the DOS current directory.
    DosReset();
    return dir.string();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string DosHere()
{
    std::string path;
    EXPECT_EQ(DosGetCurrentDirectory(0, path), 0);
    return path;
}

// Adds levels of 9 characters until the DOS path reaches 260. From a current directory of 20
// characters that takes 27 levels: 20 + 243 = 263. The start must be shorter than 260, so that
// there is a final slash to remove. The result is relative to the current directory.
std::string MakeTooDeepDirectory()
{
    std::string path;
    while (DosHere().size() + path.size() < 260) {
        path += "deepdir8/";
        EXPECT_EQ(mkdir(path.c_str(), 0777), 0) << path;
    }
    path.pop_back();
    return path;
}

// Returns the content, or "error" and the DOS error number. A single read fetches at most 4096
// bytes.
std::string DosReadThrough(const std::string& path)
{
    int handle = 0;
    int error = DosOpen(path, DosAccess::Read, handle);
    if (error != 0) return "error " + std::to_string(error);
    std::string content(4096, '\0');
    int got = 0;
    error = DosRead(handle, content.data(), 4096, got);
    // Closed before the read error is looked at, so the handle is released either way.
    EXPECT_EQ(DosClose(handle), 0);
    if (error != 0) return "error " + std::to_string(error);
    content.resize(got);
    return content;
}

// The size is written as given, not worked out from the pixels, so a header can disagree with its
// data.
std::string GrobFileBytes(uint32_t width, uint32_t height, const std::string& pixels, uint32_t size)
{
    std::vector<int> nibbles;
    // Five nibbles, lowest first, so a value keeps only its low 20 bits: 4111 is 0x100F and
    // becomes F, 0, 0, 1, 0.
    auto field = [&](uint32_t value) {
        for (int i = 0; i < 5; ++i) nibbles.push_back(static_cast<int>((value >> (4 * i)) & 0xF));
    };
    field(0x02B1E);
    field(size);
    field(height);
    field(width);
    std::string file = "HPHP48-R";
    // Four fields make 20 nibbles, an even number, so i + 1 stays in range. The low nibble comes
    // first: E and 1 make the byte 0x1E.
    for (size_t i = 0; i < nibbles.size(); i += 2)
        file += static_cast<char>(nibbles[i] | (nibbles[i + 1] << 4));
    return file + pixels;
}

// The header claims 2048 rows whatever the rows argument is, so a smaller one makes a file that is
// cut short. Glyphs take 8 bytes each, which puts glyph 65 at byte 520; its byte is left out if
// the data ends before that.
std::string FontFileBytes(int width, int rows, uint8_t glyph65Row1)
{
    std::string data(rows, '\0');
    if (rows > 65 * 8) data[65 * 8] = static_cast<char>(glyph65Row1);
    return GrobFileBytes(width, 2048, data, 4111);
}

std::vector<PlatformFindEntry> SearchDirectory(const std::string& pattern, uint8_t mask)
{
    std::vector<PlatformFindEntry> found;
    PlatformFindEntry entry;
    for (bool more = PlatformFindFirst(pattern, mask, entry); more; more = PlatformFindNext(entry))
        found.push_back(entry);
    return found;
}

std::vector<std::string> SearchedNames(const std::string& pattern, uint8_t mask)
{
    std::vector<std::string> names;
    for (const PlatformFindEntry& entry : SearchDirectory(pattern, mask)) names.push_back(entry.name);
    return names;
}

namespace {

// Accepts 0 up to limit - 1 and only if the number fills the word: "12x" and an empty word fail,
// and value is then left alone.
bool ParseStepNumber(const char* text, int limit, int& value)
{
    char* end = nullptr;
    long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed >= limit) return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

// Takes "key N", "X Y", "click X Y", "rclick X Y" and "hold X Y" in any sequence. Steps are queued
// as they are read, so those before a bad word remain queued when it returns false.
bool ScriptStepWords(int count, char** words)
{
    for (int i = 0; i < count;) {
        std::string word = words[i];
        int x = 0, y = 0;
        if (word == "key") {
            if (i + 1 >= count || !ParseStepNumber(words[i + 1], 256, x)) return false;
            HeadlessKey(static_cast<uint8_t>(x));
            i += 2;
            continue;
        }
        int button = word == "click" ? 1 : word == "rclick" ? 2 : 0;
        bool hold = word == "hold";
        if (button != 0 || hold) ++i;
        // An unknown word also ends up here and fails as a number.
        if (i + 1 >= count || !ParseStepNumber(words[i], GraphWidth, x) ||
            !ParseStepNumber(words[i + 1], GraphHeight, y))
            return false;
        // Moves there first with the button up, then presses and releases: "click 10 20" queues
        // three steps. "hold" queues one with the button down, which lasts until a later step
        // lifts it.
        HeadlessStep(x, y, hold ? 1 : 0);
        if (button != 0) {
            HeadlessStep(x, y, button);
            HeadlessStep(x, y, 0);
        }
        i += 2;
    }
    return true;
}
