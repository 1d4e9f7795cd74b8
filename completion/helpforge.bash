# Bash completion for helpforge: options, format names, language codes, help files, and for
# --show the keywords of the help file named on the line (read with `helpforge --list`, a
# method's keyword also as Object.Method);
# --search takes free words, so nothing is offered for them.
#
# Nothing typed on the line and nothing read from a help file is ever evaluated: file names
# are unquoted by hand, keywords are quoted with printf %q.

# The word as the shell will pass it: quotes and backslashes taken away. An unfinished quote
# counts as closed.
_helpforge_unquote()
{
    local word=$1 plain="" quote="" ch i
    for ((i = 0; i < ${#word}; i++)); do
        ch=${word:i:1}
        if [[ $quote == "'" ]]; then
            if [[ $ch == "'" ]]; then quote=""; else plain+=$ch; fi
        elif [[ $quote == '"' ]]; then
            if [[ $ch == '"' ]]; then
                quote=""
            elif [[ $ch == '\' && ${word:i+1:1} == [\"\\\$\`] ]]; then
                plain+=${word:i+1:1}
                ((i++))
            else
                plain+=$ch
            fi
        elif [[ $ch == "'" || $ch == '"' ]]; then
            quote=$ch
        elif [[ $ch == '\' ]]; then
            plain+=${word:i+1:1}
            ((i++))
        else
            plain+=$ch
        fi
    done
    # A leading ~/ is the home directory, as the shell would have it.
    # shellcheck disable=SC2088
    [[ $word == '~/'* ]] && plain=$HOME/${plain#\~/}
    printf '%s' "$plain"
}

# The help file named on the line: the value of -i/--input, else the first word that is not
# an option or an option's value.
_helpforge_input()
{
    local i word expect_value="" positional=""
    for ((i = 1; i < ${#words[@]}; i++)); do
        if ((i == cword)); then
            expect_value=""
            continue
        fi
        word=${words[i]}
        if [[ -n $expect_value ]]; then
            [[ $expect_value == input ]] && { _helpforge_unquote "$word"; return; }
            expect_value=""
            continue
        fi
        case $word in
            -i | --input) expect_value=input ;;
            --input=*) _helpforge_unquote "${word#--input=}"; return ;;
            -f | --format | -o | --output | --codepage | --layout | --lang | --title | --show | \
                --search | --pick | --topic)
                expect_value=other ;;
            --) ;;
            -*) ;;
            *) [[ -z $positional ]] && positional=$(_helpforge_unquote "$word") ;;
        esac
    done
    printf '%s' "$positional"
}

# The keywords of the help file that start with what is typed (case not counting when none
# starts with it exactly as typed), each quoted for the shell.
_helpforge_keywords()
{
    local program=$1 file=$2 typed keyword quoted
    local -a keywords matches=()
    [[ -n $file && -r $file ]] || return
    typed=$(_helpforge_unquote "$cur")
    mapfile -t keywords < <("$program" --list --input="$file" 2>/dev/null)
    # A method's keyword, stored Method,Object, is typed as Object.Method too.
    local method='^([A-Za-z_][A-Za-z0-9_]*),([A-Za-z_][A-Za-z0-9_]*)$'
    local count=${#keywords[@]} k
    for ((k = 0; k < count; ++k)); do
        [[ ${keywords[k]} =~ $method ]] && keywords+=("${BASH_REMATCH[2]}.${BASH_REMATCH[1]}")
    done
    for keyword in "${keywords[@]}"; do
        [[ $keyword == "$typed"* ]] && matches+=("$keyword")
    done
    if ((${#matches[@]} == 0)); then
        for keyword in "${keywords[@]}"; do
            [[ ${keyword,,} == "${typed,,}"* ]] && matches+=("$keyword")
        done
    fi
    COMPREPLY=()
    for keyword in "${matches[@]}"; do
        printf -v quoted '%q' "$keyword"
        COMPREPLY+=("$quoted")
    done
}

_helpforge()
{
    local cur prev words cword split
    # Keywords first: the general set-up would offer variables for a keyword such as "$DEFINE".
    _get_comp_words_by_ref -n := cur prev words cword
    if [[ $prev == --show ]]; then
        _helpforge_keywords "${words[0]}" "$(_helpforge_input)"
        return
    fi
    _init_completion -s -n : || return

    case $prev in
        -f | --format)
            mapfile -t COMPREPLY < <(compgen -W 'classic site markdown json' -- "$cur")
            return
            ;;
        --layout)
            mapfile -t COMPREPLY < <(compgen -W 'flow screen' -- "$cur")
            return
            ;;
        --lang)
            mapfile -t COMPREPLY < <(compgen -W 'de en es fr it nl' -- "$cur")
            return
            ;;
        -o | --output)
            _filedir
            return
            ;;
        -i | --input)
            _filedir '[Tt][Pp][Hh]'
            return
            ;;
        --codepage)
            mapfile -t COMPREPLY < <(compgen -W 'CP437 CP850 CP852 CP855 CP857 CP860 CP861
                CP862 CP863 CP865 CP866 CP869' -- "$cur")
            return
            ;;
        -j | --jobs)
            mapfile -t COMPREPLY < <(compgen -W '1 2 3' -- "$cur")
            return
            ;;
        --title | --search | --pick | --topic)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--format --output --input --codepage --layout --lang
            --title --jobs --quiet --help --version --show --search --pick --topic --list --browse
            -f -o -i -j -q -h -V' \
            -- "$cur")
        return
    fi
    _filedir '[Tt][Pp][Hh]'
} &&
    complete -F _helpforge helpforge
