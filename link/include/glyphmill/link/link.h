// glyphmill/link/link.h - the calculator link's seam to the machine: the table
// of port calls it reads and writes the serial line and the clock through,
// what it tells of its progress, and how a transfer ends.
//
// The link knows the line and the protocols; it takes and gives bytes and
// knows nothing of fonts. Whoever drives it installs one port first: the real
// serial device (glyphmill/serial), a browser's Web Serial port, or a test's
// scripted line. Every protocol is a plain loop over the port's reads, so a
// port whose read waits asynchronously (the web page's, through ASYNCIFY)
// serves as well as a blocking one.
#pragma once
#ifndef GLYPHMILL_LINKS_LINK
#error "glyphmill/link: only code that links the link module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <string>

// What a transfer has done so far, told after every packet or block.
struct LinkProgress {
    long bytes = 0;   // bytes of the object (or reply) sent or received
    long total = 0;   // the object's size when known (sending), else 0
    int packets = 0;  // packets or blocks sent and received
    int retries = 0;  // packets sent again, timeouts and refused packets
};

struct LinkPort {
    // Reads what has come, at most size bytes, waiting at most timeoutMs
    // (0: not at all) for the first of them. Returns the count, 0 when
    // nothing came in time or the user asked to stop, -1 when the line
    // failed (unplugged, an I/O error).
    int (*read)(uint8_t* data, int size, int timeoutMs);
    // Writes all the bytes; false when the line failed.
    bool (*write)(const uint8_t* data, int size);
    // Waits until what was written has left (before the line is let go).
    void (*drain)();
    // Drops what has come and not been read.
    void (*discardInput)();
    // Milliseconds of a clock that only goes forward.
    int64_t (*nowMs)();
    // True once the user has asked to stop the transfer (Ctrl+C).
    bool (*stopRequested)();
    // Told after every packet; may be null.
    void (*progress)(const LinkProgress& progress);
    // A line naming the port's last failure (a read or write that gave -1 or
    // false), for the user.
    std::string (*lastError)();
};

// Installs the port that every transfer uses from now on; the table must
// outlive the transfers (ports hand over a constant of their own).
void LinkInstallPort(const LinkPort& port);

enum class LinkFailure {
    None,
    NoAnswer,        // nothing understandable came back in time
    WrongSpeed,      // bytes came, never a packet: most likely another speed
    Refused,         // the other side ended the transfer (an error packet, CAN)
    TooManyRetries,  // it answers, but the same packet kept failing
    Protocol,        // the other side asks for what the link does not do
    Cancelled,       // the user stopped it
    PortFailed,      // the line itself failed
    BadData,         // what came is not an object the link can hand over
};

struct LinkResult {
    LinkFailure failure = LinkFailure::None;
    // One line naming the cause, for the user; empty on success.
    std::string message;
    // What the other side said, when it ended the transfer with a message.
    std::string peerMessage;
    // Whether anything understandable came from the other side at all (a
    // calculator that never answered is not in its server mode, say).
    bool answered = false;
};

// A transfer's end with a failure, its line for the user, and whether the
// other side had answered at all.
inline LinkResult LinkFailed(LinkFailure failure, const std::string& message, bool answered)
{
    LinkResult result;
    result.failure = failure;
    result.message = message;
    result.answered = answered;
    return result;
}

inline bool LinkSucceeded(const LinkResult& result)
{
    return result.failure == LinkFailure::None;
}

// The engines' calls into the installed port.
int LinkRead(uint8_t* data, int size, int timeoutMs);
bool LinkWrite(const uint8_t* data, size_t size);
void LinkDrain();
void LinkDiscardInput();
int64_t LinkNowMs();
bool LinkStopRequested();
void LinkTellProgress(const LinkProgress& progress);
std::string LinkPortError();
