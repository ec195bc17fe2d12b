// tests/convert_out_test.cpp - glyphmill-font's OUT kept for what it is: a
// table of the kinds of file a user names as OUT (new, regular with its mode
// and owner, a set-id file of another user, a symbolic link, a file of two
// names, a FIFO, a device, a socket, a name of 255 bytes, standard output),
// standard input as IN, and failures that leave OUT as it was. The editor
// saves by the same rules: the same tables run against the DOS layer's save
// (DosCreateBeside, DosWrite, DosClose), which refuses what is no regular
// file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "convert_run.h"
#include "glyphmill/convert/command.h"
#include "glyphmill/harness/child_process.h"
#include "glyphmill/harness/harness.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/test_files/test_files.h"

namespace {

bool IsRoot()
{
    // Making device nodes and giving files to another user need root, so the rows that do either
    // run only when the effective user is root.
    return geteuid() == 0;
}

struct stat Lstat(const std::string& path)
{
    // lstat does not follow a symbolic link, so callers see the link itself. If the call fails,
    // the expectation records it and the zeroed struct comes back, whose mode passes none of the
    // S_IS tests.
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The files in the current directory but the ones named.
std::vector<std::string> Others(const std::vector<std::string>& known)
{
    std::vector<std::string> others;
    // The listing does not go into subdirectories, so a row that makes one has to look inside it
    // itself.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

// Saves the bytes as the editor does, under the DOS name: 0 or the DOS
// layer's error.
int EditorSave(const std::string& dosName, const std::string& bytes)
{
    DosReset();
    int handle = 0, count = 0;
    int error = DosCreateBeside(dosName, handle);
    if (error != 0) return error;
    error = DosWrite(handle, bytes.data(), static_cast<int>(bytes.size()), count);
    if (error == 0 && count < static_cast<int>(bytes.size())) error = IoErrorShortWrite;
    if (error != 0) {
        DosDiscard(handle);
        return error;
    }
    return DosClose(handle);
}

class OutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTempDirectory();
        font = EncodeFontFile(FontLayout::Wide8, PatternFont(FontLayout::Wide8, 9));
        ASSERT_TRUE(WriteWholeFile("in.fnt", font));
    }
    void TearDown() override
    {
        if (listener >= 0) close(listener);
    }

    struct OutCase {
        const char* what;
        bool rootOnly;
        bool asOrdinaryUser;  // root sets it up, an ordinary user writes it
        bool editorRefuses;   // no regular file: the editor's save leaves it as it is
        std::string out;
        std::string dosName;             // the name the editor's save is given
        std::function<void()> make;      // makes OUT (and what it needs) before the run
        std::string before, after;       // shell text around the converter's command
        std::function<void()> check;     // after a save that wrote OUT
        std::vector<std::string> files;  // every file the directory then holds
    };

    // Each kind of OUT: it gets the font and stays that kind of file.
    std::vector<OutCase> OutKinds()
    {
        const std::string longName = std::string(251, 'n') + ".fnt";
        return {
            {"a new file",
             false,
             false,
             false,
             "OUT",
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
             false,
             false,
             "OUT",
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
             false,
             false,
             "OUT",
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
            {"a set-id file of another user, written by one who may not give it back: the set-id bits go",
             true,
             true,
             false,
             "OUT",
             "OUT",
             [] {
                 ASSERT_TRUE(WriteWholeFile("OUT", "earlier"));
                 ASSERT_EQ(chown("OUT", 1234, 5678), 0);
                 ASSERT_EQ(chmod("OUT", 06666), 0);
             },
             "",
             "",
             [] {
                 struct stat info = Lstat("OUT");
                 EXPECT_EQ(info.st_uid, geteuid());
                 EXPECT_EQ(info.st_mode & 07777, 0666u);
             },
             {"OUT"}},
            {"a symbolic link: its target is written, the link stays",
             false,
             false,
             false,
             "OUT",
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
             false,
             false,
             "OUT",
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
             false,
             true,
             "OUT",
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
             false,
             true,
             "OUT",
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
             false,
             true,
             "OUT",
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
                 EXPECT_EQ(got, font);
                 EXPECT_TRUE(S_ISSOCK(Lstat("OUT").st_mode));
             },
             {"OUT"}},
            {"a name of 255 bytes",
             false,
             false,
             false,
             longName,
             "NNNNNN~1.FNT",
             [longName] { ASSERT_TRUE(WriteWholeFile(longName, "earlier")); },
             "",
             "",
             [longName, this] { EXPECT_EQ(ReadFileBytes(longName), font); },
             {longName}},
        };
    }

