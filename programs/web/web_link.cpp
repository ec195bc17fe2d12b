// programs/web/web_link.cpp - the drive panel's calculator link
// (programs/web/calculator.js): a font of drive C: sent to the calculator's
// Kermit server by the link's own engine, the browser's Web Serial port its
// port table. It is a module of its own inside the page, with an ASYNCIFY of
// its own: a read that waits for the line unwinds this module's stack alone,
// while the program's stays as it was, waiting for its next event. The page
// hands over the font's bytes and the variable's name, then runs the send;
// the rules of the name and of the object are glyphmill-font send's.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "glyphmill/formats/glyph.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/formats/hp48_names.h"
#include "glyphmill/link/kermit.h"
#include "glyphmill/link/kermit_packet.h"
#include "glyphmill/link/link.h"

// --- The port: the page's Web Serial port (programs/web/calculator.js) ---

// Waits for what comes from the line, at most timeoutMs, and copies it to
// data: the count, 0 when nothing came in time or the user asked to stop,
// -1 when the port failed.
EM_ASYNC_JS(int, WebSerialRead, (uint8_t * data, int size, int timeoutMs), {
    const bytes = await Module.glyphmillSerialRead(size, timeoutMs);
    if (!bytes) return -1;
    HEAPU8.set(bytes, data);
    return bytes.length;
});
// Writes the bytes; 0 when the port failed.
EM_ASYNC_JS(int, WebSerialWrite, (const uint8_t* data, int size),
            { return (await Module.glyphmillSerialWrite(HEAPU8.slice(data, data + size))) ? 1 : 0; });
EM_ASYNC_JS(void, WebSerialDrain, (), { await Module.glyphmillSerialDrain(); });
EM_JS(void, WebSerialDiscard, (), { Module.glyphmillSerialDiscard(); });
// The page's clock, which only goes forward.
EM_JS(double, WebSerialNow, (), { return performance.now(); });
EM_JS(int, WebSerialStopAsked, (), { return Module.glyphmillSerialStopAsked() ? 1 : 0; });
EM_JS(void, WebSerialProgress, (double bytes, double total, int packets, int retries),
      { Module.glyphmillSerialProgress(bytes, total, packets, retries); });
// The port's last failure in words, into text.
EM_JS(void, WebSerialError, (char* text, int size),
      { stringToUTF8(Module.glyphmillSerialError(), text, size); });

namespace {

// No font file the editor reads comes near this.
constexpr int MaxFileBytes = 1 << 20;

// What WebLinkPrepare says of the request.
enum Prepared : int {
    PreparedOk = 0,
    PreparedBadName = 1,    // WebLinkNameRefusal says why
    PreparedLongName = 2,   // too long for one Kermit packet
    PreparedNoFont = 3,     // not a font file the editor reads
    PreparedOddWidth = 4,   // a GROB of a width that is no font's
    PreparedNoRequest = 5,  // no room asked for, or no file in it
};

// The DATA of one packet of 94 with block check 3: the name goes whole in
// the F packet.
constexpr size_t KermitNameRoom = KermitMaxLength - 2 - 3;

struct LinkRequest {
    std::vector<uint8_t> file;  // the font file, as the page wrote it, and one byte more
    size_t fileSize = 0;
    CalculatorName name;
    std::string object;  // what the calculator stores
    LinkResult result;
    std::string bytesText;  // "# 6CB8h, 2058"
};
LinkRequest request;

int PortRead(uint8_t* data, int size, int timeoutMs)
{
    return WebSerialRead(data, size, timeoutMs);
}

bool PortWrite(const uint8_t* data, int size)
{
    return WebSerialWrite(data, size) != 0;
}

void PortDrain()
{
    WebSerialDrain();
}

void PortDiscardInput()
{
    WebSerialDiscard();
}

int64_t PortNowMs()
{
    return static_cast<int64_t>(WebSerialNow());
}

bool PortStopRequested()
{
    return WebSerialStopAsked() != 0;
}

void PortProgress(const LinkProgress& progress)
{
    WebSerialProgress(static_cast<double>(progress.bytes), static_cast<double>(progress.total),
                      progress.packets, progress.retries);
}

std::string PortLastError()
{
    char text[512];
    WebSerialError(text, sizeof text);
    return text;
}

constexpr LinkPort WebSerialPort = {
    .read = PortRead,
    .write = PortWrite,
    .drain = PortDrain,
    .discardInput = PortDiscardInput,
    .nowMs = PortNowMs,
    .stopRequested = PortStopRequested,
    .progress = PortProgress,
    .lastError = PortLastError,
};

}  // namespace

