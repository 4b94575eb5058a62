#!/usr/bin/env bash
# The library's layers: each folder of d64core includes only itself and the
# layers below it (host; disk and console, which never include each other;
# c64; app), so the include graph has no arrow running back up.
set -u
cd "$(dirname "$0")/../d64core" || exit 1
allowed() { # allowed LAYER: the layers LAYER may include
  case $1 in
  host) echo "host" ;;
  disk) echo "host disk" ;;
  console) echo "host console" ;;
  c64) echo "host disk c64" ;;
  app) echo "host disk console c64 app" ;;
  esac
}
bad=0
for layer in host disk console c64 app; do
  [ -d "$layer" ] || continue
  while IFS=: read -r file _ line; do
    target=$(sed -n 's/.*#include "\([a-z0-9_]*\)\/.*/\1/p' <<<"$line")
    if [ -z "$target" ]; then
      echo "FAILED: $file includes without a layer: $line"; bad=$((bad + 1))
    elif ! grep -qw "$target" <<<"$(allowed "$layer")"; then
      echo "FAILED: $file ($layer) includes $target: $line"; bad=$((bad + 1))
    fi
  done < <(grep -rn '#include "' "$layer")
done
for file in *.h *.cpp; do
  [ -e "$file" ] && { echo "FAILED: $file is in no layer"; bad=$((bad + 1)); }
done
[ $bad -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
[ $bad -eq 0 ]
