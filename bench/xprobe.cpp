// bench/xprobe.cpp - a small X client that measures a real window from the
// outside, for scripts/bench.sh:
//
//   glyphmill_xprobe first-frame TITLE X Y RRGGBB PROGRAM [ARGUMENTS...]
//     starts PROGRAM and polls one pixel (X, Y) of its window titled TITLE
//     until it has the colour RRGGBB; prints the milliseconds from the start
//     to that frame, then ends PROGRAM with SIGTERM and prints how long it
//     took to end and its exit status.
//   glyphmill_xprobe move TITLE SECONDS RATE
//     moves the pointer over the window titled TITLE, RATE moves a second for
//     SECONDS, on a path that crosses its upper half back and forth; prints
//     the number of moves.
//
// A TITLE ending in * matches every title that starts with the rest.
//
// Both look a window up by its title among all windows of the display, and
// read one pixel at a time with XGetImage, which costs the X server next to
// nothing, so the measured program is not slowed by the measuring.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// How long the first frame may take before the probe gives up, and how long
// the program may take to end after SIGTERM.
constexpr double FirstFrameLimitMs = 20000;
constexpr double EndLimitMs = 10000;
constexpr long PixelPollNanoseconds = 100000;   // between two looks at the pixel
constexpr long WindowPollNanoseconds = 500000;  // between two searches for the window

struct ProbeState {
    Display* display;
    bool xError;  // set by the error handler: the last request failed
};
ProbeState probe;

double NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

void SleepNanoseconds(long nanoseconds)
{
    timespec pause = {0, nanoseconds};
    nanosleep(&pause, nullptr);
}

// A window that disappears or is not mapped yet makes requests fail; that is
// expected while polling, and only noted.
int NoteXError(Display*, XErrorEvent*)
{
    probe.xError = true;
    return 0;
}

// A title ending in * names every title that starts with the rest.
bool HasTitle(Window window, const std::string& title)
{
    bool same = false;
    XTextProperty name;
    if (XGetWMName(probe.display, window, &name) && name.value) {
        std::string text = reinterpret_cast<const char*>(name.value);
        if (!title.empty() && title.back() == '*') {
            same = text.compare(0, title.size() - 1, title, 0, title.size() - 1) == 0;
        } else {
            same = text == title;
        }
        XFree(name.value);
    }
    return same;
}

// The first window titled `title` at or below `parent`, or 0.
Window FindWindow(Window parent, const std::string& title)
{
    if (HasTitle(parent, title)) return parent;
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(probe.display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; i++) found = FindWindow(children[i], title);
    if (children) XFree(children);
    return found;
}

// The colour of one pixel of a window as 0xRRGGBB, or -1 when it cannot be
// read (not mapped yet, or gone).
long PixelOf(Window window, int x, int y)
{
    probe.xError = false;
    XImage* image = XGetImage(probe.display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    XSync(probe.display, False);
    if (!image || probe.xError) {
        if (image) XDestroyImage(image);
        return -1;
    }
    unsigned long pixel = XGetPixel(image, 0, 0);
    // Each mask's value scaled to 8 bits, as a TrueColor visual gives it.
    auto channel = [pixel](unsigned long mask) {
        if (mask == 0) return 0L;
        int shift = 0;
        while (((mask >> shift) & 1) == 0) shift++;
        unsigned long value = (pixel & mask) >> shift;
        unsigned long top = mask >> shift;
        return static_cast<long>(value * 255 / top);
    };
    long rgb = channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
    XDestroyImage(image);
    return rgb;
}

int FirstFrame(char** args)
{
    std::string title = args[0];
    int x = std::atoi(args[1]);
    int y = std::atoi(args[2]);
    long wanted = std::strtol(args[3], nullptr, 16);
    char** program = args + 4;

    double started = NowMs();
    pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        execvp(program[0], program);
        std::perror(program[0]);
        _exit(127);
    }

    Window window = 0;
    double seen = -1;
    while (NowMs() - started < FirstFrameLimitMs) {
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "xprobe: %s ended before its first frame\n", program[0]);
            return 1;
        }
        if (!window) window = FindWindow(DefaultRootWindow(probe.display), title);
        if (window && PixelOf(window, x, y) == wanted) {
            seen = NowMs();
            break;
        }
        SleepNanoseconds(window ? PixelPollNanoseconds : WindowPollNanoseconds);
    }
    if (seen < 0) {
        std::fprintf(stderr, "xprobe: no frame with pixel (%d, %d) = %06lX within %.0f ms\n", x, y, wanted,
                     FirstFrameLimitMs);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 1;
    }
    std::printf("first frame: %.1f ms\n", seen - started);

    double asked = NowMs();
    kill(child, SIGTERM);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) != child) {
        if (NowMs() - asked > EndLimitMs) {
            std::printf("not ended %.0f ms after SIGTERM\n", EndLimitMs);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return 1;
        }
        SleepNanoseconds(PixelPollNanoseconds);
    }
    double ended = NowMs();
    if (WIFEXITED(status)) {
        std::printf("ended by SIGTERM: %.1f ms, exit code %d\n", ended - asked, WEXITSTATUS(status));
    } else {
        std::printf("ended by SIGTERM: %.1f ms, by signal %d\n", ended - asked,
                    WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    return 0;
}

// A triangle wave over [0, 1] of the given period, in moves.
double Triangle(int step, int period)
{
    double phase = static_cast<double>(step % period) / period;
    return phase < 0.5 ? 2 * phase : 2 - 2 * phase;
}

int Move(char** args)
{
    std::string title = args[0];
    double seconds = std::atof(args[1]);
    double rate = std::atof(args[2]);
    Window window = FindWindow(DefaultRootWindow(probe.display), title);
    XWindowAttributes attributes;
    if (!window || !XGetWindowAttributes(probe.display, window, &attributes)) {
        std::fprintf(stderr, "xprobe: no window titled \"%s\"\n", title.c_str());
        return 1;
    }
    // Across the width and down to the middle: over the glyphs of the
    // overview; a step is a few pixels, as a hand moves a mouse.
    int width = attributes.width;
    int height = attributes.height;
    int moves = static_cast<int>(seconds * rate);
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    long stepNs = static_cast<long>(1e9 / rate);
    for (int i = 0; i < moves; i++) {
        int x = static_cast<int>(width * (0.02 + 0.96 * Triangle(i, 250)));
        int y = static_cast<int>(height * (0.2 + 0.28 * Triangle(i, 74)));
        XWarpPointer(probe.display, None, window, 0, 0, 0, 0, x, y);
        XFlush(probe.display);
        next.tv_nsec += stepNs;
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            next.tv_sec++;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {}
    }
    XSync(probe.display, False);
    std::printf("moves: %d\n", moves);
    return 0;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: glyphmill_xprobe first-frame TITLE X Y RRGGBB PROGRAM [ARGUMENTS...]\n"
                 "       glyphmill_xprobe move TITLE SECONDS RATE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return Usage();
    std::string command = argv[1];
    bool firstFrame = command == "first-frame" && argc >= 7;
    bool move = command == "move" && argc == 5;
    if (!firstFrame && !move) return Usage();
    probe.display = XOpenDisplay(nullptr);
    if (!probe.display) {
        std::fprintf(stderr, "xprobe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(NoteXError);
    int result = firstFrame ? FirstFrame(argv + 2) : Move(argv + 2);
    XCloseDisplay(probe.display);
    return result;
}
