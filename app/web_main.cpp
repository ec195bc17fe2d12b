// app/web_main.cpp - the web page's program entry: the web backend under the
// services, and drive C: the page's own directory, which the page keeps in the
// browser's storage (glyphmill.js mounts and loads it before this runs). No
// arguments are read.
#include <unistd.h>

#include "glyphmill/app/app.h"
#include "glyphmill/host/backend.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/web/web.h"

namespace {

constexpr char DriveDirectory[] = "/glyphmill";

}  // namespace

int main()
{
    HostInstallBackend(WebBackend);
    // C:\ shows the drive and nothing of the file system around it.
    chdir(DriveDirectory);
    DosSetRoot(DriveDirectory);
    GlyphmillMain();
}
