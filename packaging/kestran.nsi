; The Windows installer, made by scripts/package-windows from the folder of the zip:
;   makensis -DVERSION=2.1.0 -DSTAGE=<the zip's kestran folder> -DICON=<kestran.ico>
;            -DSIGN=<scripts/sign-windows> -DOUTFILE=<setup.exe> kestran.nsi
; Per user into %LOCALAPPDATA%\Programs\Kestran without administrator rights; for all users
; into Program Files when run elevated (/CurrentUser and /AllUsers choose either way); /S
; silently. The programs go into bin\ with the samples in share\kestran\ beside it, so that
; they keep the user's profiles and plans in %LOCALAPPDATA%\Kestran, which the uninstaller
; leaves alone. A newer version installs over an older one where that was installed.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestran"
!define PLAN "share\kestran\plans\kr2401-final.plan"

Name "Kestran ${VERSION}"
; The uninstaller and the installer signed as the programs are, when a certificate is named.
!uninstfinalize '"${SIGN}" "%1"' = 0
!finalize '"${SIGN}" "%1"' = 0
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kestran"
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Kestran"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Kestran setup"
VIAddVersionKey "LegalCopyright" "2026-2027 Kestran maintainers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The shell folders and registry hive of all users, or of the one who runs the installer.
!macro ChooseUsers
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/AllUsers" $R1
    ${If} ${Errors}
        ClearErrors
        ${GetOptions} $R0 "/CurrentUser" $R1
        ${If} ${Errors}
            UserInfo::GetAccountType
            Pop $R1
        ${Else}
            StrCpy $R1 "User"
        ${EndIf}
    ${Else}
        StrCpy $R1 "Admin"
    ${EndIf}
!macroend

Function .onInit
    ; The window is a 64-bit program: its entry goes where Windows lists 64-bit ones.
    SetRegView 64
    !insertmacro ChooseUsers
    ${If} $R1 == "Admin"
        SetShellVarContext all
        StrCpy $INSTDIR "$PROGRAMFILES64\Kestran"
    ${Else}
        SetShellVarContext current
    ${EndIf}
    ; An upgrade goes where the version before it is.
    ReadRegStr $R2 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R2 != ""
        StrCpy $INSTDIR $R2
    ${EndIf}
FunctionEnd

Section "Kestran"
    SetOutPath "$INSTDIR\bin"
    File "${STAGE}\kestran.exe"
    File "${STAGE}\kestran-cli.exe"
    File "${STAGE}\kestran-bridge32.exe"
    File "${STAGE}\kestran-bridge64.exe"
    File "${STAGE}\chart.min.js" ; the reports' chart library, beside the programs
    SetOutPath "$INSTDIR\share\kestran\config"
    File "${STAGE}\samples\*.ini"
    SetOutPath "$INSTDIR\share\kestran\plans"
    File "${STAGE}\samples\plans\*.*"
    SetOutPath "$INSTDIR"
    File "${STAGE}\README.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$SMPROGRAMS\Kestran"
    CreateShortcut "$SMPROGRAMS\Kestran\Kestran.lnk" "$INSTDIR\bin\kestran.exe"
    CreateShortcut "$SMPROGRAMS\Kestran\Kestran station mode.lnk" "$INSTDIR\bin\kestran.exe" \
        '--station "$INSTDIR\${PLAN}"'

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Kestran"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Kestran maintainers"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\kestran.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The uninstaller knows from the registry for whom it was installed.
Function un.onInit
    SetRegView 64
    SetShellVarContext current
    ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R2 != $INSTDIR
        SetShellVarContext all
    ${EndIf}
FunctionEnd

; What the installer put there, and nothing else: a file of the user's beside the programs
; (the adapter library) stays, and so does the folder that holds it.
Section "Uninstall"
    Delete "$INSTDIR\bin\kestran.exe"
    Delete "$INSTDIR\bin\kestran-cli.exe"
    Delete "$INSTDIR\bin\kestran-bridge32.exe"
    Delete "$INSTDIR\bin\kestran-bridge64.exe"
    Delete "$INSTDIR\bin\chart.min.js"
    RMDir "$INSTDIR\bin"
    RMDir /r "$INSTDIR\share\kestran"
    RMDir "$INSTDIR\share"
    Delete "$INSTDIR\README.txt"
    Delete "$SMPROGRAMS\Kestran\Kestran.lnk"
    Delete "$SMPROGRAMS\Kestran\Kestran station mode.lnk"
    RMDir "$SMPROGRAMS\Kestran"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
