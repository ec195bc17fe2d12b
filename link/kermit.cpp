// link/kermit.cpp - the Kermit transfers: a client of the calculator's server
// (send, get, directory, finish) and a plain receiver, one packet at a time.
#include <algorithm>
#include <string_view>

#include "glyphmill/link/kermit.h"
#include "glyphmill/link/kermit_packet.h"

namespace {

constexpr int InitialTimeoutMs = 5000;  // until the other side has said its TIME
constexpr int SmallestRoom = 24;        // data characters a D packet shrinks to on a bad line
constexpr int LastPacketTries = 3;      // of the B that ends a batch

enum class Got { Packet, Timeout, Damaged, Stop, PortFailed };

struct {
    KermitSettings settings;
    KermitParams ours;
    KermitParams theirs;  // the defaults until the other side has said
    bool theirsKnown = false;
    bool passive = false;     // waiting for a sender rather than asking a server
    int checkType = 1;        // the block check in force now
    int agreedCheckType = 1;  // the one agreed, in force from the S exchange on
    int seq = 0;              // of the packet being sent or awaited
    KermitReader reader;
    LinkProgress progress;
    int64_t lastGood = 0;  // when the last good packet came, or the transfer began
    bool heard = false;    // a good packet has come
    long bytesIn = 0;
    std::string lastAck;     // the last acknowledgement written, for a repeated packet
    int fullRoom = 0;        // data characters of a D packet of the longest length taken
    int room = 0;            // of the next one
    int cleanRun = 0;        // D packets through at the first try, in a row
    int tries = 0;           // of the last packet sent
    bool lastNaked = false;  // its last try was answered with a NAK
} state;

int64_t Now()
{
    return LinkNowMs();
}

void Begin(const KermitSettings& settings, bool passive)
{
    state = {};
    state.settings = settings;
    state.passive = passive;
    state.ours.maxLength = KermitMaxLength;
    state.ours.timeoutS = std::clamp(settings.announcedTimeoutS, 1, 94);
    state.ours.padCount = 0;
    state.ours.padChar = 0;
    state.ours.endOfLine = 13;
    state.ours.prefix = KermitPrefix;
    // As the calculator says it: no 8th-bit prefixing unless asked, and the
    // link never asks.
    state.ours.eighthBit = 'Y';
    state.ours.checkType = settings.checkType == 1 ? 1 : 3;
    state.ours.repeat = ' ';
    state.ours.capabilities = 0;
    state.lastGood = Now();
}

int WaitMs()
{
    if (state.settings.timeoutMs > 0) return state.settings.timeoutMs;
    if (!state.theirsKnown) return InitialTimeoutMs;
    return std::clamp(state.theirs.timeoutS * 1000, 1000, 30000);
}

int64_t Deadline()
{
    return std::min(Now() + WaitMs(), state.lastGood + state.settings.silenceMs);
}

bool Silent()
{
    return Now() - state.lastGood >= state.settings.silenceMs;
}

void Tell()
{
    LinkTellProgress(state.progress);
}

bool WritePacket(const std::string& packet)
{
    std::string padded(static_cast<size_t>(state.theirs.padCount), static_cast<char>(state.theirs.padChar));
    padded += packet;
    return LinkWrite(reinterpret_cast<const uint8_t*>(padded.data()), padded.size());
}

bool SendPacket(char type, const std::string& data)
{
    std::string packet = KermitEncodePacket(state.seq, type, data, state.checkType, state.theirs.endOfLine);
    if (type == 'Y') state.lastAck = packet;
    ++state.progress.packets;
    return WritePacket(packet);
}

// Tells the other side that the transfer ends, with a reason.
void SendError(const std::string& text)
{
    int room = std::min(state.theirs.maxLength, KermitMaxLength) - 2 - KermitCheckLength(state.checkType);
    SendPacket('E', KermitEncodeData(text, static_cast<size_t>(std::max(room, 0))));
}

Got ReadPacket(KermitPacket& packet, int64_t deadline)
{
    for (;;) {
        switch (KermitTakePacket(state.reader, state.checkType, true, packet)) {
        case KermitTake::Packet:
            state.heard = true;
            state.lastGood = Now();
            ++state.progress.packets;
            return Got::Packet;
        case KermitTake::Damaged: return Got::Damaged;
        case KermitTake::NeedMore: break;
        }
        if (LinkStopRequested()) return Got::Stop;
        int64_t now = Now();
        if (now >= deadline) return Got::Timeout;
        uint8_t bytes[512];
        int count = LinkRead(bytes, sizeof bytes, static_cast<int>(std::min<int64_t>(deadline - now, 60000)));
        if (count < 0) return Got::PortFailed;
        if (LinkStopRequested()) return Got::Stop;
        state.bytesIn += count;
        KermitReaderAdd(state.reader, bytes, static_cast<size_t>(count));
    }
}

LinkResult Failure(LinkFailure failure, const std::string& message)
{
    return LinkFailed(failure, message, state.heard);
}

LinkResult Succeeded()
{
    return LinkResult{};
}

std::string Seconds(int ms)
{
    return std::to_string((ms + 999) / 1000) + " s";
}

// Nothing good for the silence limit, or the same packet failing over and
// over: named by what came at all.
LinkResult Unanswered(bool tooManyRetries)
{
    if (!state.heard && state.bytesIn > 0)
        return Failure(LinkFailure::WrongSpeed,
                       "bytes came from the calculator but never a whole packet: is the speed the "
                       "calculator's own (its I/O setup shows it)?");
    if (!state.heard) {
        if (state.passive)
            return Failure(LinkFailure::NoAnswer, "nothing came from the calculator in " +
                                                      Seconds(state.settings.silenceMs) +
                                                      ": has it begun to send?");
        return Failure(LinkFailure::NoAnswer, "no answer from the calculator in " +
                                                  Seconds(state.settings.silenceMs) +
                                                  ": is it in server mode (right-shift I/O, then SERVER)?");
    }
    if (tooManyRetries)
        return Failure(LinkFailure::TooManyRetries,
                       "packet " + std::to_string(state.seq) + " failed " +
                           std::to_string(state.settings.retries) + " times (" +
                           (state.lastNaked ? "the calculator refused it" : "no good reply came") +
                           "): is the cable sound?");
    return Failure(LinkFailure::NoAnswer,
                   "the calculator stopped answering: nothing for " + Seconds(state.settings.silenceMs));
}

// Ends the transfer on our side: the other side is told why.
LinkResult Abandon(const LinkResult& result, const std::string& told)
{
    SendError(told);
    return result;
}

LinkResult Cancelled()
{
    return Abandon(Failure(LinkFailure::Cancelled, "stopped by the user"), "Cancelled by the user");
}

LinkResult PortFailed()
{
    return Failure(LinkFailure::PortFailed, "the port failed: " + LinkPortError());
}

LinkResult Refused(const KermitPacket& packet)
{
    std::string text;
    if (!KermitDecodeData(packet.data, state.theirs.prefix, text)) text = packet.data;
    LinkResult result =
        Failure(LinkFailure::Refused, "the calculator ended the transfer: " +
                                          (text.empty() ? std::string("no reason given") : text));
    result.peerMessage = text;
    return result;
}

// Takes the other side's parameters, from its S or I packet or its ACK of
// ours.
LinkResult Agree(const std::string& data)
{
    state.theirs = KermitDecodeParams(data);
    state.theirsKnown = true;
    char eighth = state.theirs.eighthBit;
    if ((eighth >= 33 && eighth <= 62) || (eighth >= 96 && eighth <= 126))
        return Abandon(Failure(LinkFailure::Protocol,
                               "the calculator asks for 8th-bit prefixing, which needs a 7-bit line: set "
                               "its parity to none"),
                       "8th-bit prefixing is not done here");
    state.agreedCheckType = state.theirs.checkType == state.ours.checkType ? state.ours.checkType : 1;
    int longest = std::min(state.theirs.maxLength, KermitMaxLength);
    state.fullRoom = std::max(longest - 2 - KermitCheckLength(state.agreedCheckType), 4);
    state.room = state.fullRoom;
    return Succeeded();
}

// Sends the packet numbered state.seq and waits for its answer: a packet of
// one of the answer types with the same number, or, when 'Y' is an answer,
// an N of the next number (the receiver has this one and asks for the next).
// It is sent again after a timeout, a NAK or a damaged reply; a repeated
// earlier acknowledgement is passed over.
// When given, gaveUp is set instead of a failure once the tries are spent
// without an answer, or when an error packet answers (nothing is sent to
// tell the other side then).
LinkResult Transact(char type, const std::string& data, const char* answers, KermitPacket& reply,
                    int tries = 0, bool* gaveUp = nullptr)
{
    std::string_view accepted(answers);
    int allowed = tries > 0 ? tries : state.settings.retries;
    state.tries = 0;
    state.lastNaked = false;
    for (;;) {
        if (state.tries == allowed) {
            if (gaveUp != nullptr) {
                *gaveUp = true;
                return Succeeded();
            }
            return Abandon(Unanswered(true), "Too many retries");
        }
        if (state.tries > 0) {
            ++state.progress.retries;
            Tell();
        }
        ++state.tries;
        if (!SendPacket(type, data)) return PortFailed();
        int64_t deadline = Deadline();
        bool again = false;
        while (!again) {
            KermitPacket packet;
            switch (ReadPacket(packet, deadline)) {
            case Got::Stop: return Cancelled();
            case Got::PortFailed: return PortFailed();
            case Got::Timeout:
                if (Silent() && gaveUp != nullptr) {
                    *gaveUp = true;
                    return Succeeded();
                }
                if (Silent()) return Abandon(Unanswered(false), "No answer");
                again = true;
                break;
            case Got::Damaged: again = true; break;
            case Got::Packet:
                if (packet.type == 'E' && gaveUp != nullptr) {
                    *gaveUp = true;
                    return Succeeded();
                }
                if (packet.type == 'E') return Refused(packet);
                if (packet.seq == state.seq % 64 && accepted.find(packet.type) != std::string_view::npos) {
                    reply = packet;
                    return Succeeded();
                }
                if (packet.type == 'N' && packet.seq == (state.seq + 1) % 64 &&
                    accepted.find('Y') != std::string_view::npos && type != 'S' && type != 'I') {
                    reply = packet;
                    reply.type = 'Y';
                    reply.data.clear();
                    return Succeeded();
                }
                if (packet.type == 'N' && packet.seq == state.seq % 64) {
                    state.lastNaked = true;
                    again = true;
                }
                break;
            }
        }
    }
}

LinkResult Ack(const std::string& data = "")
{
    if (!SendPacket('Y', data)) return PortFailed();
    return Succeeded();
}

// Waits for the sender's packet numbered state.seq. A repeat of the packet
// before (its ACK was lost) gets that ACK again; a timeout, a damaged packet
// or one out of turn gets a NAK of the one awaited.
LinkResult Await(KermitPacket& packet)
{
    int naks = 0;
    int64_t deadline = Deadline();
    for (;;) {
        Got got = ReadPacket(packet, deadline);
        if (got == Got::Stop) return Cancelled();
        if (got == Got::PortFailed) return PortFailed();
        if (got == Got::Packet) {
            if (packet.type == 'E') return Refused(packet);
            if (packet.seq == state.seq % 64) return Succeeded();
            if (packet.seq == (state.seq + 63) % 64 && !state.lastAck.empty()) {
                ++state.progress.retries;
                if (!WritePacket(state.lastAck)) return PortFailed();
                deadline = Deadline();
                continue;
            }
        }
        if (got == Got::Timeout && Silent()) return Abandon(Unanswered(false), "No answer");
        if (naks == state.settings.retries) return Abandon(Unanswered(true), "Too many retries");
        ++naks;
        ++state.progress.retries;
        Tell();
        if (!SendPacket('N', "")) return PortFailed();
        deadline = Deadline();
    }
}

// Acknowledges the sender's S packet with our parameters (still with block
// check 1), after which the agreed check holds.
LinkResult AcceptInit(const KermitPacket& init)
{
    LinkResult agreed = Agree(init.data);
    if (!LinkSucceeded(agreed)) return agreed;
    LinkResult acked = Ack(KermitEncodeParams(state.ours));
    if (!LinkSucceeded(acked)) return acked;
    state.checkType = state.agreedCheckType;
    state.seq = 1;
    return Succeeded();
}

LinkResult Protocol(const std::string& message)
{
    return Abandon(Failure(LinkFailure::Protocol, message), message);
}

// The packets after the sender's S: each file's F (or X, for a text reply),
// its D packets and Z, then B. A file whose Z says D (discard) is dropped.
LinkResult ReceiveFiles(std::vector<KermitFile>& files)
{
    KermitFile current;
    bool inFile = false;
    for (;;) {
        KermitPacket packet;
        LinkResult got = Await(packet);
        if (!LinkSucceeded(got)) return got;
        std::string bytes;
        if (!KermitDecodeData(packet.data, state.theirs.prefix, bytes))
            return Protocol("packet " + std::to_string(packet.seq) + " ends in the middle of a prefix");
        switch (packet.type) {
        case 'F':
        case 'X':
            current = KermitFile{bytes, ""};
            inFile = true;
            break;
        case 'A': break;  // attributes, never asked for: acknowledged and passed over
        case 'D':
            if (!inFile) return Protocol("data came before any file name");
            current.data += bytes;
            state.progress.bytes += static_cast<long>(bytes.size());
            break;
        case 'Z':
            if (inFile && bytes != "D") files.push_back(current);
            inFile = false;
            break;
        case 'B': {
            LinkResult acked = Ack();
            Tell();
            return acked;
        }
        default: return Protocol(std::string("unexpected packet type ") + packet.type);
        }
        LinkResult acked = Ack();
        if (!LinkSucceeded(acked)) return acked;
        Tell();
        state.seq = (state.seq + 1) % 64;
    }
}

// The text prefixed into one packet's DATA of room characters; false when
// it does not fit.
bool WholeField(const std::string& text, int room, std::string& field)
{
    size_t at = 0;
    field = KermitEncodeData(reinterpret_cast<const uint8_t*>(text.data()), text.size(), at,
                             static_cast<size_t>(std::max(room, 0)));
    return at == text.size();
}

// The I exchange that opens every command to a server. A server that does
// not know I answers with an error packet: its defaults hold then.
LinkResult ServerInit()
{
    state.seq = 0;
    KermitPacket reply;
    LinkResult result = Transact('I', KermitEncodeParams(state.ours), "Y", reply);
    if (result.failure == LinkFailure::Refused) return Succeeded();
    if (!LinkSucceeded(result)) return result;
    return Agree(reply.data);
}

// A command packet to a server, whose answer is a short reply (Y) or the
// start of a transfer (S).
LinkResult Command(char type, const std::string& text, const char* answers, KermitPacket& reply)
{
    LinkResult result = ServerInit();
    if (!LinkSucceeded(result)) return result;
    state.seq = 0;
    std::string field;
    if (!WholeField(text, std::min(state.theirs.maxLength, KermitMaxLength) - 2 - KermitCheckLength(1),
                    field))
        return Protocol("the name is too long for one packet");
    return Transact(type, field, answers, reply);
}

void ShrinkOrGrowRoom()
{
    if (state.tries > 1) {
        state.room = std::max(std::min(SmallestRoom, state.fullRoom), state.room / 2);
        state.cleanRun = 0;
    } else if (++state.cleanRun >= 8 && state.room < state.fullRoom) {
        state.room = std::min(state.fullRoom, state.room * 2);
        state.cleanRun = 0;
    }
}

LinkResult SendFile(const KermitFile& file)
{
    KermitPacket reply;
    state.seq = (state.seq + 1) % 64;
    std::string name;
    if (!WholeField(file.name, state.fullRoom, name)) return Protocol("the name is too long for one packet");
    LinkResult result = Transact('F', name, "Y", reply);
    if (!LinkSucceeded(result)) return result;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(file.data.data());
    size_t at = 0;
    while (at < file.data.size()) {
        size_t was = at;
        std::string field = KermitEncodeData(data, file.data.size(), at, static_cast<size_t>(state.room));
        state.seq = (state.seq + 1) % 64;
        result = Transact('D', field, "Y", reply);
        if (!LinkSucceeded(result)) return result;
        // An X or Z in the ACK: the receiver wants no more of this file (or
        // of any). The file is closed as discarded and the batch ended.
        if (!reply.data.empty() && (reply.data[0] == 'X' || reply.data[0] == 'Z')) {
            state.seq = (state.seq + 1) % 64;
            Transact('Z', "D", "Y", reply);
            state.seq = (state.seq + 1) % 64;
            Transact('B', "", "Y", reply);
            return Failure(LinkFailure::Refused, "the calculator refused the file");
        }
        state.progress.bytes += static_cast<long>(at - was);
        Tell();
        ShrinkOrGrowRoom();
    }
    state.seq = (state.seq + 1) % 64;
    return Transact('Z', "", "Y", reply);
}

}  // namespace

