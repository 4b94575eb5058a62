#!/usr/bin/env bash
# tavik --extract ended by a signal at a known point of its run, delivered
# by strace as the program enters a system call (no timing): every signal
# whose default action ends a program, SIGKILL, and a real file-size limit
# (SIGXFSZ), in each way that a folder's file system may offer (strace takes
# away the calls it would lack: unnamed files, renames that keep a name,
# links). Afterwards the folder holds whole files only, and no temporary
# file but where the manual says SIGKILL leaves one.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
command -v python3 >/dev/null || { echo "missing tool: python3 (make test installs it)"; exit 1; }
# No core files from the signals whose default action writes one.
ulimit -c 0

mkdir src
head -c 1 /dev/urandom >src/one
head -c 20000 /dev/urandom >src/long
head -c 300 /dev/urandom >src/last
echo keep >src/old
: >src/empty
cc1541 -n signals -i sg -f one -w src/one -f long -w src/long -f last -w src/last sig.d64 >/dev/null

# traced ARGS... -- OPTIONS...: tavik -x sig.d64 -C out OPTIONS under strace
# ARGS, tracing the calls that these tests count or make fail (leak checks
# cannot run under a tracer); its status is tavik's.
traced() {
  local args=()
  while [ "$1" != -- ]; do args+=("$1"); shift; done
  shift
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=openat,write,linkat,renameat,renameat2 "${args[@]}" \
    "$T" -x sig.d64 -C out "$@"
}
# nth CALL PATTERN: the number, among the calls to CALL (a regular
# expression) in calls.txt, of the first whose line matches PATTERN.
nth() {
  python3 - "$1" "$2" <<'PY'
import re, sys
call, pattern, n = re.compile(sys.argv[1]), re.compile(sys.argv[2]), 0
for line in open("calls.txt"):
    m = re.match(r"\d+\s+(\w+)\(", line)
    if m and call.fullmatch(m.group(1)):
        n += 1
        if pattern.search(line):
            print(n)
            break
PY
}
# probe WAY OPTIONS...: a run in WAY without a signal, its calls in calls.txt.
probe() {
  local way=$1; shift
  rm -rf out && mkdir out && setup_out "$@"
  # shellcheck disable=SC2086
  traced -o calls.txt ${ways[$way]} -- "$@" >/dev/null 2>&1
}
setup_out() { case " $* " in *" --force "*) for f in ONE.prg LONG.prg LAST.prg; do cp src/old out/$f; done ;; esac; }
# holds NAME=SOURCE...: out holds those names, each with its source's bytes,
# and nothing else.
holds() {
  local pair
  [ "$(ls -A out | sort | tr '\n' ' ')" = "$(for pair in "$@"; do echo "${pair%%=*}"; done | sort | tr '\n' ' ')" ] || return 1
  for pair in "$@"; do cmp -s "src/${pair#*=}" "out/${pair%%=*}" || return 1; done
}
# ended STATUS WANTED NAME=SOURCE...: the status, and what out holds.
ended() { [ "$1" -eq "$2" ] && shift 2 && holds "$@"; }
# temporaries_whole SOURCE: each temporary file left in out holds SOURCE
# whole; then they are removed.
temporaries_whole() {
  local f
  for f in out/.tavik-*.part; do
    [ -e "$f" ] || continue
    cmp -s "src/$1" "$f" || return 1
    rm "$f"
  done
}

# The ways: the first O_TMPFILE open fails as where there are no unnamed
# files (the program then keeps to named temporary files), then every
# rename that keeps a name, then every link.
declare -A ways
ways[unnamed]=
probe unnamed
unnamed_open=$(nth openat O_TMPFILE)
ways[renamed]="-e inject=openat:error=EOPNOTSUPP:when=$unnamed_open"
ways[linked]="${ways[renamed]} -e inject=renameat2:error=EINVAL"
ways[inplace]="${ways[linked]} -e inject=linkat:error=EPERM"

# Each way without a signal: the last file put in place as the way does
# it, every file whole, nothing else; in place, one line says so.
declare -A last_call=(
  [unnamed]='^\d+ +linkat\(AT_FDCWD, "/proc/self/fd/\d+", \d+, "LAST.prg", AT_SYMLINK_FOLLOW\) = 0$'
  [renamed]='^\d+ +renameat2\(\d+, "\.tavik-\d+-\d+\.part", \d+, "LAST.prg", RENAME_NOREPLACE\) = 0$'
  [linked]='^\d+ +linkat\(\d+, "\.tavik-\d+-\d+\.part", \d+, "LAST.prg", 0\) = 0$'
  [inplace]='^\d+ +openat\(\d+, "LAST.prg", O_WRONLY\|O_CREAT\|O_EXCL\|O_CLOEXEC, 0666\) = \d+$')
for way in unnamed renamed linked inplace; do
  rm -rf out && mkdir out
  # shellcheck disable=SC2086
  traced -o calls.txt ${ways[$way]} -- 2>log.txt; rc=$?
  check "$way: status 0, every file whole, no temporary file" ended $rc 0 ONE.prg=one LONG.prg=long LAST.prg=last
  check "$way: the last file put in place as the way does it" grep -qP "${last_call[$way]}" calls.txt
  if [ $way = inplace ]; then
    check "$way: one line says so" [ "$(cat log.txt)" = \
      "tavik: out: files are written under their own names: this file system can neither link a file nor rename one without replacing" ]
  else
    check "$way: nothing said" [ ! -s log.txt ]
  fi
