// tests/link/noisy_relay.cpp - a serial cable between two pseudo-terminals,
// as bad as asked and as slow as asked, for the link's tests and the bench.
//
//   glyphmill_noisy_relay [--seed N] [--damage P] [--drop P] [--lose P]
//                         [--bps N] [--frame kermit|xmodem]
// Makes two pseudo-terminals and prints their device names on one line,
// then carries bytes between them until SIGTERM, SIGINT or the end of its
// standard input when that is a pipe. Each direction has its own generator, from the seed:
// --damage flips one bit of a byte with probability P, --drop loses a byte
// with probability P, --lose loses a whole packet with probability P (from
// its mark, Ctrl+A, to its end: a Kermit packet's end of line, or an XModem
// block's 132 bytes). --bps delivers at most N/10 bytes a second each way,
// as a line of 8N1 does. At the end it writes its counts on standard error:
//   relay: A>B BYTES bytes (DAMAGED damaged, DROPPED dropped, LOST packets lost) B>A ...
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t stopping = 0;

void OnStop(int)
{
    stopping = 1;
}

enum class Frame { Kermit, Xmodem };

struct Settings {
    uint64_t seed = 1;
    double damage = 0, drop = 0, lose = 0;
    long bps = 0;
    Frame frame = Frame::Kermit;
};

struct Direction {
    int from = -1, to = -1;
    uint64_t random = 0;
    std::string queue;      // read, not yet delivered
    int64_t nextDueNs = 0;  // when the next byte may leave, paced
    bool losing = false;    // inside a packet being lost
    int losingLeft = 0;     // bytes of an XModem block still to lose
    long bytes = 0, damaged = 0, dropped = 0, lost = 0;
};

int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// xorshift64*: the same bytes for the same seed.
double Next(Direction& d)
{
    d.random ^= d.random >> 12;
    d.random ^= d.random << 25;
    d.random ^= d.random >> 27;
    return static_cast<double>((d.random * 2685821657736338717ull) >> 11) / 9007199254740992.0;
}

void Take(Direction& d, const Settings& settings, const uint8_t* data, int count)
{
    int64_t now = NowNs();
    if (d.queue.empty() && d.nextDueNs < now) d.nextDueNs = now;
    for (int i = 0; i < count; ++i) {
        uint8_t b = data[i];
        ++d.bytes;
        if (d.losing) {
            bool end = settings.frame == Frame::Kermit ? b < 32 && b != 0x01 : --d.losingLeft <= 0;
            if (end || (settings.frame == Frame::Kermit && b == 0x01)) d.losing = false;
            if (!(settings.frame == Frame::Kermit && b == 0x01)) continue;
        }
        if (b == 0x01 && settings.lose > 0 && Next(d) < settings.lose) {
            d.losing = true;
            d.losingLeft = 131;
            ++d.lost;
            continue;
        }
        if (settings.drop > 0 && Next(d) < settings.drop) {
            ++d.dropped;
            continue;
        }
        if (settings.damage > 0 && Next(d) < settings.damage) {
            b ^= static_cast<uint8_t>(1u << static_cast<int>(Next(d) * 8));
            ++d.damaged;
        }
        d.queue += static_cast<char>(b);
    }
}

// Delivers what is due; returns the nanoseconds until the next byte is, or
// -1 when nothing waits. nextDueNs is when the first byte waiting began to go.
int64_t Deliver(Direction& d, const Settings& settings)
{
    if (d.queue.empty()) return -1;
    size_t due = d.queue.size();
    int64_t now = NowNs();
    int64_t perByte = settings.bps > 0 ? 10000000000LL / settings.bps : 0;
    if (perByte > 0) {
        // A byte arrives whole, its ten bits after it began (Take starts
        // the line again when it was idle).
        due = 0;
        while (due < d.queue.size() && d.nextDueNs + static_cast<int64_t>(due + 1) * perByte <= now) ++due;
        if (due == 0) return d.nextDueNs + perByte - now;
    }
    ssize_t written = write(d.to, d.queue.data(), due);
    if (written > 0) {
        d.queue.erase(0, static_cast<size_t>(written));
        d.nextDueNs += static_cast<int64_t>(written) * perByte;
    }
    if (d.queue.empty()) return -1;
    return perByte > 0 ? std::max<int64_t>(d.nextDueNs + perByte - NowNs(), 0) : 1000000;
}

