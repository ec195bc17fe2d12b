// tests/files/confined_files.cpp - the file calls confined to one directory:
// every path and descriptor checked, the owner's permission bits granted as
// to an ordinary user, every call it does not know refused.
#include "glyphmill/test_files/confined_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// The state that the calls of the table share: the root that Inside compares with, the first
// finding, and the sets that Known looks in. Open and OpenDirectory fill the sets, Close and
// CloseDirectory take entries out. An open directory stands in both, so that StatAt and AccessAt
// accept its descriptor.
struct ConfinedState {
    std::string root;
    std::string finding;
    std::set<int> descriptors;  // handed out, and still open
    std::set<DIR*> directories;
};
ConfinedState state;

void Found(const std::string& what)
{
    // A later finding does not replace the first, so the report names the call where things first
    // went wrong.
    if (state.finding.empty()) state.finding = what;
}

int Refuse(int error)
{
    errno = error;
    return -1;
}

bool Inside(const std::string& path)
{
    // The slash added to the root keeps its siblings out: with root "/tmp/r", "/tmp/r/a" begins
    // with "/tmp/r/" but "/tmp/r2/a" does not. The root itself has no such slash and is compared
    // on its own. A relative path matches neither.
    return path == state.root || path.compare(0, state.root.size() + 1, state.root + "/") == 0;
}

// The path, when it lies inside the root; otherwise false and a finding.
bool Confined(const char* path)
{
    std::string given = path == nullptr ? std::string() : path;
    // "/a/../b" is refused even where it would end inside, as Inside compares text and resolves
    // nothing. The second test catches ".." as the last component; a name such as "a..b" passes
    // both.
    bool climbs = given.find("/../") != std::string::npos ||
                  (given.size() >= 3 && given.compare(given.size() - 3, 3, "/..") == 0);
    if (!climbs && Inside(given)) return true;
    Found("a file call reached outside its directory: \"" + given + "\"");
    return false;
}

// A name inside a directory that this table opened: a single component,
// never "..".
bool PlainName(const char* name)
{
    std::string given = name == nullptr ? std::string() : name;
    if (!given.empty() && given != "." && given != ".." && given.find('/') == std::string::npos) return true;
    Found("a file call named \"" + given + "\" inside a directory");
    return false;
}

bool Known(int fd)
{
    if (state.descriptors.count(fd) != 0) return true;
    Found("a file call used descriptor " + std::to_string(fd) + ", which the table did not hand out");
    return false;
}

bool Known(DIR* dir)
{
    if (state.directories.count(dir) != 0) return true;
    Found("a file call used a directory stream that the table did not hand out");
    return false;
}

// The permission bits of the owner that the access mode asks for.
mode_t OwnerBits(int mode)
{
    // F_OK is zero and yields no bits, so a question about mere existence is answered yes once
    // stat has succeeded. R_OK | W_OK yields 0600.
    mode_t bits = 0;
    if (mode & R_OK) bits |= S_IRUSR;
    if (mode & W_OK) bits |= S_IWUSR;
    if (mode & X_OK) bits |= S_IXUSR;
    return bits;
}

bool OwnerMay(const std::string& path, mode_t bits)
{
    struct stat info;
    // All the bits asked for must be set, and a path that stat cannot reach counts as not
    // permitted. The mode is read instead of asking access(), because the host would let root read
    // and write whatever the bits say.
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & bits) == bits;
}

