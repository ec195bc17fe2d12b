// glyphmill/generate/compose.h - the dead-key sequences of a compose table
// (libX11's Compose format), for the table the SDL backend compiles in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DeadKeySequence {
    std::string keys;    // as the file writes them, one space apart: "<dead_acute> <e>"
    std::string result;  // the keysym it gives: "eacute"
    uint32_t character;  // the character of its result; 0 for several or none
    // A dead key's own sequence (with space, or the key twice), or the first
    // of those that begin with a pair of dead keys.
    bool startsItsKeys;
};

// The table's sequences that are made of dead keys and at most one key of
// the ASCII range, each with a result keysym, in the file's order. Every
// other line (other keys, no keysym, comments, includes) is passed over.
std::vector<DeadKeySequence> ReadDeadKeySequences(const std::string& composeTable);

// A C++ source that defines SdlDeadKeySequences and SdlDeadKeySequenceCount,
// declared in the header it includes.
std::string DeadKeyTableSource(const std::vector<DeadKeySequence>& sequences, const std::string& header);
