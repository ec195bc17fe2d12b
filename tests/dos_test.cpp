// tests/dos_test.cpp - the DOS kernel over the host file system: short names
// and aliases, path resolution, attributes, directory search, files and error
// numbers, each on a fresh temporary directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "glyphmill/harness/child_process.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/headless/headless.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/test_files/test_files.h"

namespace {

// A failed assertion returns from this helper alone, so the calling test runs on and the path in
// the message tells which directory was missing.
void MakeDir(const std::string& path)
{
    ASSERT_EQ(mkdir(path.c_str(), 0777), 0) << path;
}

// Keeps a copy of the entry at each step, because one DosFindEntry carries the search from
// DosFindFirst to DosFindNext and is overwritten on the way. Any error ends the loop, so a bad
// path and a search without a match both give an empty list; tests that care which it was call
// DosFindFirst themselves.
std::vector<DosFindEntry> Find(const std::string& pattern, uint8_t mask)
{
    std::vector<DosFindEntry> found;
    DosFindEntry entry;
    for (int error = DosFindFirst(pattern, mask, entry); error == 0; error = DosFindNext(entry)) {
        found.push_back(entry);
    }
    return found;
}

// Keeps the order of the search, so comparing the result with a list checks the listing order as
// well as the names.
std::vector<std::string> Names(const std::vector<DosFindEntry>& entries)
{
    std::vector<std::string> names;
    for (const DosFindEntry& entry : entries) names.push_back(entry.name);
    return names;
}

// One directory's worth of files: all the names of a row exist together, since an alias depends on
// its neighbours.
struct AliasCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> names;  // host name, short name
};

// An alias with its number still fits in eight characters: my_cool_font gives six letters and ~1,
// MY_COO~1, and the tenth longname gives up one more letter for its second digit, LONGN~10. The
// two bytes of the accented letter become a single underscore.
const std::vector<AliasCase> AliasCases = {
    {"8.3 name in lower case shows upper-cased", {{"readme.txt", "README.TXT"}}},
    {"8.3 name in upper case shows as itself", {{"A.FNT", "A.FNT"}}},
    {"name without extension", {{"noext", "NOEXT"}}},
    {"long base", {{"my_cool_font.fnt", "MY_COO~1.FNT"}}},
    {"several dots", {{"archive.tar.gz", "ARCHIV~1.GZ"}}},
    {"spaces are dropped", {{"my font.fnt", "MYFONT~1.FNT"}}},
    {"forbidden characters become _", {{"a+b.fnt", "A_B~1.FNT"}}},
    {"long extension", {{"abc.fonts", "ABC~1.FON"}}},
    {"trailing dot", {{"A.", "A~1"}}},
    {"leading dot", {{".hidden", "HIDDEN~1"}}},
    {"non-ASCII character", {{"caf\xC3\xA9.fnt", "CAF_~1.FNT"}}},
    {"names equal but for case: first in byte order keeps the name",
     {{"A.FNT", "A.FNT"}, {"a.fnt", "A~1.FNT"}}},
    {"three names equal but for case",
     {{"README.TXT", "README.TXT"}, {"Readme.txt", "README~1.TXT"}, {"readme.txt", "README~2.TXT"}}},
    {"long names numbered in byte order",
     {{"verylongname1.fnt", "VERYLO~1.FNT"}, {"verylongname2.fnt", "VERYLO~2.FNT"}}},
    {"an alias skips a real name that looks like one",
     {{"MY_COO~1.FNT", "MY_COO~1.FNT"}, {"my_cool_font.fnt", "MY_COO~2.FNT"}}},
    {"the tenth alias shortens its base",
     {{"longname01.fnt", "LONGNA~1.FNT"},
      {"longname02.fnt", "LONGNA~2.FNT"},
      {"longname03.fnt", "LONGNA~3.FNT"},
      {"longname04.fnt", "LONGNA~4.FNT"},
      {"longname05.fnt", "LONGNA~5.FNT"},
      {"longname06.fnt", "LONGNA~6.FNT"},
      {"longname07.fnt", "LONGNA~7.FNT"},
      {"longname08.fnt", "LONGNA~8.FNT"},
      {"longname09.fnt", "LONGNA~9.FNT"},
      {"longname10.fnt", "LONGN~10.FNT"}}},
};

TEST(DosShortNames, AliasesShowInTheListingAndOpenTheirFile)
{
    for (const AliasCase& row : AliasCases) {
        // Created in reverse order: the numbering depends on byte order only.
        for (bool reverse : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (reverse ? ", created in reverse" : ""));
            // A new directory for each pass, so files of the row before cannot take up alias
            // numbers.
            MakeTempDirectory();
            std::vector<std::pair<std::string, std::string>> names = row.names;
            if (reverse) std::reverse(names.begin(), names.end());
            // Each file holds its own host name, so reading through an alias later tells which
            // file it opened.
            for (const auto& [host, dos] : names) WriteFileBytes(host, host);

            std::vector<std::string> expected;
            for (const auto& name : names) expected.push_back(name.second);
            // The listing comes in order of short names, which need not be the order of the host
            // names in the table.
            std::sort(expected.begin(), expected.end());
            std::vector<std::string> listed = Names(Find("*.*", 0x3F));
            // The temporary directory is not the root, so its listing begins with these two
            // entries.
            listed.erase(listed.begin(), listed.begin() + 2);  // "." and ".."
            EXPECT_EQ(listed, expected);

            for (const auto& [host, dos] : names) EXPECT_EQ(DosReadThrough(dos), host) << dos;
        }
    }
}

// Two kinds of long name whose aliases meet once their numbers have two
// digits, and a real name in the way: each takes the lowest number free.
TEST(DosShortNames, AliasesOfKindsThatShareAPrefix)
{
    MakeTempDirectory();
    // A real file already named like an alias: number 103 is taken before any long name asks for
    // it.
    WriteFileBytes("LONG~103.FNT", "real");
    std::vector<std::pair<std::string, std::string>> expected = {{"LONG~103.FNT", "real"}};
    for (int i = 0; i < 100; ++i) {
        std::string host = "longname" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".fnt";
        WriteFileBytes(host, host);
        // The base shrinks as the number grows: i = 8 gives LONGNA~9, i = 9 gives LONGN~10, i = 98
        // gives LONGN~99 and i = 99 gives LONG~100.
        std::string dos = i < 9    ? "LONGNA~" + std::to_string(i + 1)
                          : i < 99 ? "LONGN~" + std::to_string(i + 1)
                                   : "LONG~100";
        expected.push_back({dos + ".FNT", host});
    }
    // The longnbx names come after the longname ones in byte order, so they are numbered second.
    // Nine fit under LONGNB; the tenth would fall back to LONGN, where 10 to 99 are taken, then to
    // LONG, where 100 is taken. It gets 101, the next 102, and the last skips the real LONG~103
    // and gets 104.
    const char* second[] = {"LONGNB~1", "LONGNB~2", "LONGNB~3", "LONGNB~4", "LONGNB~5", "LONGNB~6",
                            "LONGNB~7", "LONGNB~8", "LONGNB~9", "LONG~101", "LONG~102", "LONG~104"};
    for (int i = 0; i < 12; ++i) {
        std::string host = "longnbx" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".fnt";
        WriteFileBytes(host, host);
        expected.push_back({std::string(second[i]) + ".FNT", host});
    }
    for (const auto& [dos, content] : expected) EXPECT_EQ(DosReadThrough(dos), content) << dos;
    // Mask 0 leaves out directories, and with them "." and "..", so the count is that of the
    // files: 1 + 100 + 12 = 113. A file listed twice or lost would change it.
    EXPECT_EQ(Find("*.*", 0).size(), expected.size());
}