LinkResult KermitSend(const KermitSettings& settings, const std::vector<KermitFile>& files)
{
    Begin(settings, false);
    for (const KermitFile& file : files) state.progress.total += static_cast<long>(file.data.size());
    Tell();
    KermitPacket reply;
    LinkResult result = Transact('S', KermitEncodeParams(state.ours), "Y", reply);
    if (!LinkSucceeded(result)) return result;
    result = Agree(reply.data);
    if (!LinkSucceeded(result)) return result;
    state.checkType = state.agreedCheckType;
    for (const KermitFile& file : files) {
        result = SendFile(file);
        if (!LinkSucceeded(result)) return result;
    }
    // Every file has been taken (its Z acknowledged). A receiver that was a
    // server is back waiting for commands once it has acknowledged the B, and
    // passes over a B sent again or refuses it: when that acknowledgement is
    // lost, a few tries are enough, and the transfer has succeeded all the
    // same.
    state.seq = (state.seq + 1) % 64;
    bool gaveUp = false;
    return Transact('B', "", "Y", reply, LastPacketTries, &gaveUp);
}

LinkResult KermitGet(const KermitSettings& settings, const std::string& name, KermitFile& file)
{
    Begin(settings, false);
    KermitPacket reply;
    LinkResult result = Command('R', name, "S", reply);
    if (!LinkSucceeded(result)) return result;
    result = AcceptInit(reply);
    if (!LinkSucceeded(result)) return result;
    std::vector<KermitFile> files;
    result = ReceiveFiles(files);
    if (!LinkSucceeded(result)) return result;
    if (files.empty()) return Failure(LinkFailure::BadData, "the calculator sent no file");
    file = files.front();
    return Succeeded();
}

