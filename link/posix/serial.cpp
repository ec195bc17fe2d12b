// link/posix/serial.cpp - a POSIX terminal device as the link's port: raw
// 8N1 without flow control, opened exclusively, restored on every way out.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "glyphmill/serial/serial.h"

namespace {

constexpr int StalledWriteMs = 10000;  // a write that cannot go on this long fails
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Pairs a plain number with its termios constant, since the value of a B constant need not be the
// speed it stands for.
struct Speed {
    int bitsPerSecond;
    speed_t code;
};
// SerialSpeedKnown and SerialOpen both search this table, so a speed added here is both reported
// as known and accepted.
constexpr Speed Speeds[] = {{300, B300},       {1200, B1200},    {2400, B2400},   {4800, B4800},
                            {9600, B9600},     {19200, B19200},  {38400, B38400}, {57600, B57600},
                            {115200, B115200}, {230400, B230400}};

// The one open port. An fd of -1 means closed, and SerialClose relies on that to do nothing.
struct {
    int fd = -1;
    struct termios saved {};
    // Set only when this code turned exclusive mode on, so that closing does not turn off what was
    // on before.
    bool madeExclusive = false;
    int wakeRead = -1, wakeWrite = -1;  // the signal handler's pipe, which wakes a read
    // Entry i holds the earlier action for StopSignals[i], so the two lengths must stay equal.
    struct sigaction savedActions[3]{};
    void (*progress)(const LinkProgress&) = nullptr;
    std::string lastError;
    bool exitHookSet = false;
} state;

// The number outlives SerialClose and goes back to 0 when CatchStopSignals runs at the next open.
volatile sig_atomic_t stopSignal = 0;  // written by the signal handler only

void OnStopSignal(int signal)
{
    // Stored before the pipe is written, so that a read woken by the byte already sees it.
    stopSignal = signal;
    if (state.wakeWrite >= 0) {
        // The handler may interrupt code that is about to test errno, so the write must not change
        // it.
        int saved = errno;
        char byte = 1;
        // The pipe is non-blocking, so a full one cannot hold the handler up. A lost byte does no
        // harm then, as those already in the pipe wake the poll.
        [[maybe_unused]] ssize_t written = write(state.wakeWrite, &byte, 1);
        errno = saved;
    }
}

std::string Describe(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Returns the number of bytes read, 0 for a timeout or a requested stop, or -1 with lastError set.
// A caller tells the two zeros apart with PortStopRequested.
int PortRead(uint8_t* data, int size, int timeoutMs)
{
    int64_t left = timeoutMs;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (stopSignal != 0) return 0;
        // A signal that lands between the test above and the poll would otherwise go unnoticed
        // until the timeout; its byte in the pipe makes poll return at once. Without a pipe
        // wakeRead is -1, which poll ignores.
        pollfd fds[2] = {{state.fd, POLLIN, 0}, {state.wakeRead, POLLIN, 0}};
        int ready = poll(fds, 2, static_cast<int>(left));
        // An interrupted poll is no failure: the stop flag is tested next and, if it is clear, the
        // wait goes on with the time left.
        if (ready < 0 && errno != EINTR) {
            state.lastError = Describe("reading the port");
            return -1;
        }
        if (stopSignal != 0) return 0;
        // Input is tested before the hangup flags, so bytes that came before an unplugging are
        // still delivered.
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
            ssize_t count = read(state.fd, data, static_cast<size_t>(size));
            if (count > 0) return static_cast<int>(count);
            if (count == 0) {
                state.lastError = "the device hung up";
                return -1;
            }
            if (errno != EAGAIN && errno != EINTR) {
                state.lastError = Describe("reading the port");
                return -1;
            }
        } else if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            state.lastError = "the device hung up (unplugged?)";
            return -1;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative and the sum still holds: from 1.9 s to 2.1 s gives
        // 1000 - 800 = 200 ms.
        int64_t spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        left = timeoutMs - spent;
        // The wait is measured from the start, so interruptions do not lengthen it. With a timeout
        // of 0 the port is polled once and the call returns.
        if (left <= 0) return 0;
    }
}

