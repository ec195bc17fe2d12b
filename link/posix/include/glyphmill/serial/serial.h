// glyphmill/serial/serial.h - the real serial port under the link: a POSIX
// terminal device opened for the calculator and installed as the link's port.
//
// The device is opened exclusively (TIOCEXCL, and an flock that another
// glyphmill-font sees), set raw to the speed with 8 data bits, no parity, one
// stop bit and no flow control, and given back with its settings as they
// were on every way out: the end of the transfer, its failure, Ctrl+C, a
// SIGTERM or SIGHUP (which stop the transfer rather than the process), and
// the process's exit.
#pragma once
#ifndef GLYPHMILL_LINKS_SERIAL
#error "glyphmill/serial: only code that links the serial module sees its headers"
#endif
#include <string>
#include <vector>

#include "glyphmill/link/link.h"

// Where the system names each serial device after the adapter it is on.
constexpr const char* SerialByIdDirectory = "/dev/serial/by-id";

// True for a speed the port can be set to (bits a second).
bool SerialSpeedKnown(int bitsPerSecond);

// Opens the device and installs it as the link's port; progress (may be
// null) is told of each packet. On failure, error is one line naming the
// cause (no such device, permission and the dialout group, in use, not a
// serial device, a speed it does not take) and nothing is left changed.
bool SerialOpen(const std::string& path, int bitsPerSecond, void (*progress)(const LinkProgress&),
                std::string& error);

// Waits for what was written to leave, puts the device's settings back as
// they were and lets it go; the signal handlers go back as they were. Safe
// to call when nothing is open.
void SerialClose();

// The signal (SIGINT, SIGTERM or SIGHUP) that asked the transfer to stop
// while the port was open, or 0.
int SerialStopSignal();

// The serial devices named in a directory (SerialByIdDirectory), as paths in
// that directory, sorted. None when the directory does not exist.
std::vector<std::string> SerialListPorts(const std::string& directory);
