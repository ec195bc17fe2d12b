// host/dos.cpp - the DOS kernel back to its start: every part of it (paths,
// search, files) reset, above them all, so that no part calls back into
// another's reset.
#include "glyphmill/host/dos.h"
#include "dos_internal.h"

void DosReset()
{
    DosFilesReset();
    DosSearchReset();
    DosPathsReset();
}

void DosSetRoot(const std::string& hostDirectory)
{
    DosFilesReset();
    DosSearchReset();
    DosPathsSetRoot(hostDirectory);
}
