# SPDX-License-Identifier: GPL-3.0-or-later
# The product's identity as a checkout's cmake/identity.cmake gives it, sourced by bash in
# scripts/release and the release's tests, which need it before anything is built, where no build
# tree's program_values.sh is there yet. The values are read as data, never run, so that quotes,
# spaces and dollars come through as written.
identity_values() { # ROOT NAME...: sets nivra_NAME for each NAME (version, source_name, ...);
    # fails, saying why in identity_failure, when one is missing or empty
    local verdict line key
    local -A given=()
    identity_failure=
    if ! verdict=$(cmake -P "$1/cmake/identity.cmake" 2>&1); then
        line=$(sed -n 's/^   *//p' <<<"$verdict" | head -n 1) # the line that CMake's message frames
        [[ -n $line ]] || line=$(head -n 1 <<<"$verdict")
        identity_failure="cmake -P cmake/identity.cmake failed: $line"
        return 1
    fi
    # CMake's own warnings, if any, come in lines of another form.
    while IFS= read -r line; do
        if [[ $line =~ ^([a-z_]+)=(.*)$ ]]; then
            given[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
        fi
    done <<<"$verdict"
    for key in "${@:2}"; do
        [[ -n ${given[$key]:-} ]] ||
            { identity_failure="cmake/identity.cmake defines no NIVRA_${key^^}"; return 1; }
        printf -v "nivra_$key" '%s' "${given[$key]}"
    done
}
