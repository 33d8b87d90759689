#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The release signed with throwaway keys (tests/helpers/throwaway_keys.sh) by scripts/release in
# a fresh clone of the current commit, tagged as the release is, held against the unsigned
# release of the same commit that tests/reproducible.sh --keep left, and packaged from the build
# trees it left (only CPack runs again):
# - a tree with changes is refused in one line, and so is a folder outside git, and with either
#   key alone or both, so are an untagged HEAD, a tag of another version, a lightweight tag, an
#   unsigned annotated tag (with the OpenPGP key), a tag signed by a key the GnuPG home does not
#   hold or by another one that it holds (the tag is checked against the signer's public key
#   alone), an OpenPGP signer named by anything but its fingerprint, and the placeholder
#   maintainer; a timestamping service that is down fails the release, which names the signing's
#   failure, and so do signatures, and timestamps, that its own check cannot trust, each named as
#   such; none of them touches the build-release/ that was there;
# - the release that succeeds replaces that build-release/, and leaves no folder beside it;
# - the release is cut from a signed tag, which uscan fetches and verifies as a watch file with
#   pgpmode=gittag has it, and refuses when another key signed it; SHA256SUMS.asc verifies with
#   gpgv against the exported public key, and sha256sum -c with it; the source tarball's own
#   nivra-VERSION.tar.gz.asc, listed there, verifies; a changed package fails the one, changed checksums or a changed
#   tarball the others;
# - each bill of materials is valid, the Windows one naming every DLL of the ZIP;
# - the Linux packages, the source tarball and the bills are the same bytes as the unsigned
#   ones, and the ones in the build trees of the unpacked tarball, which has no .git;
# - every program and DLL of the ZIP, the installer, and the uninstaller that the installer
#   writes under Wine verify against the throwaway CA, their timestamps against the timestamping
#   CA, with one timestamp asked for each, and a changed byte fails that;
# - each signed file has the Authenticode digest of its unsigned twin, the uninstaller included
#   (the installer itself differs, since it carries the signed uninstaller), and the ZIP's other
#   files are the same bytes;
# - the signed installer installs under Wine the ZIP's very bytes, and the uninstaller that the
#   release checked;
# - the signed program runs under Wine, and its window maps at 430 x 700.
# Keys, token and PIN live in a scratch folder that the run removes.
# Usage: tests/release/signed.sh KEPT WINDOW-PROBE   (KEPT: tests/reproducible.sh --keep's folder;
#   on an X server: tools/with-xvfb)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
unsigned=$(cd "$1/release" && pwd)
builds=$(cd "$1/builds" && pwd)
probe=$2
. "$root/tests/helpers/source_copy.sh"
. "$root/tests/helpers/throwaway_keys.sh"
. "$root/tools/identity.sh"
. "$root/packaging/windows/sign-settings.sh"
work=$(mktemp -d)
cleanup() {
    throwaway_keys_stop
    for home in "$work"/other-gnupg "$work"/both-gnupg; do
        [[ ! -d $home ]] || GNUPGHOME=$home gpgconf --kill all 2>/dev/null || true
    done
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
export NIVRA_SIGN_CA=$keys_ca NIVRA_SIGN_TSA_CA=$keys_tsa_ca
source=$work/source
source_copy "$root" "$source"
identity_values "$source" version display_name window_title source_name windows_package ||
    { echo "FAIL: $identity_failure"; exit 1; }
kept=$builds/$nivra_source_name # the unpacked source tarball, and its build trees
tag=v$nivra_version
# An earlier release, which no failed one may touch.
mkdir "$source/build-release"
echo "an earlier release" >"$source/build-release/SHA256SUMS"
earlier=$(cd "$source" && find build-release -type f -exec sha256sum {} + | sort)

failed() { # WHAT EXPECTED-TEXT [ENV-ARGUMENT...]: the release, so started, fails, and says why;
    # a refusal (refused) says it in one line, before it builds anything
    local what=$1 expected=$2 status=0
    shift 2
    (cd "$source" && env "$@" scripts/release --builds "$builds") >"$work/failed.out" 2>"$work/failed.err" ||
        status=$?
    local said last
    said=$(grep -F "$expected" "$work/failed.err" | head -n 1 || true)
    last=$(tail -n 1 "$work/failed.err")
    echo "$what: exit status $status: $said"
    [[ $said == "$last" ]] || echo "    and last: $last"
    ((status != 0)) || fail "$what: the release did not fail"
    [[ -n $said ]] || fail "$what: it does not say \"$expected\": $(tail -n 5 "$work/failed.err")"
    [[ $(cd "$source" && find build-release -type f -exec sha256sum {} + | sort) == "$earlier" ]] ||
        fail "$what: build-release/ was changed"
    ! ls -d "$source"/build-release.* 2>/dev/null || fail "$what: a partial release was left"
}
refused() { # WHAT EXPECTED-TEXT [ENV-ARGUMENT...]
    failed "$@"
    [[ $(wc -l <"$work/failed.err") -eq 1 && ! -s $work/failed.out ]] ||
        fail "$1: more than the one line: $(cat "$work/failed.out" "$work/failed.err")"
}
# The kept build folder is within no git checkout; the earlier release is ignored by git.
refused "outside git" "not a git checkout" -C "$kept" GIT_CEILING_DIRECTORIES="$builds"
echo "a change" >>"$source/README.md"
echo "notes" >"$source/notes.txt"
refused "a dirty tree" "README.md, ?? notes.txt" NIVRA_MAINTAINER="$release_maintainer"
git -C "$source" checkout --quiet README.md
rm "$source/notes.txt"

# The version's tag, as each case makes it, tried with either key alone and with both: a
# signed tag of another version, a tag signed by a key that the GnuPG home does not hold.
other_tag=$tag.1
other_gnupg=$work/other-gnupg
other_signer=$(throwaway_openpgp_key "$other_gnupg" "Someone else" else@nivra-test.invalid)
# The release's GnuPG home with that key's public part too, where its tag verifies, by the wrong key.
both_gnupg=$work/both-gnupg
(umask 077 && mkdir "$both_gnupg")
cp -R "$GNUPGHOME"/private-keys-v1.d "$GNUPGHOME"/pubring.kbx "$both_gnupg"/
GNUPGHOME=$other_gnupg gpg --batch --export "$other_signer" | GNUPGHOME=$both_gnupg gpg --batch --import 2>/dev/null
tag_as() { # NONE | OTHER | LIGHTWEIGHT | ANNOTATED | FOREIGN | SIGNED: the tags on HEAD, anew
    local git=(git -C "$source" -c user.name="NIVRA test" -c user.email=release@nivra-test.invalid)
    git -C "$source" tag --list | xargs -r git -C "$source" tag --delete >/dev/null
    case $1 in
    NONE) ;;
    OTHER) "${git[@]}" tag -s -u "$NIVRA_OPENPGP_SIGNER" -m "another version" "$other_tag" ;;
    LIGHTWEIGHT) "${git[@]}" tag "$tag" ;;
    ANNOTATED) "${git[@]}" tag -a -m "unsigned" "$tag" ;;
    FOREIGN) GNUPGHOME=$other_gnupg "${git[@]}" tag -s -u "$other_signer" -m "someone else's" "$tag" ;;
    SIGNED) "${git[@]}" tag -s -u "$NIVRA_OPENPGP_SIGNER" -m "$nivra_display_name $nivra_version" "$tag" ;;
    esac
}
both=(NIVRA_MAINTAINER="$release_maintainer")
openpgp_alone=(-u NIVRA_SIGN_KEY "${both[@]}")
authenticode_alone=(-u NIVRA_OPENPGP_SIGNER "${both[@]}")
other_key_known=(GNUPGHOME="$both_gnupg" "${both[@]}")
# Names that gpg takes for the key, but that may match another: no fingerprint.
by_user_id=(NIVRA_OPENPGP_SIGNER=release@nivra-test.invalid "${both[@]}")
by_key_id=(NIVRA_OPENPGP_SIGNER="${NIVRA_OPENPGP_SIGNER: -16}" "${both[@]}")
tag_refusals=(
    "an untagged HEAD|NONE|both|HEAD does not carry the tag $tag"
    "an untagged HEAD, the OpenPGP key alone|NONE|openpgp_alone|HEAD does not carry the tag $tag"
    "an untagged HEAD, the Authenticode key alone|NONE|authenticode_alone|HEAD does not carry the tag $tag"
    "a signed tag of another version, $other_tag|OTHER|both|HEAD does not carry the tag $tag"
    "a lightweight tag|LIGHTWEIGHT|both|the tag $tag is a lightweight one"
    "a lightweight tag, the Authenticode key alone|LIGHTWEIGHT|authenticode_alone|the tag $tag is a lightweight one"
    "an unsigned annotated tag|ANNOTATED|both|the tag $tag is not signed"
    "an unsigned annotated tag, the OpenPGP key alone|ANNOTATED|openpgp_alone|the tag $tag is not signed"
    "a tag signed by a key the GnuPG home does not hold|FOREIGN|both|the tag $tag's signature does not verify (git verify-tag $tag) against NIVRA_OPENPGP_SIGNER's public key alone"
    "a tag signed by another key the GnuPG home holds|FOREIGN|other_key_known|the tag $tag's signature does not verify (git verify-tag $tag) against NIVRA_OPENPGP_SIGNER's public key alone"
    "the signer named by its user ID|SIGNED|by_user_id|NIVRA_OPENPGP_SIGNER is \"release@nivra-test.invalid\", not a key's fingerprint"
    "the signer named by its long key ID|SIGNED|by_key_id|NIVRA_OPENPGP_SIGNER is \"${NIVRA_OPENPGP_SIGNER: -16}\", not a key's fingerprint"
)
for refusal in "${tag_refusals[@]}"; do
    IFS='|' read -r what kind keys expected <<<"$refusal"
    tag_as "$kind"
    declare -n given=$keys
    refused "$what" "$expected" "${given[@]}"
    unset -n given
