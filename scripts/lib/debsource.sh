# Fetching Debian source packages with apt, also on a machine whose apt
# sources list binary packages only. Source this file.

# hz_source_stanzas: the machine's apt sources as deb-src entries, in the
# deb822 form: every "deb" stanza of /etc/apt/sources.list.d/*.sources and
# every "deb" line of the one-line lists. The archive addresses stay the
# machine's own.
hz_source_stanzas() {
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk '
            function flush() { if (deb && text != "") printf "%s\n", text; text = ""; deb = 0 }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]*#/ { next }
            /^Types:/ { if ($0 ~ /[ \t]deb([ \t]|$)/) deb = 1; text = text "Types: deb-src\n"; next }
            { text = text $0 "\n" }
            END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '
            $1 == "deb" {
                options = ""
                i = 2
                if ($2 ~ /^\[/) {
                    while (i <= NF && $i !~ /\]$/) { options = options " " $i; i++ }
                    options = options " " $i; i++
                    gsub(/^ \[ ?|\]$/, "", options)
                }
                printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
                for (j = i + 2; j <= NF; j++) printf " %s", $j
                printf "\n"
                n = split(options, opt, " ")
                for (j = 1; j <= n; j++) {
                    split(opt[j], kv, "=")
                    if (kv[1] == "signed-by") printf "Signed-By: %s\n", kv[2]
                    if (kv[1] == "trusted") printf "Trusted: %s\n", kv[2]
                }
                printf "\n"
            }' "$f"
    done
}

# fetch_debian_sources DIR PACKAGE...
# Unpacks the source packages, with Debian's patches applied, into DIR.
# The deb-src entries live in a private apt configuration under DIR for
# this run only: the machine's own lists and sources stay as they are, and
# the configuration is removed again however the run ends. apt checks the
# downloads against the archive's signatures.
fetch_debian_sources() {
    hz_dir=$1
    shift
    hz_apt=$hz_dir/apt-state
    rm -rf "$hz_apt"
    mkdir -p "$hz_apt/lists/partial" "$hz_apt/parts" "$hz_apt/prefs"
    trap 'rm -rf "$hz_apt"' EXIT
    trap 'rm -rf "$hz_apt"; exit 130' INT TERM
    hz_source_stanzas > "$hz_apt/parts/sources.sources"
    [ -s "$hz_apt/parts/sources.sources" ] || {
        echo "windows-build: no deb entry in the machine's apt sources" >&2
        return 1
    }
    # The private folders belong to the caller, not to apt's own user.
    hz_sandbox="-o APT::Sandbox::User=$(id -un)"
    hz_names=$*
    # shellcheck disable=SC2086
    set -- -o Dir::Etc::SourceList=/dev/null \
        -o Dir::Etc::SourceParts="$hz_apt/parts" \
        -o Dir::Etc::PreferencesParts="$hz_apt/prefs" \
        -o Dir::State::Lists="$hz_apt/lists" \
        -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= \
        $hz_sandbox
    apt-get -q "$@" update > "$hz_apt/update.log" 2>&1 ||
        { cat "$hz_apt/update.log" >&2; rm -rf "$hz_apt"; return 1; }
    # shellcheck disable=SC2086
    (cd "$hz_dir" && apt-get -q "$@" source $hz_names)
    hz_status=$?
    rm -rf "$hz_apt"
    trap - EXIT INT TERM
    return $hz_status
}
