// tests/convert_run.h - the converter's tests run glyphmill-font as a user
// does, through the shell, and keep what it printed.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "glyphmill/readers/font_file.h"

struct RunResult {
    int status = -1;
    std::string out, err;
};

inline std::string Quoted(const std::string& word)
{
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs glyphmill-font in the current directory; before and after, when
// given, are shell text put around the command as they are (a pipe into it,
// a trap, a reader started beside it and waited for).
inline RunResult Font(const std::vector<std::string>& args, const std::string& before = "",
                      const std::string& after = "")
{
    std::string command = before + Quoted(GLYPHMILL_FONT_PROGRAM);
    for (const std::string& arg : args) command.append(" ").append(Quoted(arg));
    command += " >run.out 2>run.err" + after;
    RunResult run;
    int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ReadWholeFile("run.out", run.out);
    ReadWholeFile("run.err", run.err);
    std::remove("run.out");
    std::remove("run.err");
    return run;
}
