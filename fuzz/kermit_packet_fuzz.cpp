// fuzz/kermit_packet_fuzz.cpp - the calculator link's Kermit packets on any
// bytes: the reader takes packets out of noise without reading past it, every
// packet it takes is written back the same, the prefixing gives back what it
// was given within the room it had, and the parameters read back as written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "glyphmill/link/kermit_packet.h"

namespace {

// Stops by abort, which libFuzzer counts as a crash, so the input that broke the rule is kept.
[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "kermit_packet_fuzz: %s\n", what);
    std::abort();
}

void CheckReader(const uint8_t* data, size_t size, int checkType, bool initType1)
{
    // One reader lives through all three pieces, so a packet cut at a piece's end has to be
    // finished by the bytes added next.
    KermitReader reader;
    // In three pieces, as reads from the line come.
    size_t cuts[] = {0, size / 3, size / 2, size};
    // For 10 bytes the cuts are 0, 3, 5 and 10; for a single byte the first two pieces are empty,
    // so adding nothing is tried too.
    for (int piece = 0; piece < 3; ++piece) {
        KermitReaderAdd(reader, data + cuts[piece], cuts[piece + 1] - cuts[piece]);
        for (int taken = 0;; ++taken) {
            // Only NeedMore ends this loop, so a take that used up no bytes would spin for ever.
            // The bound is the whole size, not the piece's, because bytes held over from earlier
            // pieces may still give packets.
            if (taken > static_cast<int>(size) + 1)
                Broken("the reader takes more packets than there are bytes");
            KermitPacket packet;
            KermitTake take = KermitTakePacket(reader, checkType, initType1, packet);
            if (take == KermitTake::NeedMore) break;
            if (take == KermitTake::Damaged) continue;
            if (packet.seq < 0 || packet.seq > 63 || packet.type < 'A' || packet.type > 'Z')
                Broken("a packet with a number or type out of range");
            // Counts number, type, data and check characters. A packet one over KermitMaxLength
            // passes the range check but is not written back.
            int length = 2 + static_cast<int>(packet.data.size()) + KermitCheckLength(packet.checkType);
            if (length > KermitMaxLength + 1) Broken("a packet longer than 95");
            if (length <= KermitMaxLength) {
                std::string again =
                    KermitEncodePacket(packet.seq, packet.type, packet.data, packet.checkType, '\r');
                KermitReader back;
                KermitReaderAdd(back, reinterpret_cast<const uint8_t*>(again.data()), again.size());
                KermitPacket reread;
                // Writing and rereading both use the checkType the packet itself reports, so
                // initType1 can stay false.
                if (KermitTakePacket(back, packet.checkType, false, reread) != KermitTake::Packet ||
                    reread.seq != packet.seq || reread.type != packet.type || reread.data != packet.data)
                    Broken("a packet taken does not read back as written");
            }
            std::string bytes;
            // The result is dropped: data out of noise may rightly end in a lone prefix, and only
            // the decoder's own behaviour is tried.
            KermitDecodeData(packet.data, '#', bytes);
        }
    }
}

// The room must be at least 2, since a control byte takes two characters: 0x01 becomes "#A".
void CheckPrefixing(const uint8_t* data, size_t size, size_t room)
{
    std::string back;
    size_t at = 0;
    while (at < size) {
        size_t was = at;
        // The encoder moves at past the bytes it took; were it to stay, the loop would never end.
        std::string field = KermitEncodeData(data, size, at, room);
        if (at == was) Broken("no progress with room for a pair");
        if (field.size() > room) Broken("a field over its room");
        // The top bit is masked off for the first test only: 0x81 counts as a control character,
        // while 0xFF passes and 0x7F does not.
        for (char c : field)
            if ((static_cast<uint8_t>(c) & 0x7F) < 32 || static_cast<uint8_t>(c) == 127)
                Broken("a control character in a field");
        std::string bytes;
        // Each field is decoded alone, so a prefix and its character may not be parted between two
        // fields.
        if (!KermitDecodeData(field, '#', bytes)) Broken("a field ends in a prefix");
        back += bytes;
    }
    if (back != std::string(reinterpret_cast<const char*>(data), size))
        Broken("the prefixing changes the bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no first byte to choose by, and size - 1 would wrap round.
    if (size == 0) return 0;
    // The first byte makes all three choices: 7 gives check type 2, initType1 true and room 9. The
    // room runs from 2 to 93.
    int checkType = 1 + data[0] % 3;
    bool initType1 = (data[0] & 4) != 0;
    size_t room = 2 + data[0] % 92;
    CheckReader(data + 1, size - 1, checkType, initType1);
    CheckPrefixing(data + 1, size - 1, room);
    // The bytes may be any, so the first decoding is the reference, not the input: what it settled
    // on must survive being written and read.
    KermitParams params = KermitDecodeParams(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    KermitParams again = KermitDecodeParams(KermitEncodeParams(params));
    if (again.maxLength != params.maxLength || again.timeoutS != params.timeoutS ||
        again.padCount != params.padCount || again.endOfLine != params.endOfLine ||
        again.prefix != params.prefix || again.checkType != params.checkType)
        Broken("the parameters read back otherwise");
    return 0;
}
