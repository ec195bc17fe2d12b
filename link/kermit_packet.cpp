// link/kermit_packet.cpp - Kermit packets, their block checks, the prefixing
// of their data and the parameters of the S and I packets.
#include <cassert>

#include "glyphmill/link/kermit_packet.h"

namespace {

bool IsControl(uint8_t c)
{
    return c < 32;
}

// A character that may serve as a prefix: printable, and not one that could
// be taken for a number written with tochar in the same places.
bool IsPrefixChar(uint8_t c)
{
    return (c >= 33 && c <= 62) || (c >= 96 && c <= 126);
}

// Reads the packet in body (LEN to the end of CHECK) with this block check.
bool ParseBody(const std::string& body, int checkType, KermitPacket& packet)
{
    int checkLength = KermitCheckLength(checkType);
    int length = KermitUnChar(static_cast<uint8_t>(body[0]));
    if (length < 2 + checkLength) return false;
    size_t checked = body.size() - static_cast<size_t>(checkLength);
    if (KermitBlockCheck(checkType, reinterpret_cast<const uint8_t*>(body.data()), checked) !=
        body.substr(checked))
        return false;
    int seq = KermitUnChar(static_cast<uint8_t>(body[1]));
    char type = body[2];
    if (seq < 0 || seq > 63 || type < 'A' || type > 'Z') return false;
    packet.seq = seq;
    packet.type = type;
    packet.data = body.substr(3, checked - 3);
    packet.checkType = checkType;
    return true;
}

}  // namespace

int KermitCheckLength(int checkType)
{
    return checkType == 2 ? 2 : checkType == 3 ? 3 : 1;
}

uint16_t KermitCrc(const uint8_t* data, size_t size)
{
    // Four bits at a time, low nibble first: the reflected CCITT polynomial
    // folded over a nibble is 1081h.
    unsigned crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc = (crc >> 4) ^ (((crc ^ data[i]) & 0xF) * 0x1081);
        crc = (crc >> 4) ^ (((crc ^ (data[i] >> 4)) & 0xF) * 0x1081);
    }
    return static_cast<uint16_t>(crc);
}

std::string KermitBlockCheck(int checkType, const uint8_t* data, size_t size)
{
    std::string check;
    if (checkType == 3) {
        unsigned crc = KermitCrc(data, size);
        check += static_cast<char>(KermitToChar((crc >> 12) & 0xF));
        check += static_cast<char>(KermitToChar((crc >> 6) & 0x3F));
        check += static_cast<char>(KermitToChar(crc & 0x3F));
        return check;
    }
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    if (checkType == 2) {
        sum &= 0xFFF;
        check += static_cast<char>(KermitToChar((sum >> 6) & 0x3F));
        check += static_cast<char>(KermitToChar(sum & 0x3F));
        return check;
    }
    // The two top bits of the low byte folded into the six below them.
    check += static_cast<char>(KermitToChar((sum + ((sum & 0xC0) >> 6)) & 0x3F));
    return check;
}

std::string KermitEncodePacket(int seq, char type, const std::string& data, int checkType, uint8_t endOfLine)
{
    int length = 2 + static_cast<int>(data.size()) + KermitCheckLength(checkType);
    assert(length <= KermitMaxLength && "a Kermit packet's data field overran its length");
    std::string body;
    body += static_cast<char>(KermitToChar(length));
    body += static_cast<char>(KermitToChar(seq & 63));
    body += type;
    body += data;
    std::string packet(1, static_cast<char>(KermitMark));
    packet += body;
    packet += KermitBlockCheck(checkType, reinterpret_cast<const uint8_t*>(body.data()), body.size());
    packet += static_cast<char>(endOfLine);
    return packet;
}

void KermitReaderAdd(KermitReader& reader, const uint8_t* data, size_t size)
{
    reader.pending.append(reinterpret_cast<const char*>(data), size);
}

