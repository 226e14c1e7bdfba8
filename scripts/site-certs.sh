#!/usr/bin/env bash
# Makes what a sites broker and its clients need, with openssl:
#   scripts/site-certs.sh DIR --site NAME... --console NAME... [--broker-name HOST]...
# DIR/ca.crt (+ ca.key, kept beside it: guard it), broker.crt/.key for the
# broker's names (default: localhost, 127.0.0.1), agent-SITE.crt/.key per
# site, console-NAME.crt/.key per console, and ostrell.acl: each agent writes
# only its own site's topics and reads only its own commands and birth (to
# notice a second agent with its certificate); each console
# reads every site's state and events and its own answers, and writes only
# commands. A certificate's common name is the client's user name on the
# broker (use_identity_as_username). An existing CA in DIR is used again, so
# sites can be added later.
set -euo pipefail

usage() {
    echo "usage: $0 DIR --site NAME... --console NAME... [--broker-name HOST]..." >&2
    exit 2
}

[[ $# -ge 1 ]] || usage
dir=$1
shift
sites=()
consoles=()
broker_names=()
mode=
for word in "$@"; do
    case $word in
    --site) mode=site ;;
    --console) mode=console ;;
    --broker-name) mode=broker ;;
    -*) usage ;;
    *)
        # One topic level: none of MQTT's characters, nothing a file name
        # or the ACL file would read otherwise.
        if [[ ! $word =~ ^[A-Za-z0-9._-]{1,64}$ ]]; then
            echo "$0: '$word': a name holds 1 to 64 of A-Z a-z 0-9 . _ -" >&2
            exit 2
        fi
        case $mode in
        site) sites+=("$word") ;;
        console) consoles+=("$word") ;;
        broker) broker_names+=("$word") ;;
        *) usage ;;
        esac
        ;;
    esac
done
[[ ${#sites[@]} -gt 0 || ${#consoles[@]} -gt 0 ]] || usage
[[ ${#broker_names[@]} -gt 0 ]] || broker_names=(localhost 127.0.0.1)

mkdir -p "$dir"
umask 077
days=825

if [[ ! -f $dir/ca.crt ]]; then
    openssl req -x509 -newkey rsa:3072 -nodes -days 3650 -subj "/CN=Ostrell sites CA" \
        -keyout "$dir/ca.key" -out "$dir/ca.crt" 2>/dev/null
fi

# make NAME COMMON_NAME [SUBJECT_ALT_NAMES]
make() {
    local name=$1 cn=$2 san=${3:-}
    local ext
    ext=$(mktemp)
    {
        echo "basicConstraints=CA:FALSE"
        echo "keyUsage=digitalSignature,keyEncipherment"
        if [[ -n $san ]]; then
            echo "extendedKeyUsage=serverAuth"
            echo "subjectAltName=$san"
        else
            echo "extendedKeyUsage=clientAuth"
        fi
    } >"$ext"
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$cn" -keyout "$dir/$name.key" \
        -out "$dir/$name.csr" 2>/dev/null
    openssl x509 -req -in "$dir/$name.csr" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" \
        -CAcreateserial -days $days -extfile "$ext" -out "$dir/$name.crt" 2>/dev/null
    rm -f "$dir/$name.csr" "$ext"
}

san=
for name in "${broker_names[@]}"; do
    if [[ $name =~ ^[0-9.]+$ ]]; then
        san+="${san:+,}IP:$name"
    else
        san+="${san:+,}DNS:$name"
    fi
done
make broker "${broker_names[0]}" "$san"
for site in "${sites[@]}"; do
    make "agent-$site" "agent-$site"
done
for console in "${consoles[@]}"; do
    make "console-$console" "console-$console"
done
chmod 644 "$dir"/*.crt

# The ACL for every certificate in DIR, old ones included.
acl=$dir/ostrell.acl
{
    echo "# Made by site-certs.sh: who may do what under ostrell/v1/."
    for crt in "$dir"/agent-*.crt; do
        [[ -e $crt ]] || continue
        user=$(basename "$crt" .crt)
        site=${user#agent-}
        echo
        echo "user $user"
        echo "topic readwrite ostrell/v1/$site/agent"
        echo "topic write ostrell/v1/$site/device/+"
        echo "topic write ostrell/v1/$site/events"
        echo "topic write ostrell/v1/$site/response/+"
        echo "topic read ostrell/v1/$site/command"
    done
    for crt in "$dir"/console-*.crt; do
        [[ -e $crt ]] || continue
        user=$(basename "$crt" .crt)
        console=${user#console-}
        echo
        echo "user $user"
        echo "topic read ostrell/v1/+/agent"
        echo "topic read ostrell/v1/+/device/+"
        echo "topic read ostrell/v1/+/events"
        echo "topic read ostrell/v1/+/response/$console"
        echo "topic write ostrell/v1/+/command"
    done
} >"$acl"
chmod 644 "$acl"
echo "$dir: CA, broker, ${#sites[@]} agent(s), ${#consoles[@]} console(s), ostrell.acl"
