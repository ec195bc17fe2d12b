// host/files/files.cpp - the installed table of file calls, and the table in
// place before a program entry installs one.
#include "glyphmill/files/files.h"

#include <cerrno>

namespace {

// Every call, failing: no file system is reachable yet.
#define GLYPHMILL_UNAVAILABLE(result, name, parameters) \
    result Unavailable_##name parameters                \
    {                                                   \
        errno = ENOSYS;                                 \
        return FileCallFailure<result>();               \
    }
GLYPHMILL_FILE_CALLS(GLYPHMILL_UNAVAILABLE)
#undef GLYPHMILL_UNAVAILABLE

constexpr FileCalls NoFiles = {
#define GLYPHMILL_UNAVAILABLE_SLOT(result, name, parameters) .name = Unavailable_##name,
    GLYPHMILL_FILE_CALLS(GLYPHMILL_UNAVAILABLE_SLOT)
#undef GLYPHMILL_UNAVAILABLE_SLOT
};

const FileCalls* installed = &NoFiles;

}  // namespace

void FilesInstall(const FileCalls& calls)
{
    installed = &calls;
}

const FileCalls& Files()
{
    return *installed;
}
