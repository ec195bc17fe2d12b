// glyphmill/link/kermit.h - a Kermit client as the calculator's server expects
// one, and a plain receiver, over the installed port.
//
// Spoken as the calculator speaks: packets of at most 94, one at a time (no
// windows), no long packets, no attribute packets, no repeat counts, no
// 8th-bit prefixing, controls prefixed with '#', block check 3 where the
// other side agrees to it and 1 otherwise. Commands to a server (I, R, G)
// go with block check 1, as a server waiting for a command reads them; the
// agreed check holds from the S exchange on. Every packet is tried again
// after a timeout, a NAK or a reply that came damaged, up to a limit; the
// transfer ends when nothing good has come for a while, and every failure
// tells the other side with an error packet.
#pragma once
#ifndef GLYPHMILL_LINKS_LINK
#error "glyphmill/link: only code that links the link module sees its headers"
#endif
#include <string>
#include <vector>

#include "glyphmill/link/link.h"

struct KermitSettings {
    int checkType = 3;           // the block check asked for: 3, or 1 to never use another
    int timeoutMs = 0;           // waiting for a packet; 0: what the other side asks for
                                 // (its TIME), 5 s until it has said
    int announcedTimeoutS = 10;  // the TIME asked of the other side
    int silenceMs = 30000;       // nothing good for this long ends the transfer
    int retries = 10;            // tries of one packet
};

struct KermitFile {
    std::string name;  // as on the line: the calculator's variable name
    std::string data;
};

// Sends the files to a Kermit receiver or server: S, then F, D... and Z for
// each file, then B, each acknowledged.
LinkResult KermitSend(const KermitSettings& settings, const std::vector<KermitFile>& files);

// Asks a server for one variable (I, then R with its name) and receives
// what it sends back: S, F, D..., Z, B. file gets the first file it sent.
LinkResult KermitGet(const KermitSettings& settings, const std::string& name, KermitFile& file);

// Asks a server for its directory listing (I, then G D): the text it sends
// back, in a short reply or as a text transfer.
LinkResult KermitList(const KermitSettings& settings, std::string& listing);

// Ends the server's server mode (I, then G F).
LinkResult KermitFinish(const KermitSettings& settings);

// Waits for a sender to start (its S) and receives its files, as the
// calculator's SEND sends them.
LinkResult KermitReceive(const KermitSettings& settings, std::vector<KermitFile>& files);

// The packets and bytes of the last transfer, as told to the port's progress.
LinkProgress KermitLastProgress();