LinkResult KermitList(const KermitSettings& settings, std::string& listing)
{
    Begin(settings, false);
    listing.clear();
    KermitPacket reply;
    LinkResult result = Command('G', "D", "YS", reply);
    if (!LinkSucceeded(result)) return result;
    if (reply.type == 'Y') {
        if (!KermitDecodeData(reply.data, state.theirs.prefix, listing))
            return Protocol("the listing ends in the middle of a prefix");
        return Succeeded();
    }
    result = AcceptInit(reply);
    if (!LinkSucceeded(result)) return result;
    std::vector<KermitFile> files;
    result = ReceiveFiles(files);
    for (const KermitFile& file : files) listing += file.data;
    return result;
}

LinkResult KermitFinish(const KermitSettings& settings)
{
    Begin(settings, false);
    KermitPacket reply;
    return Command('G', "F", "Y", reply);
}

LinkResult KermitReceive(const KermitSettings& settings, std::vector<KermitFile>& files)
{
    Begin(settings, true);
    files.clear();
    KermitPacket init;
    for (;;) {
        LinkResult result = Await(init);
        if (!LinkSucceeded(result)) return result;
        if (init.type == 'S') break;
        // Anything else numbered 0 before the S: answered as out of turn.
        if (!SendPacket('N', "")) return PortFailed();
    }
    LinkResult result = AcceptInit(init);
    if (!LinkSucceeded(result)) return result;
    return ReceiveFiles(files);
}

LinkProgress KermitLastProgress()
{
    return state.progress;
}
