#!/usr/bin/env bash
# The installed tree, moved to another prefix and started from an unrelated folder, finds and
# shows its logo; its desktop entry and metainfo validate.
set -euo pipefail
cmake=$1
build=$2
probe=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
desktop-file-validate "$work/moved/share/applications/net.qx7rvb.Nivra.desktop"
appstreamcli validate --no-net --pedantic "$work/moved/share/metainfo/net.qx7rvb.Nivra.metainfo.xml" >/dev/null \
    || appstreamcli validate --no-net "$work/moved/share/metainfo/net.qx7rvb.Nivra.metainfo.xml"

mkdir "$work/elsewhere" && cd "$work/elsewhere"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$probe" "NIVRA-1 CW Decoder V1.0 by QX7RVB" "$work/moved/bin/nivra" >"$work/out" 2>"$work/err" || status=$?
cat "$work/out"
[[ $status -eq 0 ]] || { echo "FAIL: the installed program did not run"; cat "$work/err"; exit 1; }
if grep -q '^Error loading image: ' "$work/out"; then
    echo "FAIL: the moved tree did not find its logo"
    exit 1
fi
