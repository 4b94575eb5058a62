#!/usr/bin/env bash
# tavik -r in a tree deeper than any path the system opens whole (PATH_MAX,
# 4096 bytes): 200 levels of folders with names of 30 characters, images
# at levels on either side of the depth where whole paths end, and side
# folders that the scan leaves and comes back from far down.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
command -v jq >/dev/null || { echo "missing tool: jq (make test installs it)"; exit 1; }

make_image one.d64 "deep one"
command -v python3 >/dev/null || { echo "missing tool: python3 (make test installs it)"; exit 1; }
# The tree is built one folder at a time from the one above (a chdir into
# each), as no whole path down there can be used; expected.txt gets each
# image's path in the order of the paths. Side folders at 100 and 170.
python3 - <<'PY' || { echo "could not build the tree"; exit 1; }
import os, shutil
image = os.path.abspath("one.d64")
expected = open("expected.txt", "w")
os.mkdir("tree")
os.chdir("tree")
path = "tree"
for i in range(1, 201):
    if i in (100, 170):
        os.mkdir("a")
        shutil.copyfile(image, "a/side.d64")
        expected.write(f"{path}/a/side.d64\n")
    if i in (1, 63, 64, 65, 100, 131, 132, 133, 170, 200):
        shutil.copyfile(image, f"at-{i}.d64")
        expected.write(f"{path}/at-{i}.d64\n")
    name = f"level-{i:03d}-abcdefghijklmnopqrst"
    os.mkdir(name)
    os.chdir(name)
    path += "/" + name
PY
# mode_at LEVEL MODE: chmod MODE on the folder of that level.
mode_at() {
  python3 -c 'import os, sys
os.chdir("tree")
for i in range(1, int(sys.argv[1])): os.chdir(f"level-{i:03d}-abcdefghijklmnopqrst")
os.chmod(f"level-{int(sys.argv[1]):03d}-abcdefghijklmnopqrst", int(sys.argv[2], 8))' "$1" "$2"
}
deepest=$(tail -n 1 expected.txt)
check "the tree passes PATH_MAX" [ "${#deepest}" -gt 6000 ]

"$T" --list -r tree >list.txt 2>list.err
rc=$?
check "tavik --list -r: status 0" [ "$rc" -eq 0 ]
check "tavik --list -r: nothing on standard error" [ ! -s list.err ]
check "tavik --list -r: every image, however deep, in the order of the paths" \
  same_file <(grep '^tree/.*:$' list.txt | sed 's/:$//') expected.txt
check "tavik --list -r: each one listed" \
  [ "$(grep -c '^Disk Image Information:' list.txt)" -eq "$(wc -l <expected.txt)" ]

"$T" --map --json --hash -r tree >map.json 2>map.err
rc=$?
check "tavik --map --json --hash -r: status 0, nothing on standard error" sh -c "[ $rc -eq 0 ] && [ ! -s map.err ]"
check "tavik --map --json --hash -r: each image by its path" same_file <(jq -r .image map.json) expected.txt
check "tavik --map --json --hash -r: each one the image it is" \
  [ "$(jq -r .sha256 map.json | sort -u)" = "$(sha256sum <one.d64 | cut -d' ' -f1)" ]

# A folder below that cannot be read is said once, and the scan goes on.
deep=tree
for i in $(seq 1 140); do printf -v deep '%s/level-%03d-abcdefghijklmnopqrst' "$deep" "$i"; done
mode_at 140 000
if [ "$(id -u)" -eq 0 ]; then as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }; else as_user() { "$@"; }; fi
chmod 755 "$WORK"
as_user "$T" --list --json -r tree >locked.json 2>locked.err
rc=$?
mode_at 140 755
check "a locked folder deep down: status 1" [ "$rc" -eq 1 ]
check "a locked folder deep down: its line, with its whole path" \
  [ "$(cat locked.err)" = "tavik: $deep: cannot read folder: Permission denied" ]
check "a locked folder deep down: every image above it" \
  same_file <(jq -r .image locked.json) <(grep -v -F "$deep/" expected.txt)

finish