done
# The tag as a distribution's watch file checks it: uscan, in a throwaway debian/ folder, fetches
# it with git and verifies it against debian/upstream/signing-key.asc, the signer's key.
watch=$work/watch
mkdir -p "$watch/debian/upstream" "$watch/debian/source" "$watch/out"
gpg --batch --armor --export "$NIVRA_OPENPGP_SIGNER" >"$watch/debian/upstream/signing-key.asc"
echo "3.0 (quilt)" >"$watch/debian/source/format"
printf 'nivra (0~0-1) unstable; urgency=medium\n\n  * Watch.\n\n -- %s  Sun, 03 Jan 2027 00:00:00 +0000\n' \
    "$release_maintainer" >"$watch/debian/changelog"
# The folder as a URL: a space or a quote in it would end the watch line's URL.
printf 'version=4\nopts="mode=git, pgpmode=gittag" %s refs/tags/v([\\d.]+)\n' \
    "$(python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$source")" \
    >"$watch/debian/watch"
uscan_tag() { # what uscan says of the tag, and its status
    rm -rf "$watch/out" && mkdir "$watch/out"
    (cd "$watch" && uscan --no-conf --destdir "$watch/out") >"$work/uscan" 2>&1
}
# uscan verifies with a sopv tool where one is installed (Debian 13's devscripts brings
# sopv-gpgv), which lists each good signature by its keys' fingerprints and refuses with SOP's
# status 3, NO_SIGNATURE; else with gpgv, in its own words.
if command -v sopv >/dev/null; then
    refusal="returned exit status 3" good_signature=" $NIVRA_OPENPGP_SIGNER mode:"
