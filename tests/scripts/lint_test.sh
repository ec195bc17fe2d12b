#!/usr/bin/env bash
# The style that tools can check: every shell script (the bash completions
# too) passes shellcheck at warning level, and every C++ source is formatted
# as .clang-format says.
#
#   tests/scripts/lint_test.sh shell|format SOURCE_DIR
set -euo pipefail
cd "$2"

# The project's own files, never a build tree or installed packages.
own_files() {
  find . \( -name 'build*' -o -name node_modules -o -name .git \) -prune -o -type f "$@" -print | sort
}

case "$1" in
  shell)
    command -v shellcheck >/dev/null || { echo "shellcheck is missing (scripts/install-deps.sh)" >&2; exit 1; }
    mapfile -t scripts < <(own_files -name '*.sh')
    scripts+=(.ci/run data/completion/* debian/tests/installed-programs debian/tests/screens debian/tests/file-types)
    shellcheck -S warning -x "${scripts[@]}"
    echo "shellcheck: ${#scripts[@]} scripts clean"
    ;;
  format)
    command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/install-deps.sh)" >&2; exit 1; }
    mapfile -t sources < <(own_files \( -name '*.cpp' -o -name '*.h' \))
    clang-format --dry-run --Werror "${sources[@]}"
    echo "clang-format: ${#sources[@]} sources formatted"
    ;;
  *)
    echo "usage: $0 shell|format SOURCE_DIR" >&2
    exit 2
    ;;
esac
