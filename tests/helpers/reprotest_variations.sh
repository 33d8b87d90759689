# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by tests/reproducible.sh: which of reprotest's variations this machine can apply, and
# whether each reached the builds.
# choose_variations SCRATCH sets variations to reprotest's --variations list: all of them, less
# each that cannot work here, which is said in NIVRA_WEAKER_CHECKS, one line each.
# seen_varied SEEN fails (and says which) when a variation that was asked for left what the two
# builds wrote down (tests/helpers/release_build) the same, or set a locale that is not installed.

# What each variation changes, as release_build writes it down.
declare -A variation_sees=(
    [environment]=environment [build_path]=folder [kernel]=kernel [aslr]=aslr
    [num_cpus]=processors [time]=time [user_group]=user [fileordering]=filesystem
    [domain_host]=host [home]=home [locales]=locale [exec_path]=path [timezone]=timezone
    [umask]=umask
)
variations=()
left_out=()

leave_out() { # VARIATION WHAT WHY
    variations+=("-$1")
    left_out+=("$1")
    echo "reprotest leaves out $1: $3"
    echo "the release's reproducibility: $2 not varied between its two builds ($1: $3)" \
        >>"${NIVRA_WEAKER_CHECKS:-/dev/null}"
}

choose_variations() { # SCRATCH: a folder to try disorderfs in
    local scratch=$1 said
    variations=(+all)
    # reprotest builds as another user only when told which (user_group.available), through
    # sudo; the builds here run as the user who started them.
    leave_out user_group "the user and group" "it is given no second user to build as"
    mkdir "$scratch/fuse.store" "$scratch/fuse"
    if said=$(disorderfs --quiet --shuffle-dirents=yes "$scratch/fuse.store" "$scratch/fuse" 2>&1); then
        fusermount -u "$scratch/fuse"
    else
        leave_out fileordering "the order in which folders list their files" \
            "disorderfs cannot mount here: ${said:-no reason given}"
    fi
    rmdir "$scratch/fuse.store" "$scratch/fuse"
    said=$(unshare -r --uts sh -ec 'hostname nivra-probe && domainname nivra-probe' 2>&1) ||
        leave_out domain_host "the host and domain names" "unshare cannot make a namespace here: $said"
    said=$(setarch "$(uname -m)" --uname-2.6 true 2>&1) ||
        leave_out kernel "the kernel's reported version" "setarch cannot change it here: $said"
    said=$(setarch "$(uname -m)" -R true 2>&1) ||
        leave_out aslr "address space randomisation" "setarch cannot turn it off here: $said"
    (($(nproc) > 1)) || leave_out num_cpus "the number of processors" "this machine has one"
    # reprotest's other locale, Estonian, sorts letters unlike English.
    locale -a | grep -ix 'et_EE.utf8' >/dev/null ||
        leave_out locales "the locale" "et_EE.UTF-8 is not installed (Debian's locales-all has it)"
}

seen_varied() { # SEEN: the folder release_build wrote control and experiment in
    local variation key control experiment faults=0 gone
    for variation in "${!variation_sees[@]}"; do
        for gone in "${left_out[@]}"; do
            [[ $gone != "$variation" ]] || continue 2
        done
        key=${variation_sees[$variation]}
        control=$(sed -n "s/^$key=//p" "$1/control")
        experiment=$(sed -n "s/^$key=//p" "$1/experiment")
        # The time: the experiment's clock runs at least 180 days ahead; a day apart is no
        # build's length.
        if [[ $key == time ]] && ((experiment - control > 86400)); then
            continue
        elif [[ $key != time && $control != "$experiment" ]]; then
            continue
        fi
        echo "FAIL: reprotest's $variation variation did not reach the builds: $key was $control, then $experiment"
        faults=$((faults + 1))
    done
    # A locale that is not installed leaves C's character map where it names another locale.
    local build record ctype charmap
    for build in control experiment; do
        record=$(sed -n 's/^locale=//p' "$1/$build")
        ctype=$(sed -n 's/.*LC_CTYPE=\([^ ]*\).*/\1/p' <<<"$record")
        charmap=$(sed -n 's/.*charmap=\([^ ]*\).*/\1/p' <<<"$record")
        if [[ $ctype != C && $ctype != POSIX && ( -z $charmap || $charmap == ANSI_X3.4-1968 ) ]]; then
            echo "FAIL: the $build build's locale $ctype is not in effect (its character map is ${charmap:-none}): it is not installed"
            faults=$((faults + 1))
        fi
    done
    ((faults == 0))
}
