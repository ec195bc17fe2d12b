#!/usr/bin/env bash
# Bash completion of glyphmill and glyphmill-font, in a test shell with
# bash-completion loaded: `complete -p` names each program's function, and
# the function offers, for a table of command lines, the commands, the
# options of the command given, the values of an option and the files of the
# type that is read there.
#
#   tests/scripts/completion_test.sh [COMPLETION_DIR]
#
# With COMPLETION_DIR (data/completion of the source) its two files are
# sourced; without it, the installed ones are loaded as bash-completion
# loads them, on first use.
set -euo pipefail
from=${1:-}
[ -z "$from" ] || from=$(realpath "$from")
loader=/usr/share/bash-completion/bash_completion
[ -r "$loader" ] || { echo "bash-completion is missing (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir fonts
touch fonts/a.fnt fonts/b.bdf fonts/c.psf.gz fonts/d.hp fonts/e.txt fonts/f.ttf fonts/notes.md fonts/g.png
mkdir fonts/sub

# A shell of its own, as a user's would be: bash-completion, then the
# programs' completion (sourced, or found by bash-completion's loader), then
# one line per case: the words, "|", what the completion offers, sorted.
cat >cases.bash <<'CASES'
. /usr/share/bash-completion/bash_completion
if [ -n "$FROM" ]; then
  . "$FROM/glyphmill"
  . "$FROM/glyphmill-font"
else
  _completion_loader glyphmill
  _completion_loader glyphmill-font
fi
complete -p glyphmill glyphmill-font
offer() {
  local function
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  function=$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  "$function"
  if [ ${#COMPREPLY[@]} -eq 0 ]; then
    printf '%s|\n' "$*"
  else
    printf '%s|%s\n' "$*" "$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')"
  fi
}
cd fonts
while IFS= read -r line; do
  read -r -a words <<<"$line"
  # A line ending in a space completes an empty word.
  [[ $line != *' ' ]] || words+=("")
  offer "${words[@]}"
done
CASES

# Each case: the command line (a trailing space completes an empty word),
# then what must be offered.
cases=(
  "glyphmill-font |convert edit get info ls render send "
  "glyphmill-font c|convert "
  "glyphmill-font send |a.fnt b.bdf c.psf.gz d.hp e.txt f.ttf g.png sub "
  "glyphmill-font send a.fnt |a.fnt b.bdf c.psf.gz d.hp e.txt f.ttf g.png sub "
  "glyphmill-font send --protocol |kermit xmodem "
  "glyphmill-font send --speed |1200 2400 4800 9600 "
  "glyphmill-font send --as |"
  "glyphmill-font send --f|--fill --finish --from-charset "
  "glyphmill-font get |"
  "glyphmill-font get FONT |a.fnt b.bdf c.psf.gz d.hp e.txt f.ttf g.png notes.md sub "
  "glyphmill-font get --p|--port --protocol "
  "glyphmill-font ls -|--help --port --speed --version "
  "glyphmill-font ls --port ./|./a.fnt ./b.bdf ./c.psf.gz ./d.hp ./e.txt ./f.ttf ./g.png ./notes.md ./sub "
  "glyphmill-font edit --r|--rotate "
  "glyphmill-font edit a.fnt --flip |h v "
  "glyphmill-font edit --copy-from |a.fnt b.bdf c.psf.gz d.hp e.txt f.ttf g.png sub "
  "glyphmill-font edit --copy-from a.fnt |"
  "glyphmill-font edit --copy-from a.fnt 65-90:97 |a.fnt b.bdf c.psf.gz d.hp e.txt f.ttf g.png sub "
  "glyphmill-font edit --invert a.fnt |a.fnt b.bdf c.psf.gz d.hp e.txt f.ttf g.png notes.md sub "
  "glyphmill-font -|--help --version "
  "glyphmill-font info -|--charset --codes --fill --from-charset --help --offset --size --verbose --version "
  "glyphmill-font convert --|--charset --codes --fill --from-charset --help --layout --offset --scale --size --to --version "
  "glyphmill-font render --l|--lcd "
  "glyphmill-font convert --to |bdf fnt hex hp48-text png psf "
  "glyphmill-font convert --layout |192 6 8 "
  "glyphmill-font info --charset cp|cp437 cp850 "
  "glyphmill-font info --from-charset r|raw "
  "glyphmill-font info --size |"
  "glyphmill-font info |a.fnt b.bdf c.psf.gz d.hp e.txt f.ttf g.png sub "
  "glyphmill-font info a.fnt |"
  "glyphmill-font convert --to fnt |a.fnt b.bdf c.psf.gz d.hp e.txt f.ttf g.png sub "
  "glyphmill-font convert a.fnt |a.fnt b.bdf c.psf.gz d.hp e.txt f.ttf g.png notes.md sub "
  "glyphmill-font render a.fnt |"
  "glyphmill-font render a.fnt HP48 |g.png sub "
  "glyphmill-font info --fill |a.fnt b.bdf c.psf.gz d.hp e.txt f.ttf g.png sub "
  "glyphmill |a.fnt d.hp e.txt sub "
  "glyphmill -|-- --help --version "
  "glyphmill -- |a.fnt d.hp e.txt sub "
  "glyphmill a.fnt |"
  "glyphmill --version |"
)
input=""
for entry in "${cases[@]}"; do input+="${entry%%|*}"$'\n'; done
got=$(printf '%s' "$input" | FROM="$from" bash --norc --noprofile cases.bash 2>&1) || {
  echo "the test shell failed:"
  echo "$got"
  exit 1
}

failed=0
echo "$got" | grep '^complete ' || { echo "complete -p printed nothing"; failed=1; }
for name in glyphmill glyphmill-font; do
  if ! echo "$got" | grep -q "^complete -F [^ ]* $name\$"; then
    echo "FAILED: complete -p does not name a function for $name"
    failed=1
  fi
done
for entry in "${cases[@]}"; do
  words=${entry%%|*}
  wanted=${entry#*|}
  line=$(echo "$got" | grep -F -x -- "$words|$wanted" || true)
  if [ -n "$line" ]; then
    echo "ok: '$words' offers: $wanted"
  else
    echo "FAILED: '$words' should offer: $wanted"
    echo "  got: $(echo "$got" | grep -F -- "$words|" | head -n 1)"
    failed=1
  fi
done
[ "$failed" -eq 0 ]
