#!/usr/bin/env bash
# The manual pages pass mandoc's lint without a single message (style level
# and above), their cross references included: those are looked up in a man
# tree made of the pages themselves.
#   man_lint.sh PAGE...
set -u
command -v mandoc >/dev/null || { echo "missing tool: mandoc (make test installs it)"; exit 1; }
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
for page in "$@"; do
  mkdir -p "$tree/man${page##*.}" && cp "$page" "$tree/man${page##*.}/" || exit 1
done
PATH=$PATH:/usr/sbin makewhatis "$tree" || exit 1
out=$(mandoc -T lint -W style -m "$tree" "$@" 2>&1)
rc=$?
if [ $rc -ne 0 ] || [ -n "$out" ]; then
  echo "$out"
  echo "FAILED: mandoc -T lint (status $rc)"
  exit 1
fi
echo "ok: mandoc -T lint: $*"
