#!/usr/bin/env bash
# The HP48 font type as a desktop sees it, through both of its ways of typing
# a file: GLib (`gio info -a standard::content-type`, what file managers ask)
# and `xdg-mime query filetype` (what xdg-open asks; outside GNOME and KDE it
# asks File::MimeInfo's `mimetype`). Over a table of files, both must call
# every font application/x-hp48-font, whatever its name, and nothing else:
# fonts of the three layouts, the text transfer form named .hp and .txt (with
# and without its header line, with CR LF line ends), an HP48 string, program
# and library in both forms, a program holding a picture, a Windows .fnt, a
# C++ header and plain text.
#
#   tests/scripts/file_types_test.sh GLYPHMILL-FONT [MIME-XML]
#
# With MIME-XML (the source's file type), a type database of its own is
# built from it beside the system's; without it, the system's database is
# used, with the installed package's type in it.
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 GLYPHMILL-FONT [MIME-XML]" >&2; exit 2; }
program=$(realpath "$1")
xml=${2:+$(realpath "$2")}
for tool in gio xdg-mime mimetype update-mime-database; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Neither tool looks at a desktop's own settings: no GNOME, no KDE.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION KDE_SESSION_VERSION
export GIO_USE_VFS=local XDG_DATA_DIRS=/usr/share
if [ -n "$xml" ]; then
  export XDG_DATA_HOME=$work/share
  mkdir -p share/mime/packages
  cp "$xml" share/mime/packages/glyphmill.xml
  update-mime-database share/mime
else
  export XDG_DATA_HOME=$work/no-user-data
fi

# --- The files -------------------------------------------------------------------

mkdir files
# A font of two glyphs for the converter to write in every form.
cat >two.bdf <<'BDF'
STARTFONT 2.1
FONT -test-two-medium-r-normal--8-80-75-75-c-80-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 8 8 0 0
CHARS 2
STARTCHAR A
ENCODING 65
SWIDTH 1000 0
DWIDTH 8 0
BBX 8 8 0 0
BITMAP
18
24
42
7E
42
42
42
00
ENDCHAR
STARTCHAR B
ENCODING 66
SWIDTH 1000 0
DWIDTH 8 0
BBX 8 8 0 0
BITMAP
7C
42
7C
42
42
42
7C
00
ENDCHAR
ENDFONT
BDF
for layout in 8 6 192; do
  "$program" convert two.bdf "files/layout-$layout.fnt" --layout "$layout" 2>/dev/null
done
"$program" convert two.bdf files/text-form.hp 2>/dev/null
"$program" convert two.bdf files/text-form.txt 2>/dev/null
# The text form as glyphmill-font writes it ends its header line as the
# calculator does (CR LF); the same without its %%HP: line, which the
# programs read too, and with a plain LF, as earlier writers ended it.
tail -n +2 files/text-form.txt >files/no-header.txt
tr -d '\r' <files/text-form.txt >files/lf-form.txt

# Other HP48 objects: the binary object header, then another prolog (a
# string 02A2C, a program 02D9D, a library 02B40, nibbles low first).
printf 'HPHP48-R\x2c\x2a\x50\x00\x00HELLO' >files/string.bin
printf 'HPHP48-R\x9d\x2d\x20\x00\x00\x00\x00\x00' >files/program.bin
printf 'HPHP48-R\x40\x2b\x00\x10\x00\x00\x00\x00' >files/library.lib
# ... and in the text form.
printf '%%%%HP: T(3)A(R)F(.);\n"HELLO GROB"\n' >files/string.txt
printf '%%%%HP: T(3)A(R)F(.);\n\\<< 1 2 + \\>>\n' >files/program.hp
printf '%%%%HP: T(3)A(R)F(.);\nLibrary 1234:  TESTLIB\n' >files/library.txt
# A program that begins with a picture on its second line is a program.
printf '%%%%HP: T(3)A(R)F(.);\n\\<<\nGROB 8 1 FF\n\\>>\n' >files/grob-program.txt
# A Windows bitmap font (version 3.00, then its size and copyright).
printf '\000\003\000\020\000\000Copyright (c) some foundry' >files/windows.fnt
# A C++ header named .hp, and plain text.
printf '#pragma once\nint Twice(int x);\n' >files/header.hp
printf 'not a font\n' >files/notes.txt

# Each file: the type both tools must give, or "not-font" where any type
# but the font's will do.
font=application/x-hp48-font
cases=(
  "layout-8.fnt=$font" "layout-6.fnt=$font" "layout-192.fnt=$font"
  "text-form.hp=$font" "text-form.txt=$font" "no-header.txt=$font" "lf-form.txt=$font"
  "string.bin=not-font" "program.bin=not-font" "library.lib=not-font"
  "string.txt=text/plain" "program.hp=not-font" "library.txt=text/plain"
  "grob-program.txt=text/plain"
  "windows.fnt=not-font" "header.hp=text/x-c++hdr" "notes.txt=text/plain"
)

# --- Both tools over the table ----------------------------------------------

failed=0
for entry in "${cases[@]}"; do
  name=${entry%%=*}
  wanted=${entry#*=}
  by_gio=$(gio info -a standard::content-type "files/$name" | sed -n 's/^ *standard::content-type: //p')
  by_xdg=$(xdg-mime query filetype "files/$name" 2>/dev/null)
  for tool in gio xdg-mime; do
    if [ "$tool" = gio ]; then got=$by_gio; else got=$by_xdg; fi
    if [ -z "$got" ]; then
      verdict="no type"
    elif [ "$wanted" = not-font ]; then
      [ "$got" != "$font" ] && verdict=ok || verdict="claimed as a font"
    else
      [ "$got" = "$wanted" ] && verdict=ok || verdict="not $wanted"
    fi
    if [ "$verdict" = ok ]; then
      printf 'ok: %-9s %-17s %s\n' "$tool" "$name" "$got"
    else
      printf 'FAILED: %-9s %-17s %s: %s\n' "$tool" "$name" "$got" "$verdict"
      failed=1
    fi
  done
done
[ "$failed" -eq 0 ]
