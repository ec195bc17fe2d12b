// tests/convert_out_test.cpp - glyphmill-font's OUT kept for what it is: a
// table of the kinds of file a user names as OUT (new, regular with its mode
// and owner, a symbolic link, a file of two names, a FIFO, a device, a
// socket, a name of 255 bytes, standard output), standard input as IN, and
// failures that leave OUT as it was.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "convert_run.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/readers/font_file.h"

namespace {

bool IsRoot()
{
    return geteuid() == 0;
}

struct stat Lstat(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The files in the current directory but the ones named.
std::vector<std::string> Others(const std::vector<std::string>& known)
{
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

class OutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTempDirectory();
        font = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 9));
        ASSERT_TRUE(WriteWholeFile("in.fnt", font));
    }
    std::string font;  // what every conversion of in.fnt to .fnt writes
};

// Each kind of OUT gets the font and stays that kind of file.
TEST_F(OutTest, EveryKindOfOutStaysWhatItIs)
{
    const std::string longName = std::string(251, 'n') + ".fnt";
    int listener = -1;
    struct Case {
        const char* what;
        bool rootOnly;
        std::string out;
        std::function<void()> make;  // makes OUT (and what it needs) before the run
        std::string before, after;   // shell text around the command
        std::function<void()> check;
        std::vector<std::string> files;  // every file the directory then holds
    };
    const Case cases[] = {
        {"a new file",
         false,
         "OUT",
         [] {},
         "",
         "",
         [&] {
             mode_t mask = umask(0);
             umask(mask);
             EXPECT_EQ(Lstat("OUT").st_mode & 07777, 0666 & ~mask);
         },
         {"OUT"}},
        {"a regular file keeps its mode",
         false,
         "OUT",
         [] {
             ASSERT_TRUE(WriteWholeFile("OUT", "earlier"));
             chmod("OUT", 0604);
         },
         "",
         "",
         [] { EXPECT_EQ(Lstat("OUT").st_mode & 07777, 0604u); },
         {"OUT"}},
        {"a regular file of another user keeps its owner, group and mode",
         true,
         "OUT",
         [] {
             ASSERT_TRUE(WriteWholeFile("OUT", "earlier"));
             ASSERT_EQ(chown("OUT", 1234, 5678), 0);
             chmod("OUT", 0600);
         },
         "",
         "",
         [] {
             struct stat info = Lstat("OUT");
             EXPECT_EQ(info.st_uid, 1234u);
             EXPECT_EQ(info.st_gid, 5678u);
             EXPECT_EQ(info.st_mode & 07777, 0600u);
         },
         {"OUT"}},
        {"a symbolic link: its target is written, the link stays",
         false,
         "OUT",
         [] {
             std::filesystem::create_directory("sub");
             ASSERT_TRUE(WriteWholeFile("sub/target", "earlier"));
             std::filesystem::create_symlink("sub/target", "OUT");
         },
         "",
         "",
         [&] {
             EXPECT_TRUE(S_ISLNK(Lstat("OUT").st_mode));
             EXPECT_EQ(std::filesystem::read_symlink("OUT").string(), "sub/target");
             EXPECT_EQ(ReadFileBytes("sub/target"), font);
             size_t inSub = 0;
             for (const auto& entry : std::filesystem::directory_iterator("sub")) inSub += entry.exists();
             EXPECT_EQ(inSub, 1u) << "nothing beside the target";
         },
         {"OUT", "sub"}},
        {"a file of two names: both see the font",
         false,
         "OUT",
         [] {
             ASSERT_TRUE(WriteWholeFile("other", "earlier"));
             ASSERT_EQ(link("other", "OUT"), 0);
         },
         "",
         "",
         [&] {
             EXPECT_EQ(ReadFileBytes("other"), font);
             EXPECT_EQ(Lstat("other").st_ino, Lstat("OUT").st_ino);
             EXPECT_EQ(Lstat("OUT").st_nlink, 2u);
         },
         {"OUT", "other"}},
        {"a FIFO is written into",
         false,
         "OUT",
         [] { ASSERT_EQ(mkfifo("OUT", 0600), 0); },
         "cat OUT >got & ",
         "; wait",
         [&] {
             EXPECT_TRUE(S_ISFIFO(Lstat("OUT").st_mode));
             EXPECT_EQ(ReadFileBytes("got"), font);
         },
         {"OUT", "got"}},
        {"a character device is written into, never replaced",
         true,
         "OUT",
         [] { ASSERT_EQ(mknod("OUT", S_IFCHR | 0666, makedev(1, 3)), 0); },  // the null device
         "",
         "",
         [] {
             struct stat info = Lstat("OUT");
             EXPECT_TRUE(S_ISCHR(info.st_mode));
             EXPECT_EQ(info.st_rdev, makedev(1, 3));
         },
         {"OUT"}},
        {"a socket is connected to and written into",
         false,
         "OUT",
         [&] {
             listener = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strcpy(address.sun_path, "OUT");
             ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ASSERT_EQ(listen(listener, 1), 0);
         },
         "",
         "",
         [&] {
             // The program has written and gone; its bytes wait in the connection.
             int connection = accept(listener, nullptr, nullptr);
             ASSERT_GE(connection, 0);
             std::string got;
             char buffer[4096];
             ssize_t n;
             while ((n = read(connection, buffer, sizeof buffer)) > 0)
                 got.append(buffer, static_cast<size_t>(n));
             close(connection);
             close(listener);
             EXPECT_EQ(got, font);
             EXPECT_TRUE(S_ISSOCK(Lstat("OUT").st_mode));
         },
         {"OUT"}},
        {"a name of 255 bytes",
         false,
         longName,
         [] {},
         "",
         "",
         [&] { EXPECT_EQ(ReadFileBytes(longName), font); },
         {longName}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        if (row.rootOnly && !IsRoot()) continue;
        MakeTempDirectory();
        ASSERT_TRUE(WriteWholeFile("in.fnt", font));
        row.make();
        RunResult run = Font({"convert", "in.fnt", row.out, "--to", "fnt"}, row.before, row.after);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        struct stat info {};
        if (lstat(row.out.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            EXPECT_EQ(ReadFileBytes(row.out), font);
        }
        row.check();
        std::vector<std::string> expected = row.files;
        expected.push_back("in.fnt");
        std::vector<std::string> others = Others(expected);
        EXPECT_TRUE(others.empty()) << "a stray file: " << others[0];
    }
}

// - is standard output (the format from --to) and standard input (the
// format from the content).
TEST_F(OutTest, DashIsStandardInputAndOutput)
{
    RunResult run = Font({"convert", "in.fnt", "-", "--to", "fnt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, font);
    run = Font({"convert", "-", "back.fnt"}, "cat in.fnt | ");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes("back.fnt"), font);
    run = Font({"convert", "-", "-", "--to", "bdf"}, "cat in.fnt | ");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("STARTFONT 2.1\nFONT -glyphmill-glyphmill-medium-r-normal--8-80", 0), 0u);
    run = Font({"info", "-"}, "printf 'hello' | ");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "glyphmill-font: standard input: not a font (no format that this program or FreeType knows)\n");
    run = Font({"convert", "-", "out.fnt", "--fill", "-"}, "cat in.fnt | ");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "glyphmill-font: standard input: read only once: IN and --fill cannot both be -\n");
}