KermitTake KermitTakePacket(KermitReader& reader, int checkType, bool initType1, KermitPacket& packet)
{
    std::string& pending = reader.pending;
    size_t mark = pending.find(static_cast<char>(KermitMark));
    if (mark == std::string::npos) {
        pending.clear();
        return KermitTake::NeedMore;
    }
    pending.erase(0, mark);
    if (pending.size() < 2) return KermitTake::NeedMore;
    uint8_t lengthChar = static_cast<uint8_t>(pending[1]);
    int length = KermitUnChar(lengthChar);
    // 0 and 1 announce long packets, which were never offered; 95 is
    // C-Kermit's one too many.
    if (IsControl(lengthChar) || length < 3 || length > KermitMaxLength + 1) {
        pending.erase(0, 1);
        return KermitTake::Damaged;
    }
    size_t whole = 2 + static_cast<size_t>(length);
    // Nothing inside a packet is a control character: one there means the
    // packet was cut short (bytes lost on the line); what follows it is the
    // next packet's, if anything.
    for (size_t i = 2; i < whole && i < pending.size(); ++i)
        if (IsControl(static_cast<uint8_t>(pending[i]))) {
            pending.erase(0, static_cast<uint8_t>(pending[i]) == KermitMark ? i : i + 1);
            return KermitTake::Damaged;
        }
    if (pending.size() < whole) return KermitTake::NeedMore;
    std::string body = pending.substr(1, whole - 1);
    pending.erase(0, whole);
    if (ParseBody(body, checkType, packet)) return KermitTake::Packet;
    if (initType1 && checkType != 1 && ParseBody(body, 1, packet) &&
        (packet.type == 'S' || packet.type == 'I' || packet.type == 'E'))
        return KermitTake::Packet;
    return KermitTake::Damaged;
}

std::string KermitEncodeData(const uint8_t* data, size_t size, size_t& at, size_t room)
{
    std::string field;
    while (at < size) {
        uint8_t b = data[at];
        uint8_t low7 = b & 0x7F;
        // The prefix is compared on seven bits, as some readers compare it:
        // a prefix character with its top bit set is prefixed too.
        bool control = low7 < 32 || low7 == 127;
        bool prefixed = control || low7 == static_cast<uint8_t>(KermitPrefix);
        size_t width = prefixed ? 2 : 1;
        if (field.size() + width > room) break;
        if (prefixed) field += KermitPrefix;
        field += static_cast<char>(control ? b ^ 64 : b);
        ++at;
    }
    return field;
}

bool KermitDecodeData(const std::string& field, char prefix, std::string& bytes)
{
    bytes.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(field[i]);
        if (c != static_cast<uint8_t>(prefix)) {
            bytes += static_cast<char>(c);
            continue;
        }
        if (++i == field.size()) return false;
        c = static_cast<uint8_t>(field[i]);
        uint8_t low7 = c & 0x7F;
        // '?' to '_' stand for DEL and the controls; anything else prefixed
        // is itself (the prefix, or a character the sender chose to prefix).
        bytes += static_cast<char>(low7 >= 0x3F && low7 <= 0x5F ? c ^ 64 : c);
    }
    return true;
}

std::string KermitEncodeParams(const KermitParams& params)
{
    std::string data;
    data += static_cast<char>(KermitToChar(params.maxLength));
    data += static_cast<char>(KermitToChar(params.timeoutS));
    data += static_cast<char>(KermitToChar(params.padCount));
    data += static_cast<char>(params.padChar ^ 64);
    data += static_cast<char>(KermitToChar(params.endOfLine));
    data += params.prefix;
    data += params.eighthBit;
    data += static_cast<char>('0' + params.checkType);
    data += params.repeat;
    data += static_cast<char>(KermitToChar(params.capabilities));
    return data;
}

KermitParams KermitDecodeParams(const std::string& data)
{
    KermitParams params;
    auto field = [&](size_t i) { return i < data.size() ? static_cast<uint8_t>(data[i]) : uint8_t{0}; };
    auto number = [&](size_t i, int otherwise) {
        // A blank or missing field is the default.
        int value = i < data.size() ? KermitUnChar(field(i)) : 0;
        return value > 0 && value <= 94 ? value : otherwise;
    };
    params.maxLength = number(0, params.maxLength);
    params.timeoutS = number(1, params.timeoutS);
    params.padCount = number(2, 0);
    if (data.size() > 3) params.padChar = field(3) ^ 64;
    params.endOfLine = static_cast<uint8_t>(number(4, params.endOfLine));
    if (data.size() > 5 && IsPrefixChar(field(5))) params.prefix = static_cast<char>(field(5));
    if (data.size() > 6) params.eighthBit = static_cast<char>(field(6));
    if (data.size() > 7 && field(7) >= '1' && field(7) <= '3') params.checkType = field(7) - '0';
    if (data.size() > 8) params.repeat = static_cast<char>(field(8));
    if (data.size() > 9) params.capabilities = KermitUnChar(field(9)) & 0x3F;
    return params;
}
