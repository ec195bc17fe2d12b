// programs/glyphmill-font/main.cpp - glyphmill-font: HP48 fonts to and from
// other formats, on the host's own files.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "glyphmill/convert/command.h"
#include "glyphmill/files/files.h"
#include "glyphmill/posix_files/posix_files.h"

int main(int argc, char** argv)
{
    FilesInstall(PosixFiles);
    // A reader that goes away (`glyphmill-font ... | head`) ends the program
    // quietly at its next write, as it ends any Unix filter, even when the
    // caller left the signal ignored or blocked.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
    // The text the commands print (help, info, listings) is far smaller than
    // this buffer: kept whole until the end, a write that fails does so in
    // the flush below, whose errno names the cause. (Fonts written to "-" do
    // not pass through it.) A terminal keeps its line buffering.
    static char outputBuffer[1 << 16];
    if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    int status = GlyphmillFontMain(argc, argv);
    // What is still buffered for standard output is written now; a write
    // that fails, now or earlier (a full disk), is an error like any other.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "glyphmill-font: standard output: cannot write: %s\n",
                     errno != 0 ? std::strerror(errno) : "write error");
        return 2;
    }
    return status;
}