// A write that fails part way (a file size limit here) leaves OUT as it was,
// in either way of writing it, with the cause named and no stray file.
TEST_F(OutTest, FailedWritesLeaveOutAsItWas)
{
    const std::string limit = "trap '' XFSZ; ulimit -f 1; ";  // 512 bytes; a .fnt is 2066
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string before;
        std::vector<std::string> names;  // OUT first, then its other names
        const char* message;
    };
    const Case cases[] = {
        {"a regular file, replaced",
         [] { ASSERT_TRUE(WriteWholeFile("OUT", "earlier")); },
         limit,
         {"OUT"},
         "glyphmill-font: OUT: cannot write: File too large"},
        {"a file of two names, rewritten in place and put back",
         [] {
             ASSERT_TRUE(WriteWholeFile("OUT", "earlier"));
             ASSERT_EQ(link("OUT", "other"), 0);
         },
         limit,
         {"OUT", "other"},
         "glyphmill-font: OUT: cannot write: File too large"},
        {"a symbolic link to nothing",
         [] { std::filesystem::create_symlink("nowhere", "OUT"); },
         "",
         {"OUT"},
         "glyphmill-font: OUT: cannot write: a symbolic link to a file that does not exist"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        MakeTempDirectory();
        ASSERT_TRUE(WriteWholeFile("in.fnt", font));
        row.make();
        RunResult run = Font({"convert", "in.fnt", "OUT", "--to", "fnt"}, row.before);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string(row.message) + "\n");
        for (const std::string& name : row.names)
            if (S_ISREG(Lstat(name).st_mode)) {
                EXPECT_EQ(ReadFileBytes(name), "earlier") << name;
            }
        std::vector<std::string> known = row.names;
        known.push_back("in.fnt");
        EXPECT_TRUE(Others(known).empty());
    }
    EXPECT_FALSE(std::filesystem::exists("nowhere"));
    if (IsRoot()) {
        ASSERT_EQ(mknod("disk", S_IFBLK | 0600, makedev(7, 200)), 0);
        RunResult run = Font({"convert", "in.fnt", "disk", "--to", "fnt"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "glyphmill-font: disk: cannot write: a block device (a disk) is never written\n");
        EXPECT_TRUE(S_ISBLK(Lstat("disk").st_mode));
    }
}

}  // namespace
