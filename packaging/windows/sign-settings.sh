# SPDX-License-Identifier: GPL-3.0-or-later
# The Authenticode signing settings (the NIVRA_SIGN_ variables, see packaging/windows/sign),
# sourced by bash: sign_settings_check says what is wrong with them, if anything, and fails, or
# sets nivra_sign_options to osslsigncode's signing options; sign_verify checks a signed file.
# The PIN and the passphrase are only ever read from their file.
sign_settings_check() {
    local key=$NIVRA_SIGN_KEY problems=()
    nivra_sign_options=(-h sha256)
    if [[ $key == pkcs11:* ]]; then
        # A PIN inside the URI would stand on osslsigncode's command line.
        [[ $key != *pin-value=* && $key != *pin-source=* ]] ||
            problems+=("NIVRA_SIGN_KEY must not hold the PIN: give it in NIVRA_SIGN_PIN_FILE")
        [[ -f ${NIVRA_SIGN_PKCS11_MODULE:-} ]] ||
            problems+=("NIVRA_SIGN_PKCS11_MODULE must name the token's PKCS#11 module")
        [[ -f ${NIVRA_SIGN_CERTS:-} ]] ||
            problems+=("NIVRA_SIGN_CERTS must name the certificate chain (PEM)")
        # osslsigncode reaches the token through OpenSSL's PKCS#11 engine (libengine-pkcs11-openssl),
        # which it finds by its name: given as a path, osslsigncode 2.5 fails to load it.
        local engine
        engine=$(openssl version -e | sed -n 's/^ENGINESDIR: "\(.*\)"$/\1/p')/pkcs11.so
        [[ -f $engine ]] || problems+=("OpenSSL's PKCS#11 engine is not installed ($engine)")
        nivra_sign_options+=(-pkcs11module "${NIVRA_SIGN_PKCS11_MODULE:-}"
            -certs "${NIVRA_SIGN_CERTS:-}" -key "$key")
    else
        [[ -f $key ]] || problems+=("NIVRA_SIGN_KEY is neither a PKCS#11 URI nor a PKCS#12 file: $key")
        nivra_sign_options+=(-pkcs12 "$key")
    fi
    if [[ -n ${NIVRA_SIGN_PIN_FILE:-} ]]; then
        [[ -r $NIVRA_SIGN_PIN_FILE ]] || problems+=("NIVRA_SIGN_PIN_FILE cannot be read: $NIVRA_SIGN_PIN_FILE")
        nivra_sign_options+=(-readpass "$NIVRA_SIGN_PIN_FILE")
    fi
    # Without a timestamp the signatures would stop verifying when the certificate expires.
    [[ ${NIVRA_SIGN_TSA_URL:-} == http*://* ]] ||
        problems+=("NIVRA_SIGN_TSA_URL must name the RFC 3161 timestamping service (http:// or https://)")
    nivra_sign_options+=(-ts "${NIVRA_SIGN_TSA_URL:-}")
    command -v osslsigncode >/dev/null || problems+=("osslsigncode is not installed")
    ((${#problems[@]} == 0)) && return 0
    printf 'sign: %s\n' "${problems[@]}"
    return 1
}

# sign_verify FILE: osslsigncode says that the file's signature verifies against NIVRA_SIGN_CA,
# and its timestamp against NIVRA_SIGN_TSA_CA (the trust anchors, PEM; by default the system's),
# each on a line of its own; it exits 0 even when the timestamp does not verify. When either
# fails, sign_failure says which.
sign_verify() {
    local out status=0 system=/etc/ssl/certs/ca-certificates.crt
    out=$(osslsigncode verify -CAfile "${NIVRA_SIGN_CA:-$system}" \
        -TSA-CAfile "${NIVRA_SIGN_TSA_CA:-$system}" -in "$1" 2>&1) || status=$?
    sign_failure=
    if grep -q MISMATCH <<<"$out"; then
        sign_failure="its bytes are not those that were signed (osslsigncode: MISMATCH)"
    elif ! grep -qx 'Signature verification: ok' <<<"$out"; then
        sign_failure="its signature does not verify against ${NIVRA_SIGN_CA:-$system}"
    elif ! grep -qx 'Timestamp Server Signature verification: ok' <<<"$out"; then
        sign_failure="its timestamp does not verify against ${NIVRA_SIGN_TSA_CA:-$system}"
    elif ((status != 0)); then
        sign_failure="osslsigncode verify fails: $(tail -n 1 <<<"$out")"
    fi
    [[ -z $sign_failure ]]
}
