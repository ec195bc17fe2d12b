#!/usr/bin/env bash
# Every patch of the fault drill (fuzz/drill/) still applies to the sources as
# they are, so that fuzz/drill.sh plants every fault it lists. git apply
# --check writes nothing and needs no repository (a tree without .git, as a
# package build has, is checked the same way); without git the test is
# skipped with status 77.
#
#   tests/scripts/drill_patches_test.sh SOURCE_DIR
set -euo pipefail
if ! command -v git >/dev/null; then
  echo "skipped: git is not installed"
  exit 77
fi
cd "$1"
# Within a repository git apply takes the patches' paths from the top of its
# work tree and passes over those outside the current directory: only a
# repository of the source tree itself may count, never one around it.
unset GIT_DIR GIT_WORK_TREE
top=$(pwd -P)
export GIT_CEILING_DIRECTORIES=${top%/*}

shopt -s nullglob
patches=(fuzz/drill/*.patch)
if [ "${#patches[@]}" -eq 0 ]; then
  echo "no patch in fuzz/drill/" >&2
  exit 1
fi
stale=0
for patch in "${patches[@]}"; do
  if ! out=$(git apply --check "$patch" 2>&1); then
    echo "$patch no longer applies; remake it on the sources as they are (git diff -U2):" >&2
    echo "$out" >&2
    stale=$((stale + 1))
  fi
done
if [ "$stale" -ne 0 ]; then
  echo "$stale of ${#patches[@]} drill patches no longer apply" >&2
  exit 1
fi
echo "drill patches: all ${#patches[@]} apply"
