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
#include <string>

#include "glyphmill/generate/build_files.h"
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
    std::string table;
    if (!ReadBuildInput(argv[1], table)) {
        std::fprintf(stderr, "glyphmill_dead_keys: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<DeadKeySequence> sequences = ReadDeadKeySequences(table);
    if (sequences.size() < FewestSequences) {
        std::fprintf(
            stderr,
            "glyphmill_dead_keys: %s holds only %zu dead-key sequences: not the compose table expected\n",
            argv[1], sequences.size());
        return 1;
    }
    if (!WriteBuildOutput(argv[3], DeadKeyTableSource(sequences, argv[2]))) {
        std::fprintf(stderr, "glyphmill_dead_keys: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
