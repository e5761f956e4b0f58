# Sourced by check-windows and package-windows: the cross builds they share, each in
# $windows_builds/NAME (build-windows/ unless $KESTRAN_WINDOWS_BUILD_DIR says otherwise).
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
windows_builds="${KESTRAN_WINDOWS_BUILD_DIR:-$source_dir/build-windows}"
mkdir -p "$windows_builds"
windows_builds="$(cd "$windows_builds" && pwd)"

# configure_build NAME TOOLCHAIN [CMAKE OPTIONS...]: Release, without the window (unless the
# options say otherwise); TOOLCHAIN: a file of cmake/, an absolute path, or "-", which builds
# for this machine. A build configured with other options (another Qt, another build of the
# store's libraries) is made afresh.
configure_build() {
    local name="$1" toolchain="$2"
    shift 2
    local target=()
    [[ "$toolchain" == /* ]] || toolchain="$source_dir/cmake/$toolchain"
    [[ "$toolchain" == */- ]] || target=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
    local options=(-DCMAKE_BUILD_TYPE=Release "${target[@]}" -DKESTRAN_BUILD_APP=OFF "$@")
    local stamp="$windows_builds/$name.options"
    if [ -f "$windows_builds/$name/build.ninja" ] &&
        [ "$(cat "$stamp" 2>/dev/null)" = "$(printf '%s\n' "${options[@]}")" ]; then
        return
    fi
    rm -rf "$windows_builds/$name" "$stamp"
    cmake -S "$source_dir" -B "$windows_builds/$name" -G Ninja "${options[@]}" \
        >"$windows_builds/$name.configure.log" 2>&1 ||
        { cat "$windows_builds/$name.configure.log"; return 1; }
    printf '%s\n' "${options[@]}" >"$stamp"
}

# store_options TARGET: in $store_options, the CMake options that give a Windows build for
# TARGET (x86_64-w64-mingw32, i686-w64-mingw32) the results store's SQLite and libpq, from
# scripts/store-windows, which builds them when they are not in its cache yet.
store_options() {
    local store
    store="$("$source_dir/scripts/store-windows")/$1"
    store_options=(-DSQLite3_INCLUDE_DIR:PATH="$store/include"
        -DSQLite3_LIBRARY:FILEPATH="$store/lib/libsqlite3.a"
        -DPostgreSQL_INCLUDE_DIR:PATH="$store/include"
        -DPostgreSQL_LIBRARY:FILEPATH="$store/lib/libpq.a")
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
# Qt's own toolchain file, which loads ours; with the results store.
configure_window_build() {
    local qt
    qt="$("$source_dir/scripts/qt-windows")"
    store_options x86_64-w64-mingw32
    configure_build mingw64 "$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$source_dir/cmake/mingw-x86_64.cmake" \
        -DKESTRAN_BUILD_APP=ON -DKESTRAN_BUILD_TESTS=OFF -DKESTRAN_QCUSTOMPLOT_SOURCE="$qt/qcustomplot" \
        "${store_options[@]}"
}

# configure_runner32_build: the 32-bit Windows build in $windows_builds/mingw32, the runner and
# the bridge of the package, with the results store.
configure_runner32_build() {
    store_options i686-w64-mingw32
    configure_build mingw32 mingw-i686.cmake "${store_options[@]}"
}
