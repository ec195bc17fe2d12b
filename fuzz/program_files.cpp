// fuzz/program_files.cpp - the file calls the whole program runs on: the
// confined table of the tests' files (glyphmill/test_files/confined_files.h)
// over the sandbox's drive, which refuses and reports any path outside it and
// any call it does not know, with the fuzzer's own looks at what the program
// does to its files: a file renamed into place must be the font in memory,
// and the calls that may change a file say where.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "glyphmill/files/files.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/readers/font_file.h"
#include "glyphmill/test_files/confined_files.h"
#include "program_fuzz.h"

ConfinementState Confinement;

namespace {

std::string Parent(const std::string& hostPath)
{
    return hostPath.substr(0, hostPath.rfind('/'));
}

// A save puts its file in place: it must be the font in memory, complete.
void CheckSaveInPlace(const std::string& from, const std::string& to)
{
    std::string bytes;
    if (!ReadHostFile(from, bytes)) Broken("cannot read the file a save puts in place");
    std::string expected = EncodeFontFile(FontLayout::Wide8, PixelsOfFontTable());
    if (bytes != expected)
        Broken("a save put in place " + std::to_string(bytes.size()) +
               " bytes that are not the font in memory: " + DriveRelative(to));
}

// A call that may change the file at this host path (or make it).
void MayChange(const std::string& hostPath)
{
    Confinement.changedFiles = true;
    if (!InsideDrive(hostPath) || hostPath == Sandbox.drive) return;
    Confinement.changedDirectories.push_back(Parent(DriveRelative(hostPath)));
}

int ObservedOpen(const char* path, int flags, mode_t mode)
{
    bool writing = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC));
    if (writing) MayChange(path);
    int fd = ConfinedFiles().open(path, flags, mode);
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) ++Confinement.fontOpens;
    return fd;
}

int ObservedRename(const char* from, const char* to)
{
    if (InsideDrive(from)) CheckSaveInPlace(from, to);
    MayChange(from);
    MayChange(to);
    return ConfinedFiles().rename(from, to);
}

int ObservedUnlink(const char* path)
{
    MayChange(path);
    return ConfinedFiles().unlink(path);
}

// The confined calls, three of them looked at first.
FileCalls MakeProgramFiles()
{
    FileCalls calls = ConfinedFiles();
    calls.open = ObservedOpen;
    calls.rename = ObservedRename;
    calls.unlink = ObservedUnlink;
    return calls;
}

}  // namespace

bool InsideDrive(const std::string& path)
{
    return path == Sandbox.drive || path.compare(0, Sandbox.drive.size() + 1, Sandbox.drive + "/") == 0;
}

std::string DriveRelative(const std::string& hostPath)
{
    return hostPath.substr(Sandbox.drive.size());
}

void ConfineToSandbox()
{
    static const FileCalls programFiles = MakeProgramFiles();
    ConfinedFilesStart(Sandbox.drive);
    FilesInstall(programFiles);
    // The working directory lies outside the drive, so the program starts in C:\.
    DosSetRoot(Sandbox.drive);
}

void StartConfined()
{
    ConfinedFilesStart(Sandbox.drive);
    Confinement.saved.clear();
    Confinement.savesSinceLook = 0;
    Confinement.fontOpens = 0;
    Confinement.changedFiles = false;
    Confinement.changedDirectories.clear();
    Confinement.savesSeen = 0;
}

void EndConfined()
{
    if (!ConfinedFilesFinding().empty()) Broken(ConfinedFilesFinding());
}
