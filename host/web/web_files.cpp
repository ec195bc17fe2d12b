// host/web/web_files.cpp - drive C: of the web page as a drive kind of its
// own: the POSIX calls on the page's file system, where the program's copy
// of the drive lives (host/web/mirror.js), and a refresh that brings that
// copy up to date with the browser's storage, which the page's other tabs
// write too, once in each DOS operation that reads a directory.
#include <emscripten.h>

#include "glyphmill/posix_files/posix_files.h"
#include "glyphmill/web/web.h"

namespace {

// The page copies what the browser's storage holds into the drive's
// directory; the program goes on once it has (or the storage has stopped
// answering: the copy then stays as it was).
EM_ASYNC_JS(void, WebRefreshDrive, (), { await Module.glyphmillRefreshDrive(); });

FileCalls MakeWebFiles()
{
    FileCalls calls = PosixFiles;
    calls.refresh = WebRefreshDrive;
    return calls;
}

}  // namespace

const FileCalls WebFiles = MakeWebFiles();
