// programs/web/web_main.cpp - the web page's program entry, run by a worker of
// the page: the web backend under the services, drive C: the program's own
// directory, which its side of the page's scripts fills from the browser's
// storage before this runs (host/web/mirror.js), and the overview's footer
// naming the web page. No arguments are read. The page's scripts ask the
// program, through the calls below, what the font holds (unsaved edits, its
// file's name, its glyphs on the calculator's screen) and where the user is
// on drive C:. The program itself tells them whenever its unsaved edits come
// or go, and at its end hands over the font when they would be lost; a
// start may get such a font back.
#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "glyphmill/app/app.h"
#include "glyphmill/dialogs/layout.h"
#include "glyphmill/files/files.h"
#include "glyphmill/font/font.h"
#include "glyphmill/formats/charset.h"
#include "glyphmill/formats/hp48.h"
#include "glyphmill/formats/text_layout.h"
#include "glyphmill/host/backend.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/text/cp437.h"
#include "glyphmill/ui/screen_kit.h"
#include "glyphmill/web/web.h"

namespace {

constexpr char DriveDirectory[] = "/glyphmill";
constexpr size_t PreviewTextSize = 1024;

struct PreviewState {
    char text[PreviewTextSize];              // UTF-8, from the page
    FontGlyphs font;                         // the current font, for the layout's painter
    uint8_t rgba[LcdWidth * LcdHeight * 4];  // the picture, for the page
};
PreviewState preview;

// A font file is far smaller than this; so is the name of a file.
constexpr int KeptFontCapacity = 1 << 16;
constexpr int KeptNameCapacity = 1024;

struct PageState {
    Backend backend;      // the web backend, with the calls below in front of two of its own
    bool unsavedShown;    // what the page was last told of unsaved edits
    FontGlyphs restored;  // a font given back at the start
    uint8_t keptBytes[KeptFontCapacity];
    uint8_t keptFlags[256];
    char keptName[KeptNameCapacity];
};
PageState page;

// --- The page's side of the program (programs/web/program.js) ---

// The program has unsaved edits now, or no more.
EM_JS(void, WebUnsavedChanged, (int unsaved), { glyphmillUnsavedChanged(unsaved); });
// The program ends with this exit code; while work would be lost, with the
// font: the file a save would write (size bytes; none when 0), the name a
// download of it takes (UTF-8), the file name the program holds (code page
// 437, nameSize bytes), its 256 modified flags, and whether it was read from
// a file.
EM_JS(void, WebProgramEnded,
      (int code, const uint8_t* bytes, int size, const char* downloadName, const char* fileName, int nameSize,
       const uint8_t* flags, int fromFile),
      { glyphmillProgramEndedWith(code, bytes, size, downloadName, fileName, nameSize, flags, fromFile); });
// The font an earlier run kept, when the page starts the program again with
// it: the file's bytes into bytes (its size returned; 0 for no font), its
// file name into name (code page 437; its size into nameSize), its flags and
// whether it was read from a file.
EM_JS(int, WebTakeKeptFont,
      (int capacity, uint8_t* bytes, int nameCapacity, char* name, int* nameSize, uint8_t* flags,
       int* fromFile),
      { return glyphmillGiveKeptFont(capacity, bytes, nameCapacity, name, nameSize, flags, fromFile); });

// The page hears of unsaved edits as they come and go: looked at once in
// every pass of the program's loops, before the backend may wait.
void NoteUnsaved()
{
    bool unsaved = GlyphmillWorkWouldBeLost();
    if (unsaved == page.unsavedShown) return;
    page.unsavedShown = unsaved;
    WebUnsavedChanged(unsaved ? 1 : 0);
}

void PagePoll(BackendPollKind kind)
{
    if (kind != BackendPollKind::MouseCall) NoteUnsaved();
    WebBackend.poll(kind);
}

// The "C:\DIR\NAME.FNT" of a host file, from its DOS names.
std::string DosPathOfHostFile(const std::string& hostPath)
{
    std::string directory, name;
    if (DosNamesOfHostPath(hostPath, directory, name) != 0 || name.empty()) return "";
    return directory.back() == '\\' ? directory + name : directory + "\\" + name;
}

// The host name of the file under the host directory whose DOS path is the
// one given, searched through its directories; empty when none is.
std::string HostNameOf(const std::string& hostDirectory, const std::string& dosPath)
{
    DIR* directory = opendir(hostDirectory.c_str());
    if (!directory) return "";
    std::string found;
    while (dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = hostDirectory + "/" + name;
        struct stat status;
        if (stat(path.c_str(), &status) != 0) continue;
        if (S_ISDIR(status.st_mode))
            found = HostNameOf(path, dosPath);
        else if (S_ISREG(status.st_mode) && DosPathOfHostFile(path) == dosPath)
            found = name;
        if (!found.empty()) break;
    }
    closedir(directory);
    return found;
}

// The name a download of the font takes: that of the file FontFileName
// names, as it was given; for a file that is not there, the name a save
// would give it (up to the first dot, then ".fnt").
std::string DownloadName()
{
    std::string found = HostNameOf(DriveDirectory, FontFileName);
    if (!found.empty()) return found;
    size_t slash = FontFileName.find_last_of('\\');
    std::string name = slash == std::string::npos ? FontFileName : FontFileName.substr(slash + 1);
    return Cp437ToUtf8(name.substr(0, name.find('.'))) + ".fnt";
}

// The end: while work would be lost, the page gets the font as a save would
// write it, to offer it for download or to start again with it.
void PageExit(int code)
{
    if (!GlyphmillWorkWouldBeLost()) {
        WebProgramEnded(code, nullptr, 0, "", "", 0, nullptr, 0);
    } else {
        FontGlyphs font;
        for (int c = 0; c < 256; ++c) font.glyphs[c] = FontTable[c];
        int cut = 0;
        std::string bytes = EncodeHp48Binary(font, Hp48Layout::Wide8, cut);
        std::string name = DownloadName();
        WebProgramEnded(code, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                        name.c_str(), FontFileName.data(), static_cast<int>(FontFileName.size()),
                        ModifiedFlags, FontLoadedFromFile() ? 1 : 0);
    }
    WebBackend.exit(code);
}

// A font kept by an earlier run, put back before the overview is first
// drawn; a kept file that does not decode (it always should) is left out.
void RestoreKeptFont()
{
    int nameSize = 0, fromFile = 0;
    int size = WebTakeKeptFont(KeptFontCapacity, page.keptBytes, KeptNameCapacity, page.keptName, &nameSize,
                               page.keptFlags, &fromFile);
    if (size <= 0) return;
    Hp48Info info;
    FormatError error;
    if (DecodeHp48Font(page.keptBytes, static_cast<size_t>(size), page.restored, info, error) !=
        Hp48Status::Decoded)
        return;
    FontRestore(page.restored, page.keptFlags, std::string(page.keptName, static_cast<size_t>(nameSize)),
                fromFile != 0);
}

}  // namespace

