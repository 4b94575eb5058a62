# bash completion for tavik, zanto and flawmark: their options, and for the
# image an image file (a name ending in .d64 or .g64, in any case) or a
# folder; for tavik, which reads images inside archives, also an archive.
_d64tools() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local options i
    case ${COMP_WORDS[0]##*/} in
    tavik)
        options="--list -l --map -m --extract -x --directory -C --force --to-stdout -O --verbose -v --to-d64"
        options+=" --basic -b --text -t --disassemble -d --start"
        options+=" --charset --color --json --hash --recursive -r --help -h --version"
        ;;
    zanto) options="--name -n --help -h --version" ;;
    flawmark) options="--track -t --error -e --help -h --version" ;;
    esac
    # The character sets, after --charset and after --charset= (which bash
    # splits at the "="); when to colour, after --color= only (a word after
    # "--color " is an image).
    if [[ $prev == --charset || ($prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --charset) ]]; then
        mapfile -t COMPREPLY < <(compgen -W "cp437 petscii petscii-lower" -- "$cur")
        return 0
    fi
    if [[ $prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --color ]]; then
        mapfile -t COMPREPLY < <(compgen -W "auto always never" -- "$cur")
        return 0
    fi
    # The folder of --directory.
    if [[ $prev == --directory || $prev == -C || ($prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --directory) ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return 0
    fi
    # The value of an option is the user's own (tavik's -t is --text, a mode
    # without a value).
    case ${COMP_WORDS[0]##*/}:$prev in
    tavik:-t) ;;
    *:--name | *:-n | *:--track | *:-t | *:--error | *:-e | *:--start) return 0 ;;
    esac
    local options_ended=no
    for ((i = 1; i < COMP_CWORD; i++)); do [[ ${COMP_WORDS[i]} == -- ]] && options_ended=yes; done
    if [[ $cur == -* && $options_ended == no ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return 0
    fi
    local images='\.[dg]64$'
    [[ ${COMP_WORDS[0]##*/} == tavik ]] && images='\.([dg]64|zip|7z|tar|tgz|gz|bz2|xz|zst)$'
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -- "$cur" | grep -iE "$images")
}
complete -F _d64tools tavik zanto flawmark
