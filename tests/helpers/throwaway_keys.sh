# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the release tests: throwaway_keys DIR makes, in DIR, keys that live for the run
# alone, and sets the release's signing variables to them:
# - a CA, and a code-signing certificate from it whose key is generated inside a SoftHSM2 token
#   and can never leave it (NIVRA_SIGN_KEY is its PKCS#11 URI), with the token's PIN in a file;
# - a timestamping CA and an RFC 3161 service on 127.0.0.1 (openssl ts behind socat);
# - an OpenPGP key in a GnuPG home of its own (NIVRA_OPENPGP_SIGNER, GNUPGHOME; another one, for
#   a test's own, by throwaway_openpgp_key).
# No secret is put on a command line: PINs go through files and the environment. The caller
# removes DIR, and throwaway_keys_stop ends the service.
# Also sets: keys_ca keys_tsa_ca (the two CA certificates), keys_openpgp_public (the public key).
throwaway_keys() { # DIR
    local dir=$1 module
    mkdir -p "$dir" && chmod 700 "$dir"
    (umask 077 && mkdir "$dir/tokens")
    for module in /usr/lib/softhsm/libsofthsm2.so /usr/lib/*/softhsm/libsofthsm2.so; do
        [[ -f $module ]] && break
    done
    printf 'directories.tokendir = %s/tokens\nobjectstore.backend = file\nlog.level = ERROR\n' \
        "$dir" >"$dir/softhsm2.conf"
    export SOFTHSM2_CONF=$dir/softhsm2.conf
    local pin so_pin
    pin=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    so_pin=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    (umask 077 && printf '%s' "$pin" >"$dir/pin")
    local p11=(pkcs11-tool --module "$module" --token-label nivra-test)
    PIN=$pin SO_PIN=$so_pin bash -c '
        pkcs11-tool --module "$1" --init-token --label nivra-test --so-pin env:SO_PIN &&
        "${@:2}" --login --login-type so --so-pin env:SO_PIN --init-pin --pin env:PIN &&
        "${@:2}" --login --pin env:PIN --keypairgen --key-type rsa:3072 --id 01 \
            --label codesign --sensitive &&
        "${@:2}" --login --pin env:PIN --list-objects --type privkey' _ "$module" "${p11[@]}" \
        >"$dir/token.log" 2>&1 || { cat "$dir/token.log"; return 1; }
    # The token says the key was made inside it and can never leave it.
    sed -n '/^Private Key Object/,$p' "$dir/token.log" | grep -q 'Access: .*never extractable, local' ||
        { cat "$dir/token.log"; echo "FAIL: the signing key is not held by the token alone"; return 1; }
    "${p11[@]}" --read-object --type pubkey --id 01 -o "$dir/codesign.pub.der" >/dev/null 2>&1
    openssl pkey -pubin -inform DER -in "$dir/codesign.pub.der" -out "$dir/codesign.pub.pem"

    # The two CAs, and the certificates they issue: the code-signing one for the token's public
    # key (a request signed by a scratch key carries the name; -force_pubkey puts the token's in).
    local ca
    for ca in ca tsa-ca; do
        openssl req -x509 -newkey rsa:3072 -nodes -keyout "$dir/$ca.key" -out "$dir/$ca.crt" \
            -days 2 -subj "/CN=NIVRA test $ca" -addext basicConstraints=critical,CA:TRUE \
            -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
    done
    issue() { # CA NAME EXTENDED-KEY-USAGE [PUBLIC-KEY]
        openssl req -new -newkey rsa:2048 -nodes -keyout "$dir/$2.key" -out "$dir/$2.csr" \
            -subj "/CN=NIVRA test $2" 2>/dev/null
        printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=critical,%s\n' \
            "$3" >"$dir/$2.ext"
        openssl x509 -req -in "$dir/$2.csr" -CA "$dir/$1.crt" -CAkey "$dir/$1.key" \
            -set_serial "0x$(openssl rand -hex 8)" -days 2 -extfile "$dir/$2.ext" \
            ${4:+-force_pubkey "$4"} -out "$dir/$2.crt" 2>/dev/null
    }
    issue ca codesign codeSigning "$dir/codesign.pub.pem"
    rm "$dir/codesign.key" # the scratch key: the certificate's key is the token's
    cat "$dir/codesign.crt" "$dir/ca.crt" >"$dir/chain.pem"
    issue tsa-ca tsa timeStamping
    cat "$dir/tsa.crt" "$dir/tsa-ca.crt" >"$dir/tsa-chain.pem"

    echo 01 >"$dir/tsa.serial"
    cat >"$dir/tsa.cnf" <<CONFIG
[tsa]
default_tsa = tsa_config
[tsa_config]
serial = $dir/tsa.serial
crypto_device = builtin
signer_cert = $dir/tsa.crt
certs = $dir/tsa-chain.pem
signer_key = $dir/tsa.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
CONFIG
    # socat picks a free port and says which.
    : >"$dir/tsa.log"
    TSA_CONFIG=$dir/tsa.cnf socat -d -d TCP-LISTEN:0,bind=127.0.0.1,reuseaddr,fork \
        EXEC:"$(dirname "${BASH_SOURCE[0]}")/tsa_reply.sh" 2>"$dir/tsa.log" &
    keys_tsa_pid=$!
    keys_tsa_log=$dir/tsa.log
    local port=
    while [[ -z $port ]] && kill -0 "$keys_tsa_pid" 2>/dev/null; do
        port=$(sed -n 's/.*listening on .*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/tsa.log")
        [[ -n $port ]] || sleep 0.1
    done
    [[ -n $port ]] || { cat "$dir/tsa.log"; echo "FAIL: the timestamping service did not start"; return 1; }

    export GNUPGHOME=$dir/gnupg
    NIVRA_OPENPGP_SIGNER=$(throwaway_openpgp_key "$GNUPGHOME" "NIVRA test release" release@nivra-test.invalid)
    export NIVRA_OPENPGP_SIGNER
    keys_openpgp_public=$dir/openpgp.pub.gpg
    gpg --batch --export "$NIVRA_OPENPGP_SIGNER" >"$keys_openpgp_public"

    export NIVRA_SIGN_KEY="pkcs11:token=nivra-test;object=codesign;type=private"
    export NIVRA_SIGN_PKCS11_MODULE=$module
    export NIVRA_SIGN_CERTS=$dir/chain.pem
    export NIVRA_SIGN_PIN_FILE=$dir/pin
    export NIVRA_SIGN_TSA_URL=http://127.0.0.1:$port/
    keys_ca=$dir/ca.crt
    keys_tsa_ca=$dir/tsa-ca.crt
}
throwaway_openpgp_key() { # HOME NAME EMAIL: a signing key, unprotected, in a new GnuPG home HOME;
    # prints its fingerprint (run in a command substitution, it says why it failed and returns 1)
    local said
    (umask 077 && mkdir "$1") || return 1
    said=$(GNUPGHOME=$1 gpg --batch --gen-key 2>&1 <<PARAMETERS
%no-protection
Key-Type: eddsa
Key-Curve: ed25519
Key-Usage: sign
Name-Real: $2
Name-Email: $3
Expire-Date: 2d
%commit
PARAMETERS
    ) || { echo "$said" >&2; return 1; }
    GNUPGHOME=$1 gpg --batch --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }'
}
keys_tsa_requests() { # how many requests the timestamping service has answered
    grep -c 'accepting connection from' "$keys_tsa_log" || true
}
throwaway_keys_stop() {
    [[ -z ${keys_tsa_pid:-} ]] || kill "$keys_tsa_pid" 2>/dev/null || true
    [[ -z ${GNUPGHOME:-} ]] || gpgconf --kill all 2>/dev/null || true
}