// Writes everything, even once a stop is asked (the error packet that tells
// the other side goes out then).
bool PortWrite(const uint8_t* data, int size)
{
    int done = 0;
    while (done < size) {
        // The descriptor is non-blocking, so a write may take only part of the bytes; done marks
        // where the next one goes on.
        ssize_t count = write(state.fd, data + done, static_cast<size_t>(size - done));
        if (count > 0) {
            done += static_cast<int>(count);
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EINTR) {
            state.lastError = Describe("writing to the port");
            return false;
        }
        // The output queue is full or a signal came. The limit applies to one wait without room,
        // not to the whole write, so a slow line that keeps moving does not fail. An interrupted
        // poll just leads to another write.
        pollfd out = {state.fd, POLLOUT, 0};
        int ready = poll(&out, 1, StalledWriteMs);
        if (ready == 0) {
            state.lastError = "the port takes no more bytes";
            return false;
        }
        if (ready > 0 && (out.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            state.lastError = "the device hung up (unplugged?)";
            return false;
        }
    }
    return true;
}

void PortDrain()
{
    // Once: a second Ctrl+C during it gives up waiting.
    tcdrain(state.fd);
}

void PortDiscardInput()
{
    // Only received bytes are dropped; output still waiting to leave is kept.
    tcflush(state.fd, TCIFLUSH);
}

int64_t PortNowMs()
{
    timespec now{};
    // The monotonic clock does not jump when the system time is set, so deadlines built on it
    // hold.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool PortStopRequested()
{
    return stopSignal != 0;
}

void PortProgress(const LinkProgress& progress)
{
    // The link sees this function and not the caller's pointer, so a null callback has to be
    // caught here.
    if (state.progress != nullptr) state.progress(progress);
}

std::string PortLastError()
{
    return state.lastError;
}

constexpr LinkPort SerialPort = {
    .read = PortRead,
    .write = PortWrite,
    .drain = PortDrain,
    .discardInput = PortDiscardInput,
    .nowMs = PortNowMs,
    .stopRequested = PortStopRequested,
    .progress = PortProgress,
    .lastError = PortLastError,
};

void CatchStopSignals()
{
    int pipeFds[2];
    // If no pipe can be made the port still works: the handler sets the flag, and the signal
    // itself interrupts a poll under way.
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
        state.wakeRead = pipeFds[0];
        state.wakeWrite = pipeFds[1];
    }
    // Cleared before the handlers go in; clearing it afterwards could wipe out a signal that had
    // just come.
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a waiting call returns at once
    for (size_t i = 0; i < std::size(StopSignals); ++i)
        sigaction(StopSignals[i], &action, &state.savedActions[i]);
}

void ReleaseStopSignals()
{
    // The old actions come back before the pipe is closed, so that OnStopSignal cannot write to a
    // closed descriptor or to one since reused.
    for (size_t i = 0; i < std::size(StopSignals); ++i)
        sigaction(StopSignals[i], &state.savedActions[i], nullptr);
    if (state.wakeRead >= 0) close(state.wakeRead);
    if (state.wakeWrite >= 0) close(state.wakeWrite);
    state.wakeRead = state.wakeWrite = -1;
}

void CloseAtExit()
{
    // Does nothing if the port was already closed in the ordinary way.
    SerialClose();
}

std::string OpenFailure(const std::string& path, int error)
{
    switch (error) {
    case ENOENT: return path + ": no such device";
    case EACCES:
    case EPERM:
        return path +
               ": permission denied: the serial devices belong to the dialout group (sudo adduser "
               "$USER dialout, then log in again)";
    // Opening a terminal that another process holds in exclusive mode fails with EBUSY.
    case EBUSY: return path + " is in use by another program";
    default: return path + ": " + std::strerror(error);
    }
}

}  // namespace

bool SerialSpeedKnown(int bitsPerSecond)
{
    return std::any_of(std::begin(Speeds), std::end(Speeds),
                       [&](const Speed& speed) { return speed.bitsPerSecond == bitsPerSecond; });
}

