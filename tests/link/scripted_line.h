// tests/link/scripted_line.h - a serial line in memory with a clock of its
// own, as the link's port, and a calculator at its other end: a Kermit
// server (or receiver) and an XModem sender or receiver written here, with
// faults to order. Time passes only when the link waits on an empty line, so
// a test of timeouts runs at once and the same every time.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "glyphmill/link/kermit_packet.h"
#include "glyphmill/link/link.h"

// What the calculator does with the link's Nth packet (counted from 0 over
// the whole conversation), or the Nth XModem block.
struct LineFaults {
    std::set<int> lost;          // never reaches it
    std::set<int> replyLost;     // it answers, the answer never arrives
    std::set<int> replyDamaged;  // the answer arrives with a bit flipped
    std::set<int> naked;         // it answers with a NAK
    int errorAt = -1;            // it answers with an error packet (or CANs)
    std::string errorText = "Undefined Name";
    int silentFrom = -1;  // from this packet on it hears nothing
    bool noise = false;   // it answers everything with noise (another speed)
    int stopAtRead = -1;  // the user asks to stop at this read of the line
};

struct ScriptedCalculator {
    // How it is set.
    int checkType = 3;      // the block check it offers
    int maxLength = 94;     // MAXL it offers
    bool knowsInit = true;  // answers I (else an error packet)
    bool overlong = false;  // its data packets are one longer than 94, as C-Kermit's with check 3
    char eighthBit = 'Y';
    bool shortListing = false;  // the directory in the ACK rather than as a text transfer
    std::map<std::string, std::string> variables;
    std::string listing;
    int resendMs = 10000;  // it sends a packet again after this long without an answer
    // What it saw.
    std::vector<std::string> heard;  // each packet: type, then its number
    int longestLength = 0;           // the largest LEN of the link's packets
    int agreedCheckType = 1;
    bool finished = false;                      // G F came
    std::vector<std::string> errors;            // the link's error packets, decoded
    std::map<std::string, std::string> stored;  // files received, by name
};

// The XModem peer: a receiver (for XmodemSend) or a sender (for
// XmodemReceive).
struct ScriptedXmodem {
    bool crc = true;         // as receiver: opens with 'C' (else NAK)
    bool answersCrc = true;  // as sender: takes 'C' (else waits for NAK)
    std::string file;        // as sender: what it sends, padded to blocks
    uint8_t pad = 0x1A;
    int blockBytes = 128;
    // What it saw.
    std::string received;  // as receiver: the blocks' bytes, padding and all
    int blocksHeard = 0;
    bool gotEot = false;
    bool gotCan = false;
};

// Starts a fresh line with the calculator as the Kermit peer, and installs
// it as the link's port.
void ScriptKermitCalculator(const ScriptedCalculator& calculator, const LineFaults& faults);
// The same with an XModem peer.
void ScriptXmodemReceiver(const ScriptedXmodem& peer, const LineFaults& faults);
void ScriptXmodemSender(const ScriptedXmodem& peer, const LineFaults& faults);

const ScriptedCalculator& LineCalculator();
const ScriptedXmodem& LineXmodem();
// The line's clock, in milliseconds since the script began.
int64_t LineNowMs();
// Every byte the link wrote.
const std::string& LineWritten();
// The progress reports told to the port.
const std::vector<LinkProgress>& LineProgress();
