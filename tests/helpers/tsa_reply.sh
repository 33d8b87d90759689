#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One exchange of the tests' RFC 3161 timestamping service, as socat runs it for each connection
# on standard input and output: reads an HTTP POST of a timestamp query and answers it with
# openssl ts, under the configuration that TSA_CONFIG names.
set -euo pipefail
length=0
while IFS= read -r line; do
    line=${line%$'\r'}
    [[ -n $line ]] || break
    if [[ ${line,,} == content-length:* ]]; then
        length=${line#*:}
        length=${length// /}
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c "$length" >"$work/query"
if openssl ts -reply -config "$TSA_CONFIG" -queryfile "$work/query" -out "$work/reply" 2>"$work/log"; then
    printf 'HTTP/1.0 200 OK\r\nContent-Type: application/timestamp-reply\r\nContent-Length: %d\r\n\r\n' \
        "$(stat -c %s "$work/reply")"
    cat "$work/reply"
else
    cat "$work/log" >&2
    printf 'HTTP/1.0 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n'
fi
