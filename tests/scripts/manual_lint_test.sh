#!/usr/bin/env bash
# The manual pages as man shows them: groff with every warning on
# (`groff -ww -z -man`) and mandoc's checker (`mandoc -T lint`, warnings and
# worse) must both say nothing of any page. groff reports a line that begins
# with an unknown request (".fnt ...", say) as a warning and drops the line,
# with exit status 0: any output is a failure.
#
#   tests/scripts/manual_lint_test.sh PAGE...
#
# A page may be compressed (.gz), as an installed one is.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 PAGE..." >&2; exit 2; }
for tool in groff mandoc; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
failed=0
for page in "$@"; do
  if [[ $page == *.gz ]]; then read=(zcat -- "$page"); else read=(cat -- "$page"); fi
  for check in "groff -ww -z -man" "mandoc -T lint -W warning"; do
    # mandoc names its input <stdin>; the page's name is said below.
    said=$("${read[@]}" | $check 2>&1) || said+=${said:+$'\n'}"(exit status $?)"
    if [ -n "$said" ]; then
      echo "FAILED: $check $page:"
      echo "$said" | sed 's/^/  /'
      failed=1
    else
      echo "ok: $check $page"
    fi
  done
done
[ "$failed" -eq 0 ]
