#!/usr/bin/env bash
# cmake --install: the four programs in bin/ and their manual pages in
# share/man/man1/ of the prefix, and nothing else; the same under DESTDIR for
# a staged install; the installed programs run, and man finds their pages.
#   install.sh BIN-DIR CMAKE BUILD-DIR MAN-DIR
CMAKE=$2
BUILD=$(readlink -f "$3")
MAN=$(readlink -f "$4")
. "$(dirname "$0")/lib.sh"
programs="flawmark lodek tavik zanto"

# files ROOT: every file under ROOT, as sorted relative paths.
files() { (cd "$1" && find . ! -type d | sed 's|^\./||' | sort); }
{
  for p in $programs; do
    echo "bin/$p"
    echo "share/man/man1/$p.1.gz"
    echo "share/bash-completion/completions/$p"
  done
  echo share/man/man5/d64tools-json.5.gz
  echo share/doc/d64tools/changelog.gz
  echo share/doc/d64tools/copyright
} | sort >expected.txt

"$CMAKE" --install "$BUILD" --prefix "$WORK/prefix" >install.log 2>&1; rc=$?
check "prefix: cmake --install succeeds" [ $rc -eq 0 ]
check "prefix: the programs, manual pages, completion and package notes, nothing else" same_file <(files prefix) expected.txt
for p in $programs; do
  check "prefix: $p runs and names its manual page" \
    sh -c "prefix/bin/$p --help </dev/null | tail -n 1 | grep -qx 'More in the manual page: man $p'"
  check "prefix: $p.1.gz is the page of the sources" same_file <(gzip -dc "prefix/share/man/man1/$p.1.gz") "$MAN/$p.1"
done
check "prefix: d64tools-json.5.gz is the page of the sources" \
  same_file <(gzip -dc prefix/share/man/man5/d64tools-json.5.gz) "$MAN/d64tools-json.5"
if command -v man >/dev/null; then
  check "prefix: man finds the pages" \
    sh -c "[ \"\$(man -M '$WORK/prefix/share/man' -w flawmark lodek tavik zanto d64tools-json)\" = \"\$(sed -n 's|^share/man/|$WORK/prefix/share/man/|p' expected.txt | sort)\" ]"
fi

DESTDIR="$WORK/stage" "$CMAKE" --install "$BUILD" --prefix /usr >install.log 2>&1; rc=$?
check "DESTDIR: cmake --install succeeds" [ $rc -eq 0 ]
check "DESTDIR: the same files, staged under /usr" same_file <(files stage) <(sed "s|^|usr/|" expected.txt)

finish
