#!/usr/bin/env bash
# Typed answers in terminals narrower than the screen model (tmux): the
# prompt and the answer run on as one text that only the terminal's width
# breaks, and after every editing key the terminal shows what the model
# holds, with the cursor on the model's character; a resize in the middle
# of an answer writes them again on a fresh line.
. "$(dirname "$0")/lib.sh"
Z=$BIN/zanto
MODEL=$BIN/model_screen
make_image game.d64 games
PROMPT="New Diskname: "

# The answer's line as the terminal shows it: its rows joined where the
# terminal wrapped them (and only there), the last one with the prompt.
shown_answer() { tm capture-pane -p -J -t e2e | grep "^$PROMPT" | tail -n 1 | sed 's/ *$//'; }
# The row (from 0) of the screen that this line starts on.
answer_row() { echo $(($(tm capture-pane -p -t e2e | grep -n "^$PROMPT" | tail -n 1 | cut -d: -f1) - 1)); }
terminal_cursor() { tm display-message -p -t e2e '#{cursor_x} #{cursor_y}'; }

# answer_matches KEY...: the terminal shows the model's prompt and answer
# after those keys, with the cursor on the model's place in them.
answer_matches() {
  "$MODEL" --answer zanto game.d64 "$@" >model.txt || return 1
  local text offset width want="" i
  text=$(head -n 1 model.txt)
  offset=$(sed -n 's/^offset //p' model.txt)
  width=$(tm display-message -p -t e2e '#{pane_width}')
  for i in $(seq 1 100); do
    if [ "$(shown_answer)" = "$text" ]; then
      want="$((offset % width)) $(($(answer_row) + offset / width))"
      [ "$(terminal_cursor)" = "$want" ] && return 0
    fi
    sleep 0.05
  done
  echo "  terminal: '$(shown_answer)', cursor $(terminal_cursor); model: '$text', cursor $want"
  return 1
}

is_key() { case $1 in Home | End | Left | Right | C-Left | C-Right | BSpace | DC | IC) return 0 ;; esac; return 1; }
press() { if is_key "$1"; then keys "$1"; else tm send-keys -t e2e -l "$1"; fi; }

# edit WIDTH NAME KEY...: zanto in a terminal WIDTH columns wide; after each
# key (or run of typed text) the terminal is compared with the model.
edit() {
  local width=$1 name=$2 typed=() key
  shift 2
  term_start "'$Z' game.d64" "${width}x25"
  wait_for "New Diskname:" >/dev/null
  for key in "$@"; do
    press "$key"
    typed+=("$key")
    answer_matches "${typed[@]}" || { bad "$width columns, $name: after ${#typed[@]} keys ($key)"; keys C-c; return; }
  done
  ok "$width columns, $name: the terminal showed the model after each of ${#typed[@]} keys"
  keys C-c
}

times() { local i; for ((i = 0; i < $2; i++)); do printf '%s\n' "$1"; done; }
mapfile -t left20 < <(times Left 20)
mapfile -t right35 < <(times Right 35)
mapfile -t left3 < <(times C-Left 3)
mapfile -t right2 < <(times C-Right 2)
mapfile -t right24 < <(times Right 24)
mapfile -t back3 < <(times BSpace 3)
mapfile -t del3 < <(times DC 3)
long30=abcdefghijklmnopqrstuvwxyz0123
long50=${long30}ABCDEFGHIJKLMNOPQRST
words="alpha beta gamma delta epsilon zeta eta theta iota"

for width in 40 60; do
  # 26 characters fill a 40-column row behind the prompt exactly.
  edit $width "Home across the wrap" "$long30" Home X
  edit $width "Left over the wrap" "$long50" "${left20[@]}" Y
  edit $width "Right over the wrap" "$long50" Home "${right35[@]}" Z
  edit $width "word moves" "$words" "${left3[@]}" W "${right2[@]}" V
  edit $width "End" "$long50" Home End Q
  edit $width "Backspace at the wrap" abcdefghijklmnopqrstuvwxyz BSpace 1 "${back3[@]}" 2
  edit $width "Del at the wrap" "$long50" Home "${right24[@]}" "${del3[@]}" D
  edit $width "Ins across the wrap" "$long30" Home "${right24[@]}" IC INSERTED IC o
  edit $width "the 255-character limit" "$(printf 'x%.0s' {1..260})" Home "${right35[@]}" L
done
edit 20 "Home across the wrap" "$long30" Home X

# Narrowed from 80 to 40 columns in the middle of an answer: the prompt
# and the answer so far again on a fresh line, the cursor in place, and
# typing goes on there.
term_start "'$Z' game.d64" 80x25
wait_for "New Diskname:" >/dev/null
typed=("$long50$long30" "${left20[@]}")
for key in "${typed[@]}"; do press "$key"; done
check "resize: the answer at 80 columns" answer_matches "${typed[@]}"
tm resize-window -t e2e -x 40 -y 25
check "resize: the answer again at 40 columns" answer_matches "${typed[@]}"
press X
typed+=(X)
check "resize: typing goes on at 40 columns" answer_matches "${typed[@]}"
keys Enter
wait_for "Operation Complete!" >/dev/null
check "resize: the name typed" [ "$(name_hex game.d64)" = "$(printf 'ABCDEFGHIJKLMNOP' | od -An -tx1 | tr -d ' \n')" ]

finish
