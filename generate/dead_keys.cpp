// generate/dead_keys.cpp - glyphmill_dead_keys, the build's tool that
// compiles the SDL backend's dead keys in from the desktop's compose table
// (generate/compose_table.cpp):
//
//   glyphmill_dead_keys COMPOSE HEADER OUT.cpp
//
// Exit code 0 when the source is written, 1 when the table cannot be read,
// holds too few sequences to be the one expected, or the source cannot be
// written. The source is written whole or not at all.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "glyphmill/generate/compose.h"

namespace {

// libX11's table holds hundreds; fewer means another file.
constexpr size_t FewestSequences = 100;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: glyphmill_dead_keys COMPOSE HEADER OUT.cpp\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream table;
    table << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "glyphmill_dead_keys: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<DeadKeySequence> sequences = ReadDeadKeySequences(table.str());
    if (sequences.size() < FewestSequences) {
        std::fprintf(
            stderr,
            "glyphmill_dead_keys: %s holds only %zu dead-key sequences: not the compose table expected\n",
            argv[1], sequences.size());
        return 1;
    }
    std::string out = argv[3];
    std::string temporary = out + ".tmp";
    std::string source = DeadKeyTableSource(sequences, argv[2]);
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(source.data(), static_cast<std::streamsize>(source.size()));
    file.close();
    if (!file || std::rename(temporary.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "glyphmill_dead_keys: cannot write %s\n", out.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
