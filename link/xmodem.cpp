// link/xmodem.cpp - XModem sender and receiver, 128-byte blocks with a sum or
// a CRC, one block at a time.
#include <algorithm>

#include "glyphmill/link/hp48_object.h"
#include "glyphmill/link/xmodem.h"

namespace {

constexpr int BlockBytes = 128;
constexpr int LongBlockBytes = 1024;  // STX blocks, which some senders use
constexpr int CrcAsks = 3;            // 'C' before falling back to NAK
constexpr int QuietMs = 1000;         // the line quiet this long after a bad block

// What ReadByte came back with. Purge uses the same type, but there Byte means that the line has
// gone quiet.
enum class Got { Byte, Timeout, Stop, PortFailed };

// One transfer at a time, shared by the sender and the receiver. Begin resets it all, and what it
// holds at the end stays for XmodemLastProgress.
struct {
    XmodemSettings settings;
    LinkProgress progress;
    // When the other side last sent something that made sense; before that, when the transfer
    // began. The silence limit counts from here.
    int64_t lastGood = 0;
    // Set by the first byte or block that fits the protocol, whereas bytesIn counts everything.
    // Unanswered compares the two to choose its message.
    bool heard = false;
    long bytesIn = 0;
    std::string inbox;  // read and not yet taken
    size_t taken = 0;
} state;

int64_t Now()
{
    return LinkNowMs();
}

void Begin(const XmodemSettings& settings)
{
    // Empties the inbox but leaves the port's own input alone, so a request sent before the
    // transfer began is still read.
    state = {};
    state.settings = settings;
    state.lastGood = Now();
}

void Tell()
{
    LinkTellProgress(state.progress);
}

void Heard()
{
    state.heard = true;
    state.lastGood = Now();
}

bool Silent()
{
    // Noise does not count as an answer, because only Heard moves lastGood.
    return Now() - state.lastGood >= state.settings.silenceMs;
}

int64_t Deadline(int ms)
{
    // No wait runs past the silence limit. With a limit of 10 s and the last good answer 8 s ago,
    // a wait of 3 s is cut to 2 s.
    return std::min(Now() + ms, state.lastGood + state.settings.silenceMs);
}

// Hands out one byte at a time from the inbox and refills it from the port when it is empty. Bytes
// already in the inbox are given even after the deadline, but a requested stop comes before them.
Got ReadByte(uint8_t& b, int64_t deadline)
{
    for (;;) {
        if (LinkStopRequested()) return Got::Stop;
        if (state.taken < state.inbox.size()) {
            b = static_cast<uint8_t>(state.inbox[state.taken++]);
            return Got::Byte;
        }
        int64_t now = Now();
        if (now >= deadline) return Got::Timeout;
        uint8_t bytes[256];
        // The cap of 60000 ms keeps the cast to int in range; a longer wait simply goes round the
        // loop again.
        int count = LinkRead(bytes, sizeof bytes, static_cast<int>(std::min<int64_t>(deadline - now, 60000)));
        if (count < 0) return Got::PortFailed;
        state.bytesIn += count;
        // Replaces the inbox, which is used up by now. A count of 0 leaves it empty, and the loop
        // then tests for a stop and the deadline.
        state.inbox.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
        state.taken = 0;
    }
}

bool WriteBytes(const std::string& bytes)
{
    return LinkWrite(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool WriteByte(uint8_t b)
{
    return LinkWrite(&b, 1);
}

LinkResult Failure(LinkFailure failure, const std::string& message)
{
    return LinkFailed(failure, message, state.heard);
}

// Ends the transfer on our side: CANs tell the other side.
LinkResult Abandon(const LinkResult& result)
{
    // The write's outcome is ignored, as the transfer has failed anyway and result already says
    // why. Both sides here want two CANs in a row, so three leave one to spare.
    WriteBytes(std::string(3, static_cast<char>(XmodemCan)));
    return result;
}

LinkResult Cancelled()
{
    return Abandon(Failure(LinkFailure::Cancelled, "stopped by the user"));
}

LinkResult PortFailed()
{
    // Sends no CANs, unlike Cancelled, since the port that would carry them has failed.
    return Failure(LinkFailure::PortFailed, "the port failed: " + LinkPortError());
}

LinkResult RefusedByCan()
{
    return Failure(LinkFailure::Refused, "the calculator cancelled the transfer");
}

std::string Seconds(int ms)
{
    // Rounds up, so 2500 ms reads as 3 s and a wait under a second does not read as 0 s.
    return std::to_string((ms + 999) / 1000) + " s";
}

// Picks the message for a transfer that got nowhere. The order matters: as long as nothing made
// sense, the speed or a missing answer is named, even if the retries ran out as well. Only a side
// that was heard is said to have failed a block or stopped answering.
LinkResult Unanswered(bool sending, bool tooManyRetries, long block)
{
    if (!state.heard && state.bytesIn > 0)
        return Abandon(Failure(LinkFailure::WrongSpeed,
                               "bytes came from the calculator but nothing XModem knows: is the speed the "
                               "calculator's own (its I/O setup shows it)?"));
    if (!state.heard)
        return Abandon(Failure(LinkFailure::NoAnswer,
                               "no answer from the calculator in " + Seconds(state.settings.silenceMs) +
                                   (sending ? ": is it waiting in XRECV?" : ": has XSEND begun?")));
    if (tooManyRetries)
        return Abandon(Failure(LinkFailure::TooManyRetries, "block " + std::to_string(block) + " failed " +
                                                                std::to_string(state.settings.retries) +
                                                                " times: is the cable sound?"));
    return Abandon(Failure(LinkFailure::NoAnswer, "the calculator stopped answering: nothing for " +
                                                      Seconds(state.settings.silenceMs)));
}

// Drops what comes until the line has been quiet a while, so that the rest
// of a broken block is not read as the next one.
Got Purge()
{
    // Both stores must go: what was read but not taken, and what the port still holds.
    state.inbox.clear();
    state.taken = 0;
    LinkDiscardInput();
    for (;;) {
        uint8_t b = 0;
        // Each byte starts the wait afresh, so the loop ends only after a full gap without any,
        // not a fixed time after the bad block.
        Got got = ReadByte(b, Now() + std::min(QuietMs, state.settings.timeoutMs));
        if (got != Got::Byte) return got == Got::Timeout ? Got::Byte : got;
    }
}

// A block's numbers and check are right: the number and its complement,
// then the data and a sum (1 byte) or a CRC (2 bytes, high first).
bool BlockGood(const std::string& block, size_t length, bool crc)
{
    // Must come first, because the indexes below rely on this exact size. A block cut off by a
    // timeout is refused here.
    if (block.size() != 2 + length + (crc ? 2 : 1)) return false;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(block.data());
    // Block 5 carries 5 and 250, which add up to 255.
    if (bytes[0] + bytes[1] != 0xFF) return false;
    if (!crc) return bytes[2 + length] == XmodemSum(bytes + 2, length);
    uint16_t value = XmodemCrc(bytes + 2, length);
    return bytes[2 + length] == (value >> 8) && bytes[3 + length] == (value & 0xFF);
}

enum class Answer { Ack, Again, Cancelled, Stop, PortFailed };

// Waits for the receiver's answer to what was just sent: ACK, or anything
// that asks for it again (NAK, the start character repeated, a timeout).
Answer AwaitAnswer(bool firstBlock)
{
    // Set once for the whole wait, so stray bytes cannot stretch it.
    int64_t deadline = Deadline(state.settings.timeoutMs);
    // A lone CAN may be line noise; only two in a row count as a cancel, and any other byte
    // between them starts the count again.
    bool cancelSeen = false;
    for (;;) {
        uint8_t b = 0;
        Got got = ReadByte(b, deadline);
        if (got == Got::Stop) return Answer::Stop;
        if (got == Got::PortFailed) return Answer::PortFailed;
        if (got == Got::Timeout) return Answer::Again;
        if (b == XmodemCan) {
            if (cancelSeen) return Answer::Cancelled;
            cancelSeen = true;
            continue;
        }
        cancelSeen = false;
        if (b == XmodemAck) {
            Heard();
            return Answer::Ack;
        }
        // After the first block a 'C' no longer asks for anything and is skipped like other noise.
        if (b == XmodemNak || (firstBlock && b == XmodemCrcStart)) {
            Heard();
            return Answer::Again;
        }
    }
}

// Sends one block (or the EOT) until it is acknowledged.
LinkResult SendUntilAcked(const std::string& bytes, bool firstBlock, long block)
{
    for (int tries = 0;; ++tries) {
        // Tested before sending, so with retries at 10 the bytes go out ten times and the eleventh
        // round gives up.
        if (tries == state.settings.retries) return Unanswered(true, true, block);
        if (tries > 0) {
            ++state.progress.retries;
            Tell();
        }
        if (!WriteBytes(bytes)) return PortFailed();
        // Counts every sending, repeats and the EOT included.
        ++state.progress.packets;
        switch (AwaitAnswer(firstBlock)) {
        case Answer::Ack: return LinkResult{};
        case Answer::Again:
            // A NAK has just moved lastGood, so it is normally a run of timeouts that ends here.
            if (Silent()) return Unanswered(true, false, block);
            break;
        case Answer::Cancelled: return RefusedByCan();
        case Answer::Stop: return Cancelled();
        case Answer::PortFailed: return PortFailed();
        }
    }
}

}  // namespace

// Works bit by bit from the high end, with polynomial 0x1021 and a start value of 0. The single
// byte 0x01 enters as 0x0100, reaches 0x8000 after seven shifts, and the eighth gives 0x1021.
uint16_t XmodemCrc(const uint8_t* data, size_t size)
{
    unsigned crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<unsigned>(data[i]) << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1;
    }
    // Bits shifted above the low 16 are never tested in the loop and drop off in this cast.
    return static_cast<uint16_t>(crc);
}

uint8_t XmodemSum(const uint8_t* data, size_t size)
{
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    // The sum modulo 256: bytes 200 and 100 add up to 300 and give 44.
    return static_cast<uint8_t>(sum);
}

std::string XmodemBlock(int number, const uint8_t* data, size_t size, bool crc)
{
    // Starts as all padding, so a short last block needs no further filling.
    std::string payload(BlockBytes, static_cast<char>(XmodemPad));
    // Data beyond one block is cut off here, which lets XmodemSend pass everything that remains.
    std::copy(data, data + std::min<size_t>(size, BlockBytes), payload.begin());
    std::string block;
    block += static_cast<char>(XmodemSoh);
    // Only the low byte is sent, so block 256 goes out as 0 and block 257 as 1.
    block += static_cast<char>(number & 0xFF);
    block += static_cast<char>(0xFF - (number & 0xFF));
    block += payload;
    // The check covers the data with its padding, but not the header or the numbers.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(payload.data());
    if (crc) {
        uint16_t value = XmodemCrc(bytes, payload.size());
        block += static_cast<char>(value >> 8);
        block += static_cast<char>(value & 0xFF);
    } else {
        block += static_cast<char>(XmodemSum(bytes, payload.size()));
    }
    return block;
}

LinkResult XmodemSend(const XmodemSettings& settings, const std::string& data)
{
    Begin(settings);
    state.progress.total = static_cast<long>(data.size());
    Tell();
    // The receiver asks for the first block: 'C' for a CRC, NAK for a sum.
    bool crc = false;
    bool cancelSeen = false;
    for (;;) {
        uint8_t b = 0;
        // Nothing has moved lastGood since Begin, so this waits out the whole silence limit for
        // the receiver to start.
        Got got = ReadByte(b, state.lastGood + state.settings.silenceMs);
        if (got == Got::Stop) return Cancelled();
        if (got == Got::PortFailed) return PortFailed();
        if (got == Got::Timeout) return Unanswered(true, false, 1);
        if (b == XmodemCan && cancelSeen) return RefusedByCan();
        cancelSeen = b == XmodemCan;
        if (b == XmodemCrcStart || b == XmodemNak) {
            crc = b == XmodemCrcStart;
            break;
        }
    }
    // The request counts as the first sign of life; later failures are no longer put down to a
    // wrong speed or a receiver that is not there.
    Heard();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
    // Rounds up: 300 bytes make 3 blocks, the last with 44 bytes of data and 84 of padding. Empty
    // data makes no blocks, and only the EOT is sent.
    long blocks = static_cast<long>((data.size() + BlockBytes - 1) / BlockBytes);
    for (long i = 0; i < blocks; ++i) {
        size_t at = static_cast<size_t>(i) * BlockBytes;
        std::string block = XmodemBlock(static_cast<int>(i + 1), bytes + at, data.size() - at, crc);
        LinkResult sent = SendUntilAcked(block, i == 0, i + 1);
        if (!LinkSucceeded(sent)) return sent;
        // Limited to the data's size, so the padding is not counted: 300 bytes end at 300, not at
        // 384.
        state.progress.bytes = static_cast<long>(std::min(data.size(), at + BlockBytes));
        Tell();
    }
    // The EOT is repeated until acknowledged, like a block. With no data it is the first thing
    // sent, so a repeated 'C' must still count as a request.
    return SendUntilAcked(std::string(1, static_cast<char>(XmodemEot)), blocks == 0, blocks + 1);
}

LinkResult XmodemReceive(const XmodemSettings& settings, std::string& data)
{
    Begin(settings);
    data.clear();
    bool crc = true;
    int asks = 0;
    long expected = 1;
    int failures = 0;
    bool cancelSeen = false;
    // Asks for the first block until one comes; later, asks again after a
    // bad or missing block.
    bool ask = true;
    for (;;) {
        if (ask) {
            // Three requests go out as 'C'; the fourth and later ones are NAKs, for senders that
            // know only the sum.
            if (expected == 1 && asks == CrcAsks) crc = false;
            uint8_t request = expected == 1 && crc ? XmodemCrcStart : XmodemNak;
            if (!WriteByte(request)) return PortFailed();
            if (expected == 1) ++asks;
            ask = false;
        }
        // Until the sender is heard the request is repeated at its own interval; after that the
        // ordinary timeout applies.
        int waitMs =
            expected == 1 && !state.heard ? state.settings.startIntervalMs : state.settings.timeoutMs;
        uint8_t head = 0;
        Got got = ReadByte(head, Deadline(waitMs));
        if (got == Got::Stop) return Cancelled();
        if (got == Got::PortFailed) return PortFailed();
        if (got == Got::Timeout) {
            if (Silent()) return Unanswered(false, false, expected);
            // Before the sender is heard, timeouts only repeat the request and the silence limit
            // ends the attempt. Afterwards each one counts as a failure of the block awaited.
            if (state.heard) {
                if (++failures > state.settings.retries) return Unanswered(false, true, expected);
                ++state.progress.retries;
                Tell();
            }
            ask = true;
            continue;
        }
        // No new request is made after a first CAN; the loop just waits for the byte that follows.
        if (head == XmodemCan) {
            if (cancelSeen) return RefusedByCan();
            cancelSeen = true;
            continue;
        }
        cancelSeen = false;
        if (head == XmodemEot) {
            Heard();
            if (!WriteByte(XmodemAck)) return PortFailed();
            break;
        }
        if (head != XmodemSoh && head != XmodemStx) continue;  // noise between blocks
        size_t length = head == XmodemStx ? LongBlockBytes : BlockBytes;
        std::string block;
        size_t wanted = 2 + length + (crc ? 2 : 1);
        // One deadline for the whole block, not one for each byte.
        int64_t deadline = Deadline(state.settings.timeoutMs);
        while (block.size() < wanted) {
            uint8_t b = 0;
            got = ReadByte(b, deadline);
            // A timeout leaves the block short. That is not yet an error, since it may be a sum
            // block where a CRC was expected.
            if (got != Got::Byte) break;
            block += static_cast<char>(b);
        }
        if (got == Got::Stop) return Cancelled();
        if (got == Got::PortFailed) return PortFailed();
        bool good = BlockGood(block, length, crc);
        // A sender that took the other kind of check than asked (a 'C' it
        // saw late, a NAK after the 'C's): its block is one byte longer or
        // shorter, and good with the other check.
        if (!good && !crc && block.size() == wanted) {
            // A sum block of 128 bytes needs 131 bytes after its head and a CRC block 132, so one
            // more byte is fetched before the other check is tried.
            uint8_t b = 0;
            if (ReadByte(b, Now() + std::min(QuietMs, state.settings.timeoutMs)) == Got::Byte) {
                block += static_cast<char>(b);
                // Setting crc as well makes the blocks that follow use the check this sender
                // chose.
                if (BlockGood(block, length, true)) good = crc = true;
            }
        } else if (!good && crc && block.size() == wanted - 1 && BlockGood(block, length, false)) {
            good = true;
            crc = false;
        }
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(block.data());
        if (!good) {
            // failures goes back to 0 with each new block, so the limit is for one block and not
            // for the whole transfer.
            if (++failures > state.settings.retries) return Unanswered(false, true, expected);
            ++state.progress.retries;
            Tell();
            // The NAK waits for a quiet line; sent earlier, it could reach a sender still busy
            // with the broken block, and the leftover bytes could be taken for the new one.
            got = Purge();
            if (got == Got::Stop) return Cancelled();
            if (got == Got::PortFailed) return PortFailed();
            if (!WriteByte(XmodemNak)) return PortFailed();
            continue;
        }
        Heard();
        ++state.progress.packets;
        // Only the low byte travels, so expected 256 matches a block numbered 0.
        if (bytes[0] == (expected & 0xFF)) {
            // Starts after the two number bytes and leaves out the check at the end.
            data.append(block, 2, length);
            ++expected;
            failures = 0;
            state.progress.bytes = static_cast<long>(data.size());
            Tell();
        } else if (bytes[0] != ((expected - 1) & 0xFF)) {
            // Neither the block awaited nor a repeat of the one before.
            return Abandon(Failure(LinkFailure::BadData, "blocks came out of order"));
        }
        // A repeat of the block before is acknowledged too but not stored again: the sender
        // repeats it when our ACK was lost, and would go on doing so without a new one.
        if (!WriteByte(XmodemAck)) return PortFailed();
    }
    // The data came in whole blocks, so its true end has to be found in the object itself before
    // the padding can be cut off.
    size_t size = data.size();
    switch (LinkObjectFileSize(reinterpret_cast<const uint8_t*>(data.data()), data.size(), size)) {
    case Hp48ObjectEnd::Found:
    case Hp48ObjectEnd::Text: data.resize(size); break;
    case Hp48ObjectEnd::Truncated:
        // No CANs here or below, because the EOT has been acknowledged and the sender is done.
        return Failure(LinkFailure::BadData,
                       "the object that came is cut short: it runs past its last block");
    case Hp48ObjectEnd::Unknown:
        return Failure(LinkFailure::BadData, "the object that came is of a kind whose end cannot be told");
    }
    return LinkResult{};
}

LinkProgress XmodemLastProgress()
{
    // Stays readable after the transfer, failed or not, until the next one begins.
    return state.progress;
}