done

# The signals whose default action ends a program: all but those that stop
# or continue it or do nothing, and the two the C library keeps (32, 33).
signals=()
for n in $(seq 1 "$(kill -l RTMAX)"); do
  case $(kill -l "$n" 2>/dev/null) in
  '' | KILL | STOP | TSTP | TTIN | TTOU | CONT | CHLD | URG | WINCH) ;;
  *) [ "$n" -ge 32 ] && [ "$n" -lt "$(kill -l RTMIN)" ] || signals+=("$n") ;;
  esac
done
# In a build under AddressSanitizer its runtime holds the faults (SEGV,
# BUS, FPE): they end the run with its crash report, so they are not tried
# there (said, not skipped silently).
sanitizer=()
if grep -q __asan_init "$BIN/tavik"; then
  sanitizer=("$(kill -l SEGV)" "$(kill -l BUS)" "$(kill -l FPE)")
  echo "note: SEGV, BUS and FPE belong to AddressSanitizer in this build: not tried"
  kept=()
  for n in "${signals[@]}"; do
    case " ${sanitizer[*]} " in *" $n "*) ;; *) kept+=("$n") ;; esac
  done
  signals=("${kept[@]}")
fi
# Each of them where a temporary name is held; elsewhere those that the
# manual names and a few of each kind (a fault, a real-time one), SIGKILL
# everywhere.
some=()
for name in QUIT USR1 ALRM TERM SEGV RTMIN; do
  n=$(kill -l $name)
  case " ${sanitizer[*]} " in *" $n "*) ;; *) some+=("$n") ;; esac
done
declare -A tried=([unnamed]="${some[*]} 9" [renamed]="${signals[*]} 9" [linked]="${some[*]} 9" [inplace]="${some[*]} 9")

for way in unnamed renamed linked inplace; do
  # At the write of the second file: the first stays, whole; nothing else.
  probe $way
  at=$(nth write ', 20000\) = 20000$')
  failed_before=$failed
  for n in ${tried[$way]}; do
    rm -rf out && mkdir out
    # shellcheck disable=SC2086
    traced -o /dev/null ${ways[$way]} -e inject=write:signal=$n:when=$at -- 2>/dev/null; rc=$?
    [ $rc -eq $((128 + n)) ] || bad "$way, SIG$(kill -l $n) at a write: ended by it (status $rc)"
    if [ $n = 9 ] && [ $way = inplace ]; then
      # The manual says so: written in place, SIGKILL leaves the file as far as it came.
      rm -f out/LONG.prg
    elif [ $n = 9 ]; then
      temporaries_whole empty || bad "$way, SIGKILL at a write: a temporary file, empty as it was"
    fi
    holds ONE.prg=one || bad "$way, SIG$(kill -l $n) at a write: the file before it whole, nothing else ($(ls -A out | tr '\n' ' '))"
  done
  [ "$failed" -eq "$failed_before" ] && ok "$way: each signal at a write leaves the files before it whole, nothing else"

  # A real file-size limit: the second file is larger.
  rm -rf out && mkdir out
  # shellcheck disable=SC2086
  (ulimit -f 10 && traced -o /dev/null ${ways[$way]} -- 2>/dev/null); rc=$?
  check "$way: a file-size limit (SIGXFSZ): ended by it, the file before it whole, nothing else" \
    ended $rc $((128 + $(kill -l XFSZ))) ONE.prg=one
done

# --force, replacing files: at the write, the old ones stay; at the rename
# over the old (the signal waits for it), the file is the new one; SIGKILL
# there can leave the new file, whole, under its temporary name.
for way in unnamed renamed; do
  probe $way --force
  at_write=$(nth write ', 20000\) = 20000$')
  at_rename=$(nth renameat '"LONG.prg"')
  failed_before=$failed
  for n in "${some[@]}" 9; do
    for point in write:$at_write renameat:$at_rename; do
      rm -rf out && mkdir out && setup_out --force
      # shellcheck disable=SC2086
      traced -o /dev/null ${ways[$way]} -e inject=${point%%:*}:signal=$n:when=${point#*:} -- --force 2>/dev/null; rc=$?
      what="$way --force, SIG$(kill -l $n) at ${point%%:*}"
      [ $rc -eq $((128 + n)) ] || bad "$what: ended by it (status $rc)"
      # At the rename the signal waits for it; SIGKILL does not, and may
      # come before it.
      long=old
      if [ "${point%%:*}" = renameat ]; then
        long=long
        [ $n = 9 ] && compgen -G 'out/.tavik-*.part' >/dev/null && long=old
      fi
      if [ $n = 9 ]; then
        temporaries_whole "$([ $long = old ] && [ "${point%%:*}" = renameat ] && echo long || echo empty)" ||
          bad "$what: the temporary file left holds what it had, whole"
      fi
      holds ONE.prg=one LONG.prg=$long LAST.prg=old ||
        bad "$what: each file old or new, whole, nothing else ($(ls -A out | tr '\n' ' '))"
    done
  done
  [ "$failed" -eq "$failed_before" ] && ok "$way --force: each signal at a write or a rename leaves whole files only"
done

finish
