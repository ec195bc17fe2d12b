// tests/link/scripted_line.cpp - the scripted line and the calculator at its
// other end (see scripted_line.h). The calculator's packets are built here
// with an encoder of its own, so that the link's is checked against another.
#include "scripted_line.h"

#include <algorithm>

#include "glyphmill/link/xmodem.h"

namespace {

// Who sits at the far end. It decides which Hear function LineWrite calls and which timer LineRead
// may fire. The names are the peer's role: XmodemReceiver is there when the link sends,
// XmodemSender when it receives.
enum class Peer { Kermit, XmodemReceiver, XmodemSender };

// The whole state of the one scripted line, shared by every function here. There is no thread: the
// peer reacts inside LineWrite, leaves its answer in toLink, and a later LineRead collects it.
// Start clears everything between scripts.
struct {
    Peer peer = Peer::Kermit;
    ScriptedCalculator calculator;
    ScriptedXmodem xmodem;
    LineFaults faults;
    // Scripted milliseconds. Only LineRead moves this clock, by jumping, so a long timeout costs a
    // test no real time.
    int64_t now = 0;
    std::string toLink;
    std::string written;
    int reads = 0;
    std::vector<LinkProgress> progress;
    // The key into the sets of faults. A repeated packet takes a new index, so a fault set for
    // index 2 spoils one attempt and lets the next one through. When the peer is the XModem sender
    // it counts the blocks that peer sends.
    int packetIndex = 0;  // the link's packets (or blocks) so far
    // Kermit
    KermitReader reader;
    KermitParams linkParams;
    // The check used both to read the link's packets and to write the answers. It goes back to 1
    // when a transfer ends or breaks off.
    int checkType = 1;
    // -1 equals no real sequence number, so the first packet is not mistaken for a repeat.
    int lastSeq = -1;
    char lastType = 0;
    std::string lastReply;
    bool sending = false;  // answering a get or a listing
    std::vector<std::pair<char, std::string>> outgoing;
    // Index of the next entry of outgoing to send. While sending, 0 means that the S packet still
    // waits for its answer.
    size_t next = 0;
    int sendSeq = 0;
    std::string lastOut;
    // When the unanswered packet goes out again; 0 means no timer is running.
    int64_t resendAt = 0;
    std::string fileName, fileData;
    // XModem
    std::string inbox;
    bool started = false;
    int64_t askAt = 0;
    int expectedBlock = 1;
    int sentBlock = 0;  // as sender: the block last sent (0: none yet)
    bool useCrc = true;
} line;

// The calculator's own packet writer: no limit on LEN, so that it can write
// C-Kermit's 95.
std::string Packet(int seq, char type, const std::string& data, int checkType)
{
    std::string body;
    // LEN counts everything after itself up to and including the check: sequence, type, data and
    // check characters. An empty packet with a one-character check has LEN 3, written as character
    // 35. The block check below covers the body, but neither the mark nor the final carriage
    // return.
    body += static_cast<char>(32 + 2 + data.size() + KermitCheckLength(checkType));
    body += static_cast<char>(32 + seq % 64);
    body += type;
    body += data;
    return "\x01" + body +
           KermitBlockCheck(checkType, reinterpret_cast<const uint8_t*>(body.data()), body.size()) + "\r";
}

// Quotes control characters and '#' only. The test looks at the low seven bits while the change
// keeps the eighth, so 0x0D becomes "#M" and 0x8D becomes '#' followed by 0xCD.
std::string Prefixed(const std::string& bytes)
{
    std::string field;
    for (char c : bytes) {
        uint8_t b = static_cast<uint8_t>(c), low = b & 0x7F;
        if (low < 32 || low == 127) {
            field += '#';
            field += static_cast<char>(b ^ 64);
        } else if (low == '#') {
            field += '#';
            field += c;
        } else {
            field += c;
        }
    }
    return field;
}

// Decoding does go through the link's own KermitDecodeData; only the encoding is separate.
std::string Unprefixed(const std::string& field)
{
    std::string bytes;
    KermitDecodeData(field, '#', bytes);
    return bytes;
}

// Cuts bytes into DATA fields of at most room characters.
std::vector<std::string> Fields(const std::string& bytes, size_t room)
{
    std::vector<std::string> fields(1);
    for (char c : bytes) {
        // Each byte is quoted by itself and added whole, so a '#' is not parted from its
        // character. With room 3, "ab" and a carriage return give "ab" and "#M", since together
        // they would need four.
        std::string one = Prefixed(std::string(1, c));
        if (fields.back().size() + one.size() > room) fields.emplace_back();
        fields.back() += one;
    }
    // Only empty input leaves an empty field here; dropping it means that an empty file is sent
    // without any D packet.
    if (fields.back().empty()) fields.pop_back();
    return fields;
}

std::string Params()
{
    KermitParams params;
    params.maxLength = line.calculator.maxLength;
    params.timeoutS = 10;
    params.eighthBit = line.calculator.eighthBit;
    params.checkType = line.calculator.checkType;
    // A space in this place tells the other side that repeat counts are not used, which fits
    // Prefixed, as it writes none.
    params.repeat = ' ';
    return KermitEncodeParams(params);
}

// The calculator's check type holds only if the link names the same one; 3 against 1 falls back to
// 1. Only the agreement is recorded here: callers change line.checkType themselves, once the
// packets that must still use type 1 are built.
void Agree(const std::string& data)
{
    line.linkParams = KermitDecodeParams(data);
    line.calculator.agreedCheckType =
        line.linkParams.checkType == line.calculator.checkType ? line.calculator.checkType : 1;
}

// Sends to the link, as the faults say for the link's packet index.
void Reply(const std::string& bytes, int index)
{
    if (line.faults.replyLost.count(index) != 0) return;
    std::string out = bytes;
    // One flipped bit in the middle is enough to break the check. A plain acknowledgement of six
    // bytes is hit at index 3, turning its 'Y' into 'X'.
    if (line.faults.replyDamaged.count(index) != 0 && out.size() > 4) out[out.size() / 2] ^= 0x01;
    line.toLink += out;
}

void Send(int seq, char type, const std::string& data, int index)
{
    // The packet is kept before the faults are applied, so a later resend carries it undamaged.
    line.lastOut = Packet(seq, type, data, line.checkType);
    line.resendAt = line.now + line.calculator.resendMs;
    Reply(line.lastOut, index);
}

void StartSending(const std::vector<std::pair<char, std::string>>& packets, int index)
{
    line.sending = true;
    line.outgoing = packets;
    line.next = 0;
    line.sendSeq = 0;
    // The S packet goes out with check type 1 whatever was agreed before; SendNext changes over
    // after its answer.
    line.checkType = 1;
    Send(0, 'S', Params(), index);
}

// Called once the packet before is acknowledged. When that was the last one, the transfer is over
// and the timer is stopped.
void SendNext(int index)
{
    if (line.next == line.outgoing.size()) {
        line.sending = false;
        line.resendAt = 0;
        line.checkType = 1;
        return;
    }
    // The S packet has just been answered and Agree has run, so the header is the first packet
    // with the agreed check.
    if (line.next == 0) line.checkType = line.calculator.agreedCheckType;
    line.sendSeq = (line.sendSeq + 1) % 64;
    const auto& [type, data] = line.outgoing[line.next++];
    Send(line.sendSeq, type, data, index);
}

std::vector<std::pair<char, std::string>> Transfer(char header, const std::string& name,
                                                   const std::string& bytes)
{
    // LEN may reach 94 and also counts sequence, type and check, so a link that takes 94 leaves 91
    // characters of data with a one-character check and 89 with three. One more for overlong gives
    // a LEN of 95. The fields are cut before S goes out, from the parameters heard last.
    int room =
        std::min(line.linkParams.maxLength, 94) - 2 - KermitCheckLength(line.calculator.agreedCheckType);
    if (line.calculator.overlong) ++room;
    std::vector<std::pair<char, std::string>> packets = {{header, Prefixed(name)}};
    for (const std::string& field : Fields(bytes, static_cast<size_t>(room))) packets.push_back({'D', field});
    packets.push_back({'Z', ""});
    packets.push_back({'B', ""});
    return packets;
}

// Faults are tried in a fixed order before the packet means anything. Silence and loss come before
// the log, so heard lists only what reached the calculator, repeats included.
void HearKermitPacket(const KermitPacket& packet)
{
    int index = line.packetIndex++;
    const LineFaults& faults = line.faults;
    if (faults.silentFrom >= 0 && index >= faults.silentFrom) return;
    if (faults.lost.count(index) != 0) return;
    line.calculator.heard.push_back(std::string(1, packet.type) + std::to_string(packet.seq));
    int length = static_cast<int>(packet.data.size()) + 2 + KermitCheckLength(packet.checkType);
    line.calculator.longestLength = std::max(line.calculator.longestLength, length);
    if (packet.type == 'E') {
        line.calculator.errors.push_back(Unprefixed(packet.data));
        line.sending = false;
        line.resendAt = 0;
        line.checkType = 1;
        return;
    }
    if (faults.noise) {
        Reply("\x7f\xfe\x80\x92 \x83\xff\xc1", index);
        // Returning before lastSeq is set leaves the packet untaken, so the link's repeat is
        // handled as new. The same goes for a packet refused with N below.
        return;
    }
    if (faults.errorAt == index) {
        line.sending = false;
        line.resendAt = 0;
        Reply(Packet(packet.seq, 'E', Prefixed(faults.errorText), line.checkType), index);
        // The check type is reset only after the error packet is built, because the link still
        // expects the one in force.
        line.checkType = 1;
        return;
    }
    if (faults.naked.count(index) != 0) {
        Reply(Packet(packet.seq, 'N', "", line.checkType), index);
        return;
    }
    if (line.sending) {
        // An N for the following packet also acknowledges this one, as Kermit has it: with 5
        // outstanding, N6 counts like Y5, and after 63 comes N0.
        bool acked = (packet.type == 'Y' && packet.seq == line.sendSeq) ||
                     (packet.type == 'N' && packet.seq == (line.sendSeq + 1) % 64);
        if (acked) {
            if (line.next == 0) Agree(packet.data);
            SendNext(index);
        } else if (packet.type == 'N' && packet.seq == line.sendSeq) {
            line.resendAt = line.now + line.calculator.resendMs;
            Reply(line.lastOut, index);
        }
        // Other answers, such as a late Y for an earlier packet, are ignored and do not restart
        // the timer.
        return;
    }
    // A packet again whose answer was lost: answered again, not taken twice.
    if (packet.seq == line.lastSeq && packet.type == line.lastType) {
        // The stored bytes are repeated as they were, with the check they were built with; after S
        // or B line.checkType has already moved on.
        Reply(line.lastReply, index);
        return;
    }
    std::string reply;
    std::string text = Unprefixed(packet.data);
    switch (packet.type) {
    case 'I':
        if (!line.calculator.knowsInit) {
            reply = Packet(packet.seq, 'E', Prefixed("Unknown command"), 1);
            break;
        }
        Agree(packet.data);
        reply = Packet(packet.seq, 'Y', Params(), 1);
        break;
    case 'S':
        Agree(packet.data);
        reply = Packet(packet.seq, 'Y', Params(), 1);
        line.checkType = line.calculator.agreedCheckType;
        break;
    case 'F':
        line.fileName = text;
        line.fileData.clear();
        reply = Packet(packet.seq, 'Y', "", line.checkType);
        break;
    case 'D':
        line.fileData += text;
        reply = Packet(packet.seq, 'Y', "", line.checkType);
        break;
    case 'Z':
        // Z with "D" as its data means that the sender gave up the file, so what has arrived is
        // not stored.
        if (text != "D") line.calculator.stored[line.fileName] = line.fileData;
        reply = Packet(packet.seq, 'Y', "", line.checkType);
        break;
    case 'B':
        reply = Packet(packet.seq, 'Y', "", line.checkType);
        // The answer to B still carries the transfer's check; the next command starts with type 1
        // again.
        line.checkType = 1;
        break;
    case 'R': {
        auto found = line.calculator.variables.find(text);
        if (found == line.calculator.variables.end()) {
            reply = Packet(packet.seq, 'E', Prefixed("Undefined Name"), 1);
            break;
        }
        // Returns past the lastSeq bookkeeping, since the answer to this command is the S packet,
        // which has its own resend timer.
        StartSending(Transfer('F', text, found->second), index);
        return;
    }
    case 'G':
        if (text == "F") {
            line.calculator.finished = true;
            reply = Packet(packet.seq, 'Y', "", 1);
        } else if (text == "D" && line.calculator.shortListing) {
            // A short listing travels inside the acknowledgement itself, with no transfer after
            // it.
            reply = Packet(packet.seq, 'Y', Prefixed(line.calculator.listing), 1);
        } else if (text == "D") {
            StartSending(Transfer('X', "", line.calculator.listing), index);
            return;
        } else {
            reply = Packet(packet.seq, 'E', Prefixed("Unknown command"), 1);
        }
        break;
    default: reply = Packet(packet.seq, 'E', Prefixed("Unexpected packet"), line.checkType); break;
    }
    line.lastSeq = packet.seq;
    line.lastType = packet.type;
    line.lastReply = reply;
    Reply(reply, index);
}

void HearKermit(const std::string& bytes)
{
    KermitReaderAdd(line.reader, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // One write may bring part of a packet or several, so packets are taken until the reader wants
    // more. The check type is read afresh each time round because the packet before may have
    // changed it. A damaged packet gets no answer and no index.
    for (;;) {
        KermitPacket packet;
        KermitTake take = KermitTakePacket(line.reader, line.checkType, true, packet);
        if (take == KermitTake::NeedMore) return;
        if (take == KermitTake::Damaged) continue;
        HearKermitPacket(packet);
    }
}

void HearXmodemReceiver(const std::string& bytes)
{
    line.inbox += bytes;
    ScriptedXmodem& x = line.xmodem;
    while (!line.inbox.empty()) {
        uint8_t head = static_cast<uint8_t>(line.inbox[0]);
        if (head == XmodemEot) {
            line.inbox.erase(0, 1);
            x.gotEot = true;
            line.toLink += static_cast<char>(XmodemAck);
            continue;
        }
        if (head == XmodemCan) {
            line.inbox.erase(0, 1);
            x.gotCan = true;
            continue;
        }
        // Bytes that cannot begin anything are skipped one at a time until a block, EOT or CAN
        // turns up.
        if (head != XmodemSoh) {
            line.inbox.erase(0, 1);
            continue;
        }
        // A block is 133 bytes with CRC and 132 with the sum; a shorter inbox waits for the next
        // write.
        size_t whole = 3 + 128 + (line.useCrc ? 2 : 1);
        if (line.inbox.size() < whole) return;
        std::string block = line.inbox.substr(0, whole);
        line.inbox.erase(0, whole);
        // Set before the faults are looked at, so even a lost block ends the repeated start
        // characters in LineRead.
        line.started = true;
        int index = line.packetIndex++;
        const LineFaults& faults = line.faults;
        if (faults.silentFrom >= 0 && index >= faults.silentFrom) continue;
        if (faults.lost.count(index) != 0) continue;
        ++x.blocksHeard;
        if (faults.errorAt == index) {
            line.toLink += "\x18\x18";
            continue;
        }
        if (faults.naked.count(index) != 0) {
            line.toLink += static_cast<char>(XmodemNak);
            continue;
        }
        const uint8_t* b = reinterpret_cast<const uint8_t*>(block.data());
        // The third byte is the complement of the block number: 1 goes with 254.
        bool good = b[1] + b[2] == 255;
        if (line.useCrc) {
            uint16_t crc = XmodemCrc(b + 3, 128);
            good = good && b[131] == crc >> 8 && b[132] == (crc & 0xFF);
        } else {
            good = good && b[131] == XmodemSum(b + 3, 128);
        }
        if (!good) {
            line.toLink += static_cast<char>(XmodemNak);
            continue;
        }
        // Only the low byte travels, so block 256 is expected as 0. A sound block with another
        // number, such as a repeat after a lost answer, is acknowledged below but not stored
        // again.
        if (b[1] == (line.expectedBlock & 0xFF)) {
            x.received += block.substr(3, 128);
            ++line.expectedBlock;
        }
        if (faults.replyLost.count(index) != 0) continue;
        line.toLink += static_cast<char>(faults.replyDamaged.count(index) != 0 ? 0x86 : XmodemAck);
    }
}

void SendBlock(int number)
{
    ScriptedXmodem& x = line.xmodem;
    int index = line.packetIndex++;
    const LineFaults& faults = line.faults;
    if (faults.errorAt == index) {
        line.toLink += "\x18\x18";
        return;
    }
    if (faults.lost.count(index) != 0) return;
    // Blocks count from 1, so block 3 of 128 bytes begins at 256. The min on the next line keeps
    // substr from throwing when the start lies past the end of the file.
    size_t at = static_cast<size_t>(number - 1) * x.blockBytes;
    std::string payload = x.file.substr(std::min(at, x.file.size()), x.blockBytes);
    // Fills up the last block: a file of 130 bytes gives a second block with 2 bytes of data and
    // 126 of padding.
    payload.resize(x.blockBytes, static_cast<char>(x.pad));
    std::string block;
    block += static_cast<char>(x.blockBytes == 1024 ? XmodemStx : XmodemSoh);
    block += static_cast<char>(number & 0xFF);
    block += static_cast<char>(255 - (number & 0xFF));
    block += payload;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(payload.data());
    if (line.useCrc) {
        uint16_t crc = XmodemCrc(p, payload.size());
        block += static_cast<char>(crc >> 8);
        block += static_cast<char>(crc & 0xFF);
    } else {
        block += static_cast<char>(XmodemSum(p, payload.size()));
    }
    // Damaged after the check was computed, so that the two disagree.
    if (faults.replyDamaged.count(index) != 0) block[block.size() / 2] ^= 0x10;
    line.toLink += block;
}

void HearXmodemSender(const std::string& bytes)
{
    ScriptedXmodem& x = line.xmodem;
    // Rounded up, so 130 bytes in blocks of 128 make 2, and an empty file makes 0.
    int blocks = static_cast<int>((x.file.size() + x.blockBytes - 1) / x.blockBytes);
    for (char c : bytes) {
        uint8_t b = static_cast<uint8_t>(c);
        if (b == XmodemCan) {
            x.gotCan = true;
            continue;
        }
        if (line.faults.silentFrom >= 0 && line.packetIndex >= line.faults.silentFrom) continue;
        if (line.sentBlock == 0) {
            // A peer without CRC stays quiet on 'C', and the transfer starts only when the link
            // turns to NAK.
            if (b == XmodemCrcStart && !x.answersCrc) continue;
            if (b != XmodemCrcStart && b != XmodemNak) continue;
            line.useCrc = b == XmodemCrcStart;
            line.sentBlock = 1;
            if (blocks == 0)
                line.toLink += static_cast<char>(XmodemEot);
            else
                SendBlock(1);
            continue;
        }
        if (b == XmodemAck) {
            // sentBlock one past the last block stands for EOT. With two blocks, the ACK of block
            // 2 makes it 3 and EOT goes out; the next ACK answers that EOT, while a NAK brings it
            // again.
            if (line.sentBlock > blocks) {
                x.gotEot = true;
                continue;
            }
            ++line.sentBlock;
            ++x.blocksHeard;
        } else if (b != XmodemNak && !(b == XmodemCrcStart && line.sentBlock == 1)) {
            // A 'C' again before the first block was answered asks for it again.
            continue;
        }
        if (line.sentBlock > blocks)
            line.toLink += static_cast<char>(XmodemEot);
        else
            SendBlock(line.sentBlock);
    }
}

// Bytes already waiting are handed over without time passing. Otherwise the clock jumps to the
// peer's timer if it falls within the wait, or to the end of the wait: at 1000 with a resend due
// at 4000, a wait of 5000 ends at 4000 with the packet, and one of 2000 returns 0 at 3000.
int LineRead(uint8_t* data, int size, int timeoutMs)
{
    ++line.reads;
    if (line.faults.stopAtRead >= 0 && line.reads >= line.faults.stopAtRead) return 0;
    if (line.toLink.empty()) {
        int64_t until = line.now + timeoutMs;
        if (line.peer == Peer::Kermit && line.sending && line.resendAt > 0 && line.resendAt <= until) {
            line.now = line.resendAt;
            line.resendAt = line.now + line.calculator.resendMs;
            // Goes straight into toLink and not through Reply, so a resend by timer meets no
            // faults.
            line.toLink += line.lastOut;
        } else if (line.peer == Peer::XmodemReceiver && !line.started && line.askAt <= until &&
                   line.faults.silentFrom != 0) {
            line.now = line.askAt;
            line.askAt = line.now + 3000;
            line.toLink += static_cast<char>(line.xmodem.crc ? XmodemCrcStart : XmodemNak);
        } else {
            line.now = until;
            return 0;
        }
    }
    // What does not fit stays in toLink for the next read.
    int count = std::min<int>(size, static_cast<int>(line.toLink.size()));
    std::copy(line.toLink.begin(), line.toLink.begin() + count, data);
    line.toLink.erase(0, static_cast<size_t>(count));
    return count;
}

bool LineWrite(const uint8_t* data, int size)
{
    // The peer has heard and answered everything before this returns, which is why LineDrain has
    // nothing to wait for.
    std::string bytes(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    line.written += bytes;
    switch (line.peer) {
    case Peer::Kermit: HearKermit(bytes); break;
    case Peer::XmodemReceiver: HearXmodemReceiver(bytes); break;
    case Peer::XmodemSender: HearXmodemSender(bytes); break;
    }
    return true;
}

void LineDrain() {}

void LineDiscardInput()
{
    // Loses answers that the link has not read yet; the peer does not know and repeats them only
    // by its own rules.
    line.toLink.clear();
}

int64_t LineClock()
{
    return line.now;
}

bool LineStop()
{
    // The same condition as in LineRead. The count of reads does not fall within a script, so a
    // stop once asked for stays.
    return line.faults.stopAtRead >= 0 && line.reads >= line.faults.stopAtRead;
}

void LineTell(const LinkProgress& progress)
{
    line.progress.push_back(progress);
}

std::string LineError()
{
    return "scripted";
}

constexpr LinkPort ScriptedPort = {
    .read = LineRead,
    .write = LineWrite,
    .drain = LineDrain,
    .discardInput = LineDiscardInput,
    .nowMs = LineClock,
    .stopRequested = LineStop,
    .progress = LineTell,
    .lastError = LineError,
};

void Start(Peer peer, const LineFaults& faults)
{
    // Clears the last script's state first, so callers must set calculator or xmodem after Start,
    // or it would be wiped.
    line = {};
    line.peer = peer;
    line.faults = faults;
    LinkInstallPort(ScriptedPort);
}

}  // namespace

void ScriptKermitCalculator(const ScriptedCalculator& calculator, const LineFaults& faults)
{
    Start(Peer::Kermit, faults);
    line.calculator = calculator;
}

void ScriptXmodemReceiver(const ScriptedXmodem& peer, const LineFaults& faults)
{
    Start(Peer::XmodemReceiver, faults);
    line.xmodem = peer;
    line.useCrc = peer.crc;
    // The first start character waits at time 0 and LineRead adds the next from 3000 on, unless
    // the peer is silent from the very beginning.
    if (faults.silentFrom != 0) line.toLink += static_cast<char>(peer.crc ? XmodemCrcStart : XmodemNak);
    line.askAt = 3000;
}

void ScriptXmodemSender(const ScriptedXmodem& peer, const LineFaults& faults)
{
    Start(Peer::XmodemSender, faults);
    line.xmodem = peer;
}

// Refers to the live state, results included; the next Script call overwrites it, so tests must
// look or copy before then.
const ScriptedCalculator& LineCalculator()
{
    return line.calculator;
}

const ScriptedXmodem& LineXmodem()
{
    return line.xmodem;
}

int64_t LineNowMs()
{
    return line.now;
}

const std::string& LineWritten()
{
    return line.written;
}

const std::vector<LinkProgress>& LineProgress()
{
    return line.progress;
}
