// app/command_line.cpp - the program's arguments: an optional font file to
// open at start, -h or --help, and --version.
#include <cstdio>
#include <string>

#include "glyphmill/app/app.h"
#include "glyphmill/dialogs/dialogs.h"
#include "glyphmill/font/font.h"
#include "glyphmill/host/dos.h"
#include "glyphmill/overview/overview.h"
#include "glyphmill/platform/platform.h"

namespace {

// The build gives the project's version.
constexpr const char* Version = GLYPHMILL_VERSION;

// On the error stream (UTF-8), after the name given.
const char* const PathTooLongLine =
    "le chemin DOS de son r\xC3\xA9pertoire d\xC3\xA9passerait 255 caract\xC3\xA8res, "
    "aucun chemin plus court n'y m\xC3\xA8ne";
const char* const UsageLine = "Usage : glyphmill [-h | --help | --version | [--] FICHIER]\n";
const std::string HelpLines[] = {
    "Usage : glyphmill [FICHIER]",
    "\x90"
    "diteur des fontes bitmap de la calculatrice HP48 (fichiers .fnt).",
    "Avec FICHIER, cette fonte est charg\x82"
    "e au d\x82marrage, comme par \"Charger\".",
    "  -h, --help  affiche cette aide",
    "  --version   affiche la version et la licence",
};
// After the version, in code page 437 as the help.
const std::string LicenceLines[] = {
    "Logiciel libre : GNU GPL, version 2 ou ult\x82rieure (GPL-2.0-or-later).",
    "Aucune garantie. Le texte de la licence : COPYING, ou sous Debian",
    "/usr/share/common-licenses/GPL-2.",
};

enum class Request { Run, RunWithFile, Help, Version, Usage };

// What the arguments ask for; file is the one file name given, if any.
Request ReadArguments(int argc, const char* const* argv, std::string& file)
{
    Request request = Request::Run;
    int count = 0;  // the arguments but the "--" that ends the options
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.starts_with('-')) {
            ++count;
            if (argument == "--help" || argument == "-h") {
                request = Request::Help;
            } else if (argument == "--version") {
                request = Request::Version;
            } else {
                return Request::Usage;
            }
        } else {
            ++count;
            file = argument;
            request = Request::RunWithFile;
        }
    }
    return count > 1 ? Request::Usage : request;
}

}  // namespace

void GlyphmillOpenArgument(const std::string& hostPath)
{
    std::string directory, name;
    int error = DosNamesOfHostPath(hostPath, directory, name);
    // The screen can only say that the file cannot be read; the cause goes
    // to the terminal first.
    if (error == DosErrorPathTooLong) {
        std::fprintf(stderr, "glyphmill : %s : %s\n", hostPath.c_str(), PathTooLongLine);
        std::fflush(stderr);
    }
    // The name is looked for in the file's own directory only: in any other
    // it could name another file.
    if (error == DosErrorPathNotFound || PlatformChangeDirectory(directory) != 0) name.clear();
    NewFont();
    DrawOverview();
    // A font the user may read but not write (on read-only media, a system
    // folder, a share) opens too; saving back to it fails as any refused
    // save does.
    OpenFontFile(name, FontFileAccess::ReadOnly);
}

void GlyphmillCommandLine(int argc, const char* const* argv)
{
    std::string file;
    switch (ReadArguments(argc, argv, file)) {
    case Request::Run: GlyphmillMain();
    case Request::RunWithFile:
        GlyphmillStartUp();
        GlyphmillOpenArgument(file);
        GlyphmillMainLoop();
    case Request::Help:
        for (const std::string& line : HelpLines) PlatformWriteLine(line);
        PlatformExit(0);
    case Request::Version:
        PlatformWriteLine(std::string("HP48 Glyphmill ") + Version);
        for (const std::string& line : LicenceLines) PlatformWriteLine(line);
        PlatformExit(0);
    case Request::Usage: std::fputs(UsageLine, stderr); PlatformExit(2);
    }
    PlatformExit(2);
}
