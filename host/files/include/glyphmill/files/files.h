// glyphmill/files/files.h - the host's file system as the DOS layer and the
// safe save reach it: one table of file calls, which a program entry installs
// before anything else runs, as it installs a Backend for the screen (the
// desktop program and the converter the POSIX calls, the web page its
// browser drive, tests and fuzzers tables of their own). Nothing else in the
// system calls the host's file system.
#pragma once
#ifndef GLYPHMILL_LINKS_FILES
#error "glyphmill/files: only code that links the files module sees its headers"
#endif
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <type_traits>

// The calls of the table, one a line: result, name, parameter types. Each
// behaves as the POSIX call of its name and fails as it does, returning -1 (or
// nullptr) with errno set; two are the table's own. lock puts an open file
// description lock of the given type (F_RDLCK or F_WRLCK) on the whole file,
// as fcntl's F_OFD_SETLK does, and fails with EAGAIN or EACCES while a
// conflicting one is held. refresh comes first in every DOS operation that
// reads a directory: a table whose files are kept elsewhere (the web page's
// drive, in the browser's storage, which the page's other tabs write too)
// brings them up to date; the others have nothing to do. The descriptors and
// directory streams that a table hands out are used only with the same table.
#define GLYPHMILL_FILE_CALLS(X)                            \
    X(int, open, (const char*, int, mode_t))               \
    X(int, close, (int))                                   \
    X(ssize_t, read, (int, void*, size_t))                 \
    X(ssize_t, write, (int, const void*, size_t))          \
    X(off_t, lseek, (int, off_t, int))                     \
    X(int, ftruncate, (int, off_t))                        \
    X(int, fsync, (int))                                   \
    X(int, fchown, (int, uid_t, gid_t))                    \
    X(int, fchmod, (int, mode_t))                          \
    X(int, lock, (int, short))                             \
    X(int, stat, (const char*, struct stat*))              \
    X(int, lstat, (const char*, struct stat*))             \
    X(int, fstatat, (int, const char*, struct stat*, int)) \
    X(int, access, (const char*, int))                     \
    X(int, faccessat, (int, const char*, int, int))        \
    X(DIR*, opendir, (const char*))                        \
    X(dirent*, readdir, (DIR*))                            \
    X(int, closedir, (DIR*))                               \
    X(int, dirfd, (DIR*))                                  \
    X(char*, realpath, (const char*, char*))               \
    X(int, rename, (const char*, const char*))             \
    X(int, unlink, (const char*))                          \
    X(char*, getcwd, (char*, size_t))                      \
    X(void, refresh, ())                                   \
    GLYPHMILL_MORE_FILE_CALLS(X)

// Calls that a build appends to the list. The program appends none; a test
// appends one, to see that a table made to refuse what it does not know
// refuses it.
#ifndef GLYPHMILL_MORE_FILE_CALLS
#define GLYPHMILL_MORE_FILE_CALLS(X)
#endif

struct FileCalls {
#define GLYPHMILL_FILE_CALL_SLOT(result, name, parameters) result(*name) parameters;
    GLYPHMILL_FILE_CALLS(GLYPHMILL_FILE_CALL_SLOT)
#undef GLYPHMILL_FILE_CALL_SLOT
};

// What a call that fails returns: nullptr for the calls that give a pointer,
// -1 for the others.
template <typename Result>
Result FileCallFailure()
{
    if constexpr (std::is_pointer_v<Result>) {
        return nullptr;
    } else if constexpr (!std::is_void_v<Result>) {
        return Result(-1);
    }
}

// Installs the table that every file call uses from now on. The table must
// outlive the program. Before one is installed every call fails with ENOSYS.
void FilesInstall(const FileCalls& calls);
// The installed table.
const FileCalls& Files();
