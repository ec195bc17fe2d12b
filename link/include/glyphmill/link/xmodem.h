// glyphmill/link/xmodem.h - XModem as the calculator's XRECV and XSEND speak
// it, over the installed port.
//
// A block is SOH, its number (from 1, modulo 256), the number's complement,
// 128 bytes, then a 1-byte sum of them, or their CRC (high byte first) when
// the receiver opened with 'C' instead of NAK. Each block is answered with
// ACK or NAK; EOT ends the file; two CANs end the transfer. The last block is
// padded, so the file that comes is longer than the object: the receiver
// cuts it to the object's own size.
#pragma once
#ifndef GLYPHMILL_LINKS_LINK
#error "glyphmill/link: only code that links the link module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <string>

#include "glyphmill/link/link.h"

constexpr uint8_t XmodemSoh = 0x01, XmodemStx = 0x02, XmodemEot = 0x04, XmodemAck = 0x06, XmodemNak = 0x15,
                  XmodemCan = 0x18, XmodemCrcStart = 'C';
// What fills the last block past the end of the data.
constexpr uint8_t XmodemPad = 0x1A;

struct XmodemSettings {
    int timeoutMs = 10000;       // waiting for an answer to a block
    int startIntervalMs = 3000;  // a receiver's 'C' or NAK, again until the sender starts
    int silenceMs = 30000;       // nothing understandable for this long ends the transfer
    int retries = 10;            // tries of one block
};

// The CRC of a block: CCITT, high bit first, starting at 0.
uint16_t XmodemCrc(const uint8_t* data, size_t size);
// The 1-byte sum of a block.
uint8_t XmodemSum(const uint8_t* data, size_t size);
// Block number (1, 2...; modulo 256) made of the 128 bytes from data, padded
// when fewer remain.
std::string XmodemBlock(int number, const uint8_t* data, size_t size, bool crc);

// Sends the bytes to a receiver (XRECV): it waits for the receiver's 'C' or
// NAK, then sends the blocks and EOT.
LinkResult XmodemSend(const XmodemSettings& settings, const std::string& data);

// Receives a file from a sender (XSEND): asks with 'C' (and, after three of
// them unanswered, with NAK for the plain sum), takes the blocks until EOT,
// and cuts the file to the object it holds (LinkObjectFileSize).
LinkResult XmodemReceive(const XmodemSettings& settings, std::string& data);

LinkProgress XmodemLastProgress();
