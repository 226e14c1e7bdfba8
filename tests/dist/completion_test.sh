#!/usr/bin/env bash
# The bash completion of ostrell-cli and of the lab tools whose files are
# given (PROGRAM.bash), driven as bash drives it (words split at "=" too),
# inside the lab so that the host's addresses are known. Each command's
# options must be exactly those its --help names, so the completion cannot
# drift from the program.
#   completion_test.sh BIN_DIR COMPLETION_FILE [TOOL_COMPLETION_FILE...]
set -uo pipefail
bin=$1
# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion
# shellcheck source=/dev/null
source "$2"
tool_completions=("${@:3}")

failed=0

# Prints the sorted candidates for a command line typed up to its end.
candidates() {
    local line=$1 word
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=()
    for word in $line; do
        if [[ $word == --*=* ]]; then
            COMP_WORDS+=("${word%%=*}" "=" "${word#*=}")
        else
            COMP_WORDS+=("$word")
        fi
    done
    [[ $line == *" " || $line == *= ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    local program=${COMP_WORDS[0]}
    "_comp_${program//-/_}" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}

expect() {
    local line=$1 expected
    expected=$(printf '%s\n' $2 | sort | xargs)
    local actual
    actual=$(candidates "$line")
    if [[ $actual != "$expected" ]]; then
        echo "FAIL: '$line' completes to '$actual', expected '$expected'" >&2
        failed=1
    fi
}

expect "ostrell-cli " "search watch set batch reset reboot doctor plan sites help --help --version"
expect "ostrell-cli re" "reset reboot"
expect "ostrell-cli help " "search watch set batch reset reboot doctor plan sites"
expect "ostrell-cli plan " "check apply"
expect "ostrell-cli plan apply site.csv --skip-invalid --g" "--gap"
expect "ostrell-cli plan check site.csv --format " "table json csv"
expect "ostrell-cli plan apply site.csv --gap " ""
expect "ostrell-cli search --format " "table json jsonl csv"
expect "ostrell-cli watch --format " "table jsonl"
expect "ostrell-cli watch --every " ""
expect "ostrell-cli search --format=j" "json jsonl"
expect "ostrell-cli set --dhcp " "on off"
expect "ostrell-cli batch --dhcp --g" "--gateway"
expect "ostrell-cli set --mac 02:4F:53:00:00:01 --m" "--mask"
expect "ostrell-cli reboot --mac=A --wait 100 --" "--help --interface --user --password-file --confirm
    --site --expiry --broker --ca --cert --key --sites-config"
expect "ostrell-cli sites --format " "table json csv"
expect "ostrell-cli reset --mac=A --confirm --w" "--wait"
expect "ostrell-cli set --ip " ""
expect "ostrell-cli search --interface " \
    "all $OSTRELL_LAB_A_ADDR $OSTRELL_LAB_A2_ADDR $OSTRELL_LAB_B_ADDR"
expect "ostrell-cli search --interface=198.18.1" "$OSTRELL_LAB_A_ADDR $OSTRELL_LAB_A2_ADDR"
expect "ostrell-cli doctor --format " "table json"
expect "ostrell-cli doctor --interface lab" "lab-a lab-b"

# Every option of each command, as its own help names them.
for command in search watch set batch reset reboot doctor "plan check" "plan apply" sites; do
    # shellcheck disable=SC2086 # "plan check" is two words
    options=$("$bin/ostrell-cli" $command --help | grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u)
    file=""
    [[ $command == plan* ]] && file=" site.csv"
    expect "ostrell-cli $command$file --" "--help $options"
done

for completion in "${tool_completions[@]}"; do
    program=$(basename "$completion" .bash)
    # shellcheck source=/dev/null
    source "$completion"
    options=$("$bin/$program" --help | grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u)
    expect "$program --" "$options"
    case $program in
        ostrell-agent)
            expect "ostrell-agent --c" "--ca --cert --config"
            expect "ostrell-agent --site north --k" "--keep-alive --key"
            expect "ostrell-agent --every " ""
            expect "ostrell-agent --interface=198.18.1" "$OSTRELL_LAB_A_ADDR $OSTRELL_LAB_A2_ADDR"
            ;;
        ostrell-devsim)
            expect "ostrell-devsim --reply " "unicast broadcast"
            expect "ostrell-devsim --count " ""
            expect "ostrell-devsim --bad-" "--bad-magic --bad-command"
            ;;
    esac
done

exit $failed
