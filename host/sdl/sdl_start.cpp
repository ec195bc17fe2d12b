// host/sdl/sdl_start.cpp - the SDL backend's start and end: whether there is
// a display, the quit signals, the console and the exit, and the table that
// the desktop program installs.
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "glyphmill/sdl/sdl.h"
#include "glyphmill/text/cp437.h"
#include "sdl_data.h"
#include "sdl_internal.h"

SdlState sdl;

namespace {

// The signal thread only waits, and queues one event.
constexpr size_t SignalThreadStackBytes = 64 * 1024;

// SIGTERM and SIGINT end the program at once, as "Quitter" does. They are
// blocked in every thread but one, which waits for them and queues a quit
// event; queueing it wakes the main thread however long its wait would have
// been. (A signal handler may not queue events, and a flag it sets is not seen
// by a wait that has already begun.)
sigset_t QuitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

int WatchQuitSignals(void*)
{
    sigset_t set = QuitSignals();
    int signalNumber = 0;
    while (sigwait(&set, &signalNumber) != 0) {}
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A second signal is no longer caught: it takes its ordinary effect, so
    // a program that does not come to its end can still be ended.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    for (;;) pause();
}

// The keyboard's compose table, from a file in memory: the dead-key
// sequences that give a character the keyboard buffer can hold (code page
// 437), and those that make every dead key, and every pair of dead keys
// that the desktop's table knows, start a sequence; any other key after
// them then gives nothing. The locale's whole table (thousands of sequences,
// most of them for the Compose key) would be parsed at every start before the
// first frame; the editor takes only letters, digits and a few path
// characters, and needs of composing only that a dead key and a letter give
// the accented letter (which the dialogs refuse), never the bare letter. A
// table the user names in XCOMPOSEFILE is read as before; where no file in
// memory can be made, the locale's table is.
void UseDeadKeyTable()
{
    if (std::getenv("XCOMPOSEFILE") != nullptr) return;
    std::string table;
    for (size_t i = 0; i < SdlDeadKeySequenceCount; i++) {
        const SdlDeadKeySequence& sequence = SdlDeadKeySequences[i];
        if (sequence.startsItsKeys || (sequence.character != 0 && Cp437Byte(sequence.character) != 0)) {
            table += sequence.keys;
            table += " : ";
            table += sequence.result;
            table += '\n';
        }
    }
    int fd = memfd_create("glyphmill-dead-keys", MFD_CLOEXEC);
    if (fd < 0) return;
    size_t size = table.size();
    size_t done = 0;
    while (done < size) {
        ssize_t put = write(fd, table.data() + done, size - done);
        if (put <= 0) {
            close(fd);
            return;
        }
        done += static_cast<size_t>(put);
    }
    // The descriptor stays open: the input method may read the table again
    // (after a change of keyboard), by this name.
    setenv("XCOMPOSEFILE", ("/proc/self/fd/" + std::to_string(fd)).c_str(), 1);
}

// A variable of the environment, or empty when it is not set.
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Why there is no display, in one line, naming the variables that were
// tried: where an X server and a Wayland compositor would be.
std::string NoDisplayLine(SdlWaylandStart wayland)
{
    std::string x11 = Variable("DISPLAY");
    std::string x11Part =
        x11.empty() ? "DISPLAY n'est pas d\u00e9fini" : "aucun serveur X ne r\u00e9pond sur DISPLAY=" + x11;
    std::string socket = Variable("WAYLAND_DISPLAY");
    std::string runtime = Variable("XDG_RUNTIME_DIR");
    std::string waylandPart;
    if (wayland == SdlWaylandStart::NoInput) {
        waylandPart = "le compositeur Wayland" + (socket.empty() ? "" : " de WAYLAND_DISPLAY=" + socket) +
                      " n'offre ni souris ni clavier";
    } else if (socket.empty()) {
        waylandPart = "WAYLAND_DISPLAY n'est pas d\u00e9fini";
    } else if (socket[0] != '/' && (runtime.empty() || runtime[0] != '/')) {
        waylandPart = "WAYLAND_DISPLAY=" + socket + " sans XDG_RUNTIME_DIR";
    } else {
        waylandPart = "aucun compositeur Wayland ne r\u00e9pond sur WAYLAND_DISPLAY=" + socket;
    }
    std::string line = "glyphmill : aucun \u00e9cran pour la fen\u00eatre : " + x11Part + ", " + waylandPart;
    std::string driver = Variable("SDL_VIDEODRIVER");
    if (!driver.empty()) line += " (SDL_VIDEODRIVER=" + driver + ")";
    return line;
}

bool DisplayAvailable()
{
    if (!sdl.videoChecked) {
        sdl.videoChecked = true;
        SdlSilenceWayland();
        // The quit signals are blocked before SDL starts any thread of its
        // own, so that only the signal thread ever takes them; SDL's own
        // handlers are not wanted.
        sigset_t quitSignals = QuitSignals();
        pthread_sigmask(SIG_BLOCK, &quitSignals, nullptr);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // An editor left alone lets the screen saver start.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // A press acts where it happens, also the one that gives the window
        // the focus back (SDL would drop a press that comes just after it).
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // The window's close comes as a window event, which the program may
        // answer by staying: SDL is not to turn it into a quit of its own.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        UseDeadKeyTable();
        // A Wayland compositor without a seat has no mouse, and SDL's start
        // on it would crash: the X display beside it serves, if there is one.
        SdlWaylandStart wayland = SdlPlanWaylandStart();
        if (wayland == SdlWaylandStart::UseX11)
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        if (wayland != SdlWaylandStart::NoInput && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            // SDL's stand-in drivers show nothing to a user: no display.
            const char* driver = SDL_GetCurrentVideoDriver();
            sdl.videoAvailable =
                driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
            // On X11 the window surface is an image that the server copies
            // in (shared memory when it can): no OpenGL renderer behind it.
            // Other drivers may have no surface of their own and keep SDL's
            // choice.
            if (driver && std::strcmp(driver, "x11") == 0)
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (!sdl.videoAvailable) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        // The host says why there is no screen; the program then ends as
        // without a mouse, silently.
        if (!sdl.videoAvailable) {
            std::string line = NoDisplayLine(wayland) + "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
        SDL_Thread* watcher = nullptr;
        if (sdl.videoAvailable) {
            watcher = SDL_CreateThreadWithStackSize(WatchQuitSignals, "quit signals", SignalThreadStackBytes,
                                                    nullptr);
        }
        if (watcher) {
            SDL_DetachThread(watcher);
        } else {
            pthread_sigmask(SIG_UNBLOCK, &quitSignals, nullptr);
        }
    }
    return sdl.videoAvailable;
}

// The saved file is already where the user put it.
void FileSaved(const std::string&, const std::string&) {}

void ConsoleLine(const std::string& text)
{
    std::string line = Cp437ToUtf8(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// SDL is not shut down: the window and the connections to the X server go
// with the process. SDL wakes its own waits with an event that it sends to
// the window over a second connection to the server, and the server may take
// that event after a destruction of the window made over the first (on a
// busy machine, often); the error that this earns would be read when SDL
// closes the second connection, and Xlib would end the process there, with
// an X error on stderr and exit code 1 instead of the code given.
void Exit(int code)
{
    SdlCloseWindow();
    std::exit(code);
}

void SetTitle(const std::string& title)
{
    sdl.title = title;
    SdlShowTitle();
}

constexpr int LeaveButton = 0;
constexpr int StayButton = 1;

// SDL's message box, over the window: Enter and Escape go back, the safe
// answer. A box that cannot be shown keeps the program running, and says
// why on the error stream ("Quitter" still leaves).
bool AskToLeave(const BackendQuestion& question)
{
    const SDL_MessageBoxButtonData buttons[] = {
        {0, LeaveButton, question.leave.c_str()},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, StayButton,
         question.stay.c_str()},
    };
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_WARNING;
    box.window = sdl.window;
    box.title = question.title.c_str();
    box.message = question.text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int chosen = StayButton;
    SdlUtf8Text utf8 = SdlBeginUtf8Text();
    int shown = SDL_ShowMessageBox(&box, &chosen);
    SdlEndUtf8Text(utf8);
    if (shown != 0) {
        std::fprintf(stderr,
                     "glyphmill : la fen\u00eatre reste ouverte, des modifications ne sont pas "
                     "enregistr\u00e9es (SDL : %s)\n",
                     SDL_GetError());
        std::fflush(stderr);
        return false;
    }
    return chosen == LeaveButton;
}

}  // namespace

SdlUtf8Text SdlBeginUtf8Text()
{
    SdlUtf8Text text;
    text.kept = std::setlocale(LC_CTYPE, nullptr);
    text.switched = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    return text;
}

void SdlEndUtf8Text(const SdlUtf8Text& text)
{
    if (text.switched) std::setlocale(LC_CTYPE, text.kept.c_str());
}

const Backend SdlBackend = {
    .displayAvailable = DisplayAvailable,
    .openWindow = SdlOpenWindow,
    .closeWindow = SdlCloseWindow,
    .poll = SdlPoll,
    .fileSaved = FileSaved,
    .consoleLine = ConsoleLine,
    .exit = Exit,
    .setTitle = SetTitle,
    .askToLeave = AskToLeave,
};