// The variable's name that a file of the drive gives (its name without its
// folder and extension), in UTF-8.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebLinkVariableName(const char* path)
{
    static std::string name;
    name = VariableNameOf(path);
    return name.c_str();
}

// Room for the font file, size bytes, where the page writes it before
// WebLinkPrepare; nullptr for a size out of bounds.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* WebLinkFile(int size)
{
    if (size < 0 || size > MaxFileBytes) return nullptr;
    request = {};
    request.fileSize = static_cast<size_t>(size);
    request.file.assign(request.fileSize + 1, 0);
    return request.file.data();
}

// The name alone checked, as glyphmill-font send checks it: PreparedOk,
// PreparedBadName (WebLinkNameRefusal says why) or PreparedLongName.
extern "C" EMSCRIPTEN_KEEPALIVE int WebLinkCheckName(const char* name)
{
    request.name = CalculatorNameOf(name);
    if (!request.name.ok) return PreparedBadName;
    if (KermitEncodeData(request.name.codes, request.name.codes.size() * 2).size() > KermitNameRoom)
        return PreparedLongName;
    return PreparedOk;
}

// The name checked and the object made, as glyphmill-font send makes them: an
// HP48 binary object as the calculator writes one goes as it is (without
// what follows its end), any other font file the editor reads as the binary
// object of the same GROB. A Prepared.
extern "C" EMSCRIPTEN_KEEPALIVE int WebLinkPrepare(const char* name)
{
    if (request.file.empty()) return PreparedNoRequest;
    int checked = WebLinkCheckName(name);
    if (checked != PreparedOk) return checked;
    size_t own = Hp48FontObjectFileSize(request.file.data(), request.fileSize);
    if (own > 0) {
        request.object.assign(request.file.begin(), request.file.begin() + static_cast<long>(own));
    } else {
        static FontGlyphs font;
        Hp48Info info;
        FormatError error;
        switch (DecodeHp48Font(request.file.data(), request.fileSize, font, info, error)) {
        case Hp48Status::Decoded: break;
        case Hp48Status::UnknownWidth: return PreparedOddWidth;
        default: return PreparedNoFont;
        }
        int cut = 0;
        request.object = EncodeHp48Binary(font, info.layout, cut);
    }
    request.bytesText = Hp48BytesText(request.object);
    return PreparedOk;
}

// Why the name was refused: a NameRefusal, and the character refused.
extern "C" EMSCRIPTEN_KEEPALIVE int WebLinkNameRefusal()
{
    return static_cast<int>(request.name.refusal);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* WebLinkNameCharacter()
{
    return request.name.character.c_str();
}

// The longest name, and the room of one packet, for the page's messages.
extern "C" EMSCRIPTEN_KEEPALIVE int WebLinkNameLimit()
{
    return CalculatorNameLimit;
}

extern "C" EMSCRIPTEN_KEEPALIVE int WebLinkNameRoom()
{
    return static_cast<int>(KermitNameRoom);
}

// What the calculator's BYTES gives of the object prepared.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebLinkBytes()
{
    return request.bytesText.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int WebLinkObjectSize()
{
    return static_cast<int>(request.object.size());
}

// Sends the object prepared to the calculator's Kermit server, over the
// page's port, which is open: a LinkFailure (0 when it went). The page calls
// it asynchronously: it returns once the transfer has ended.
extern "C" EMSCRIPTEN_KEEPALIVE int WebLinkSend()
{
    if (request.object.empty()) return static_cast<int>(LinkFailure::BadData);
    LinkInstallPort(WebSerialPort);
    request.result = KermitSend(KermitSettings{}, {{request.name.codes, request.object}});
    return static_cast<int>(request.result.failure);
}

// The transfer's end in the link's words, what the calculator said when it
// ended it, and whether it ever answered.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebLinkMessage()
{
    return request.result.message.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* WebLinkPeerMessage()
{
    return request.result.peerMessage.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int WebLinkAnswered()
{
    return request.result.answered ? 1 : 0;
}