TEST(DosShortNames, WorkingDirectoryIsWrittenWithShortNames)
{
    MakeTempDirectory();
    std::string top = DosHere();
    MakeDir("My Fonts");
    MakeDir("My Fonts/deep.folder.x");
    ASSERT_EQ(chdir("My Fonts/deep.folder.x"), 0);
    // The DOS current directory is kept apart from the host's, so a host chdir shows only once
    // DosReset has read the working directory again.
    DosReset();
    // The last dot alone separates the extension: deep.folder.x drops its first dot and becomes
    // DEEPFO~1.X.
    EXPECT_EQ(DosHere(), top + "\\MYFONT~1\\DEEPFO~1.X");
    ASSERT_EQ(chdir("/"), 0);
    DosReset();
    // The root is the one directory written with a backslash at its end; the others end in their
    // name.
    EXPECT_EQ(DosHere(), "C:\\");
}

TEST(DosRoot, AHostDirectoryAsTheRootOfDriveC)
{
    std::string root = MakeTempDirectory();
    MakeDir("SUB");
    WriteFileBytes("a.fnt", "a");
    // The host's working directory is moved first, because DosSetRoot works out the DOS current
    // directory from it: root/SUB becomes C:\SUB.
    ASSERT_EQ(chdir("SUB"), 0);
    DosSetRoot(root);
    EXPECT_EQ(DosHere(), "C:\\SUB");
    EXPECT_EQ(Names(Find("\\*.*", 0x3F)), (std::vector<std::string>{"A.FNT", "SUB"}))
        << "a root has no . or ..";
    EXPECT_EQ(DosReadThrough("C:\\A.FNT"), "a");
    EXPECT_EQ(DosChangeDirectory(".."), 0);
    EXPECT_EQ(DosHere(), "C:\\");
    // The temporary path may itself lead through a symbolic link, so both sides are compared in
    // canonical form.
    EXPECT_EQ(DosCurrentHostDirectory(), std::filesystem::canonical(root).string());
    EXPECT_EQ(DosChangeDirectory(".."), 3) << "nothing above the root";

    // A working directory outside the root starts at the root.
    ASSERT_EQ(chdir("/"), 0);
    DosReset();
    EXPECT_EQ(DosHere(), "C:\\");
    EXPECT_EQ(Names(Find("*.*", 0x3F)), (std::vector<std::string>{"A.FNT", "SUB"}));

    DosSetRoot("/");
    EXPECT_EQ(DosHere(), "C:\\");
    EXPECT_EQ(DosCurrentHostDirectory(), "/");
}

// A tree with aliases on the way: "My Fonts"\"deep folder"\x.fnt.
class DosPathTest : public ::testing::Test {
protected:
    // The DOS path of the directory is noted first; the tests build absolute paths and expected
    // results from it.
    void SetUp() override
    {
        MakeTempDirectory();
        top = DosHere();
        MakeDir("My Fonts");
        MakeDir("My Fonts/deep folder");
        WriteFileBytes("My Fonts/deep folder/x.fnt", "deep");
        WriteFileBytes("longname.fnt", "long");
        WriteFileBytes("plain", "plain");
    }
    // The temporary directory as a DOS path, from "C:" on and with no backslash at its end.
    std::string top;
};

