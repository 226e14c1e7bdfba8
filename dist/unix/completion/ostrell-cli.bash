# bash completion for ostrell-cli                          -*- shell-script -*-

# The host's IPv4 addresses that a search can go out from (loopback aside).
_comp_ostrell_cli_addresses()
{
    ip -o -4 address show 2>/dev/null |
        awk '$2 != "lo" { sub(/\/.*/, "", $4); print $4 }'
}

# The host's interface names (loopback aside), which doctor takes too.
_comp_ostrell_cli_interfaces()
{
    ip -o link show 2>/dev/null |
        awk -F': ' '{ sub(/@.*/, "", $2); if ($2 != "lo") print $2 }'
}

_comp_ostrell_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    local commands="search watch set batch reset reboot doctor plan help"
    local command="" i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done

    case $prev in
        --interface)
            local targets="all $(_comp_ostrell_cli_addresses)"
            [[ $command == doctor ]] && targets+=" $(_comp_ostrell_cli_interfaces)"
            COMPREPLY=($(compgen -W "$targets" -- "$cur"))
            return
            ;;
        --format)
            if [[ $command == doctor ]]; then
                COMPREPLY=($(compgen -W "table json" -- "$cur"))
            elif [[ $command == watch ]]; then
                COMPREPLY=($(compgen -W "table jsonl" -- "$cur"))
            elif [[ $command == search ]]; then
                COMPREPLY=($(compgen -W "table json jsonl csv" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "table json csv" -- "$cur"))
            fi
            return
            ;;
        --dhcp)
            # A value only for set; batch's --dhcp is a plain switch.
            if [[ $command == set ]]; then
                COMPREPLY=($(compgen -W "on off" -- "$cur"))
                return
            fi
            ;;
        --password-file)
            _filedir
            return
            ;;
        --report)
            _filedir '@(csv|json|CSV|JSON)'
            return
            ;;
        --mac | --ip | --mask | --gateway | --dns1 | --dns2 | --begin | --end | --user | --wait | \
            --gap | --verify-timeout | --count | --every | --missed)
            return
            ;;
    esac
    $split && return

    local options
    case $command in
        "")
            COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
            return
            ;;
        help)
            ((cword == i + 1)) &&
                COMPREPLY=($(compgen -W "search watch set batch reset reboot doctor plan" -- "$cur"))
            return
            ;;
        plan)
            # Two words name the command; the plan FILE follows.
            if ((cword == i + 1)); then
                COMPREPLY=($(compgen -W "check apply" -- "$cur"))
                return
            fi
            local file_given="" j
            for ((j = i + 2; j < cword; j++)); do
                [[ ${words[j]} != -* && ${words[j - 1]} != --@(interface|format|wait|report|user|password-file|gap|verify-timeout) ]] &&
                    file_given=yes
            done
            if [[ -z $file_given && $cur != -* ]]; then
                _filedir '@(csv|json|CSV|JSON)'
                return
            fi
            case ${words[i + 1]} in
                check) options="--interface --wait --format" ;;
                apply) options="--report --skip-invalid --gap --verify-timeout --interface --user
                                --password-file --wait" ;;
                *) return ;;
            esac
            ((i++))
            ;;
        search) options="--interface --wait --format --mac --count --stats --target" ;;
        watch) options="--every --missed --format --count --interface --wait" ;;
        # --confirm's seconds may be left out, so options follow it too.
        set) options="--mac --ip --mask --gateway --dns1 --dns2 --dhcp --interface --user
                      --password-file --wait --confirm" ;;
        batch) options="--mac --begin --end --gateway --dhcp --interface --user --password-file
                        --wait --confirm" ;;
        reset | reboot) options="--mac --interface --user --password-file --wait --confirm" ;;
        doctor) options="--interface --wait --format" ;;
        *) return ;;
    esac

    # Each option may be given once: offer only those not on the line yet.
    local option word remaining="--help"
    for option in $options; do
        for word in "${words[@]:i+1:cword-i-1}"; do
            [[ ${word%%=*} == "$option" ]] && continue 2
        done
        remaining+=" $option"
    done
    COMPREPLY=($(compgen -W "$remaining" -- "$cur"))
} &&
    complete -F _comp_ostrell_cli ostrell-cli

# ex: filetype=sh
