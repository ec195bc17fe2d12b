// glyphmill/harness/harness.h - helpers for tests that drive the real screens
// headless: a fresh system, pixels, PNGs, temporary directories.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "glyphmill/platform/platform.h"

// Everything as when the process starts (the test files' disk room and
// write access too), the overview's footer naming SDL2 as the desktop
// program's does, then the start-up steps up to the main loop: graphics
// entered, mouse set up, DoneFlag clear, NewFont. The script is empty.
void FreshSystem();

// Palette index of a framebuffer pixel.
int Pixel(int x, int y);
// Number of pixels of this colour in the rectangle, both corners included.
int CountColor(int x1, int y1, int x2, int y2, int color);
// True when exactly this body-face text, in this colour on black, stands
// with its top-left corner at (x, y), with a black pixel all round it. The
// screen is left as it was.
bool ScreenShowsText(int x, int y, const std::string& text, int color);
// Writes the framebuffer as an RGB PNG (the standard 16-colour palette).
bool WriteScreenPng(const std::string& path);
// Writes the framebuffer to <test output dir>/<name>.png and returns the path;
// for a failing screen test, so a person can look.
std::string SaveScreenForTest(const std::string& name);

// Scripts the steps given as words, one pass each: "X Y" moves there;
// "click X Y" and "rclick X Y" move there, then press and release the left or
// right button (three passes); "hold X Y" moves there with the left button
// held (one pass: a drag is holds, then a move to release); "key N" puts the
// key code N in the keyboard buffer. False on a malformed step or a point off the 800x600 screen.
bool ScriptStepWords(int count, char** words);

// Runs the operation; returns true when it returned by itself, false when the
// script ran out first (HeadlessScriptEnded).
bool RunUntilScriptEnds(const std::function<void()>& operation);
// Runs the operation, which must end the process; returns the exit code, or
// -1 when it returned and -2 when the script ran out.
int RunExpectingExit(const std::function<void()>& operation);

// A fresh empty directory under the system's temporary directory, made the
// process's working directory and the DOS current directory, the test files'
// disk room and write access as at the start; removed with everything in it
// when the test program ends.
std::string MakeTempDirectory();
// Writes a file with these bytes (path relative to the working directory).
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
// The DOS current directory ("C:\\TMP\\X").
std::string DosHere();
// Directories of 8 characters, one in the other, made under the current one
// until the DOS path of the deepest passes 255 characters; the deepest's host
// path, relative.
std::string MakeTooDeepDirectory();
// The whole content (up to 4096 bytes) of a file opened for reading through
// the DOS layer, or "error N".
std::string DosReadThrough(const std::string& path);

// A .fnt file: "HPHP48-R", then the GROB's prolog, size, height and width
// fields as nibbles (least significant first, two to a byte, low half
// first), then the pixel bytes as given. The size field is written as given
// (0 unless a test sets it: the reader never looks at it).
std::string GrobFileBytes(uint32_t width, uint32_t height, const std::string& pixels, uint32_t size = 0);
// A font file of this GROB width and height field 2048 with `rows` pixel
// rows of one byte, all clear but row 1 of glyph 65.
std::string FontFileBytes(int width = 8, int rows = 2048, uint8_t glyph65Row1 = 0);

// Every entry that a search of the current directory (through the system's
// own platform calls) returns, in order.
std::vector<PlatformFindEntry> SearchDirectory(const std::string& pattern = "*.*", uint8_t mask = 0x3F);
// The names of those entries.
std::vector<std::string> SearchedNames(const std::string& pattern = "*.*", uint8_t mask = 0x3F);