std::string Parent(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

// --- The calls it confines ---

int Open(const char* path, int flags, mode_t mode)
{
    if (!Confined(path)) return Refuse(EACCES);
    struct stat info;
    bool exists = ::stat(path, &info) == 0;
    // O_TRUNC changes the file even beside O_RDONLY, so it needs the write bit too.
    bool writing = (flags & O_ACCMODE) != O_RDONLY || (flags & O_TRUNC);
    if (exists && !OwnerMay(path, writing ? S_IWUSR : S_IRUSR)) return Refuse(EACCES);
    // Making a file changes its directory, so the owner needs write and search permission there.
    // Without O_CREAT a missing file goes on to the host's open, which sets errno itself.
    if (!exists && (flags & O_CREAT) && !OwnerMay(Parent(path), S_IWUSR | S_IXUSR)) return Refuse(EACCES);
    int fd = ::open(path, flags, mode);
    if (fd >= 0) state.descriptors.insert(fd);
    return fd;
}

int Close(int fd)
{
    if (!Known(fd)) return Refuse(EBADF);
    // Forgotten before the close, because the host may then give the same number to a file that
    // this table did not open.
    state.descriptors.erase(fd);
    return ::close(fd);
}

ssize_t Read(int fd, void* bytes, size_t count)
{
    return Known(fd) ? ::read(fd, bytes, count) : Refuse(EBADF);
}

ssize_t Write(int fd, const void* bytes, size_t count)
{
    return Known(fd) ? ::write(fd, bytes, count) : Refuse(EBADF);
}

off_t Seek(int fd, off_t offset, int whence)
{
    return Known(fd) ? ::lseek(fd, offset, whence) : Refuse(EBADF);
}

int Truncate(int fd, off_t size)
{
    return Known(fd) ? ::ftruncate(fd, size) : Refuse(EBADF);
}

int Flush(int fd)
{
    return Known(fd) ? ::fsync(fd) : Refuse(EBADF);
}

int ChangeOwner(int fd, uid_t owner, gid_t group)
{
    return Known(fd) ? ::fchown(fd, owner, group) : Refuse(EBADF);
}

int ChangeMode(int fd, mode_t mode)
{
    return Known(fd) ? ::fchmod(fd, mode) : Refuse(EBADF);
}

int Lock(int fd, short type)
{
    if (!Known(fd)) return Refuse(EBADF);
    // Start and length stay zero, which with SEEK_SET covers the whole file however long it grows;
    // F_OFD_SETLK also demands a zero l_pid. A conflicting lock makes the call fail at once
    // instead of waiting.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock);
}

int Stat(const char* path, struct stat* info)
{
    return Confined(path) ? ::stat(path, info) : Refuse(ENOENT);
}

int Lstat(const char* path, struct stat* info)
{
    return Confined(path) ? ::lstat(path, info) : Refuse(ENOENT);
}

int StatAt(int dir, const char* name, struct stat* info, int flags)
{
    // AT_FDCWD is no descriptor of the table: name is then checked as a full path, so a relative
    // one is refused.
    if (dir == AT_FDCWD) return Confined(name) ? ::fstatat(dir, name, info, flags) : Refuse(ENOENT);
    if (!Known(dir) || !PlainName(name)) return Refuse(ENOENT);
    return ::fstatat(dir, name, info, flags);
}

int Access(const char* path, int mode)
{
    struct stat info;
    if (!Confined(path)) return Refuse(ENOENT);
    if (::stat(path, &info) != 0) return -1;
    return (info.st_mode & OwnerBits(mode)) == OwnerBits(mode) ? 0 : Refuse(EACCES);
}

int AccessAt(int dir, const char* name, int mode, int)
{
    struct stat info;
    if (dir == AT_FDCWD) return Access(name, mode);
    if (!Known(dir) || !PlainName(name)) return Refuse(ENOENT);
    if (::fstatat(dir, name, &info, 0) != 0) return -1;
    return (info.st_mode & OwnerBits(mode)) == OwnerBits(mode) ? 0 : Refuse(EACCES);
}

DIR* OpenDirectory(const char* path)
{
    if (!Confined(path) || !OwnerMay(path, S_IRUSR | S_IXUSR)) {
        errno = EACCES;
        return nullptr;
    }
    DIR* dir = ::opendir(path);
    if (dir != nullptr) {
        state.directories.insert(dir);
        state.descriptors.insert(::dirfd(dir));
    }
    return dir;
}

dirent* ReadDirectory(DIR* dir)
{
    return Known(dir) ? ::readdir(dir) : nullptr;
}

int CloseDirectory(DIR* dir)
{
    if (!Known(dir)) return Refuse(EBADF);
    // dirfd needs the stream still open, so both entries are taken out before closedir frees it.
    state.descriptors.erase(::dirfd(dir));
    state.directories.erase(dir);
    return ::closedir(dir);
}

int DirectoryDescriptor(DIR* dir)
{
    return Known(dir) ? ::dirfd(dir) : Refuse(EBADF);
}

char* RealPath(const char* path, char* resolved)
{
    char real[PATH_MAX];
    if (!Confined(path)) {
        errno = ENOENT;
        return nullptr;
    }
    if (::realpath(path, real) == nullptr) return nullptr;
    if (!Confined(real)) {  // a link that leads out
        errno = ENOENT;
        return nullptr;
    }
    // Without a buffer the caller gets memory from strdup and must free it; a buffer must have
    // room for PATH_MAX bytes, as for the host's realpath.
    if (resolved == nullptr) return strdup(real);
    std::strcpy(resolved, real);
    return resolved;
}

int Rename(const char* from, const char* to)
{
    if (!Confined(from) || !Confined(to)) return Refuse(EACCES);
    // A rename takes an entry out of one directory and puts one into another, so both parents need
    // the bits; those of the file itself do not count.
    if (!OwnerMay(Parent(from), S_IWUSR | S_IXUSR) || !OwnerMay(Parent(to), S_IWUSR | S_IXUSR))
        return Refuse(EACCES);
    return ::rename(from, to);
}

int Unlink(const char* path)
{
    if (!Confined(path)) return Refuse(EACCES);
    if (!OwnerMay(Parent(path), S_IWUSR | S_IXUSR)) return Refuse(EACCES);
    return ::unlink(path);
}

// The working directory reaches no file: it is told as it is.
char* WorkingDirectory(char* buffer, size_t size)
{
    return ::getcwd(buffer, size);
}

// The sandbox's files are the host's own: nothing to bring up to date.
void Refresh() {}

// --- Every other call ---

#define GLYPHMILL_REFUSED(result, name, parameters)                                  \
    result Refused_##name parameters                                                 \
    {                                                                                \
        Found("a file call that the confined table does not know was made: " #name); \
        errno = EPERM;                                                               \
        return FileCallFailure<result>();                                            \
    }
// Makes one refusing function for each call of the list. The finding is recorded before errno is
// set, since building its text may change errno.
GLYPHMILL_FILE_CALLS(GLYPHMILL_REFUSED)
#undef GLYPHMILL_REFUSED

FileCalls MakeConfinedFiles()
{
    // Every call refused, then those confined here put in.
    FileCalls calls = {
#define GLYPHMILL_REFUSED_SLOT(result, name, parameters) .name = Refused_##name,
        GLYPHMILL_FILE_CALLS(GLYPHMILL_REFUSED_SLOT)
#undef GLYPHMILL_REFUSED_SLOT
    };
    calls.open = Open;
    calls.close = Close;
    calls.read = Read;
    calls.write = Write;
    calls.lseek = Seek;
    calls.ftruncate = Truncate;
    calls.fsync = Flush;
    calls.fchown = ChangeOwner;
    calls.fchmod = ChangeMode;
    calls.lock = Lock;
    calls.stat = Stat;
    calls.lstat = Lstat;
    calls.fstatat = StatAt;
    calls.access = Access;
    calls.faccessat = AccessAt;
    calls.opendir = OpenDirectory;
    calls.readdir = ReadDirectory;
    calls.closedir = CloseDirectory;
    calls.dirfd = DirectoryDescriptor;
    calls.realpath = RealPath;
    calls.rename = Rename;
    calls.unlink = Unlink;
    calls.getcwd = WorkingDirectory;
    calls.refresh = Refresh;
    return calls;
}

}  // namespace

void ConfinedFilesStart(const std::string& root)
{
    state.root = root;
    state.finding.clear();
}

const FileCalls& ConfinedFiles()
{
    // Built at the first use and kept. Its functions read the root at every call, so a new start
    // needs no new table.
    static const FileCalls calls = MakeConfinedFiles();
    return calls;
}

const std::string& ConfinedFilesFinding()
{
    return state.finding;
}