bool SerialOpen(const std::string& path, int bitsPerSecond, void (*progress)(const LinkProgress&),
                std::string& error)
{
    // An earlier port is let go first, even if this open then fails. Reopening the same device
    // would otherwise run into our own lock.
    SerialClose();
    const Speed* speed = std::find_if(std::begin(Speeds), std::end(Speeds),
                                      [&](const Speed& s) { return s.bitsPerSecond == bitsPerSecond; });
    if (speed == std::end(Speeds)) {
        error = "no serial port takes " + std::to_string(bitsPerSecond) + " bps here";
        return false;
    }
    // Non-blocking: the open does not wait for a carrier, and the reads and
    // writes wait in poll, where a signal wakes them.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = OpenFailure(path, errno);
        return false;
    }
    struct termios saved {};
    // Serves two ends: it fails on anything that is not a terminal, and it records the settings
    // that SerialClose puts back.
    if (tcgetattr(fd, &saved) != 0) {
        error = path + " is not a serial device";
        close(fd);
        return false;
    }
    // Taken before any setting is changed, so a device in use by another holder of the lock is
    // left as it is.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? path + " is in use by another program" : OpenFailure(path, errno);
        close(fd);
        return false;
    }
    int exclusive = 0;
    // A device that is already exclusive is left so, and madeExclusive stays false.
    bool wasExclusive = ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    bool madeExclusive = !wasExclusive && ioctl(fd, TIOCEXCL) == 0;

    struct termios raw = saved;
    // Block data may hold any byte value, so the terminal must not translate, echo or act on any
    // of them.
    cfmakeraw(&raw);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem control lines, so a cable without carrier detect works; CREAD turns
    // the receiver on.
    raw.c_cflag |= CS8 | CLOCAL | CREAD;
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With both at 0 a read returns at once with what is there, leaving the waiting to poll.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    cfsetispeed(&raw, speed->code);
    cfsetospeed(&raw, speed->code);
    struct termios now {};
    // tcsetattr reports success when it could make only some of the changes, so the speed is read
    // back and compared.
    if (tcsetattr(fd, TCSANOW, &raw) != 0 || tcgetattr(fd, &now) != 0 || cfgetospeed(&now) != speed->code) {
        error = path + " does not take " + std::to_string(bitsPerSecond) + " bps";
        tcsetattr(fd, TCSANOW, &saved);
        if (madeExclusive) ioctl(fd, TIOCNXCL);
        close(fd);
        return false;
    }
    // What came before the open stays: a receiver that asked for the first
    // block before the port was opened has asked once and may not again for
    // a while.
    state.fd = fd;
    state.saved = saved;
    state.madeExclusive = madeExclusive;
    state.progress = progress;
    state.lastError.clear();
    // Comes after the last step that can fail, so a failed open leaves the process's signal
    // handling alone.
    CatchStopSignals();
    if (!state.exitHookSet) {
        // An exit hook cannot be withdrawn, so it is registered once however often the port is
        // opened.
        std::atexit(CloseAtExit);
        state.exitHookSet = true;
    }
    LinkInstallPort(SerialPort);
    return true;
}

void SerialClose()
{
    if (state.fd < 0) return;
    // The last bytes must leave at the transfer's speed, before the old settings return.
    tcdrain(state.fd);
    tcsetattr(state.fd, TCSANOW, &state.saved);
    if (state.madeExclusive) ioctl(state.fd, TIOCNXCL);
    flock(state.fd, LOCK_UN);
    close(state.fd);
    state.fd = -1;
    // Last, so that a Ctrl+C during the steps above is still caught and cannot end the process
    // with the device half restored.
    ReleaseStopSignals();
}

int SerialStopSignal()
{
    // Still answers after SerialClose, so a caller can close first and then ask why the transfer
    // ended.
    return stopSignal;
}

std::vector<std::string> SerialListPorts(const std::string& directory)
{
    std::vector<std::string> ports;
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return ports;
    while (dirent* entry = readdir(dir)) {
        // Skips the entries for the directory itself and its parent, along with hidden names.
        if (entry->d_name[0] == '.') continue;
        ports.push_back(directory + "/" + entry->d_name);
    }
    closedir(dir);
    // readdir gives no particular order.
    std::sort(ports.begin(), ports.end());
    return ports;
}
