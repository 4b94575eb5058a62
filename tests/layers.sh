#!/usr/bin/env bash
# The library's layers: each folder of d64core includes only itself and the
# layers below it (host; disk and console, which never include each other;
# c64; app), so the include graph has no arrow running back up.
set -u
cd "$(dirname "$0")/../d64core" || exit 1
stray=$(find . -maxdepth 1 -name '*.h' -o -maxdepth 1 -name '*.cpp')
grep -rn '#include "' host disk console c64 app | awk -v stray="$stray" '
  BEGIN {
    allowed["host"] = " host "
    allowed["disk"] = " host disk "
    allowed["console"] = " host console "
    allowed["c64"] = " host disk c64 "
    allowed["app"] = " host disk console c64 app "
    if (stray != "") { print "FAILED: in no layer: " stray; bad++ }
  }
  {
    split($0, where, ":"); layer = where[1]; sub(/\/.*/, "", layer)
    target = $0; sub(/^[^"]*"/, "", target)
    if (target !~ /\//) { print "FAILED: " where[1] " includes without a layer: " $0; bad++; next }
    sub(/\/.*/, "", target)
    if (index(allowed[layer], " " target " ") == 0) { print "FAILED: " where[1] " (" layer ") includes " target; bad++ }
  }
  END { if (bad) { print "0 passed, 1 failed"; exit 1 } print "1 passed, 0 failed" }'
