# Sourced by scripts/package-windows and scripts/check-windows-installer: the Windows installer
# made with NSIS from the zip's staged folder (packaging/kestran.nsi), from the checkout's root;
# signed, with its uninstaller, where scripts/sign-windows is given a certificate.

# make_installer STAGE VERSION OUTFILE: the installer of version VERSION for the folder STAGE.
make_installer() {
    local stage="$1" version="$2" outfile="$3"
    makensis -V2 -DVERSION="$version" -DSTAGE="$(cd "$stage" && pwd)" \
        -DICON="$(pwd)/src/app/kestran.ico" -DSIGN="$(pwd)/scripts/sign-windows" \
        -DOUTFILE="$(realpath -m "$outfile")" \
        packaging/kestran.nsi >/dev/null
}