// The rows of the screen where the program shows what it asks a key for:
// from the message box's top to the save dialog's typed name; the page
// keeps them in sight while a phone's keyboard is up.
extern "C" EMSCRIPTEN_KEEPALIVE int WebPromptTop()
{
    return MessageBoxTop;
}

extern "C" EMSCRIPTEN_KEEPALIVE int WebPromptBottom()
{
    return SaveNameY + 8;
}

// Where the page puts the preview's text (UTF-8, ending in a zero byte), and
// its size in bytes, that zero byte included.
extern "C" EMSCRIPTEN_KEEPALIVE char* WebPreviewText()
{
    return preview.text;
}

extern "C" EMSCRIPTEN_KEEPALIVE int WebPreviewTextSize()
{
    return static_cast<int>(PreviewTextSize);
}

// The size of WebPreview's picture, in pixels.
extern "C" EMSCRIPTEN_KEEPALIVE int WebPreviewWidth()
{
    return LcdWidth;
}

extern "C" EMSCRIPTEN_KEEPALIVE int WebPreviewHeight()
{
    return LcdHeight;
}

// The calculator's 131 x 64 screen with the preview's text in the current
// font, as glyphmill-font render --lcd draws it (the calculator's own
// character set, from the top-left cell, wrapping at the edge): RGBA pixels,
// row after row, black on white. Text that is not UTF-8 leaves the screen
// empty.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* WebPreview()
{
    preview.text[PreviewTextSize - 1] = '\0';
    TextLayout layout;
    if (!LayOutText(preview.text, Charset::Hp48, LcdColumns, LcdRows, layout)) layout = {};
    for (int code = 0; code < 256; ++code) preview.font.glyphs[code] = FontTable[code];
    GreyPicture picture = PaintText(preview.font, layout, LcdWidth, LcdHeight, 1);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        uint8_t* out = &preview.rgba[4 * i];
        out[0] = out[1] = out[2] = picture.pixels[i];
        out[3] = 255;
    }
    return preview.rgba;
}

// 1 while closing the page would lose work: a glyph stored by "O.K." since
// the font was made, loaded or saved, or cells changed in the editor and not
// yet stored.
extern "C" EMSCRIPTEN_KEEPALIVE int WebUnsavedEdits()
{
    return GlyphmillWorkWouldBeLost() ? 1 : 0;
}

// The current font's file name as the program shows it ("C:\CONSOLE.FNT"),
// in UTF-8.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebFontFileName()
{
    static std::string name;
    name = Cp437ToUtf8(FontFileName);
    return name.c_str();
}

// The host directory of the DOS current directory, where the page puts the
// files the user imports.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebCurrentHostDirectory()
{
    static std::string directory;
    directory = DosCurrentHostDirectory();
    return directory.c_str();
}

// The DOS current directory ("C:\FONTES"), for the page's messages.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebCurrentDosDirectory()
{
    static std::string directory;
    if (DosGetCurrentDirectory(0, directory) != 0) directory = "C:\\";
    return directory.c_str();
}

int main()
{
    page.backend = WebBackend;
    page.backend.poll = PagePoll;
    page.backend.exit = PageExit;
    HostInstallBackend(page.backend);
    FilesInstall(WebFiles);
    OverviewSetBuildNote("Glyphmill pour navigateur Web");
    // C:\ shows the drive and nothing of the file system around it. The page
    // has made the directory before this runs; should it be missing, the
    // drive starts empty, and without it there is no drive C: at all.
    if (chdir(DriveDirectory) != 0 && (mkdir(DriveDirectory, 0777) != 0 || chdir(DriveDirectory) != 0)) {
        std::fprintf(stderr, "glyphmill: no drive C: (%s: %s)\n", DriveDirectory, std::strerror(errno));
        return 1;
    }
    DosSetRoot(DriveDirectory);
    GlyphmillStartUp();
    RestoreKeptFont();
    GlyphmillMainLoop();
}
