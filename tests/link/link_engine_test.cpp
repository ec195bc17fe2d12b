// tests/link/link_engine_test.cpp - the link's packets, and its transfers
// against a calculator on a scripted line (scripted_line.h): every fault in
// order, time passing only when the link waits, the same every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphmill/link/hp48_object.h"
#include "glyphmill/link/kermit.h"
#include "glyphmill/link/kermit_packet.h"
#include "glyphmill/link/xmodem.h"
#include "scripted_line.h"

namespace {

// A font as the calculator holds it: an 8/2048 GROB whose last rows are
// empty, so that the file ends in zero bytes.
std::string FontObject()
{
    // 8 bytes of header, 10 of prefix and 2048 of pixels make 2066, the size the tests below count
    // on.
    std::string file = "HPHP48-R";
    // The length is given because the literal holds zero bytes, at the first of which the string
    // would otherwise end.
    file += std::string("\x1E\x2B\xF0\x00\x01\x00\x08\x80\x00\x00", 10);
    // The last 64 bytes are zero. The row number i / 8 is added so that the pattern shifts from
    // one group of eight to the next: byte 0 is 0, byte 8 is (296 + 1) % 256 = 41.
    for (int i = 0; i < 2048; ++i) file += static_cast<char>(i < 1984 ? (i * 37 + i / 8) % 256 : 0);
    return file;
}

// Two digits for each of the 2048 bytes. Steps of 7 modulo 16 run through all sixteen digits (0,
// 7, E, 5, ...) before they repeat.
std::string TextForm()
{
    std::string text = "%%HP: T(1)A(D)F(.);\r\nGROB 8 2048 ";
    for (int i = 0; i < 4096; ++i) text += "0123456789ABCDEF"[(i * 7) % 16];
    return text;
}

// A line with one kind of fault, at the packets or blocks named.
LineFaults With(std::set<int> LineFaults::*set, std::set<int> which)
{
    // The pointer to member picks which set is filled; everything else keeps its default, so a
    // case has a single kind of fault. Numbers count from 0, where a send has its S.
    LineFaults faults;
    faults.*set = which;
    return faults;
}

// Reads one packet through a reader of its own, so nothing is carried over from an earlier call. A
// wrong result is recorded but does not stop the test, and the packet is returned either way.
KermitPacket Take(const std::string& bytes, int checkType, KermitTake expected = KermitTake::Packet)
{
    KermitReader reader;
    KermitReaderAdd(reader, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    KermitPacket packet;
    EXPECT_EQ(KermitTakePacket(reader, checkType, false, packet), expected) << bytes;
    return packet;
}

// Packets as C-Kermit and G-Kermit wrote them on a line, with all three of
// the checks: the link reads them, and writes the same bytes.
TEST(KermitPackets, ReadAndWriteWhatOtherKermitsWrite)
{
    struct Case {
        const char* what;
        std::string line;
        int checkType;
        int seq;
        char type;
        std::string data;
    };
    // The characters after the mark are numbers plus 32. In C-Kermit's F, "(" is 40 - 32 = 8:
    // sequence, type, three of data and three of check; "!" is sequence 1. Some literals are split
    // after \x01 because a digit right behind it would be read as part of the escape.
    const Case cases[] = {
        {"C-Kermit's ACK of I, check 1",
         "\x01"
         "9 Y~/ @-#Y3 R! ~0___G\"U1@)\r",
         1, 0, 'Y', "~/ @-#Y3 R! ~0___G\"U1@"},
        {"G-Kermit's S, check 1",
         "\x01"
         "9 S~' @-#Y3~*!J*0+++N\"U1AT\r",
         1, 0, 'S', "~' @-#Y3~*!J*0+++N\"U1A"},
        {"C-Kermit's F, check 3", "\x01(!FFOO#TR\r", 3, 1, 'F', "FOO"},
        {"C-Kermit's D, check 3",
         "\x01"
         "6\"Dhello#@#A#\xbf world-UQ\r",
         3, 2, 'D', "hello#@#A#\xbf world"},
        {"C-Kermit's Z, check 3", "\x01%#Z,X\"\r", 3, 3, 'Z', ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        KermitPacket packet = Take(row.line, row.checkType);
        EXPECT_EQ(packet.seq, row.seq);
        EXPECT_EQ(packet.type, row.type);
        EXPECT_EQ(packet.data, row.data);
        // Encoding the expected fields must give the captured line again, mark, check and end of
        // line included.
        EXPECT_EQ(KermitEncodePacket(row.seq, row.type, row.data, row.checkType, '\r'), row.line);
    }
    // The prefix toggles bit 6 of the character after it: "@" becomes 0, "A" becomes 1 and 0xBF
    // becomes 0xFF. The expected string needs its length, 5 + 3 + 6 = 14, since it holds a zero
    // byte.
    std::string bytes;
    ASSERT_TRUE(KermitDecodeData("hello#@#A#\xbf world", '#', bytes));
    // 0x9C is 156: the upper six bits are 2, sent as 34, a double quote, and the lower six are 28,
    // sent as 60, "<".
    EXPECT_EQ(bytes, std::string("hello\0\x01\xff world", 14));
    // Check type 2, the 12-bit sum, by hand: "#", " ", "Y" sum to 0x9C.
    EXPECT_EQ(KermitBlockCheck(2, reinterpret_cast<const uint8_t*>("# Y"), 3), "\"<");
}

TEST(KermitPackets, ParametersOfTheExchange)
{
    // Numbers travel plus 32: "~" is 126 - 32 = 94, "/" is 47 - 32 = 15, "-" is 45 - 32 = 13. The
    // prefix, the eighth-bit field and the check type are plain characters, and a space for the
    // repeat prefix means none.
    KermitParams theirs = KermitDecodeParams("~/ @-#Y3 R! ~0___G\"U1@");
    EXPECT_EQ(theirs.maxLength, 94);
    EXPECT_EQ(theirs.timeoutS, 15);
    EXPECT_EQ(theirs.padCount, 0);
    EXPECT_EQ(theirs.endOfLine, 13);
    EXPECT_EQ(theirs.prefix, '#');
    EXPECT_EQ(theirs.eighthBit, 'Y');
    EXPECT_EQ(theirs.checkType, 3);
    EXPECT_EQ(theirs.repeat, ' ');
    // Fields that a peer leaves out take the protocol's defaults, so a decoded set can be used
    // whatever its length.
    KermitParams defaults = KermitDecodeParams("");
    EXPECT_EQ(defaults.maxLength, 80);
    EXPECT_EQ(defaults.checkType, 1);
    EXPECT_EQ(defaults.prefix, '#');
    KermitParams ours;
    ours.maxLength = 94;
    ours.timeoutS = 10;
    ours.eighthBit = 'Y';
    ours.checkType = 3;
    // "~" is 94 and "*" is 10. The ninth place is a space for no repeat prefix, the tenth a space
    // for 0, no capabilities, so neither long packets nor sliding windows are offered.
    EXPECT_EQ(KermitEncodeParams(ours), "~* @-#Y3  ");
}

// Every byte value goes through the prefixing and back, packets are filled
// to the character and never end in half a pair.
TEST(KermitPackets, PrefixingTakesEveryByteAndFillsThePacket)
{
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // 2 is the least room that can hold a prefixed pair. 89 and 91 are what a packet of length 94
    // leaves for data after sequence, type and a check of three characters or one.
    for (size_t room : {2u, 3u, 50u, 89u, 91u}) {
        SCOPED_TRACE(room);
        std::string back;
        size_t at = 0;
        const uint8_t* data = reinterpret_cast<const uint8_t*>(all.data());
        while (at < all.size()) {
            size_t was = at;
            std::string field = KermitEncodeData(data, all.size(), at, room);
            // KermitEncodeData moves at past what it took. A call that took nothing would keep
            // this loop running for good, so it ends the test.
            ASSERT_GT(at, was);
            ASSERT_LE(field.size(), room);
            // Full but for a pair that would not fit.
            if (at < all.size()) {
                // At most one place stays free: with room 3 and two prefixed bytes to come, the
                // first pair fills 2, the second does not fit, and 2 + 1 reaches 3.
                EXPECT_GE(field.size() + 1, room);
            }
            // The eighth bit is masked off, so 0x81 counts as the control character 1 and must be
            // prefixed as well.
            for (char c : field)
                EXPECT_GE(static_cast<uint8_t>(c) & 0x7F, 32) << "a control character on the line";
            std::string bytes;
            ASSERT_TRUE(KermitDecodeData(field, '#', bytes));
            back += bytes;
        }
        EXPECT_EQ(back, all);
    }
    std::string bytes;
    EXPECT_FALSE(KermitDecodeData("abc#", '#', bytes)) << "a prefix at the end";
    // Five pairs: "A" becomes 1 and "?" becomes 0x7F, while "a", the prefix itself and 0xA3, the
    // prefix with its eighth bit set, stand for themselves.
    ASSERT_TRUE(KermitDecodeData("#A#a###?#\xa3", '#', bytes));
    EXPECT_EQ(bytes, std::string("\x01"
                                 "a#\x7f\xa3"));
}

TEST(KermitPackets, TheReaderSkipsNoiseAndRefusesWhatIsBroken)
{
    std::string good = KermitEncodePacket(5, 'D', "ABC", 3, '\r');
    struct Case {
        const char* what;
        std::string line;
        KermitTake first;
    };
    std::string flipped = good;
    // Index 5 is the "B" of the data, after mark, length, sequence, type and "A". It becomes "@",
    // still a printable character, so just the check can tell.
    flipped[5] ^= 0x02;
    // The broken packets fail in different ways: by the check, by an end of line or a new mark
    // before the promised length is reached, or by a length field of 0, which in Kermit announces
    // a long packet. A good packet follows each of them.
    const Case cases[] = {
        {"noise before it", "\x7f\xfe junk" + good, KermitTake::Packet},
        {"a bit flipped", flipped + good, KermitTake::Damaged},
        {"cut short by its end of line", good.substr(0, 6) + "\r" + good, KermitTake::Damaged},
        {"cut short by the next mark", good.substr(0, 6) + good, KermitTake::Damaged},
        {"a long packet's length", "\x01 \x25YAB" + good, KermitTake::Damaged},
        {"LEN 95", "\x01\x7f" + good, KermitTake::Damaged},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        KermitReader reader;
        KermitReaderAdd(reader, reinterpret_cast<const uint8_t*>(row.line.data()), row.line.size());
        KermitPacket packet;
        EXPECT_EQ(KermitTakePacket(reader, 3, false, packet), row.first);
        // Whatever came before, the good packet after it is read.
        KermitTake next =
            row.first == KermitTake::Packet ? KermitTake::Packet : KermitTakePacket(reader, 3, false, packet);
        EXPECT_EQ(next, KermitTake::Packet);
        EXPECT_EQ(packet.data, "ABC");
    }
    // A packet of LEN 95 (C-Kermit's with check 3) is taken when its check
    // is right; an S with check 1 is taken while check 3 holds.
    std::string body = std::string(1, static_cast<char>(32 + 95)) + "\"D" + std::string(90, 'x');
    // The length counts what follows it: sequence, type, 90 of data and 3 of check make 95. The
    // check is taken from the length on, without the mark.
    std::string overlong = "\x01" + body +
                           KermitBlockCheck(3, reinterpret_cast<const uint8_t*>(body.data()), body.size()) +
                           "\r";
    EXPECT_EQ(Take(overlong, 3).data.size(), 90u);
    std::string s1 = KermitEncodePacket(0, 'S', "~* @-#Y3", 1, '\r');
    KermitReader reader;
    KermitReaderAdd(reader, reinterpret_cast<const uint8_t*>(s1.data()), s1.size());
    KermitPacket packet;
    EXPECT_EQ(KermitTakePacket(reader, 3, true, packet), KermitTake::Packet);
    // The packet reports the check it was read by, which is not the one asked for.
    EXPECT_EQ(packet.checkType, 1);
}

// Gives the faults on the line with what the two sides must settle on in spite of them. retries is
// a lower bound, so a case may take more repeats than it has faults.
struct SendCase {
    const char* what;
    LineFaults faults;
    int checkType;  // what the calculator offers
    int agreed;
    int retries;  // at least
};

// A font sent to the calculator's server arrives whole whatever the line
// loses on the way, in packets never longer than 94.
TEST(KermitSend, TheFontArrivesWholeInPacketsOf94)
{
    std::string font = FontObject();
    LineFaults none;
    // The B is the last packet of a clean send.
    ScriptKermitCalculator(ScriptedCalculator{}, none);
    ASSERT_TRUE(LinkSucceeded(KermitSend(KermitSettings{}, {{"FONT", font}})));
    // heard starts with the S and has one entry per packet, so in a clean run the index of the
    // final B is the number to use for the fault below. Taking it from a run keeps it right when
    // the font or the packing changes.
    int last = static_cast<int>(LineCalculator().heard.size()) - 1;
    ASSERT_EQ(LineCalculator().heard.back()[0], 'B');
    // A fault in the sets lost or naked strikes what the link sends, one in replyLost or
    // replyDamaged the calculator's answer. The last row asks for no retry, since a server that is
    // back waiting shows that the B arrived.
    const SendCase cases[] = {
        {"a clean line, check 3", none, 3, 3, 0},
        {"a calculator set to check 1", none, 1, 1, 0},
        {"the S lost", With(&LineFaults::lost, {0}), 3, 3, 1},
        {"data packets lost", With(&LineFaults::lost, {3, 9, 10}), 3, 3, 3},
        {"ACKs lost", With(&LineFaults::replyLost, {2, 7}), 3, 3, 2},
        {"ACKs damaged", With(&LineFaults::replyDamaged, {1, 4, 30}), 3, 3, 3},
        {"NAKs", With(&LineFaults::naked, {5, 6, 7}), 3, 3, 3},
        {"the S's ACK lost", With(&LineFaults::replyLost, {0}), 3, 3, 1},
        {"the B's ACK lost: the server is back waiting", With(&LineFaults::replyLost, {last}), 3, 3, 0},
    };
    for (const SendCase& row : cases) {
        SCOPED_TRACE(row.what);
        ScriptedCalculator calculator;
        calculator.checkType = row.checkType;
        // The line is scripted anew for each row, so stored files, heard packets and the clock are
        // this row's own.
        ScriptKermitCalculator(calculator, row.faults);
        LinkResult result = KermitSend(KermitSettings{}, {{"FONT", font}});
        ASSERT_TRUE(LinkSucceeded(result)) << result.message;
        const ScriptedCalculator& seen = LineCalculator();
        // Checked first because at() throws for a name that is not there.
        ASSERT_EQ(seen.stored.count("FONT"), 1u);
        EXPECT_EQ(seen.stored.at("FONT"), font);
        EXPECT_EQ(seen.agreedCheckType, row.agreed);
        // Equality, not a bound: packets must not be longer than 94, and at least one must use the
        // full length.
        EXPECT_EQ(seen.longestLength, 94);
        EXPECT_EQ(seen.heard.front(), "S0");
        EXPECT_GE(KermitLastProgress().retries, row.retries);
        // Progress counts the object's bytes, not the prefixed characters on the line, so it must
        // end at exactly 2066.
        EXPECT_EQ(LineProgress().back().bytes, static_cast<long>(font.size()));
        EXPECT_EQ(LineProgress().back().total, static_cast<long>(font.size()));
        EXPECT_TRUE(seen.errors.empty());
    }
}

// Several files in one batch; a shorter packet length offered is kept to.
TEST(KermitSend, ABatchAndAShortPacketLength)
{
    // The second name has a byte above 0x7F and must arrive unchanged. Both files are far longer
    // than one packet, so the limit of 40 is reached as well as kept.
    ScriptedCalculator calculator;
    calculator.maxLength = 40;
    ScriptKermitCalculator(calculator, {});
    std::string text = TextForm();
    LinkResult result = KermitSend(KermitSettings{}, {{"A", FontObject()}, {"B\xb1", text}});
    ASSERT_TRUE(LinkSucceeded(result)) << result.message;
    EXPECT_EQ(LineCalculator().stored.at("A"), FontObject());
    EXPECT_EQ(LineCalculator().stored.at("B\xb1"), text);
    EXPECT_EQ(LineCalculator().longestLength, 40);
}

// What a failure must look like from both ends: the result and message on this side, the error
// packet on the calculator's. The time is the scripted line's, so a wait of 30 s costs the test
// none.
struct FailureCase {
    const char* what;
    LineFaults faults;
    LinkFailure failure;
    const char* message;  // the start of it
    int64_t withinMs;     // the line's clock at the end, at most
    const char* told;     // the error packet the calculator got, or ""
};

// Every way a send can fail ends in bounded time with one line naming the
// cause, and tells the calculator with an error packet where it can.
TEST(KermitSend, FailuresNameTheirCause)
{
    // Builds the faults inside the table. With fills one set, while these rows need single fields
    // or several fields at once.
    auto faults = [](auto set) {
        LineFaults f;
        set(f);
        return f;
    };
    const FailureCase cases[] = {
        {"no calculator", faults([](LineFaults& f) { f.silentFrom = 0; }), LinkFailure::NoAnswer,
         "no answer from the calculator in 30 s: is it in server mode (right-shift I/O, then SERVER)?", 30000,
         ""},
        {"another speed", faults([](LineFaults& f) { f.noise = true; }), LinkFailure::WrongSpeed,
         "bytes came from the calculator but never a whole packet: is the speed", 60000, ""},
        {"it stops answering", faults([](LineFaults& f) { f.silentFrom = 12; }), LinkFailure::NoAnswer,
         "the calculator stopped answering: nothing for 30 s", 12 * 1 + 30000, ""},
        {"it refuses a packet every time", faults([](LineFaults& f) {
             // Fourteen refusals in a row, 6 to 19, outlast the ten attempts named in the message,
             // so it is the sender that gives up and not the fault that ends.
             for (int i = 6; i < 20; ++i) f.naked.insert(i);
         }),
         LinkFailure::TooManyRetries, "packet 6 failed 10 times (the calculator refused it)", 1000,
         "Too many retries"},
        {"it ends the transfer", faults([](LineFaults& f) {
             f.errorAt = 4;
             f.errorText = "Memory Clear";
         }),
         LinkFailure::Refused, "the calculator ended the transfer: Memory Clear", 1000, ""},
        {"the user stops it", faults([](LineFaults& f) { f.stopAtRead = 8; }), LinkFailure::Cancelled,
         "stopped by the user", 1000, "Cancelled by the user"},
    };
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.what);
        ScriptKermitCalculator(ScriptedCalculator{}, row.faults);
        LinkResult result = KermitSend(KermitSettings{}, {{"FONT", FontObject()}});
        EXPECT_EQ(result.failure, row.failure);
        EXPECT_EQ(result.message.rfind(row.message, 0), 0u) << result.message;
        EXPECT_LE(LineNowMs(), row.withinMs);
        // A calculator that was cut off must not hold the variable at all, not even in part.
        EXPECT_EQ(LineCalculator().stored.count("FONT"), 0u) << "a font stored half";
        // Only a calculator that never made a packet never answered.
        EXPECT_EQ(result.answered, row.failure != LinkFailure::WrongSpeed && row.faults.silentFrom != 0);
        // An empty told makes no demand: such a row does not check whether an error packet was
        // sent.
        if (*row.told != '\0') {
            ASSERT_FALSE(LineCalculator().errors.empty());
            EXPECT_EQ(LineCalculator().errors.back(), row.told);
        }
    }
}

TEST(KermitSend, ThePeerAskingFor8thBitPrefixingIsRefused)
{
    ScriptedCalculator calculator;
    // "&" names a prefix character and so asks for prefixing, where "Y" would merely agree to it.
    // The link has to say no at the start, as the two sides would read bytes above 0x7F
    // differently.
    calculator.eighthBit = '&';
    ScriptKermitCalculator(calculator, {});
    LinkResult result = KermitSend(KermitSettings{}, {{"FONT", FontObject()}});
    EXPECT_EQ(result.failure, LinkFailure::Protocol);
    EXPECT_NE(result.message.find("8th-bit prefixing"), std::string::npos);
}

// A variable on the scripted calculator, how that calculator behaves and what the line does to the
// exchange.
struct GetCase {
    const char* what;
    std::string object;
    int checkType;  // what the calculator offers
    bool overlong;  // its packets of LEN 95
    bool knowsInit;
    LineFaults faults;
};

// A variable comes back byte for byte, in the binary form or the text
// form, whatever the line does to it.
TEST(KermitGet, TheObjectComesBackAsTheCalculatorSentIt)
{
    // Data flows the other way here, so replyLost and replyDamaged strike the calculator's data
    // packets and lost strikes the link's ACKs.
    const GetCase cases[] = {
        {"binary, check 3", FontObject(), 3, false, true, {}},
        {"text form, check 1", TextForm(), 1, false, true, {}},
        {"LEN 95 from C-Kermit", FontObject(), 3, true, true, {}},
        {"a server without I", FontObject(), 3, false, false, {}},
        {"its packets lost", FontObject(), 3, false, true, With(&LineFaults::replyLost, {1, 2, 5, 17})},
        {"its packets damaged", FontObject(), 3, false, true, With(&LineFaults::replyDamaged, {3, 4, 20})},
        {"the link's ACKs lost", FontObject(), 3, false, true, With(&LineFaults::lost, {3, 8, 9})},
    };
    for (const GetCase& row : cases) {
        SCOPED_TRACE(row.what);
        ScriptedCalculator calculator;
        calculator.checkType = row.checkType;
        calculator.overlong = row.overlong;
        calculator.knowsInit = row.knowsInit;
        calculator.variables["FONT"] = row.object;
        ScriptKermitCalculator(calculator, row.faults);
        KermitFile file;
        LinkResult result = KermitGet(KermitSettings{}, "FONT", file);
        ASSERT_TRUE(LinkSucceeded(result)) << result.message;
        EXPECT_EQ(file.name, "FONT");
        EXPECT_EQ(file.data, row.object);
        const std::vector<std::string>& heard = LineCalculator().heard;
        // Ends the test before the indexing below could run past a short list.
        ASSERT_GE(heard.size(), 2u);
        EXPECT_EQ(heard[0], "I0");
        EXPECT_EQ(heard[1], "R0");
    }
}

TEST(KermitGet, AnUnknownNameIsTheCalculatorsWord)
{
    // The scripted calculator is given no variables, so whatever name is asked for is unknown to
    // it.
    ScriptKermitCalculator(ScriptedCalculator{}, {});
    KermitFile file;
    LinkResult result = KermitGet(KermitSettings{}, "NOPE", file);
    EXPECT_EQ(result.failure, LinkFailure::Refused);
    EXPECT_EQ(result.message, "the calculator ended the transfer: Undefined Name");
    // The calculator's words are also kept apart from the message, without the link's
    // introduction.
    EXPECT_EQ(result.peerMessage, "Undefined Name");
}

TEST(KermitGet, TheUserStopsIt)
{
    ScriptedCalculator calculator;
    calculator.variables["FONT"] = FontObject();
    LineFaults faults;
    // The stop comes at a read in mid-transfer, with the calculator still sending; the error
    // packet tells it that nobody will acknowledge any more.
    faults.stopAtRead = 10;
    ScriptKermitCalculator(calculator, faults);
    KermitFile file;
    LinkResult result = KermitGet(KermitSettings{}, "FONT", file);
    EXPECT_EQ(result.failure, LinkFailure::Cancelled);
    ASSERT_FALSE(LineCalculator().errors.empty());
    EXPECT_EQ(LineCalculator().errors.back(), "Cancelled by the user");
}

TEST(KermitServer, ListingAndFinish)
{
    const std::string listing = "{ HOME }  12345\r\nFONT 2066.5 Graphic 48907\r\n";
    // A server may put a short answer into the ACK itself or send it like a file. Both ways must
    // give the same text, CR LF included.
    for (bool shortReply : {true, false}) {
        SCOPED_TRACE(shortReply ? "in the ACK" : "as a text transfer");
        ScriptedCalculator calculator;
        calculator.listing = listing;
        calculator.shortListing = shortReply;
        ScriptKermitCalculator(calculator, {});
        std::string got;
        LinkResult result = KermitList(KermitSettings{}, got);
        ASSERT_TRUE(LinkSucceeded(result)) << result.message;
        EXPECT_EQ(got, listing);
        EXPECT_EQ(LineCalculator().heard[1], "G0");
    }
    // Finish gets a line of its own, so what the listings did has no part in it.
    ScriptKermitCalculator(ScriptedCalculator{}, {});
    LinkResult result = KermitFinish(KermitSettings{});
    ASSERT_TRUE(LinkSucceeded(result)) << result.message;
    EXPECT_TRUE(LineCalculator().finished);
}

// What XRECV gets: the object in 128-byte blocks, padded; CRC when it asks
// with 'C', the sum when with NAK.
TEST(XmodemSend, BlocksAsXrecvTakesThem)
{
    std::string font = FontObject();
    struct Case {
        const char* what;
        bool crc;
        LineFaults faults;
    };
    // The receiver picks the check, so both kinds are run. Faults are counted by block or by
    // answer, from 0.
    const Case cases[] = {
        {"CRC", true, {}},
        {"sum", false, {}},
        {"blocks lost", true, With(&LineFaults::lost, {0, 5})},
        {"NAKed", false, With(&LineFaults::naked, {2, 3})},
        {"ACKs lost", true, With(&LineFaults::replyLost, {4})},
        {"ACKs damaged", true, With(&LineFaults::replyDamaged, {7})},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        ScriptedXmodem receiver;
        receiver.crc = row.crc;
        ScriptXmodemReceiver(receiver, row.faults);
        LinkResult result = XmodemSend(XmodemSettings{}, font);
        ASSERT_TRUE(LinkSucceeded(result)) << result.message;
        const ScriptedXmodem& seen = LineXmodem();
        EXPECT_TRUE(seen.gotEot);
        // 2066 bytes fill 16 blocks and 18 bytes of a seventeenth. A block sent again after a lost
        // ACK must be stored once, or the size here would be larger.
        ASSERT_EQ(seen.received.size(), 17u * 128);
        EXPECT_EQ(seen.received.substr(0, font.size()), font);
        // 17 * 128 - 2066 leaves 110 bytes of padding, each of them 0x1A.
        EXPECT_EQ(seen.received.substr(font.size()), std::string(17 * 128 - font.size(), '\x1A'));
    }
}

TEST(XmodemSend, FailuresNameTheirCause)
{
    LineFaults silent;
    silent.silentFrom = 0;
    ScriptXmodemReceiver(ScriptedXmodem{}, silent);
    LinkResult result = XmodemSend(XmodemSettings{}, FontObject());
    EXPECT_EQ(result.failure, LinkFailure::NoAnswer);
    EXPECT_EQ(result.message, "no answer from the calculator in 30 s: is it waiting in XRECV?");
    EXPECT_LE(LineNowMs(), 30000);

    LineFaults cancel;
    // Here it is the receiver that breaks off, which must be told apart from silence and from the
    // user's stop.
    cancel.errorAt = 3;
    ScriptXmodemReceiver(ScriptedXmodem{}, cancel);
    result = XmodemSend(XmodemSettings{}, FontObject());
    EXPECT_EQ(result.failure, LinkFailure::Refused);

    LineFaults stop;
    stop.stopAtRead = 5;
    ScriptXmodemReceiver(ScriptedXmodem{}, stop);
    result = XmodemSend(XmodemSettings{}, FontObject());
    EXPECT_EQ(result.failure, LinkFailure::Cancelled);
    // Stopping on this side must also release the receiver, which would otherwise go on waiting
    // for a block.
    EXPECT_TRUE(LineXmodem().gotCan);
}

// What XSEND sends comes back cut to the object's own size: a font's last
// zero bytes are pixels and stay; the padding goes.
TEST(XmodemReceive, TheObjectCutToItsOwnSize)
{
    std::string font = FontObject();
    struct Case {
        const char* what;
        std::string file;
        bool answersCrc;
        uint8_t pad;
        LineFaults faults;
        std::string expected;
    };
    // Padded with zeros, the font arrives as 2176 bytes whose last 174 are zero: 64 are pixels and
    // 110 padding. Stripping zeros would take both, so the cut has to come from the size the
    // object states.
    const Case cases[] = {
        {"CRC, padded with SUB", font, true, 0x1A, {}, font},
        {"padded with zeros", font, true, 0x00, {}, font},
        {"a sender without CRC", font, false, 0x1A, {}, font},
        {"blocks lost", font, true, 0x00, With(&LineFaults::lost, {0, 4}), font},
        {"blocks damaged", font, true, 0x00, With(&LineFaults::replyDamaged, {2, 16}), font},
        {"the text form", TextForm(), true, 0x1A, {}, TextForm()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        ScriptedXmodem sender;
        sender.file = row.file;
        sender.answersCrc = row.answersCrc;
        sender.pad = row.pad;
        // The script sets up the sending side; the link's calls below do the receiving and drive
        // it.
        ScriptXmodemSender(sender, row.faults);
        std::string data;
        LinkResult result = XmodemReceive(XmodemSettings{}, data);
        ASSERT_TRUE(LinkSucceeded(result)) << result.message;
        EXPECT_EQ(data, row.expected);
        EXPECT_TRUE(LineXmodem().gotEot);
    }
}

TEST(XmodemReceive, FailuresNameTheirCause)
{
    LineFaults silent;
    silent.silentFrom = 0;
    ScriptedXmodem sender;
    sender.file = FontObject();
    ScriptXmodemSender(sender, silent);
    std::string data;
    LinkResult result = XmodemReceive(XmodemSettings{}, data);
    EXPECT_EQ(result.failure, LinkFailure::NoAnswer);
    EXPECT_EQ(result.message, "no answer from the calculator in 30 s: has XSEND begun?");
    EXPECT_LE(LineNowMs(), 30000);

    // A file that is no whole object is never handed over.
    std::string cut = FontObject().substr(0, 1000);
    // These 1000 bytes arrive without a fault in eight blocks, so it is not the transfer that
    // fails: the header still promises an object of 2066 bytes.
    sender.file = cut;
    ScriptXmodemSender(sender, {});
    result = XmodemReceive(XmodemSettings{}, data);
    EXPECT_EQ(result.failure, LinkFailure::BadData);
}

// "C2" becomes 0x2C. An odd last digit gets a high half of 0, so 21 digits make 11 bytes. Digits
// above 9 must be capitals, as value knows no others.
std::string Nibbles(const std::string& hex)
{
    // Hex digits in the object's order, low nibble first in each byte.
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        auto value = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
        int low = value(hex[i]), high = i + 1 < hex.size() ? value(hex[i + 1]) : 0;
        bytes += static_cast<char>(low | high << 4);
    }
    return bytes;
}

TEST(Hp48Objects, WhereAnObjectFileEnds)
{
    struct Case {
        const char* what;
        std::string nibbles;  // the object, prolog first (each 5-nibble number least significant first)
        Hp48ObjectEnd end;
        size_t fileSize;
    };
    // Sizes are half the digits, rounded up, plus 8 for the header. A real is 5 + 16 = 21 digits,
    // so 11 bytes. The string's F0000 reads backwards as 15, which counts its own five digits: 5 +
    // 15 = 20 digits, 10 bytes. The cut string promises the same 15 but has 7.
    const Case cases[] = {
        {"a real",
         "33920"
         "0000000000000001",
         Hp48ObjectEnd::Found, 8 + 11},
        {"a string, size field",
         "C2A20"
         "F0000"
         "1424344454",
         Hp48ObjectEnd::Found, 8 + 10},
        {"a global name",
         "84E20"
         "20"
         "1424",
         Hp48ObjectEnd::Found, 8 + 6},
        {"a list of a real and a ROM pointer",
         "47A20"
         "33920"
         "0000000000000001"
         "AB120"
         "B2130",
         Hp48ObjectEnd::Found, 8 + 18},
        {"a tagged real",
         "CFA20"
         "10"
         "14"
         "33920"
         "0000000000000001",
         Hp48ObjectEnd::Found, 8 + 15},
        {"a directory",
         "69A20"
         "000"
         "00000",
         Hp48ObjectEnd::Unknown, 0},
        {"a string cut short",
         "C2A20"
         "F0000"
         "14",
         Hp48ObjectEnd::Truncated, 0},
        {"a list never ended",
         "47A20"
         "33920"
         "0000000000000001",
         Hp48ObjectEnd::Truncated, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // The 60 zero bytes stand for padding, so the object's end is not the data's end and has
        // to be worked out.
        std::string file = "HPHP48-R" + Nibbles(row.nibbles) + std::string(60, '\0');
        // A truncated object gets no tail: the string lacks 8 digits, and four of those zero bytes
        // would make it whole.
        if (row.end == Hp48ObjectEnd::Truncated) file = "HPHP48-R" + Nibbles(row.nibbles);
        size_t size = 0;
        EXPECT_EQ(LinkObjectFileSize(reinterpret_cast<const uint8_t*>(file.data()), file.size(), size),
                  row.end);
        // The size is compared just for the objects whose end was found.
        if (row.end == Hp48ObjectEnd::Found) {
            EXPECT_EQ(size, row.fileSize);
        }
    }
    // The padding must be left out whatever its length, here 100 bytes; the size comes to 8 + 10 +
    // 2048.
    std::string font = FontObject() + std::string(100, '\x1A');
    size_t size = 0;
    EXPECT_EQ(LinkObjectFileSize(reinterpret_cast<const uint8_t*>(font.data()), font.size(), size),
              Hp48ObjectEnd::Found);
    EXPECT_EQ(size, 2066u);
    // The text form states no length in bytes, so its end is where the padding begins. Both kinds
    // of padding are put behind it, one after the other, and both must go.
    std::string text = TextForm() + std::string(20, '\x1A') + std::string(5, '\0');
    EXPECT_EQ(LinkObjectFileSize(reinterpret_cast<const uint8_t*>(text.data()), text.size(), size),
              Hp48ObjectEnd::Text);
    EXPECT_EQ(size, TextForm().size());
}

}  // namespace