TEST_F(DosPathTest, ResolvesEveryFormOfPath)
{
    // Leaves a path that starts with a backslash and names no drive, which is taken from the root
    // of the current drive.
    std::string rooted = top.substr(2);  // without "C:"
    // The content is either the text of the file reached or "error " and a number, which is how
    // DosReadThrough reports a failed read.
    struct Case {
        std::string what, path, content;
    };
    // Three failures are told apart: 2 when the directory exists but the file does not, 3 when a
    // directory on the way is missing or a part is no valid DOS name, 5 when the path ends at a
    // directory. Overlong parts are cut and not refused, so LONGNAMEXYZ.FNT is looked up as
    // LONGNAME.FNT and finds longname.fnt.
    const Case cases[] = {
        {"relative", "MYFONT~1\\DEEPFO~1\\X.FNT", "deep"},
        {"lower case", "myfont~1\\deepfo~1\\x.fnt", "deep"},
        {"absolute", top + "\\MYFONT~1\\DEEPFO~1\\X.FNT", "deep"},
        {"rooted", rooted + "\\MYFONT~1\\DEEPFO~1\\X.FNT", "deep"},
        {"drive and relative", "C:MYFONT~1\\DEEPFO~1\\X.FNT", "deep"},
        {"dot and dot-dot", "MYFONT~1\\.\\DEEPFO~1\\..\\DEEPFO~1\\X.FNT", "deep"},
        {"up and back down", "MYFONT~1\\..\\LONGNAME.FNT", "long"},
        {"base cut to 8 characters", "LONGNAMEXYZ.FNT", "long"},
        {"extension cut to 3 characters", "MYFONT~1\\DEEPFO~1\\X.FNTXYZ", "deep"},
        {"forward slashes", "MYFONT~1/DEEPFO~1/X.FNT", "deep"},
        {"missing file", "NOFILE.FNT", "error 2"},
        {"missing file in a real directory", "MYFONT~1\\NOFILE.FNT", "error 2"},
        {"missing directory", "NODIR\\X.FNT", "error 3"},
        {"a file as a directory", "PLAIN\\X.FNT", "error 3"},
        {"long host name is not a DOS name", "my fonts\\deep folder\\x.fnt", "error 3"},
        {"second dot", "A.B.C", "error 3"},
        {"empty base", ".FNT", "error 3"},
        {"empty name", "", "error 3"},
        {"trailing backslash", "PLAIN\\", "error 3"},
        {"wildcard", "PL*", "error 3"},
        {"another drive", "D:\\PLAIN", "error 3"},
        {"above the root", "\\..\\PLAIN", "error 3"},
        {"a directory as a file", "MYFONT~1", "error 5"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(DosReadThrough(row.path), row.content) << row.what << ": " << row.path;
    }
}

TEST_F(DosPathTest, ChangeDirectory)
{
    struct Case {
        std::string what, path;
        int error;
        std::string after;  // current directory afterwards
    };
    // The expected parent is the path up to its last backslash. For C:\TMP\X that is C:\TMP, but
    // for C:\TMP it is the two characters "C:", and the root is written "C:\". A failed change
    // leaves the current directory where it was, so those rows expect the starting directory.
    const Case cases[] = {
        {"into an alias", "MYFONT~1", 0, top + "\\MYFONT~1"},
        {"two levels, lower case", "myfont~1\\deepfo~1", 0, top + "\\MYFONT~1\\DEEPFO~1"},
        {"trailing backslash", "MYFONT~1\\", 0, top + "\\MYFONT~1"},
        {"dot", ".", 0, top},
        {"dot-dot", "..", 0,
         top.substr(0, top.rfind('\\')).size() == 2 ? "C:\\" : top.substr(0, top.rfind('\\'))},
        {"root", "\\", 0, "C:\\"},
        {"absolute", top + "\\MYFONT~1", 0, top + "\\MYFONT~1"},
        {"the current drive alone", "C:", 0, top},
        {"another drive alone", "D:", 15, top},
        {"missing", "NODIR", 3, top},
        {"a file", "PLAIN", 3, top},
        {"invalid name", "A.B.C", 3, top},
        {"empty", "", 3, top},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Puts the current directory back to the host's working directory, as the row before may
        // have moved it and most rows are relative.
        DosReset();
        EXPECT_EQ(DosChangeDirectory(row.path), row.error);
        EXPECT_EQ(DosHere(), row.after);
    }
    // At the root ".." fails with 3, while "." is accepted and stays there.
    ASSERT_EQ(DosChangeDirectory("\\"), 0);
    EXPECT_EQ(DosChangeDirectory(".."), 3) << "the root has no parent";
    EXPECT_EQ(DosChangeDirectory("."), 0);
    EXPECT_EQ(DosHere(), "C:\\");
}

TEST_F(DosPathTest, RelativeNamesFollowTheCurrentDirectory)
{
    ASSERT_EQ(DosChangeDirectory("MYFONT~1\\DEEPFO~1"), 0);
    EXPECT_EQ(DosReadThrough("X.FNT"), "deep");
    // Two steps up from "deep folder" is the temporary directory, where the plain file lies.
    EXPECT_EQ(DosReadThrough("..\\..\\PLAIN"), "plain");
    // The host's working directory is not the DOS one.
    EXPECT_EQ(access("plain", F_OK), 0);
}

TEST(DosDrives, OnlyDriveCExists)
{
    MakeTempDirectory();
    std::string here = DosHere();
    // A letter without a drive is ignored and not reported, so what shows the outcome is the
    // current drive and directory, which must stay as they were.
    for (char letter : {'A', 'D', 'Z', 'c', 'C'}) {
        DosSelectDrive(letter);
        EXPECT_EQ(DosCurrentDrive(), 'C') << letter;
        EXPECT_EQ(DosHere(), here);
    }
    std::string path;
    // Unlike selecting a drive, asking for the directory of a missing one returns an error, 15.
    EXPECT_EQ(DosGetCurrentDirectory('D', path), 15);
    EXPECT_EQ(DosGetCurrentDirectory('C', path), 0);
    EXPECT_EQ(path, here);
}

TEST(DosAttributes, FromTheHostEntry)
{
    MakeTempDirectory();
    WriteFileBytes("file.fnt", "x");
    WriteFileBytes(".dotfile", "x");
    MakeDir("dir");
    MakeDir(".dotdir");
    // Neither a regular file nor a directory: it is still listed, with the system bit.
    ASSERT_EQ(mkfifo("pipe", 0666), 0);
    ASSERT_EQ(symlink("file.fnt", "tofile"), 0);
    ASSERT_EQ(symlink("dir", "todir"), 0);
    ASSERT_EQ(symlink("nothing-there", "broken"), 0);

    struct Case {
        const char* name;
        int attributes;  // -1: not listed
    };
    // The values are sums of DOS attribute bits: 0x20 archive, 0x10 directory, 0x04 system, 0x02
    // hidden, 0x01 read-only. A host name with a leading dot is hidden, so .dotfile has 0x20 +
    // 0x02 = 0x22. A symbolic link shows the attributes of its target, and one that leads nowhere
    // is left out.
    const Case cases[] = {
        {"FILE.FNT", 0x20}, {"DOTFIL~1", 0x22}, {"DIR", 0x10},   {"DOTDIR~1", 0x12},
        {"PIPE", 0x04},     {"TOFILE", 0x20},   {"TODIR", 0x10}, {"BROKEN", -1},
    };
    std::vector<DosFindEntry> all = Find("*.*", 0x3F);
    for (const Case& row : cases) {
        auto it =
            std::find_if(all.begin(), all.end(), [&](const DosFindEntry& e) { return e.name == row.name; });
        int attributes = it == all.end() ? -1 : it->attributes;
        EXPECT_EQ(attributes, row.attributes) << row.name;
    }
    // "." and ".." and the seven rows that are listed; the broken link does not count.
    EXPECT_EQ(all.size(), 2u + 7u);

    // From here the test host refuses writes although no file mode has changed, so the read-only
    // bit must come from asking the host and not from the mode alone.
    TestFilesRefuseWriting(true);
    for (const DosFindEntry& entry : Find("*.*", 0x3F)) {
        if (entry.name == "FILE.FNT") {
            EXPECT_EQ(entry.attributes, 0x21);
        }
        if (entry.name == "DIR") {
            EXPECT_EQ(entry.attributes, 0x10) << "directories keep no read-only bit";
        }
    }
}

TEST(DosAttributes, ReadOnlyFileOfAnOrdinaryUser)
{
    MakeTempDirectory();
    // Root may write a file whatever its mode says, so for root the file would not count as
    // read-only.
    RunAsOrdinaryUser([] {
        WriteFileBytes("ro.fnt", "x");
        ASSERT_EQ(chmod("ro.fnt", 0444), 0);
        std::vector<DosFindEntry> all = Find("RO.FNT", 0);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].attributes, 0x21);
        int handle = 0;
        EXPECT_EQ(DosOpen("RO.FNT", DosAccess::ReadWrite, handle), 5);
        // Creating an existing file empties it, which is a write, so it is refused with the same
        // number as opening for writing.
        EXPECT_EQ(DosCreate("RO.FNT", handle), 5);
    });
}

