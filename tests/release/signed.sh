#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A release signed with throwaway keys (throwaway_keys.sh), built by scripts/release in a fresh
# copy of the current commit, held against the unsigned release of the same commit that
# tests/reproducible.sh --keep left:
# - SHA256SUMS.asc verifies with gpgv against the exported public key, and sha256sum -c with it;
#   a changed package fails the one, changed checksums the other;
# - each bill of materials is valid, the Windows one naming every DLL of the ZIP;
# - the Linux packages and the bills are the same bytes as the unsigned ones;
# - every program and DLL of the ZIP, the installer, and the uninstaller that the installer
#   writes under Wine verify against the throwaway CA, their timestamps against the timestamping
#   CA, and a changed byte fails that;
# - each signed file has the Authenticode digest of its unsigned twin, the uninstaller included
#   (the installer itself differs, since it carries the signed uninstaller), and the ZIP's other
#   files are the same bytes;
# - the signed program runs under Wine, and its window maps at 430 x 700.
# Keys, token and PIN live in a scratch folder that the run removes.
# Usage: tests/release/signed.sh UNSIGNED-RELEASE WINDOW-PROBE   (on an X server: tools/with-xvfb)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
unsigned=$(cd "$1" && pwd)
probe=$2
. "$here/source_copy.sh"
. "$here/throwaway_keys.sh"
work=$(mktemp -d)
cleanup() {
    throwaway_keys_stop
    [[ -z ${WINEPREFIX:-} ]] || wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
change_byte() { # FILE OFFSET: one byte made another
    local byte
    byte=$(od -An -tu1 -j "$2" -N1 "$1" | tr -d ' ')
    printf "\\$(printf '%03o' $(((byte + 1) % 256)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

throwaway_keys "$work/keys"
source_copy "$root" "$work/source"
(cd "$work/source" && scripts/release) >"$work/release.log" 2>&1 ||
    { tail -30 "$work/release.log"; echo "FAIL: the signed release did not build"; exit 1; }
release=$work/source/build-release
. "$work/source/build-package/program_values.sh"
grep -F "SHA256SUMS signed by OpenPGP key $NIVRA_OPENPGP_SIGNER" "$work/release.log" ||
    fail "the release did not say which OpenPGP key signed it"

# The checksums and their signature, as a user checks a download.
(cd "$release" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c fails on the release"
gpgv --keyring "$keys_openpgp_public" "$release/SHA256SUMS.asc" "$release/SHA256SUMS" ||
    fail "SHA256SUMS.asc does not verify"
cp -a "$release" "$work/changed"
deb=$(cd "$release" && ls ./*.deb | head -n 1)
change_byte "$work/changed/$deb" 100
if (cd "$work/changed" && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1); then
    fail "sha256sum -c passes a changed package"
fi
change_byte "$work/changed/SHA256SUMS" 0
if gpgv --keyring "$keys_openpgp_public" "$work/changed/SHA256SUMS.asc" "$work/changed/SHA256SUMS" 2>/dev/null; then
    fail "SHA256SUMS.asc verifies changed checksums"
fi

# What signing leaves alone stays the same bytes.
for file in "$unsigned"/*.deb "$unsigned"/*.tar.gz "$unsigned"/*.cdx.json; do
    cmp -s "$file" "$release/$(basename "$file")" || fail "$(basename "$file") differs once the release is signed"
done

# Each bill is valid, and the Windows one names every DLL of the ZIP.
for sbom in "$release"/*.cdx.json; do
    names=()
    if [[ $sbom == */$nivra_windows_package.cdx.json ]]; then
        mapfile -t names < <(unzip -Z1 "$release/$nivra_windows_package.zip" '*.dll' |
            sed "s|^$nivra_windows_package/||" | sort)
        ((${#names[@]} > 0)) || fail "no DLL in the ZIP"
    fi
    "$root/tools/sbom/check" "$sbom" "${names[@]}" || fail "$(basename "$sbom") is not a valid bill"
done

if [[ ! -f $release/$nivra_windows_package.zip ]]; then
    echo "No Windows packages in this release: their signatures are not checked"
    [[ $failures -eq 0 ]] && echo "the release's checksums are signed and verify"
    exit $((failures > 0))
fi

mkdir "$work/signed" "$work/unsigned"
(cd "$work/signed" && unzip -q "$release/$nivra_windows_package.zip")
(cd "$work/unsigned" && unzip -q "$unsigned/$nivra_windows_package.zip")

verifies() { # FILE: osslsigncode says both the signature and its timestamp verify
    local out status=0
    out=$(osslsigncode verify -CAfile "$keys_ca" -TSA-CAfile "$keys_tsa_ca" -in "$1" 2>&1) || status=$?
    # It exits 0 even when the timestamp does not verify: both lines are read.
    ((status == 0)) && grep -qx 'Signature verification: ok' <<<"$out" &&
        grep -qx 'Timestamp Server Signature verification: ok' <<<"$out" && ! grep -q MISMATCH <<<"$out"
}
digest() { # FILE: the Authenticode digest that the file's signature holds
    # Without the CA the signature does not verify, but the digests are printed all the same.
    { osslsigncode verify -in "$1" 2>/dev/null || true; } | sed -n 's/^Current message digest *: *\([0-9A-F]*\).*/\1/p'
}
unsigned_digest() { # FILE: its Authenticode digest, read from a copy signed without a timestamp
    rm -f "$work/digest.exe"
    osslsigncode sign -h sha256 -pkcs11module "$NIVRA_SIGN_PKCS11_MODULE" -certs "$NIVRA_SIGN_CERTS" \
        -key "$NIVRA_SIGN_KEY" -readpass "$NIVRA_SIGN_PIN_FILE" -in "$1" -out "$work/digest.exe" >/dev/null
    digest "$work/digest.exe"
}
same_digest() { # SIGNED UNSIGNED NAME
    local signed
    signed=$(digest "$1")
    [[ -n $signed && $signed == "$(unsigned_digest "$2")" ]] ||
        fail "$3: the signed file's Authenticode digest is not that of the unsigned build"
}

signed=$work/signed/$nivra_windows_package
signed_files=0
for pe in $(cd "$signed" && find . -name '*.exe' -o -name '*.dll' | sort); do
    pe=${pe#./}
    verifies "$signed/$pe" || fail "$pe in the ZIP does not verify"
    same_digest "$signed/$pe" "$work/unsigned/$nivra_windows_package/$pe" "$pe"
    signed_files=$((signed_files + 1))
done
diff -r -x '*.exe' -x '*.dll' "$work/signed" "$work/unsigned" >/dev/null ||
    fail "the signed ZIP's other files are not those of the unsigned one"
[[ $(cd "$work/signed" && find . | sort) == "$(cd "$work/unsigned" && find . | sort)" ]] ||
    fail "the signed ZIP holds other files than the unsigned one"
verifies "$release/$nivra_windows_package.exe" || fail "the installer does not verify"
cmp -s "$release/$nivra_windows_package.exe" "$unsigned/$nivra_windows_package.exe" &&
    fail "the signed installer is the unsigned one"

tampered=$work/tampered.dll
cp "$signed/Qt6Core.dll" "$tampered"
change_byte "$tampered" $(($(stat -c %s "$tampered") / 2))
cmp -s "$tampered" "$signed/Qt6Core.dll" && fail "the byte was not changed"
verifies "$tampered" && fail "a signed DLL with one byte changed still verifies"

# Under Wine, in a prefix of its own: the signed program runs, and the installers write their
# uninstallers, the unsigned one first, then the signed one over it.
. "$root/tools/wine-settings.sh"
export WINEPREFIX=$work/prefix
wineboot -i >/dev/null 2>&1
"$probe" "$nivra_title" wine "$signed/nivra.exe" >"$work/out" 2>"$work/err" ||
    { fail "the signed program did not run under Wine"; cat "$work/out" "$work/err"; }
grep -q "width=430 height=700 " "$work/out" || fail "the signed program's window is not 430 x 700: $(cat "$work/out")"
installed=$WINEPREFIX/drive_c/Program\ Files/$nivra_display_name
wine "$unsigned/$nivra_windows_package.exe" /S
cp "$installed/Uninstall.exe" "$work/unsigned-uninstaller.exe"
wine "$release/$nivra_windows_package.exe" /S
wineserver -w
uninstaller=$installed/Uninstall.exe
verifies "$uninstaller" || fail "the uninstaller that the signed installer writes does not verify"
same_digest "$uninstaller" "$work/unsigned-uninstaller.exe" Uninstall.exe

[[ $failures -eq 0 ]] &&
    echo "signed and verified: $signed_files programs and DLLs of the ZIP, the installer and the uninstaller; the checksums' signature verifies"
exit $((failures > 0))
