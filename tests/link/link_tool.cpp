// tests/link/link_tool.cpp - the link's transfers from the command line, over
// a real serial device, for the tests against other programs and the bench.
//
//   glyphmill_link_tool --port DEV [options] send NAME FILE [NAME FILE]...
//                                            get NAME OUT | ls | finish
//                                            receive DIR | xsend FILE | xget OUT
// Options: --speed BPS, --check 1|3, --timeout MS (a packet's wait),
// --announce S (the TIME asked of the other side), --silence MS, --retries N,
// --progress (a line on stderr after each packet), --finish (after send).
// A failure prints "link_tool: " and its message and ends with status 2;
// a stop by signal with status 3.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "glyphmill/link/kermit.h"
#include "glyphmill/link/xmodem.h"
#include "glyphmill/serial/serial.h"

namespace {

// An empty file counts as read and leaves data empty; false means the file could not be opened.
bool ReadFile(const std::string& path, std::string& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Truncates what was there. When the file cannot be opened the stream is already in its failed
// state, so the write does nothing and the result is false.
bool WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

void ShowProgress(const LinkProgress& progress)
{
    std::fprintf(stderr, "progress: %ld/%ld bytes, %d packets, %d retries\n", progress.bytes, progress.total,
                 progress.packets, progress.retries);
}

int Usage()
{
    std::fprintf(stderr, "usage: glyphmill_link_tool --port DEV [options] COMMAND ARGS\n");
    return 1;
}

// Turns a transfer's outcome into the exit status. The stop signal is asked about before the
// result, so a transfer cut short by Ctrl+C ends with 3 even though its result has failed as well.
int Finish(const LinkResult& result)
{
    SerialClose();
    if (SerialStopSignal() != 0) {
        std::fprintf(stderr, "link_tool: %s\n", result.message.c_str());
        return 3;
    }
    if (!LinkSucceeded(result)) {
        std::fprintf(stderr, "link_tool: %s\n", result.message.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string port;
    int speed = 9600;
    bool progress = false, finish = false;
    KermitSettings kermit;
    XmodemSettings xmodem;
    size_t at = 0;
    // Options end at the first argument that does not begin with "--"; from there on everything
    // belongs to the command. An option with a value moves at a second time inside the loop, so
    // the value itself is not taken for an option or a command.
    for (; at < args.size() && args[at].rfind("--", 0) == 0; ++at) {
        const std::string& option = args[at];
        if (option == "--progress") {
            progress = true;
            continue;
        }
        if (option == "--finish") {
            finish = true;
            continue;
        }
        // The two flags were dealt with above, so any option reaching this line needs a value, and
        // one standing last has none.
        if (at + 1 == args.size()) return Usage();
        const std::string& value = args[++at];
        if (option == "--port") {
            port = value;
        } else if (option == "--speed") {
            speed = std::stoi(value);
        } else if (option == "--check") {
            kermit.checkType = std::stoi(value);
        } else if (option == "--timeout") {
            kermit.timeoutMs = xmodem.timeoutMs = std::stoi(value);
            // The start interval is only ever lowered: with --timeout 500 a longer interval comes
            // down to 500, while a shorter one stays as it is.
            xmodem.startIntervalMs = std::min(xmodem.startIntervalMs, xmodem.timeoutMs);
        } else if (option == "--announce") {
            kermit.announcedTimeoutS = std::stoi(value);
        } else if (option == "--silence") {
            kermit.silenceMs = xmodem.silenceMs = std::stoi(value);
        } else if (option == "--retries") {
            kermit.retries = xmodem.retries = std::stoi(value);
        } else {
            return Usage();
        }
    }
    if (port.empty() || at == args.size()) return Usage();
    std::string command = args[at++];
    // The command's own index was passed by at++, so rest holds just its arguments and may be
    // empty.
    std::vector<std::string> rest(args.begin() + static_cast<long>(at), args.end());

    std::vector<KermitFile> files;
    std::string data;
    if (command == "send") {
        // Arguments come in pairs, so "send A a.txt B b.txt" gives four and two files, while three
        // arguments are refused.
        if (rest.empty() || rest.size() % 2 != 0) return Usage();
        for (size_t i = 0; i < rest.size(); i += 2) {
            KermitFile file{rest[i], ""};
            // Files are read before the port is opened, so an unreadable one ends the run without
            // the device being touched or the other side hearing half a batch.
            if (!ReadFile(rest[i + 1], file.data)) {
                std::fprintf(stderr, "link_tool: cannot read %s\n", rest[i + 1].c_str());
                return 2;
            }
            files.push_back(file);
        }
    } else if (command == "xsend") {
        if (rest.size() != 1 || !ReadFile(rest[0], data)) return Usage();
    }

    std::string error;
    if (!SerialOpen(port, speed, progress ? ShowProgress : nullptr, error)) {
        std::fprintf(stderr, "link_tool: %s\n", error.c_str());
        return 2;
    }
    LinkResult result;
    // Several branches test the number of arguments along with the command, so "get" with one
    // argument falls through to the last branch, as an unknown command does.
    if (command == "send") {
        result = KermitSend(kermit, files);
        // The finish is sent only after a good send, and its result replaces the send's, so a
        // refused finish also decides the exit status.
        if (LinkSucceeded(result) && finish) result = KermitFinish(kermit);
    } else if (command == "get" && rest.size() == 2) {
        KermitFile file;
        result = KermitGet(kermit, rest[0], file);
        if (LinkSucceeded(result) && !WriteFile(rest[1], file.data))
            result.message = "cannot write " + rest[1];
    } else if (command == "ls" && rest.empty()) {
        std::string listing;
        result = KermitList(kermit, listing);
        // The length is passed explicitly because a listing may hold bytes that a C string
        // function would stop at.
        if (LinkSucceeded(result)) std::fwrite(listing.data(), 1, listing.size(), stdout);
    } else if (command == "finish" && rest.empty()) {
        result = KermitFinish(kermit);
    } else if (command == "receive" && rest.size() == 1) {
        std::vector<KermitFile> received;
        result = KermitReceive(kermit, received);
        // The list is written out before the result is judged, so files it holds when a transfer
        // fails still reach the directory.
        for (const KermitFile& file : received) WriteFile(rest[0] + "/" + file.name, file.data);
    } else if (command == "xsend") {
        result = XmodemSend(xmodem, data);
    } else if (command == "xget" && rest.size() == 1) {
        result = XmodemReceive(xmodem, data);
        if (LinkSucceeded(result)) WriteFile(rest[0], data);
    } else {
        // The port is open by now, so it has to be closed here, as this path does not go through
        // Finish.
        SerialClose();
        return Usage();
    }
    return Finish(result);
}
