# Sourced by check-windows and package-windows: the cross builds they share, each in
# $windows_builds/NAME (build-windows/ unless $KESTRAN_WINDOWS_BUILD_DIR says otherwise).
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
windows_builds="${KESTRAN_WINDOWS_BUILD_DIR:-$source_dir/build-windows}"
mkdir -p "$windows_builds"
windows_builds="$(cd "$windows_builds" && pwd)"

# configure_build NAME TOOLCHAIN [CMAKE OPTIONS...]: Release, without the window (unless the
# options say otherwise); TOOLCHAIN: a file of cmake/, an absolute path, or "-", which builds
# for this machine.
configure_build() {
    local name="$1" toolchain="$2"
    shift 2
    [ -f "$windows_builds/$name/build.ninja" ] && return
    local target=()
    [[ "$toolchain" == /* ]] || toolchain="$source_dir/cmake/$toolchain"
    [[ "$toolchain" == */- ]] || target=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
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

# configure_window_build: the 64-bit Windows build in $windows_builds/mingw64, with the window,
# on Qt for Windows (scripts/qt-windows builds it when it is not in its cache yet) through
# Qt's own toolchain file, which loads ours. A build made on another Qt is made afresh.
configure_window_build() {
    local qt
    qt="$("$source_dir/scripts/qt-windows")"
    if ! grep -qxF "KESTRAN_QCUSTOMPLOT_SOURCE:PATH=$qt/qcustomplot" \
        "$windows_builds/mingw64/CMakeCache.txt" 2>/dev/null; then
        rm -rf "$windows_builds/mingw64"
    fi
    configure_build mingw64 "$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$source_dir/cmake/mingw-x86_64.cmake" \
        -DKESTRAN_BUILD_APP=ON -DKESTRAN_BUILD_TESTS=OFF -DKESTRAN_QCUSTOMPLOT_SOURCE="$qt/qcustomplot"
}