else
    refusal="OpenPGP signature did not verify." good_signature="gpgv: Good signature from"
fi
if ! command -v uscan >/dev/null; then
    fail "uscan is not installed (scripts/deps release-test installs devscripts)"
else
    tag_as FOREIGN
    if uscan_tag || ! grep -F "$refusal" "$work/uscan"; then
        fail "uscan does not refuse a tag signed by a key other than NIVRA_OPENPGP_SIGNER's:" \
            "$(cat "$work/uscan")"
    fi
    tag_as SIGNED
    if uscan_tag && ls "$watch/out"/*.orig.tar.* >/dev/null &&
        grep -F "$good_signature" "$work/uscan"; then
        echo "uscan fetched $(cd "$watch/out" && ls ./*.orig.tar.*) from the verified tag"
    else
        fail "uscan reports no good signature of the tag by NIVRA_OPENPGP_SIGNER:" \
            "$(cat "$work/uscan")"
    fi
fi
git -C "$source" verify-tag "$tag" 2>/dev/null || fail "the signed tag does not verify"
refused "the placeholder maintainer" 'set NIVRA_MAINTAINER="Name <address>"' -u NIVRA_MAINTAINER
refused "the placeholder maintainer, the OpenPGP key alone" 'set NIVRA_MAINTAINER="Name <address>"' \
    -u NIVRA_MAINTAINER -u NIVRA_SIGN_KEY
refused "the placeholder maintainer, given" 'set NIVRA_MAINTAINER="Name <address>"' \
    NIVRA_MAINTAINER="QX7RVB <maintainer-not-set@example.invalid>"
# Port 1 on the loopback: nothing answers there. The release names packaging/windows/sign's own
# failure, not a check that only comes later.
failed "a timestamping service that is down" "sign: could not sign" \
    "${both[@]}" NIVRA_SIGN_TSA_URL=http://127.0.0.1:1/
grep -qF "scripts/package --windows failed" "$work/failed.err" ||
    fail "a timestamping service that is down: the release does not say that the Windows packages failed"
! grep -F "does not verify" "$work/failed.err" ||
    fail "a timestamping service that is down: the release blames its own check"
# Signatures that the release's own check cannot trust: the timestamping CA is no code-signing
# CA; and timestamps that it cannot, the code-signing CA issuing no timestamping certificate,
# while the signatures verify. Each wrong anchor is a copy under a name of its own, so that a
# message naming the other anchor, or the right one, fails.
wrong_ca=$work/not-the-code-signing-ca.crt wrong_tsa_ca=$work/not-the-timestamping-ca.crt
cp "$keys_tsa_ca" "$wrong_ca"
cp "$keys_ca" "$wrong_tsa_ca"
failed "another trust anchor" "its signature does not verify against $wrong_ca" \
    "${both[@]}" NIVRA_SIGN_CA="$wrong_ca"
failed "another timestamping trust anchor" "its timestamp does not verify against $wrong_tsa_ca" \
    "${both[@]}" NIVRA_SIGN_TSA_CA="$wrong_tsa_ca"

export NIVRA_MAINTAINER=$release_maintainer
requests_before=$(keys_tsa_requests)
(cd "$source" && scripts/release --builds "$builds") >"$work/release.log" 2>&1 ||
    { tail -30 "$work/release.log"; echo "FAIL: the signed release did not build"; exit 1; }
timestamps=$(($(keys_tsa_requests) - requests_before))
release=$source/build-release
# The earlier release, set aside beside it, went once the new one was in place, and nothing else.
! ls -d "$source"/build-release.* 2>/dev/null || fail "the release left a folder beside build-release/"
grep -F "whose build trees are of this source tarball" "$work/release.log" ||
    fail "the signed release did not package the kept build trees again"
grep -E "^Windows files: [0-9]+ signed and verified" "$work/release.log" ||
    fail "the release did not say how many Windows files it signed and verified"
grep -F "SHA256SUMS signed by OpenPGP key $NIVRA_OPENPGP_SIGNER, and verified" "$work/release.log" ||
    fail "the release did not say which OpenPGP key signed it"
# The checksums and their signature, as a user checks a download.
(cd "$release" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c fails on the release"
gpgv --keyring "$keys_openpgp_public" "$release/SHA256SUMS.asc" "$release/SHA256SUMS" ||
    fail "SHA256SUMS.asc does not verify"
# The source tarball's own signature, listed in the checksums.
source_tarball=$nivra_source_name.tar.gz
grep -qE "^[0-9a-f]{64}  $source_tarball\.asc\$" "$release/SHA256SUMS" ||
    fail "SHA256SUMS does not list $source_tarball.asc"
gpgv --keyring "$keys_openpgp_public" "$release/$source_tarball.asc" "$release/$source_tarball" ||
    fail "$source_tarball.asc does not verify"
cp -a "$release" "$work/changed"
change_byte "$work/changed/$source_tarball" 100
if gpgv --keyring "$keys_openpgp_public" "$work/changed/$source_tarball.asc" "$work/changed/$source_tarball" 2>/dev/null; then
    fail "$source_tarball.asc verifies a changed tarball"
fi
deb=$(cd "$release" && ls ./*.deb | head -n 1)
change_byte "$work/changed/$deb" 100
if (cd "$work/changed" && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1); then
    fail "sha256sum -c passes a changed package"
fi
change_byte "$work/changed/SHA256SUMS" 0
if gpgv --keyring "$keys_openpgp_public" "$work/changed/SHA256SUMS.asc" "$work/changed/SHA256SUMS" 2>/dev/null; then
    fail "SHA256SUMS.asc verifies changed checksums"
fi

# What signing leaves alone stays the same bytes; the Linux packages are those of the build trees
# of the unpacked tarball, which no git was there to help build.
for file in "$unsigned"/*.deb "$unsigned"/*.tar.gz "$unsigned"/*.cdx.json; do
    cmp -s "$file" "$release/$(basename "$file")" || fail "$(basename "$file") differs once the release is signed"
done
for file in "$kept"/build-package*/*.deb "$kept"/build-package*/*.tar.gz; do
    cmp -s "$file" "$release/$(basename "$file")" || fail "$(basename "$file") is not the one built from the tarball"
done
cmp -s "$builds/$source_tarball" "$release/$source_tarball" ||
    fail "the build trees are not of the released source tarball"
[[ ! -e $kept/.git ]] || fail "the unpacked source tarball has a .git"
(cd "$kept" && GIT_CEILING_DIRECTORIES=$builds tools/format-check) ||
    fail "the format check does not pass in the unpacked source tarball"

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
    sign_verify "$signed/$pe" || fail "$pe in the ZIP does not verify"
    same_digest "$signed/$pe" "$work/unsigned/$nivra_windows_package/$pe" "$pe"
    signed_files=$((signed_files + 1))
done
diff -r -x '*.exe' -x '*.dll' "$work/signed" "$work/unsigned" >/dev/null ||
    fail "the signed ZIP's other files are not those of the unsigned one"
[[ $(cd "$work/signed" && find . | sort) == "$(cd "$work/unsigned" && find . | sort)" ]] ||
    fail "the signed ZIP holds other files than the unsigned one"
# The ZIP's and the installer's copies are one signature each, and so are the two installers.
((timestamps == signed_files + 2)) ||
    fail "$timestamps timestamps asked for, not one for each of the $signed_files programs and DLLs, the uninstaller and the installer"
sign_verify "$release/$nivra_windows_package.exe" || fail "the installer does not verify"
cmp -s "$release/$nivra_windows_package.exe" "$unsigned/$nivra_windows_package.exe" &&
    fail "the signed installer is the unsigned one"

tampered=$work/tampered.dll
cp "$signed/Qt6Core.dll" "$tampered"
change_byte "$tampered" $(($(stat -c %s "$tampered") / 2))
cmp -s "$tampered" "$signed/Qt6Core.dll" && fail "the byte was not changed"
sign_verify "$tampered" && fail "a signed DLL with one byte changed still verifies"

# Under Wine, in a prefix of its own: the signed program runs, and the installers write their
# uninstallers, the unsigned one first, then the signed one over it. Wine's settings are the
# tests' own, with the fonts that the kept build tree names.
. "$kept/build-package/program_values.sh"
. "$root/tools/wine-settings.sh"
export WINEPREFIX=$work/prefix
wineboot -i >/dev/null 2>&1
"$probe" "$nivra_window_title" wine "$signed/nivra.exe" >"$work/out" 2>"$work/err" ||
    { fail "the signed program did not run under Wine"; cat "$work/out" "$work/err"; }
grep -q "width=430 height=700 " "$work/out" || fail "the signed program's window is not 430 x 700: $(cat "$work/out")"
installed=$WINEPREFIX/drive_c/Program\ Files/$nivra_display_name
wine "$unsigned/$nivra_windows_package.exe" /S
cp "$installed/Uninstall.exe" "$work/unsigned-uninstaller.exe"
wine "$release/$nivra_windows_package.exe" /S
wineserver -w
uninstaller=$installed/Uninstall.exe
sign_verify "$uninstaller" || fail "the uninstaller that the signed installer writes does not verify"
same_digest "$uninstaller" "$work/unsigned-uninstaller.exe" Uninstall.exe
cmp -s "$uninstaller" "$kept/build-package-windows/Uninstall.exe" ||
    fail "the uninstaller that the signed installer writes is not the one the release checked"
# The installer writes the ZIP's very bytes, and its uninstaller beside them.
[[ $(cd "$installed" && find . -type f ! -name Uninstall.exe -exec sha256sum {} + | sort -k 2) == \
    "$(cd "$signed" && find . -type f -exec sha256sum {} + | sort -k 2)" ]] ||
    fail "the signed installer does not install the ZIP's files, byte for byte"

((failures == 0)) || echo "$failures checks of the signed release failed: see FAIL above"
[[ $failures -eq 0 ]] &&
    echo "signed and verified: $signed_files programs and DLLs of the ZIP, the installer and the uninstaller, with $timestamps timestamps; the installer installs the ZIP's bytes; the checksums' signature verifies"
exit $((failures > 0))
