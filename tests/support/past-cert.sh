#!/usr/bin/env bash
# A certificate whose validity has ended, for the lab tests of expired
# certificates: FROM's copy (same key, name and extensions, signed again by
# the folder's CA) valid only from 1 January 2020 to 1 January 2021.
#   tests/support/past-cert.sh CERTS FROM TO
# CERTS is a folder scripts/site-certs.sh made; CERTS/TO.crt and TO.key come
# from CERTS/FROM.crt and FROM.key.
set -euo pipefail

if [[ $# -ne 3 ]]; then
    echo "usage: $0 CERTS FROM TO" >&2
    exit 2
fi
certs=$1 from=$2 to=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

: >"$work/index.txt"
openssl rand -hex 8 >"$work/serial"
cat >"$work/ca.cnf" <<CONF
[ca]
default_ca = past
[past]
database = $work/index.txt
new_certs_dir = $work
serial = $work/serial
default_md = sha256
policy = any
unique_subject = no
copy_extensions = copyall
[any]
commonName = supplied
CONF
openssl x509 -x509toreq -copy_extensions copyall -in "$certs/$from.crt" \
    -signkey "$certs/$from.key" -out "$work/request.csr" 2>/dev/null
openssl ca -batch -notext -config "$work/ca.cnf" -cert "$certs/ca.crt" -keyfile "$certs/ca.key" \
    -startdate 20200101000000Z -enddate 20210101000000Z -in "$work/request.csr" \
    -out "$certs/$to.crt" 2>/dev/null
install -m 600 "$certs/$from.key" "$certs/$to.key"
chmod 644 "$certs/$to.crt"
