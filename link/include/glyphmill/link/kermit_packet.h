// glyphmill/link/kermit_packet.h - Kermit packets as the calculator writes and
// reads them: pure functions of bytes, no port.
//
// A packet is MARK (Ctrl+A), LEN, SEQ, TYPE, DATA, CHECK, then the end of
// line. LEN counts the characters after it up to the end of CHECK; LEN and
// SEQ are numbers written as the character 32 more (tochar). Only short
// packets are spoken: LEN is never more than 94 on the way out (C-Kermit
// builds 95 with block check 3, which the calculator refuses), and 95 is
// taken on the way in. The DATA of every packet but the parameter exchange
// is prefixed: each control character (0-31, 127, and the same with the top
// bit, 128-159 and 255) becomes the prefix and the character with bit 6
// flipped, and the prefix itself is prefixed. There is no 8th-bit prefixing
// (the line is 8 bits wide) and there are no repeat counts.
#pragma once
#ifndef GLYPHMILL_LINKS_LINK
#error "glyphmill/link: only code that links the link module sees its headers"
#endif
#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint8_t KermitMark = 0x01;
// The largest LEN written; 95 is taken from others.
constexpr int KermitMaxLength = 94;
constexpr char KermitPrefix = '#';

// Number to character and back, as LEN, SEQ and the parameters are written.
inline uint8_t KermitToChar(int value)
{
    return static_cast<uint8_t>(value + 32);
}
inline int KermitUnChar(uint8_t c)
{
    return c - 32;
}

// Characters of a block check of this type (1, 2 or 3).
int KermitCheckLength(int checkType);
// The CRC of block check 3: CRC-CCITT, bits in from the low end, starting at 0.
uint16_t KermitCrc(const uint8_t* data, size_t size);
// The block check of this type over the bytes from LEN to the end of DATA:
// type 1, the 6-bit folded sum; 2, the 12-bit sum; 3, the 16-bit CRC.
std::string KermitBlockCheck(int checkType, const uint8_t* data, size_t size);

// The whole packet, MARK to end of line. data is the DATA field as it goes on
// the line (already prefixed); its length must leave LEN at most 94.
std::string KermitEncodePacket(int seq, char type, const std::string& data, int checkType, uint8_t endOfLine);

struct KermitPacket {
    int seq = 0;
    char type = 0;
    std::string data;   // the DATA field as it came (still prefixed)
    int checkType = 1;  // the block check it was read with
};

// Collects the bytes read from the line and takes packets out of them.
struct KermitReader {
    std::string pending;  // bytes from the last MARK on
};

enum class KermitTake {
    NeedMore,  // no whole packet yet
    Packet,    // one came, good
    Damaged,   // one came broken: its check, its length or its fields are wrong,
               // or it was cut short by a control character or another MARK
};

// Adds bytes read from the line.
void KermitReaderAdd(KermitReader& reader, const uint8_t* data, size_t size);
// Takes the next packet out of what has been added, checked with checkType.
// Bytes before a MARK are dropped. When initType1 is set, a packet that fails
// checkType is taken if it passes block check 1 and is an S, I or E packet:
// those come with check 1 while the other side has not yet seen the
// parameters agreed (a repeated S whose acknowledgement was lost, an error
// packet sent before the agreement).
KermitTake KermitTakePacket(KermitReader& reader, int checkType, bool initType1, KermitPacket& packet);

// Prefixes data from data[at] on into a DATA field of at most room
// characters: as many bytes as fit, never half a prefixed pair. at moves past
// the bytes taken.
std::string KermitEncodeData(const uint8_t* data, size_t size, size_t& at, size_t room);
inline std::string KermitEncodeData(const std::string& data, size_t room)
{
    size_t at = 0;
    return KermitEncodeData(reinterpret_cast<const uint8_t*>(data.data()), data.size(), at, room);
}
// The bytes of a DATA field prefixed with prefix; false when a prefix ends it.
bool KermitDecodeData(const std::string& field, char prefix, std::string& bytes);

// The parameters each side sends in its S or I packet (and its ACK to the
// other's): what it wants to receive. Fields missing take these defaults.
struct KermitParams {
    int maxLength = 80;  // MAXL: the longest LEN it takes
    int timeoutS = 5;    // TIME: how long to wait for its packets
    int padCount = 0;    // NPAD, PADC: padding it needs before a packet
    uint8_t padChar = 0;
    uint8_t endOfLine = 13;  // EOL: what ends a packet to it
    char prefix = '#';       // QCTL: the control prefix it writes
    char eighthBit = 'N';    // QBIN: 'Y' (will if asked), 'N', or the prefix it asks for
    int checkType = 1;       // CHKT
    char repeat = ' ';       // REPT: the repeat prefix it asks for, ' ' for none
    int capabilities = 0;    // CAPAS: long packets, windows, attributes...
};

// The DATA of an S or I packet, or of the ACK to one. These fields are
// written as they are, never prefixed.
std::string KermitEncodeParams(const KermitParams& params);
KermitParams KermitDecodeParams(const std::string& data);