    // Runs every kind of OUT: save(row) writes the font to it, true when
    // it did.
    void RunKinds(const std::function<bool(const OutCase&)>& save)
    {
        for (const OutCase& row : OutKinds()) {
            SCOPED_TRACE(row.what);
            if (row.rootOnly && geteuid() != 0) continue;
            MakeTempDirectory();
            if (listener >= 0) close(listener);
            listener = -1;
            ASSERT_TRUE(WriteWholeFile("in.fnt", font));
            row.make();
            struct stat before {};
            bool existed = lstat(row.out.c_str(), &before) == 0;
            auto saveAndCheck = [&] {
                if (!save(row)) return;
                struct stat info {};
                if (lstat(row.out.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
                    EXPECT_EQ(ReadFileBytes(row.out), font);
                }
                row.check();
            };
            if (row.asOrdinaryUser) {
                RunAsOrdinaryUser(saveAndCheck);
            } else {
                saveAndCheck();
            }
            if (existed) {
                EXPECT_EQ(Lstat(row.out).st_mode & S_IFMT, before.st_mode & S_IFMT) << "it stays what it was";
            }
            std::vector<std::string> expected = row.files;
            expected.push_back("in.fnt");
            std::vector<std::string> others = Others(expected);
            EXPECT_TRUE(others.empty()) << "a stray file: " << others[0];
        }
    }

    std::string font;  // what every conversion of in.fnt to .fnt writes
    int listener = -1;
};

TEST_F(OutTest, EveryKindOfOutStaysWhatItIs)
{
    RunKinds([](const OutCase& row) {
        RunResult run = Font({"convert", "in.fnt", row.out, "--to", "fnt"}, row.before, row.after);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return true;
    });
}

// The editor's save keeps each kind as the converter does; what is no
// regular file it refuses, as access denied, and leaves as it is.
TEST_F(OutTest, TheEditorsSaveKeepsEveryKindAsTheConverterDoes)
{
    RunKinds([this](const OutCase& row) {
        int error = EditorSave(row.dosName, font);
        if (row.editorRefuses) {
            EXPECT_EQ(error, DosErrorAccessDenied);
            return false;
        }
        EXPECT_EQ(error, 0);
        return true;
    });
}

// Both replace a file the same way: one write of the whole file, flushed
// before it is closed, then the directory flushed once the new file has taken
// the old one's place.
TEST_F(OutTest, BothSavesReachTheDiskTheSameWay)
{
    const std::function<void()> saves[] = {
        [] {
            char* argv[] = {const_cast<char*>("glyphmill-font"), const_cast<char*>("convert"),
                            const_cast<char*>("in.fnt"),         const_cast<char*>("OUT"),
                            const_cast<char*>("--to"),           const_cast<char*>("fnt")};
            EXPECT_EQ(GlyphmillFontMain(6, argv), 0);
        },
        [this] { EXPECT_EQ(EditorSave("OUT", font), 0); },
    };
    for (const std::function<void()>& save : saves) {
        MakeTempDirectory();
        ASSERT_TRUE(WriteWholeFile("in.fnt", font));
        ASSERT_TRUE(WriteWholeFile("OUT", "earlier"));
        TestFilesTakeCalls();
        save();
        TestFileCalls calls = TestFilesTakeCalls();
        EXPECT_EQ(calls.writes, 1);
        EXPECT_EQ(calls.bytesWritten, static_cast<long>(font.size()));
        EXPECT_EQ(calls.flushes, 2) << "the file, then its directory";
        EXPECT_EQ(calls.closedUnflushed, 0);
        EXPECT_EQ(ReadFileBytes("OUT"), font);
    }
}

// - is standard output (the format from --to) and standard input (the
// format from the content).
TEST_F(OutTest, DashIsStandardInputAndOutput)
{
    RunResult run = Font({"convert", "in.fnt", "-", "--to", "fnt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, font);
    // No --to here: the format written follows from the name back.fnt.
    run = Font({"convert", "-", "back.fnt"}, "cat in.fnt | ");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes("back.fnt"), font);
    run = Font({"convert", "-", "-", "--to", "bdf"}, "cat in.fnt | ");
    EXPECT_EQ(run.status, 0) << run.err;
    // rfind with position 0 is a prefix test: it can match only at the start, giving 0.
    EXPECT_EQ(run.out.rfind("STARTFONT 2.1\nFONT -glyphmill-glyphmill-medium-r-normal--8-80", 0), 0u);
    run = Font({"info", "-"}, "printf 'hello' | ");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "glyphmill-font: standard input: not a font (no format that this program or FreeType knows)\n");
    // A pipe can be read through only once, so two uses of - for input are refused.
    run = Font({"convert", "-", "out.fnt", "--fill", "-"}, "cat in.fnt | ");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "glyphmill-font: standard input: read only once: IN and --fill cannot both be -\n");
}

// Writes that fail part way (a file size limit here), and a link that
// leads nowhere.
struct FailedCase {
    const char* what;
    bool limited;  // under a file size limit of 512 bytes; a .fnt is 2066
    std::function<void()> make;
    std::vector<std::string> names;  // OUT first, then its other names
    const char* message;             // the converter's
};

const std::vector<FailedCase> FailedCases = {
    {"a regular file, replaced",
     true,
     [] { ASSERT_TRUE(WriteWholeFile("OUT", "earlier")); },
     {"OUT"},
     "glyphmill-font: OUT: cannot write: File too large"},
    {"a file of two names, rewritten in place and put back",
     true,
     [] {
         ASSERT_TRUE(WriteWholeFile("OUT", "earlier"));
         ASSERT_EQ(link("OUT", "other"), 0);
     },
     {"OUT", "other"},
     "glyphmill-font: OUT: cannot write: File too large"},
    {"a symbolic link to nothing",
     false,
     [] { std::filesystem::create_symlink("nowhere", "OUT"); },
     {"OUT"},
     "glyphmill-font: OUT: cannot write: a symbolic link to a file that does not exist"},
};

// After a failed write: OUT as it was, and no stray file.
void ExpectLeftAsItWas(const FailedCase& row)
{
    for (const std::string& name : row.names)
        if (S_ISREG(Lstat(name).st_mode)) {
            EXPECT_EQ(ReadFileBytes(name), "earlier") << name;
        }
    std::vector<std::string> known = row.names;
    known.push_back("in.fnt");
    EXPECT_TRUE(Others(known).empty());
    EXPECT_FALSE(std::filesystem::exists("nowhere"));
}

// A write that fails part way leaves OUT as it was, in either way of writing
// it, with the cause named and no stray file.
TEST_F(OutTest, FailedWritesLeaveOutAsItWas)
{
    for (const FailedCase& row : FailedCases) {
        SCOPED_TRACE(row.what);
        MakeTempDirectory();
        ASSERT_TRUE(WriteWholeFile("in.fnt", font));
        row.make();
        RunResult run = Font({"convert", "in.fnt", "OUT", "--to", "fnt"},
                             row.limited ? "trap '' XFSZ; ulimit -f 1; " : "");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string(row.message) + "\n");
        ExpectLeftAsItWas(row);
    }
    if (IsRoot()) {
        ASSERT_EQ(mknod("disk", S_IFBLK | 0600, makedev(7, 200)), 0);
        RunResult run = Font({"convert", "in.fnt", "disk", "--to", "fnt"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "glyphmill-font: disk: cannot write: a block device (a disk) is never written\n");
        EXPECT_TRUE(S_ISBLK(Lstat("disk").st_mode));
    }
}

// The editor's save fails in the same places and leaves OUT as it was.
TEST_F(OutTest, TheEditorsFailedSavesLeaveOutAsItWas)
{
    for (const FailedCase& row : FailedCases) {
        SCOPED_TRACE(row.what);
        MakeTempDirectory();
        row.make();
        int code = RunInChildProcess([&] {
            struct rlimit limit = {512, 512};
            if (row.limited && (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0))
                return 2;
            EXPECT_NE(EditorSave("OUT", font), 0);
            return 0;
        });
        EXPECT_EQ(code, 0);
        ExpectLeftAsItWas(row);
    }
}

}  // namespace
