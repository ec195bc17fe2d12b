// host/web/web_main.cpp - the web page's program entry: drive C: is the page's
// own directory, which the page keeps in the browser's storage (glyphmill.js
// mounts and loads it before this runs). No arguments are read.
#include <unistd.h>

#include "app/app.h"
#include "host/dos.h"

namespace {

constexpr char DriveDirectory[] = "/glyphmill";

}  // namespace

int main()
{
    // C:\ shows the drive and nothing of the file system around it.
    chdir(DriveDirectory);
    DosSetRoot(DriveDirectory);
    GlyphmillMain();
}
