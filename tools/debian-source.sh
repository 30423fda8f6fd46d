# Sourced by the scripts that build from Debian's source packages.
#
#   debian_source FOLDER PACKAGE[=VERSION] [--with-updates]
#
# Downloads the source package into FOLDER through a private apt configuration that knows
# Debian's source packages: the system's own sources and lists stay untouched, and no root is
# needed. It knows the release's main suite, and with --with-updates also its updates and security
# fixes, for a version pinned to what the host has installed from them. Unpinned, only the main
# suite's: a mirror may list a security fix whose files it does not serve.
debian_source() {
    local work=$1 package=$2 updates=${3-}
    local apt_dir=$work/apt
    # shellcheck source=/dev/null
    . /etc/os-release
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    cat >"$apt_dir/debian-sources.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    if [ "$updates" = --with-updates ]; then
        cat >>"$apt_dir/debian-sources.sources" <<SOURCES

Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $VERSION_CODENAME-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    fi
    local options=(
        -o Dir::Etc::SourceList=/dev/null
        -o Dir::Etc::SourceParts="$apt_dir"
        -o Dir::State::Lists="$apt_dir/lists"
        -o Dir::Cache="$apt_dir/cache"
        -o Debug::NoLocking=true
        -o APT::Sandbox::User="$(id -un)"
    )
    apt-get "${options[@]}" update &&
        (cd "$work" && apt-get "${options[@]}" source --download-only "$package")
}
