// glyphmill/generate/build_files.h - the files a build tool reads and writes.
#pragma once
#include <string>
#include <vector>

// The whole file; false when it cannot be read.
bool ReadBuildInput(const std::string& path, std::string& bytes);
// Writes the file beside itself and renames it over, so that a failed build
// step leaves no half file that looks up to date; false when it cannot.
bool WriteBuildOutput(const std::string& path, const std::string& bytes);
// The text's lines, without their line ends; a last line without one too.
std::vector<std::string> TextLines(const std::string& text);
