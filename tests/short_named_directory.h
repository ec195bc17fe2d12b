// tests/short_named_directory.h - a temporary working directory whose own name
// is a valid DOS short name, for tests that use absolute DOS paths.
//
// The harness's temporary directories have long names, so their DOS names are
// aliases; another test program that adds or removes its own directory beside
// them at the same time can shift those aliases. A short name never shifts.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

#include "host/dos.h"

// Makes the directory, chdir()s into it and resets DOS; it is removed with
// everything in it when the test program ends.
inline std::string MakeShortNamedDirectory() {
    static std::vector<std::filesystem::path> made;
    static bool cleanupRegistered = false;
    if (!cleanupRegistered) {
        cleanupRegistered = true;
        std::atexit([] {
            std::error_code ignored;
            for (const std::filesystem::path& dir : made) std::filesystem::remove_all(dir, ignored);
        });
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "gmXXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) std::abort();
    std::filesystem::path dir = std::filesystem::canonical(name.data());
    made.push_back(dir);
    std::filesystem::current_path(dir);
    DosReset();
    return dir.string();
}