// Mounts a small file system on the directory, puts a file that everyone may
// write in it, and makes the mount read-only; in a mount namespace of the
// calling process's own (and, for an ordinary user, a user namespace), so
// nothing outside the child process sees it. False when that cannot be done.
bool MountReadOnlyWithAFile(const char* directory)
{
    // Root may make a mount namespace directly; an ordinary user first needs a user namespace, in
    // which it holds the right to mount.
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0) return false;
    } else {
        // The ids are read before unshare: in a new user namespace without a mapping, getuid and
        // getgid would return the overflow id.
        std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // The order matters: Linux lets an unprivileged process write gid_map only after setgroups
        // has been denied.
        WriteFileBytes("/proc/self/setgroups", "deny");
        // Maps one id to itself, for example "1000 1000 1", so files keep the same owner inside
        // the namespace.
        WriteFileBytes("/proc/self/uid_map", uid + " " + uid + " 1");
        WriteFileBytes("/proc/self/gid_map", gid + " " + gid + " 1");
    }
    // A new mount namespace can start with shared mounts, which pass new mounts on to the
    // namespace they came from. Making them all private keeps the next mount inside this process.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    // Mounted writable at first, as the file has to be put in it before the remount below.
    if (mount("glyphmill-test", directory, "tmpfs", 0, "mode=0777,size=64k") != 0) return false;
    std::string file = std::string(directory) + "/a.fnt";
    WriteFileBytes(file, "on a read-only disk");
    // The umask may have taken write permission away when the file was made. With 0666 in force,
    // the mount alone can be the cause of a refusal.
    if (chmod(file.c_str(), 0666) != 0) return false;
    return mount(nullptr, directory, nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

TEST(DosAttributes, FileOnAReadOnlyFileSystem)
{
    MakeTempDirectory();
    MakeDir("rodisk");
    // The namespace belongs to the process that makes it, so the work is done in a child and the
    // test program keeps its own mounts. Linux also refuses a new user namespace to a process with
    // several threads.
    int code = RunInChildProcess([] {
        // 77 stands for "cannot be tried here" and becomes a skipped test below; it must differ
        // from the 0 of a finished run.
        if (!MountReadOnlyWithAFile("rodisk")) return 77;
        std::vector<DosFindEntry> all = Find("RODISK\\*.*", 0);
        EXPECT_EQ(all.size(), 1u);
        // The function returns a value, so a fatal assertion cannot be used here; the test of the
        // size guards the access instead.
        if (all.size() == 1) {
            EXPECT_EQ(all[0].name, "A.FNT");
            EXPECT_EQ(all[0].attributes, 0x21) << "a file no one may write, not even root";
        }
        int handle = 0;
        // An existing file on the read-only disk gives 5, access denied, however it is opened for
        // writing; only the creation of a new name gives 150.
        EXPECT_EQ(DosOpen("RODISK\\A.FNT", DosAccess::ReadWrite, handle), 5);
        EXPECT_EQ(DosCreate("RODISK\\A.FNT", handle), 5);
        EXPECT_EQ(DosCreateBeside("RODISK\\A.FNT", handle), 5);
        EXPECT_EQ(DosCreate("RODISK\\NEW.FNT", handle), 150) << "a new file: the disk is write-protected";
        EXPECT_EQ(DosReadThrough("RODISK\\A.FNT"), "on a read-only disk");
        return 0;
    });
    if (code == 77) GTEST_SKIP() << "no mount namespace may be made here";
    EXPECT_EQ(code, 0);
}

TEST(DosSearch, ListingOrder)
{
    MakeTempDirectory();
    WriteFileBytes("b.fnt", "");
    WriteFileBytes("A.FNT", "");
    WriteFileBytes("c_long_name.fnt", "");
    MakeDir("SUB");
    MakeDir("aaa dir");
    // Files and directories are mixed and sorted by short name, not by host name: "aaa dir" is
    // placed as AAADIR~1, after A.FNT because a dot comes before a letter.
    std::vector<std::string> expected = {".", "..", "A.FNT", "AAADIR~1", "B.FNT", "C_LONG~1.FNT", "SUB"};
    EXPECT_EQ(Names(Find("*.*", 0x3F)), expected);
    std::vector<DosFindEntry> dots = Find("*.*", 0x10);
    ASSERT_GE(dots.size(), 2u);
    EXPECT_EQ(dots[0].attributes, 0x10);
    EXPECT_EQ(dots[1].attributes, 0x10);
    EXPECT_EQ(Names(Find("*.*", 0x3F)), expected) << "the same listing twice";

    // This is the root of the host itself, whose contents the test cannot know, so it checks just
    // the order and that "." is not first.
    std::vector<std::string> root = Names(Find("C:\\*.*", 0x3F));
    ASSERT_FALSE(root.empty());
    EXPECT_NE(root[0], ".") << "the root has no . or ..";
    EXPECT_TRUE(std::is_sorted(root.begin(), root.end()));
}

TEST(DosSearch, WildcardsAndMasks)
{
    MakeTempDirectory();
    for (const char* name : {"a.fnt", "b.txt", "noext", "longer.fn", ".h.fnt"}) WriteFileBytes(name, "");
    MakeDir("sub.fnt");
    struct Case {
        const char* pattern;
        uint8_t mask;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"*.*", 0x3F, {".", "..", "A.FNT", "B.TXT", "H~1.FNT", "LONGER.FN", "NOEXT", "SUB.FNT"}},
        {"*.*", 0x00, {"A.FNT", "B.TXT", "LONGER.FN", "NOEXT"}},
        {"*.*", 0x02, {"A.FNT", "B.TXT", "H~1.FNT", "LONGER.FN", "NOEXT"}},
        {"*.fnt", 0x3F, {"A.FNT", "H~1.FNT", "SUB.FNT"}},
        {"*.FNT", 0x10, {"A.FNT", "SUB.FNT"}},
        {"*.fnt", 0x00, {"A.FNT"}},
        {"?.*", 0x00, {"A.FNT", "B.TXT"}},
        {"*", 0x00, {"NOEXT"}},
        {"a.fnt", 0x00, {"A.FNT"}},
        {"*.FN?", 0x00, {"A.FNT", "LONGER.FN"}},
        {"L*X.FN", 0x00, {"LONGER.FN"}},
        {"?????.*", 0x00, {"A.FNT", "B.TXT", "NOEXT"}},
        {"NOEXT.*", 0x00, {"NOEXT"}},
        {"sub.fnt", 0x00, {}},
        {"nomatch.*", 0x3F, {}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(Names(Find(row.pattern, row.mask)), row.names) << row.pattern << " mask " << int(row.mask);
    }
}

TEST(DosSearch, ErrorNumbers)
{
    MakeTempDirectory();
    WriteFileBytes("a.fnt", "");
    DosFindEntry entry;
    // 18 means that the directory was searched and nothing matched, or nothing more; 3 means that
    // the path or the pattern itself is not valid.
    EXPECT_EQ(DosFindFirst("*.txt", 0x3F, entry), 18);
    EXPECT_EQ(DosFindFirst("NODIR\\*.*", 0x3F, entry), 3);
    EXPECT_EQ(DosFindFirst("A.FNT\\*.*", 0x3F, entry), 3);
    EXPECT_EQ(DosFindFirst("*.*.*", 0x3F, entry), 3);
    ASSERT_EQ(DosFindFirst("*.fnt", 0x3F, entry), 0);
    EXPECT_EQ(entry.name, "A.FNT");
    EXPECT_EQ(DosFindNext(entry), 18);
    EXPECT_EQ(DosFindNext(entry), 18) << "the search stays ended";
}

TEST(DosFiles, CreateTakesTheNameAsGiven)
{
    struct Case {
        const char* what;
        std::string name;
        int error;
        std::string hostName;  // the host file that appears
    };
    // A new name is cut and gets no alias: LONGFILENAME.TEXT becomes LONGFILE.TEX, where an
    // existing host file of that name would show with a ~1. A space is refused here, although one
    // in a host name is merely dropped from its alias.
    const Case cases[] = {
        {"plain", "new.fnt", 0, "new.fnt"},
        {"case is kept", "MyFont.Fnt", 0, "MyFont.Fnt"},
        {"base and extension cut", "LONGFILENAME.TEXT", 0, "LONGFILE.TEX"},
        {"no extension", "NOEXT", 0, "NOEXT"},
        {"second dot", "A.FNT.fnt", 3, ""},
        {"empty base", ".fnt", 3, ""},
        {"wildcard", "A*.FNT", 3, ""},
        {"space", "A B.FNT", 3, ""},
        {"missing directory", "NODIR\\A.FNT", 3, ""},
        {"parent is a file", "PLAIN\\A.FNT", 3, ""},
        {"a directory", "SUB", 5, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Every row starts from the same two entries, so the count at the end tells whether this
        // row made a file.
        MakeTempDirectory();
        WriteFileBytes("plain", "p");
        MakeDir("SUB");
        int handle = 0;
        EXPECT_EQ(DosCreate(row.name, handle), row.error);
        if (row.error == 0) {
            int put = 0;
            EXPECT_EQ(DosWrite(handle, "data", 4, put), 0);
            EXPECT_EQ(put, 4);
            EXPECT_EQ(DosClose(handle), 0);
            // Read by its host name, which on a case-sensitive file system also proves that the
            // case was kept.
            EXPECT_EQ(ReadFileBytes(row.hostName), "data");
        }
        std::vector<std::string> names = Names(Find("*.*", 0x3F));
        // ".", "..", PLAIN and SUB make four, and a created file makes five. A refused creation
        // must leave nothing behind.
        EXPECT_EQ(names.size(), row.error == 0 ? 5u : 4u);
    }
}

// The name is matched against short names first. Otherwise creating A.FNT would put a second file
// beside a.fnt, and the alias would become a file of its own.
TEST(DosFiles, CreateEmptiesTheFileThatTheNameMatches)
{
    MakeTempDirectory();
    WriteFileBytes("my_cool_font.fnt", "old content");
    WriteFileBytes("a.fnt", "old");
    int handle = 0;
    ASSERT_EQ(DosCreate("MY_COO~1.FNT", handle), 0);
    EXPECT_EQ(DosClose(handle), 0);
    EXPECT_EQ(ReadFileBytes("my_cool_font.fnt"), "");
    ASSERT_EQ(DosCreate("A.FNT", handle), 0);
    EXPECT_EQ(DosClose(handle), 0);
    EXPECT_EQ(ReadFileBytes("a.fnt"), "");
    EXPECT_EQ(Names(Find("*.*", 0)), (std::vector<std::string>{"A.FNT", "MY_COO~1.FNT"}));
}

TEST(DosFiles, OpenAskingForWriteAccess)
{
    MakeTempDirectory();
    WriteFileBytes("a.fnt", "abc");
    MakeDir("dir");
    int handle = 0;
    ASSERT_EQ(DosOpen("A.FNT", DosAccess::ReadWrite, handle), 0);
    EXPECT_EQ(DosClose(handle), 0);
    // A directory is refused with 5 even for reading.
    EXPECT_EQ(DosOpen("DIR", DosAccess::Read, handle), 5);
    EXPECT_EQ(DosOpen("DIR", DosAccess::ReadWrite, handle), 5);

    // The refusal covers writing, creating, whether the name exists or not, and creating beside,
    // while reading goes on.
    TestFilesRefuseWriting(true);
    EXPECT_EQ(DosOpen("A.FNT", DosAccess::ReadWrite, handle), 5);
    EXPECT_EQ(DosOpen("A.FNT", DosAccess::Write, handle), 5);
    EXPECT_EQ(DosCreate("A.FNT", handle), 5);
    EXPECT_EQ(DosCreate("NEW.FNT", handle), 5);
    EXPECT_EQ(DosCreateBeside("A.FNT", handle), 5);
    ASSERT_EQ(DosOpen("A.FNT", DosAccess::Read, handle), 0) << "reading stays allowed";
    EXPECT_EQ(DosClose(handle), 0);
    TestFilesRefuseWriting(false);
    ASSERT_EQ(DosOpen("A.FNT", DosAccess::ReadWrite, handle), 0) << "the refusal was the host's alone";
    EXPECT_EQ(DosClose(handle), 0);
}

TEST(DosFiles, SeekReadWrite)
{
    MakeTempDirectory();
    int handle = 0;
    ASSERT_EQ(DosCreate("DATA", handle), 0);
    int count = 0;
    ASSERT_EQ(DosWrite(handle, "0123456789", 10, count), 0);
    EXPECT_EQ(count, 10);
    ASSERT_EQ(DosSeek(handle, 6), 0);
    char buffer[8] = {};
    // Ten bytes less the six skipped leave four, although eight are asked for; the error stays 0,
    // so callers have to look at the count.
    ASSERT_EQ(DosRead(handle, buffer, 8, count), 0);
    EXPECT_EQ(count, 4) << "a read past the end comes back short";
    EXPECT_EQ(std::string(buffer, 4), "6789");
    // Seeking beyond the end is no error, and a read from there returns 0 bytes.
    ASSERT_EQ(DosSeek(handle, 20), 0);
    ASSERT_EQ(DosRead(handle, buffer, 8, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(DosClose(handle), 0);
    // A closed handle is refused by later calls, a second close included.
    EXPECT_EQ(DosClose(handle), DosErrorInvalidHandle);
    EXPECT_EQ(DosSeek(handle, 0), DosErrorInvalidHandle);
}

TEST(DosFiles, FullDiskMakesWritesShort)
{
    MakeTempDirectory();
    int handle = 0;
    ASSERT_EQ(DosCreate("DATA", handle), 0);
    // Room for six bytes: the first write takes four, the second gets two of its four and the
    // third none. None of them returns an error, as in DOS, so a caller notices a full disk only
    // by comparing the count with what it asked for.
    TestFilesSetDiskRoom(6);
    int count = 0;
    EXPECT_EQ(DosWrite(handle, "0123", 4, count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(DosWrite(handle, "4567", 4, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(DosWrite(handle, "89", 2, count), 0);
    EXPECT_EQ(count, 0);
    TestFilesSetDiskRoom(-1);
    EXPECT_EQ(DosWrite(handle, "89", 2, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(DosClose(handle), 0);
    // "0123", "45" and "89" follow each other without a gap: the file position advanced only by
    // the bytes that were really written.
    EXPECT_EQ(ReadFileBytes("DATA"), "01234589");
}

TEST(DosFiles, TooManyOpenFiles)
{
    MakeTempDirectory();
    WriteFileBytes("a", "");
    std::vector<int> handles;
    int handle = 0;
    while (DosOpen("A", DosAccess::Read, handle) == 0) {
        handles.push_back(handle);
        // Ends the test if no limit is ever met, where the loop would otherwise go on opening
        // files.
        ASSERT_LE(handles.size(), 100u);
    }
    EXPECT_EQ(DosOpen("A", DosAccess::Read, handle), 4);
    EXPECT_EQ(DosCreate("B", handle), 4);
    // The failed attempts took up no place, so one close is enough for the next open to succeed.
    EXPECT_EQ(handles.size(), 15u);
    ASSERT_EQ(DosClose(handles.back()), 0);
    ASSERT_EQ(DosOpen("A", DosAccess::Read, handle), 0);
    // The table is full again at this point, so the open that follows can succeed only if the
    // reset has freed places.
    DosReset();
    ASSERT_EQ(DosOpen("A", DosAccess::Read, handle), 0) << "DosReset closes every file";
    EXPECT_EQ(DosClose(handle), 0);
}

// Every short name in the current directory, hidden ones included, without "." and "..".
std::vector<std::string> ShortNamesHere()
{
    std::vector<std::string> names;
    DosFindEntry entry;
    for (int error = DosFindFirst("*.*", 0x3F, entry); error == 0; error = DosFindNext(entry)) {
        // Left out by name and not by position, so this also works in a root, which lists neither.
        if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
    }
    return names;
}

TEST(DosFiles, CreateBesideReplacesOnlyWhenClosed)
{
    MakeTempDirectory();
    WriteFileBytes("a.fnt", "earlier");
    int handle = 0;
    ASSERT_EQ(DosCreateBeside("A.FNT", handle), 0);
    int count = 0;
    ASSERT_EQ(DosWrite(handle, "new", 3, count), 0);
    // Until the close, what is written goes to a separate file and readers of the old name still
    // see the old contents.
    EXPECT_EQ(ReadFileBytes("a.fnt"), "earlier");
    EXPECT_EQ(Names(Find("*.*", 0)), std::vector<std::string>{"A.FNT"}) << "the new file is hidden";
    ASSERT_EQ(DosClose(handle), 0);
    EXPECT_EQ(ReadFileBytes("a.fnt"), "new");
    // Hidden files are included here, so a temporary file left over after the close would show.
    EXPECT_EQ(ShortNamesHere(), std::vector<std::string>{"A.FNT"});

    ASSERT_EQ(DosCreateBeside("A.FNT", handle), 0);
    ASSERT_EQ(DosWrite(handle, "discarded", 9, count), 0);
    // Discarding in place of closing drops the new file and leaves the target as it was.
    DosDiscard(handle);
    EXPECT_EQ(ReadFileBytes("a.fnt"), "new");
    EXPECT_EQ(ShortNamesHere(), std::vector<std::string>{"A.FNT"});

    // The target need not exist beforehand; the close then simply makes it appear.
    ASSERT_EQ(DosCreateBeside("FRESH.FNT", handle), 0);
    ASSERT_EQ(DosWrite(handle, "fresh", 5, count), 0);
    ASSERT_EQ(DosClose(handle), 0);
    EXPECT_EQ(ReadFileBytes("FRESH.FNT"), "fresh");

    ASSERT_EQ(DosCreateBeside("OPEN.FNT", handle), 0);
    DosReset();
    EXPECT_EQ(ShortNamesHere(), (std::vector<std::string>{"A.FNT", "FRESH.FNT"})) << "DosReset removes it";
}

// The processes that a test has started and not yet stopped.
std::vector<pid_t> runningProcesses;

// Starts a process that waits until it is killed, having opened and locked
// the file given, if any, first. It ends with the test program too, and the
// test's fixture stops it whatever way the test ends.
pid_t StartRunningProcess(const std::string& lockedFile = "")
{
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    // Taken before the fork, so the child can compare it with the parent it finds.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // The death signal covers only a parent that ends after the call. If the parent went
        // before it, getppid returns another id and the child ends itself.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(1);
        close(ready[0]);
        if (!lockedFile.empty()) {
            int fd = open(lockedFile.c_str(), O_RDWR);
            // Zeroed, because an open-file-description lock needs l_pid to be 0, and a length of 0
            // locks up to the end of the file, however long.
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            // The descriptor is left open on purpose: the lock belongs to the open file and goes
            // when the process is killed. F_OFD_SETLK does not wait, so a lock that cannot be had
            // ends the process at once.
            if (fd < 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0) _exit(1);
        }
        // Sent after the lock is taken, so the parent does not return from its read while the file
        // is still free.
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        for (;;) pause();
    }
    // Noted before the wait below, so the fixture stops the process even if that fails. A failed
    // fork gives -1, which must not get into the list: kill would take it as every process.
    if (pid > 0) runningProcesses.push_back(pid);
    // The parent's own writing end has to be closed first. With it open, a child that ended early
    // would leave the read waiting for ever and not at the end of the pipe.
    close(ready[1]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the process did not start";
    close(ready[0]);
    return pid;
}

// A process not in the list is left alone, so a second call for the same id does nothing and
// cannot signal a stranger.
void Stop(pid_t process)
{
    auto it = std::find(runningProcesses.begin(), runningProcesses.end(), process);
    if (it == runningProcesses.end()) return;
    runningProcesses.erase(it);
    kill(process, SIGKILL);
    // Collects the ended process. Until then its id would still exist as a zombie, and a check
    // whether the process is running would find it.
    waitpid(process, nullptr, 0);
}

// Tests that start processes: every one is stopped at the end, even when an
// assertion ends the test half-way.
class DosFilesWithProcesses : public ::testing::Test {
protected:
    void TearDown() override
    {
        while (!runningProcesses.empty()) Stop(runningProcesses.back());
    }
};

// The id of a process that has just ended.
pid_t EndedProcessId()
{
    // Stop has waited for the process, so its id no longer names one when this returns.
    pid_t process = StartRunningProcess();
    Stop(process);
    return process;
}

// Reads the host directory directly, so names appear as they are on disk, dot files included. The
// iterator promises no order, hence the sort, and it leaves out "." and "..".
std::vector<std::string> HostNamesIn(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DosFilesWithProcesses, TheNextSaveRemovesTheTemporaryFilesOfEndedSaves)
{
    MakeTempDirectory();
    MakeDir("other");
    std::string ended = std::to_string(EndedProcessId());
    pid_t running = StartRunningProcess();
    std::string live = std::to_string(running);
    std::string mine = std::to_string(getpid());
    // The form that counts is ".~gm", a process id, a dash, a number and ".tmp"; both files carry
    // the id of a process that is gone, one of them with a number of two digits.
    const std::vector<std::string> stale = {".~gm" + ended + "-1.tmp", ".~gm" + ended + "-27.tmp"};
    // Kept: a running process's, this process's own, one whose lock is held
    // (its id names no process here: a save from another machine), and
    // names of other forms.
    const std::vector<std::string> kept = {
        ".~gm" + live + "-1.tmp",
        ".~gm" + mine + "-90.tmp",
        ".~gm" + ended + "-3.tmp",
        ".~gm" + ended + "-x.tmp",
        ".~gm-1.tmp",
        ".~gm" + ended + "-1.tmp.fnt",
        "a.~gm" + ended + "-1.tmp",
        ".~gm" + ended + "1.tmp",
        "a.fnt",
    };
    for (const std::string& name : stale) WriteFileBytes(name, "stale");
    for (const std::string& name : kept) WriteFileBytes(name, "kept");
    // The same name in a neighbouring directory: a save cleans only the directory of its target.
    WriteFileBytes("other/" + stale[0], "another directory");
    // Started after the files are written, because it opens the file without creating it.
    pid_t holder = StartRunningProcess(".~gm" + ended + "-3.tmp");

    int handle = 0, count = 0;
    ASSERT_EQ(DosCreateBeside("A.FNT", handle), 0);
    ASSERT_EQ(DosWrite(handle, "new", 3, count), 0);
    ASSERT_EQ(DosClose(handle), 0);
    // The kept list already holds a.fnt, which the save replaces, so only the subdirectory has to
    // be added.
    std::vector<std::string> expected = kept;
    expected.push_back("other");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(HostNamesIn("."), expected);
    EXPECT_EQ(HostNamesIn("other"), std::vector<std::string>{stale[0]});
    EXPECT_EQ(ReadFileBytes("a.fnt"), "new");

    // Once its process has ended, a file goes at the next save.
    Stop(running);
    Stop(holder);
    // Creating the file is enough to set off the cleaning; the save need not be completed.
    ASSERT_EQ(DosCreateBeside("A.FNT", handle), 0);
    DosDiscard(handle);
    // The file with this process's own id stays in the expected list, since this process is still
    // running.
    for (const std::string& gone : {".~gm" + live + "-1.tmp", ".~gm" + ended + "-3.tmp"})
        expected.erase(std::find(expected.begin(), expected.end(), gone));
    EXPECT_EQ(HostNamesIn("."), expected);
}

TEST(DosFiles, OnlyAFileThatReplacedItsTargetIsReported)
{
    HeadlessReset();
    // The reported host paths are compared as whole strings, so links in the temporary path are
    // resolved first.
    std::string dir = std::filesystem::canonical(MakeTempDirectory()).string();
    WriteFileBytes("My long name.fnt", "earlier");
    MakeDir("SUB");
    // The assertions here end only this function, not the test; the count of reported files below
    // would then be short.
    auto save = [](const std::string& name) {
        int handle = 0, count = 0;
        ASSERT_EQ(DosCreateBeside(name, handle), 0) << name;
        ASSERT_EQ(DosWrite(handle, "new", 3, count), 0);
        ASSERT_EQ(DosClose(handle), 0);
    };
    save("MYLONG~1.FNT");
    // The report gives the full host path but only the last part of the DOS name, upper-cased:
    // SUB\fresh.fnt is reported as FRESH.FNT.
    save("SUB\\fresh.fnt");
    int handle = 0;
    ASSERT_EQ(DosCreateBeside("GONE.FNT", handle), 0);
    DosDiscard(handle);
    // A plain create writes to its file directly and replaces nothing at the close, so it is not
    // reported, and neither is the discarded one.
    ASSERT_EQ(DosCreate("PLAIN.FNT", handle), 0);
    ASSERT_EQ(DosClose(handle), 0);

    const std::vector<HeadlessSavedFile>& saved = HeadlessSavedFiles();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].hostPath, dir + "/My long name.fnt");
    EXPECT_EQ(saved[0].dosName, "MYLONG~1.FNT");
    EXPECT_EQ(saved[1].hostPath, dir + "/SUB/fresh.fnt");
    EXPECT_EQ(saved[1].dosName, "FRESH.FNT");
}

TEST(DosFiles, CreateBesideKeepsModeAndFollowsLinks)
{
    MakeTempDirectory();
    WriteFileBytes("real.fnt", "earlier");
    ASSERT_EQ(chmod("real.fnt", 0640), 0);
    ASSERT_EQ(symlink("real.fnt", "link.fnt"), 0);
    int handle = 0;
    int count = 0;
    ASSERT_EQ(DosCreateBeside("LINK.FNT", handle), 0);
    ASSERT_EQ(DosWrite(handle, "new", 3, count), 0);
    ASSERT_EQ(DosClose(handle), 0);
    struct stat info;
    // lstat looks at the link itself. Had the new file been renamed over the link, this would find
    // a regular file and real.fnt would still hold the old text.
    ASSERT_EQ(lstat("link.fnt", &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    EXPECT_EQ(ReadFileBytes("real.fnt"), "new");
    ASSERT_EQ(stat("real.fnt", &info), 0);
    // The contents come from a newly made file, so the mode of the replaced one has to be carried
    // over to it.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(DosFiles, CreateBesideKeepsTheOwnerWhereItMay)
{
    MakeTempDirectory();
    WriteFileBytes("theirs.fnt", "earlier");
    // Root may give the new file to anyone: here, to nobody. Others keep
    // their own files, and the check is that nothing else changes.
    uid_t owner = geteuid() == 0 ? 65534 : getuid();
    gid_t group = geteuid() == 0 ? 65534 : getgid();
    // For an ordinary user this sets the ids the file already has, which is allowed, so both cases
    // run the same steps.
    ASSERT_EQ(chown("theirs.fnt", owner, group), 0);
    ASSERT_EQ(chmod("theirs.fnt", 0604), 0);
    int handle = 0;
    int count = 0;
    ASSERT_EQ(DosCreateBeside("THEIRS.FNT", handle), 0);
    ASSERT_EQ(DosWrite(handle, "new", 3, count), 0);
    ASSERT_EQ(DosClose(handle), 0);
    struct stat info;
    ASSERT_EQ(stat("theirs.fnt", &info), 0);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
    // Compares the set-id and sticky bits too, so none may appear when owner and mode are carried
    // over.
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(ReadFileBytes("theirs.fnt"), "new");
}

// The content of the file and nothing else in the locked directory.
void ExpectLockedDirectoryHolds(const std::string& content)
{
    // The search mask includes hidden files, so a temporary file left in the directory would show
    // as an extra name.
    EXPECT_EQ(ReadFileBytes("locked/a.fnt"), content);
    EXPECT_EQ(Names(Find("LOCKED\\*.*", 0x3F)), (std::vector<std::string>{".", "..", "A.FNT", "RO.FNT"}));
}

TEST(DosFiles, WrittenInPlaceWhereTheDirectoryMayNotBeWritten)
{
    MakeTempDirectory();
    // Root may write in a directory whatever its mode says, so as root the file would be replaced
    // in the usual way.
    RunAsOrdinaryUser([] {
        MakeDir("locked");
        WriteFileBytes("locked/a.fnt", "earlier");
        WriteFileBytes("locked/ro.fnt", "read-only");
        ASSERT_EQ(chmod("locked/a.fnt", 0640), 0);
        ASSERT_EQ(chmod("locked/ro.fnt", 0444), 0);
        // Without write permission on the directory no file can be added or renamed in it, but
        // a.fnt itself may still be written, which leaves writing in place as the one way.
        ASSERT_EQ(chmod("locked", 0555), 0);
        struct stat before;
        ASSERT_EQ(stat("locked/a.fnt", &before), 0);
        int handle = 0;
        int count = 0;

        // Completed: the new contents in the same file, its mode kept.
        ASSERT_EQ(DosCreateBeside("LOCKED\\A.FNT", handle), 0);
        ASSERT_EQ(DosWrite(handle, "new", 3, count), 0);
        EXPECT_EQ(count, 3);
        ASSERT_EQ(DosSeek(handle, 0), 0);
        char buffer[16];
        // Sixteen bytes are asked for and three come back. The old text is longer than the new
        // one, and none of its remainder may be read.
        ASSERT_EQ(DosRead(handle, buffer, sizeof buffer, count), 0);
        EXPECT_EQ(std::string(buffer, count), "new") << "only what was written reads back";
        ASSERT_EQ(DosClose(handle), 0);
        ExpectLockedDirectoryHolds("new");
        struct stat after;
        ASSERT_EQ(stat("locked/a.fnt", &after), 0);
        // The same inode shows that the file was written and not replaced by another of the same
        // name.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, 0640u);

        // Discarded: the earlier contents come back, longer or shorter.
        ASSERT_EQ(DosCreateBeside("LOCKED\\A.FNT", handle), 0);
        ASSERT_EQ(DosWrite(handle, "much longer contents", 20, count), 0);
        DosDiscard(handle);
        ExpectLockedDirectoryHolds("new");

        // A full disk in the middle of the write, as a failed save meets it:
        // the three bytes the file has, then one more.
        TestFilesSetDiskRoom(1);
        ASSERT_EQ(DosCreateBeside("LOCKED\\A.FNT", handle), 0);
        ASSERT_EQ(DosWrite(handle, "longer than the file", 20, count), 0);
        EXPECT_EQ(count, 4);
        // Discarded while the disk is still full: putting back the three earlier bytes must not
        // need more room than the file already has.
        DosDiscard(handle);
        TestFilesSetDiskRoom(-1);
        ExpectLockedDirectoryHolds("new");

        // Left open: DosReset puts the earlier contents back too.
        ASSERT_EQ(DosCreateBeside("LOCKED\\A.FNT", handle), 0);
        // A single byte, shorter than the earlier three, so the reset has to restore the length as
        // well as the text.
        ASSERT_EQ(DosWrite(handle, "n", 1, count), 0);
        DosReset();
        ExpectLockedDirectoryHolds("new");

        // No file to write in place: refused as before.
        EXPECT_EQ(DosCreateBeside("LOCKED\\RO.FNT", handle), 5);
        EXPECT_EQ(DosCreateBeside("LOCKED\\NEW.FNT", handle), 5);
        EXPECT_EQ(ReadFileBytes("locked/ro.fnt"), "read-only");
        ExpectLockedDirectoryHolds("new");
        // Deleting entries needs write permission on their directory, so it is given back before
        // the temporary directory is removed.
        ASSERT_EQ(chmod("locked", 0777), 0);
    });
}

// A host whose files are kept elsewhere brings them up to date once in each
// operation that reads a directory, however many it reads, and never in one
// that reads none.
TEST(DosFiles, EachOperationThatReadsDirectoriesRefreshesTheFilesOnce)
{
    MakeTempDirectory();
    MakeDir("SUB");
    MakeDir("SUB/DEEP");
    WriteFileBytes("SUB/DEEP/a.fnt", "font");
    int handle = 0, count = 0;
    char buffer[4];
    DosFindEntry entry;
    struct Case {
        const char* what;
        std::function<void()> operation;
        int refreshes;
    };
    // The rows build on each other and must keep this order: the next entry continues the search,
    // the read and the close use the handle of the open, and the save goes into SUB\DEEP because
    // the row before changed to it. A save takes three calls but reads directories in one
    // operation, so it counts once.
    const Case cases[] = {
        {"a search three directories down", [&] { DosFindFirst("SUB\\DEEP\\..\\DEEP\\*.*", 0x3F, entry); },
         1},
        {"the next entry", [&] { DosFindNext(entry); }, 0},
        {"an open", [&] { DosOpen("SUB\\DEEP\\A.FNT", DosAccess::Read, handle); }, 1},
        {"a read", [&] { DosRead(handle, buffer, 4, count); }, 0},
        {"a close", [&] { DosClose(handle); }, 0},
        {"a change of directory", [&] { DosChangeDirectory("SUB\\DEEP"); }, 1},
        {"the current directory", [&] { DosHere(); }, 0},
        {"a save",
         [&] {
             DosCreateBeside("A.FNT", handle);
             DosWrite(handle, "new", 3, count);
             DosClose(handle);
         },
         1},
        {"a fresh start, the working directory walked", [] { DosReset(); }, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Takes the counts made so far and drops them, so the second call gives those of this
        // operation alone.
        TestFilesTakeCalls();
        row.operation();
        EXPECT_EQ(TestFilesTakeCalls().refreshes, row.refreshes);
    }
    // The save named just A.FNT, so finding its text here confirms that the change of directory
    // took effect.
    EXPECT_EQ(ReadFileBytes("SUB/DEEP/a.fnt"), "new");
}

TEST(DosFiles, CreateBesideFailures)
{
    MakeTempDirectory();
    WriteFileBytes("plain", "p");
    MakeDir("SUB");
    int handle = 0;
    // The errors come at creation, before anything is written, and are numbered as for DosCreate:
    // 3 for a bad path or name, 5 for a directory.
    EXPECT_EQ(DosCreateBeside("NODIR\\A.FNT", handle), 3);
    EXPECT_EQ(DosCreateBeside("PLAIN\\A.FNT", handle), 3);
    EXPECT_EQ(DosCreateBeside("A.FNT.fnt", handle), 3);
    EXPECT_EQ(DosCreateBeside(".fnt", handle), 3);
    EXPECT_EQ(DosCreateBeside("SUB", handle), 5);

    // The target turns into a directory while the file is written: the
    // rename fails, the new file goes, the directory stays.
    ASSERT_EQ(DosCreateBeside("LATE.FNT", handle), 0);
    MakeDir("LATE.FNT");
    // A file cannot be renamed over a directory, so the failure appears only at the close; a
    // caller that ignores its result would take the save for done.
    EXPECT_NE(DosClose(handle), 0);
    // Hidden names are included, so this also shows that the failed close removed the temporary
    // file.
    EXPECT_EQ(ShortNamesHere(), (std::vector<std::string>{"LATE.FNT", "PLAIN", "SUB"}));
}

}  // namespace
