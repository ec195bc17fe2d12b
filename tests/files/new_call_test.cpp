// tests/files/new_call_test.cpp - a call added to the list of file calls
// (one_more_call.h) is one that the confined table of the fuzzers does not
// know: it is refused, the file is left as it was, and the fuzzer hears of
// it; the calls it confines still answer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "glyphmill/test_files/confined_files.h"

namespace {

TEST(ConfinedFiles, RefusesACallAddedToTheList)
{
    std::string made = (std::filesystem::temp_directory_path() / "gmcallXXXXXX").string();
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    std::string root = std::filesystem::canonical(made).string();
    std::string file = root + "/a.fnt";
    ConfinedFilesStart(root);
    const FileCalls& files = ConfinedFiles();

    int fd = files.open(file.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << "a call the table confines answers inside its directory";
    EXPECT_EQ(files.write(fd, "x", 1), 1);
    EXPECT_EQ(files.close(fd), 0);
    EXPECT_EQ(ConfinedFilesFinding(), "");

    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    ASSERT_NE(files.chown, nullptr) << "the table has the new call";
    errno = 0;
    EXPECT_EQ(files.chown(file.c_str(), before.st_uid + 1, before.st_gid + 1), -1);
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(ConfinedFilesFinding(), "a file call that the confined table does not know was made: chown");
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);

    unlink(file.c_str());
    rmdir(root.c_str());
}

}  // namespace
