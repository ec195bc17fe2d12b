// platform/platform.cpp - the system's calls on the DOS services, the console
// and the end of the process.
#include "glyphmill/platform/platform.h"

#include "glyphmill/host/backend.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/host/keyboard.h"

namespace {

constexpr int BreakExitCode = 255;

// Ctrl+Break takes effect at the next console output or keyboard read.
void ActOnBreak()
{
    // PlatformExit does not return, so a caller gets past this check only when no break was
    // pending.
    if (KeyboardTakeBreak()) PlatformExit(BreakExitCode);
}

}  // namespace

[[noreturn]] void PlatformExit(int code)
{
    BackendExit(code);
}

char PlatformUpperCase(uint8_t code)
{
    return DosUpper(static_cast<char>(code));
}

std::string PlatformCutString(const std::string& text)
{
    // Exactly 255 characters pass whole; at 256 the last one is dropped.
    return text.size() > PlatformMaxString ? text.substr(0, PlatformMaxString) : text;
}

// The length alone tells a root from other directories: "C:\" has 3 characters, while the shortest
// other form, such as "C:\A", has 4. The directory must therefore come in the full form with its
// drive.
std::string PlatformJoinPath(const std::string& directory, const std::string& name)
{
    // A drive's root ("C:\") already ends in its backslash.
    if (directory.size() == 3) return PlatformCutString(directory + name);
    return PlatformCutString(directory + "\\" + name);
}

void PlatformWriteLine(const std::string& text)
{
    ActOnBreak();
    BackendConsoleLine(text);
}

uint8_t PlatformReadKey()
{
    // A break that is already pending must act before the read, which could otherwise block
    // waiting for a key.
    ActOnBreak();
    // A break while the read waits ends the wait; it is acted on here.
    uint8_t key = KeyboardReadKey();
    ActOnBreak();
    return key;
}

bool PlatformKeyWaiting()
{
    // No break check here: a loop that only polls this keeps running until the next key read or
    // console line acts on the break.
    return KeyboardKeyWaiting();
}

std::string PlatformCurrentDirectory()
{
    std::string path;
    DosGetCurrentDirectory(0, path);  // the current drive always has one
    return path;
}

int PlatformChangeDirectory(const std::string& name)
{
    return DosChangeDirectory(name);
}

bool PlatformSelectDrive(char letter)
{
    char upper = DosUpper(letter);
    // Success is judged by asking for the current drive afterwards, compared in upper case, so 'c'
    // and 'C' select alike.
    DosSelectDrive(upper);
    return DosCurrentDrive() == upper;
}

bool PlatformFindFirst(const std::string& pattern, uint8_t attributeMask, PlatformFindEntry& entry)
{
    DosFindEntry found;
    // The search fills a local entry first, so the caller's entry keeps its old contents when
    // nothing matches.
    if (DosFindFirst(pattern, attributeMask, found) != 0) return false;
    entry = {found.name, found.attributes};
    return true;
}

bool PlatformFindNext(PlatformFindEntry& entry)
{
    DosFindEntry found;
    if (DosFindNext(found) != 0) return false;
    entry = {found.name, found.attributes};
    return true;
}

int PlatformOpenFileForReadingAndWriting(const std::string& name, int& handle)
{
    return DosOpen(name, DosAccess::ReadWrite, handle);
}

int PlatformOpenFileForReading(const std::string& name, int& handle)
{
    return DosOpen(name, DosAccess::Read, handle);
}

int PlatformCreateReplacement(const std::string& name, int& handle)
{
    return DosCreateBeside(name, handle);
}

int PlatformSeekFile(int handle, uint32_t position)
{
    return DosSeek(handle, position);
}

int PlatformReadBlock(int handle, void* buffer, int count)
{
    int transferred = 0;
    int error = DosRead(handle, buffer, count, transferred);
    if (error != 0) return error;
    // A read cut off by the file's end is no DOS error, only a smaller count: 2000 bytes of 2048
    // asked for gives 100. A count of 0 gives 0.
    return transferred < count ? IoErrorShortRead : 0;
}

int PlatformWriteBlock(int handle, const void* buffer, int count)
{
    int transferred = 0;
    int error = DosWrite(handle, buffer, count, transferred);
    if (error != 0) return error;
    // As with reads, a DOS error takes precedence over the short count.
    return transferred < count ? IoErrorShortWrite : 0;
}

int PlatformCloseFile(int handle)
{
    return DosClose(handle);
}

void PlatformAbandonFile(int handle)
{
    DosDiscard(handle);
}
