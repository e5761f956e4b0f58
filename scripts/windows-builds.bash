# Sourced by check-windows and package-windows: the cross builds they share, each in
# $windows_builds/NAME (build-windows/ unless $KESTRAN_WINDOWS_BUILD_DIR says otherwise).
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
windows_builds="${KESTRAN_WINDOWS_BUILD_DIR:-$source_dir/build-windows}"
mkdir -p "$windows_builds"
windows_builds="$(cd "$windows_builds" && pwd)"

# configure_build NAME TOOLCHAIN [CMAKE OPTIONS...]: Release, without the window; TOOLCHAIN
# "-" builds for this machine.
configure_build() {
    local name="$1" toolchain="$2"
    shift 2
    [ -f "$windows_builds/$name/build.ninja" ] && return
    local target=()
    [ "$toolchain" = - ] || target=(-DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/$toolchain")
    cmake -S "$source_dir" -B "$windows_builds/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        "${target[@]}" -DKESTRAN_BUILD_APP=OFF "$@" \
        >"$windows_builds/$name.configure.log" 2>&1 ||
        { cat "$windows_builds/$name.configure.log"; return 1; }
}

# build_targets NAME TARGET...: the adapter bridge as well.
build_targets() {
    local name="$1"
    shift
    local targets=("$@" kestran-bridge)
    echo "$(basename "$0"): building ${targets[*]} in $name"
    cmake --build "$windows_builds/$name" --target "${targets[@]}" -j2 \
        >"$windows_builds/$name.build.log" 2>&1 ||
        { tail -50 "$windows_builds/$name.build.log"; return 1; }
}
