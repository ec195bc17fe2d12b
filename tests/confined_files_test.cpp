// tests/confined_files_test.cpp - the fuzzers' confined file calls: inside
// their directory they answer as the host does, but for the owner's
// permission bits, which they grant even to root; anything that would reach
// outside it, or a descriptor they did not hand out, is refused and kept as
// a finding.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "glyphmill/harness/harness.h"
#include "glyphmill/test_files/confined_files.h"

namespace {

TEST(ConfinedFiles, AnswerInsideTheirDirectoryAndRefuseTheRest)
{
    std::string root = MakeTempDirectory();
    std::filesystem::create_directory("in");
    WriteFileBytes("in/a.fnt", "inside");
    WriteFileBytes("in/ro.fnt", "read-only");
    chmod("in/ro.fnt", 0444);
    WriteFileBytes("out.fnt", "outside");
    std::filesystem::create_symlink(root + "/out.fnt", "in/link.fnt");
    const std::string in = root + "/in";
    const FileCalls& files = ConfinedFiles();
    struct stat info;
    char real[PATH_MAX];
    struct Case {
        const char* what;
        std::function<bool()> call;  // true when the call succeeded
        bool answered;
        bool finding;  // refused as reaching outside, not by permission
    };
    const Case cases[] = {
        {"a file inside", [&] { return files.stat((in + "/a.fnt").c_str(), &info) == 0; }, true, false},
        {"the directory itself", [&] { return files.access(in.c_str(), R_OK) == 0; }, true, false},
        {"a file outside", [&] { return files.stat((root + "/out.fnt").c_str(), &info) == 0; }, false, true},
        {"a relative path", [&] { return files.stat("in/a.fnt", &info) == 0; }, false, true},
        {"a path that climbs out", [&] { return files.stat((in + "/../out.fnt").c_str(), &info) == 0; },
         false, true},
        {"a directory beside it", [&] { return files.opendir((in + "x").c_str()) != nullptr; }, false, true},
        {"a link that leads out", [&] { return files.realpath((in + "/link.fnt").c_str(), real) != nullptr; },
         false, true},
        {"a descriptor it did not hand out", [&] { return files.fsync(STDOUT_FILENO) == 0; }, false, true},
        {"a read-only file opened for writing, as root too",
         [&] {
             int fd = files.open((in + "/ro.fnt").c_str(), O_WRONLY, 0);
             if (fd >= 0) files.close(fd);
             return fd >= 0;
         },
         false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        ConfinedFilesStart(in);
        EXPECT_EQ(row.call(), row.answered);
        EXPECT_EQ(!ConfinedFilesFinding().empty(), row.finding) << ConfinedFilesFinding();
    }
    EXPECT_EQ(ReadFileBytes("out.fnt"), "outside");
}

}  // namespace
