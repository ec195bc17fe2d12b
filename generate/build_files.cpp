// generate/build_files.cpp - the files a build tool reads and writes.
#include "glyphmill/generate/build_files.h"

#include <cstdio>
#include <fstream>
#include <sstream>

bool ReadBuildInput(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    bytes = text.str();
    // The result rests on whether the open succeeded. An empty file still counts as read, since
    // inserting no characters marks text as failed, not in.
    return static_cast<bool>(in);
}

bool WriteBuildOutput(const std::string& path, const std::string& bytes)
{
    std::string temporary = path + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late write error shows in the test of out
    // before the rename replaces path.
    out.close();
    if (!out || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Steps past the line end: "a\n\nb" gives "a", "" and "b", while "a\n" gives just "a".
        start = end + 1;
    }
    return lines;
}
