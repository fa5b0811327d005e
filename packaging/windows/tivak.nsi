; SPDX-FileCopyrightText: 2026 The tîvak developers
; SPDX-License-Identifier: GPL-3.0-or-later

; The Windows installer of the book, made by tools/windows/build.sh with makensis. It installs
; Tivak.exe and the demo recordings into "C:\Program files\Tivak\", the one folder of the three the
; book looks in that an installer can always make, adds a Start menu entry and an uninstaller that
; takes all of it away again. "/S" installs (and uninstalls) silently.
;
; Defined by the build: VERSION (1.0.0), EXE (Tivak.exe), CLIPS (a script with the macros
; InstallClips and RemoveClips), LICENCES (the folder of licence texts), ICON and OUTFILE.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "MUI2.nsh"
!include "x64.nsh"
!include "${CLIPS}"

!define PRODUCT "tîvak"
!define MAKERS "The tîvak makers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tivak"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; The book looks for its recordings in exactly this folder, so it is not offered for a change.
InstallDir "C:\Program files\Tivak"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=1033 "CompanyName" "${MAKERS}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright © ${MAKERS}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_LICENSEPAGE_TEXT_TOP "tîvak is free software. It carries Qt and FFmpeg, under the LGPL."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Click Next to install."
!define MUI_FINISHPAGE_RUN "$INSTDIR\Tivak.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Open the book"

!insertmacro MUI_PAGE_LICENSE "${LICENCES}\Licences.txt"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "tîvak"
    SetOutPath "$INSTDIR"
    File "/oname=Tivak.exe" "${EXE}"
    File "/oname=Licences.txt" "${LICENCES}\Licences.txt"
    File "/oname=GPL-3.0.txt" "${LICENCES}\GPL-3.0.txt"
    File "/oname=LGPL-3.0.txt" "${LICENCES}\LGPL-3.0.txt"
    File "/oname=LGPL-2.1.txt" "${LICENCES}\LGPL-2.1.txt"
    File "/oname=Pictures.txt" "${LICENCES}\Pictures.txt"
    ; Recordings already in the folder are the reader's own: they are kept.
    SetOverwrite off
    !insertmacro InstallClips
    SetOverwrite on
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; For every user of the machine, as the book itself is.
    SetShellVarContext all
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Tivak.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKERS}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tivak.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\Tivak.exe"
    Delete "$INSTDIR\Licences.txt"
    Delete "$INSTDIR\GPL-3.0.txt"
    Delete "$INSTDIR\LGPL-3.0.txt"
    Delete "$INSTDIR\LGPL-2.1.txt"
    Delete "$INSTDIR\Pictures.txt"
    !insertmacro RemoveClips
    Delete "$INSTDIR\Uninstall.exe"
    ; Only if nothing else is left in it: files the reader put there stay.
    RMDir "$INSTDIR"
SectionEnd