bool MakePty(int& master, int& slave, std::string& name)
{
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    name = ptsname(master);
    // Held open here too, so that a peer closing its end does not hang the
    // line up for the next one.
    slave = open(name.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) return false;
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

bool ParseArgs(int argc, char** argv, Settings& settings)
{
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 == argc) return false;
        std::string value = argv[++i];
        if (option == "--seed")
            settings.seed = std::strtoull(value.c_str(), nullptr, 10);
        else if (option == "--damage")
            settings.damage = std::atof(value.c_str());
        else if (option == "--drop")
            settings.drop = std::atof(value.c_str());
        else if (option == "--lose")
            settings.lose = std::atof(value.c_str());
        else if (option == "--bps")
            settings.bps = std::atol(value.c_str());
        else if (option == "--frame" && (value == "kermit" || value == "xmodem"))
            settings.frame = value == "kermit" ? Frame::Kermit : Frame::Xmodem;
        else
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!ParseArgs(argc, argv, settings)) {
        std::fprintf(stderr,
                     "usage: glyphmill_noisy_relay [--seed N] [--damage P] [--drop P] [--lose P] "
                     "[--bps N] [--frame kermit|xmodem]\n");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    int masterA, slaveA, masterB, slaveB;
    std::string nameA, nameB;
    if (!MakePty(masterA, slaveA, nameA) || !MakePty(masterB, slaveB, nameB)) {
        std::perror("relay: cannot make the pseudo-terminals");
        return 1;
    }
    std::printf("%s %s\n", nameA.c_str(), nameB.c_str());
    std::fflush(stdout);

    Direction ab, ba;
    ab.from = masterA, ab.to = masterB, ab.random = settings.seed * 2 + 1;
    ba.from = masterB, ba.to = masterA, ba.random = settings.seed * 2 + 2;
    for (Direction* d : {&ab, &ba}) Next(*d);
    // A pipe on standard input (a test's) ends the relay when it closes;
    // anything else (/dev/null) is not watched.
    struct stat input {};
    bool inputOpen = fstat(0, &input) == 0 && S_ISFIFO(input.st_mode);
    while (stopping == 0) {
        int64_t waitNs = 200000000;
        for (Direction* d : {&ab, &ba}) {
            int64_t due = Deliver(*d, settings);
            if (due >= 0 && due < waitNs) waitNs = due;
        }
        pollfd fds[3] = {{masterA, POLLIN, 0}, {masterB, POLLIN, 0}, {inputOpen ? 0 : -1, POLLIN, 0}};
        int ready = poll(fds, 3, static_cast<int>(waitNs / 1000000) + (waitNs % 1000000 != 0 ? 1 : 0));
        if (ready < 0 && errno != EINTR) break;
        uint8_t bytes[4096];
        if ((fds[0].revents & POLLIN) != 0) {
            ssize_t count = read(masterA, bytes, sizeof bytes);
            if (count > 0) Take(ab, settings, bytes, static_cast<int>(count));
        }
        if ((fds[1].revents & POLLIN) != 0) {
            ssize_t count = read(masterB, bytes, sizeof bytes);
            if (count > 0) Take(ba, settings, bytes, static_cast<int>(count));
        }
        if ((fds[2].revents & (POLLIN | POLLHUP)) != 0) {
            ssize_t count = read(0, bytes, sizeof bytes);
            if (count <= 0) break;
        }
    }
    std::fprintf(stderr,
                 "relay: A>B %ld bytes (%ld damaged, %ld dropped, %ld packets lost) "
                 "B>A %ld bytes (%ld damaged, %ld dropped, %ld packets lost)\n",
                 ab.bytes, ab.damaged, ab.dropped, ab.lost, ba.bytes, ba.damaged, ba.dropped, ba.lost);
    (void)slaveA, (void)slaveB;
    return 0;
}
