// tests/dos_host_path_test.cpp - the DOS names of host paths: every name
// found must be the one the DOS layer lists and opens for that host file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "glyphmill/harness/harness.h"
#include "glyphmill/host/dos.h"

namespace {

// Builds small trees of host files in a temporary directory, asks DosNamesOfHostPath for the DOS
// directory and name of a path, and checks the answer by going back through the DOS layer.
// ListedNames and Listed search the current DOS directory, and DosReadThrough opens the name found
// and gives its contents. The tests share the process's working directory, the DOS current
// directory, the root of drive C: and $PWD, so DosReset and the restoring calls at the end of a
// test matter to the next.
std::vector<std::string> ListedNames()
{
    std::vector<std::string> names;
    DosFindEntry entry;
    // Mask 0x3F sets every DOS attribute bit, so hidden and system files and directories are
    // listed beside the plain ones.
    for (int error = DosFindFirst("*.*", 0x3F, entry); error == 0; error = DosFindNext(entry))
        names.push_back(entry.name);
    return names;
}

// Compares exactly, so a name in the wrong case counts as missing, and looks only in the current
// DOS directory.
bool Listed(const std::string& name)
{
    std::vector<std::string> names = ListedNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Host names that keep their own name, share an alias prefix, differ only in
// case, collide with a literal alias, are hidden, hold several dots or UTF-8.
const std::vector<std::string> TrickyNames = {
    "My cool font.fnt",
    "My_cool font.fnt",
    "my cool font 2.fnt",
    "MY_COO~1.FNT",
    "ABC.FNT",
    "abc.fnt",
    ".hidden.fnt",
    "a.b.c",
    "\xC3\xA9t\xC3\xA9.fnt",
    "plain.fnt",
    "LONGBASENAME.FNT",
    "x.fntx",
    "~1",
};

TEST(DosHostPath, EveryNameIsTheOneTheDosLayerListsAndOpensForThatFile)
{
    std::string dir = MakeTempDirectory();
    // Each file holds its own host name, so reading through a DOS name shows which file it
    // reached, even between ABC.FNT and abc.fnt.
    for (const std::string& hostName : TrickyNames) WriteFileBytes(hostName, hostName);
    ASSERT_EQ(symlink("nowhere", "zz broken link"), 0);
    std::vector<std::string> seen;
    for (const std::string& hostName : TrickyNames) {
        for (const std::string& path : {hostName, dir + "/" + hostName, "./" + hostName}) {
            std::string directory, name;
            ASSERT_EQ(DosNamesOfHostPath(path, directory, name), 0) << path;
            EXPECT_EQ(directory, DosHere()) << path;
            EXPECT_TRUE(Listed(name)) << path << " -> " << name;
            EXPECT_EQ(DosReadThrough(directory + "\\" + name), hostName) << path << " -> " << name;
            // Only the bare spelling is recorded: the three spellings of one file give one name
            // and would look like a clash.
            if (path == hostName) seen.push_back(name);
        }
    }
    // adjacent_find sees only equal neighbours, so the names are sorted first.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "two files, one name";
}

struct NameCase {
    const char* hostName;
    const char* dosName;
};
// These names hold only while all the files exist together: "My_cool font.fnt" gets ~2 because a
// real file is called MY_COO~1.FNT, and abc.fnt gets an alias because ABC.FNT has the plain name.
constexpr NameCase ExpectedNames[] = {
    {"plain.fnt", "PLAIN.FNT"},
    {"MY_COO~1.FNT", "MY_COO~1.FNT"},
    {"My cool font.fnt", "MYCOOL~1.FNT"},
    {"My_cool font.fnt", "MY_COO~2.FNT"},
    {"ABC.FNT", "ABC.FNT"},
    {"abc.fnt", "ABC~1.FNT"},
    {"\xC3\xA9t\xC3\xA9.fnt", "_T_~1.FNT"},
};

TEST(DosHostPath, ShortNamesAndAliases)
{
    MakeTempDirectory();
    // All files are written before the first lookup, since an alias number depends on the other
    // names in the directory.
    for (const NameCase& c : ExpectedNames) WriteFileBytes(c.hostName, c.hostName);
    for (const NameCase& c : ExpectedNames) {
        std::string directory, name;
        EXPECT_EQ(DosNamesOfHostPath(c.hostName, directory, name), 0) << c.hostName;
        EXPECT_EQ(name, c.dosName) << c.hostName;
    }
}

TEST(DosHostPath, DirectoriesAreNamedAsTheirParentsListThem)
{
    std::string dir = MakeTempDirectory();
    ASSERT_EQ(mkdir("Long Directory Name", 0777), 0);
    ASSERT_EQ(mkdir("Long Directory Name/sub", 0777), 0);
    WriteFileBytes("Long Directory Name/sub/Deep Font.fnt", "deep");
    ASSERT_EQ(symlink("Long Directory Name/sub", "link"), 0);

    struct {
        std::string path;
    } cases[] = {{"Long Directory Name/sub/Deep Font.fnt"},
                 {dir + "/Long Directory Name/sub/Deep Font.fnt"},
                 {"Long Directory Name/sub/../sub/Deep Font.fnt"},
                 {"link/Deep Font.fnt"}};
    for (const auto& c : cases) {
        std::string directory, name;
        ASSERT_EQ(DosNamesOfHostPath(c.path, directory, name), 0) << c.path;
        // The path through "link" is also named by the link's target, as LONGDI~1\SUB and not as
        // LINK.
        EXPECT_EQ(directory, DosHere() + "\\LONGDI~1\\SUB") << c.path;
        EXPECT_EQ(name, "DEEPFO~1.FNT") << c.path;
        EXPECT_EQ(DosChangeDirectory(directory), 0) << c.path;
        EXPECT_EQ(DosReadThrough(name), "deep") << c.path;
        // Brings the DOS current directory back to the top, from which the next case's DosHere()
        // is taken.
        DosReset();
    }
}

TEST(DosHostPath, TheRootAndItsEntries)
{
    std::string directory, name;
    ASSERT_EQ(DosNamesOfHostPath("/tmp", directory, name), 0);
    EXPECT_EQ(directory, "C:\\");
    EXPECT_EQ(name, "TMP");
    // The root has no parent that lists it, so there is an error and an empty name, though the
    // directory is still filled in.
    EXPECT_EQ(DosNamesOfHostPath("/", directory, name), DosErrorFileNotFound);
    EXPECT_EQ(directory, "C:\\");
    EXPECT_EQ(name, "");
}

// Under another root of drive C: (the web page's drive, the fuzzers'
// sandbox), a file has the names that drive shows, and none outside it.
TEST(DosHostPath, UnderAnotherRootTheNamesAreThoseOfThatDrive)
{
    std::string dir = MakeTempDirectory();
    ASSERT_EQ(mkdir("Long directory", 0777), 0);
    WriteFileBytes("Long directory/My font.fnt", "rooted");
    DosSetRoot(dir);
    std::string directory, name;
    EXPECT_EQ(DosNamesOfHostPath(dir + "/Long directory/My font.fnt", directory, name), 0);
    EXPECT_EQ(directory, "C:\\LONGDI~1");
    EXPECT_EQ(name, "MYFONT~1.FNT");
    EXPECT_EQ(DosChangeDirectory(directory), 0);
    EXPECT_EQ(DosReadThrough(name), "rooted");
    // /tmp exists on the host but lies outside the root, so its directory has no DOS name; the
    // ".." in the next path leaves the root the same way.
    EXPECT_EQ(DosNamesOfHostPath("/tmp", directory, name), DosErrorPathNotFound);
    EXPECT_EQ(DosNamesOfHostPath(dir + "/../x.fnt", directory, name), DosErrorPathNotFound);
    // The root outlasts the test, so it is put back for those that follow.
    DosSetRoot("/");
}

TEST(DosHostPath, MissingFilesAndDirectories)
{
    std::string dir = MakeTempDirectory();
    WriteFileBytes("font.fnt", "x");
    struct Case {
        std::string path;
        int error;
        std::string directory;
    } cases[] = {
        {"missing.fnt", DosErrorFileNotFound, DosHere()},
        {"FONT.FNT", DosErrorFileNotFound, DosHere()},  // host names are exact
        {"", DosErrorFileNotFound, DosHere()},
        {".", DosErrorFileNotFound, DosHere()},
        {dir + "/", DosErrorFileNotFound, DosHere()},
        {"nodir/font.fnt", DosErrorPathNotFound, ""},
        {"font.fnt/x.fnt", DosErrorPathNotFound, ""},
    };
    for (const Case& c : cases) {
        // Starting from "stale" shows that a failing call overwrites both results: the name is
        // emptied, and the directory is kept only when it could be named itself.
        std::string directory = "stale", name = "stale";
        EXPECT_EQ(DosNamesOfHostPath(c.path, directory, name), c.error) << c.path;
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(name, "") << c.path;
    }
}

TEST(DosHostPath, ADirectoryTooDeepForADosPathIsTooLong)
{
    MakeTempDirectory();
    std::string deep = MakeTooDeepDirectory();
    WriteFileBytes(deep + "/f.fnt", "x");
    std::string directory = "stale", name = "stale";
    EXPECT_EQ(DosNamesOfHostPath(deep + "/f.fnt", directory, name), DosErrorPathTooLong);
    EXPECT_EQ(directory, "");
    EXPECT_EQ(name, "");
}

// A directory too deep by its own path may be reached by a shorter one: a
// link to it, given in the path or as the working directory that the shell
// started the program in ($PWD).
TEST(DosHostPath, ADirectoryTooDeepIsNamedByTheShorterPathThatReachesIt)
{
    std::string top = MakeTempDirectory();
    std::string deep = MakeTooDeepDirectory();
    WriteFileBytes(deep + "/f.fnt", "deep");
    ASSERT_EQ(symlink(deep.c_str(), "Short link"), 0);
    std::string here = DosHere();
    std::string directory, name;
    for (const std::string& path : {std::string("Short link/f.fnt"), top + "/Short link/./f.fnt",
                                    top + "/deepdir8/../Short link/f.fnt"}) {
        ASSERT_EQ(DosNamesOfHostPath(path, directory, name), 0) << path;
        // Here the link's own name is used, unlike for a link whose target has a DOS path that
        // fits.
        EXPECT_EQ(directory, here + "\\SHORTL~1") << path;
        EXPECT_EQ(name, "F.FNT") << path;
        EXPECT_EQ(DosReadThrough(directory + "\\" + name), "deep") << path;
    }

    // Started in the deep directory through the link.
    ASSERT_EQ(chdir("Short link"), 0);
    const char* before = std::getenv("PWD");
    // Copied, because setenv may invalidate the text that getenv returned.
    std::string saved = before != nullptr ? before : "";
    // A shell sets $PWD to the path as the user typed it; chdir does not, so the test sets it by
    // hand.
    setenv("PWD", (top + "/Short link").c_str(), 1);
    DosReset();
    EXPECT_EQ(DosHere(), here + "\\SHORTL~1");
    ASSERT_EQ(DosNamesOfHostPath("f.fnt", directory, name), 0);
    EXPECT_EQ(directory, here + "\\SHORTL~1");
    // $PWD naming another directory than the working one is not believed.
    setenv("PWD", top.c_str(), 1);
    // With $PWD rejected, only the directory's own path is left, and that is too deep.
    EXPECT_EQ(DosNamesOfHostPath("f.fnt", directory, name), DosErrorPathTooLong);
    if (before != nullptr)
        setenv("PWD", saved.c_str(), 1);
    else
        unsetenv("PWD");
    ASSERT_EQ(chdir(top.c_str()), 0);
    DosReset();
}

}  // namespace
