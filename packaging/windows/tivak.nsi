; SPDX-FileCopyrightText: 2026 The tîvak developers
; SPDX-License-Identifier: GPL-3.0-or-later

; The Windows installer of the book, made by tools/windows/build.sh with makensis. It installs
; Tivak.exe and the demo recordings into "C:\Program files\Tivak\", the one folder of the three the
; book looks in that an installer can always make, adds a Start menu entry and an uninstaller that
; takes away again what it brought, and only that. "/S" installs (and uninstalls) silently.
;
; Defined by the build: VERSION (1.0.0), EXE (Tivak.exe), CLIPS (a script with the macros
; InstallClips and RemoveClips, made of DemoClip and RemoveDemoClip below), LICENCES (the folder
; of licence texts), ICON and OUTFILE; RECORDER_EXE (TivakRecorder.exe) where it is built.
;
; The recordings in the folder may be the reader's own: a family's set put in by tîvak recorder,
; or clips copied in by hand. The installer writes a demo clip only where the clip's name is free
; and the recorder has not set a demo clip aside for it ("<clip>.distrib"), and records the size
; and last-write time of each one it writes. The uninstaller deletes a clip, or the demo clip set
; aside for it, only while both still match: anything else is someone's, and stays.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"
!include "${CLIPS}"

!define PRODUCT "tîvak"
!define MAKERS "The tîvak makers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tivak"
!define RECORDER "tîvak recorder"
; The demo clips the installer wrote, each a section with its size and last-write time. The book
; only ever looks for its clips' names.
!define DEMO_RECORD "$INSTDIR\tivak-demo-clips.ini"
; The recorder's name for a demo clip it set aside.
!define SET_ASIDE ".distrib"

; Writes one demo clip where its name is free, and records it.
!macro DemoClip NAME SOURCE
    ${IfNot} ${FileExists} "$INSTDIR\${NAME}"
    ${AndIfNot} ${FileExists} "$INSTDIR\${NAME}${SET_ASIDE}"
        File "/oname=${NAME}" "${SOURCE}"
        Push "${NAME}"
        Call RecordDemoClip
    ${EndIf}
!macroend

; Deletes one demo clip, in its place or set aside, if it is still the one the installer wrote.
!macro RemoveDemoClip NAME
    Push "${NAME}"
    Call un.RemoveDemoClip
!macroend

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

; The size and last-write time of a file, as "size" and "high:low": pushes both, or two empty
; strings when the file cannot be opened.
!macro FileStamp UN
Function ${UN}FileStamp
    Exch $0 ; the file
    Push $1
    Push $2
    Push $3
    ClearErrors
    FileOpen $1 $0 r
    ${If} ${Errors}
        StrCpy $2 ""
        StrCpy $3 ""
    ${Else}
        FileSeek $1 0 END $2
        FileClose $1
        GetFileTime $0 $3 $1
        StrCpy $3 "$3:$1"
    ${EndIf}
    StrCpy $0 $2
    StrCpy $1 $3
    Pop $3
    Pop $2
    Exch $1 ; the time, under
    Exch
    Exch $0 ; the size, on top
FunctionEnd
!macroend
!insertmacro FileStamp ""
!insertmacro FileStamp "un."

Function RecordDemoClip
    Exch $0 ; the clip's name
    Push $1
    Push $2
    Push "$INSTDIR\$0"
    Call FileStamp
    Pop $1
    Pop $2
    WriteINIStr "${DEMO_RECORD}" "$0" "size" "$1"
    WriteINIStr "${DEMO_RECORD}" "$0" "time" "$2"
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

; Deletes a file if its size and last-write time are the recorded ones.
Function un.DeleteIfUnchanged
    Exch $0 ; the file
    Exch
    Exch $1 ; the recorded size
    Exch 2
    Exch $2 ; the recorded time
    Push $3
    Push $4
    Push $0
    Call un.FileStamp
    Pop $3
    Pop $4
    ${If} $3 != ""
    ${AndIf} $3 == $1
    ${AndIf} $4 == $2
        Delete $0
    ${EndIf}
    Pop $4
    Pop $3
    Pop $2
    Pop $0
    Pop $1
FunctionEnd

Function un.RemoveDemoClip
    Exch $0 ; the clip's name
    Push $1
    Push $2
    ReadINIStr $1 "${DEMO_RECORD}" "$0" "size"
    ReadINIStr $2 "${DEMO_RECORD}" "$0" "time"
    ${If} $1 != ""
        Push $2
        Push $1
        Push "$INSTDIR\$0"
        Call un.DeleteIfUnchanged
        Push $2
        Push $1
        Push "$INSTDIR\$0${SET_ASIDE}"
        Call un.DeleteIfUnchanged
    ${EndIf}
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

Section "tîvak"
    SetOutPath "$INSTDIR"
    File "/oname=Tivak.exe" "${EXE}"
    File "/oname=Licences.txt" "${LICENCES}\Licences.txt"
    File "/oname=GPL-3.0.txt" "${LICENCES}\GPL-3.0.txt"
    File "/oname=LGPL-3.0.txt" "${LICENCES}\LGPL-3.0.txt"
    File "/oname=LGPL-2.1.txt" "${LICENCES}\LGPL-2.1.txt"
    File "/oname=Pictures.txt" "${LICENCES}\Pictures.txt"
!ifdef RECORDER_EXE
    File "/oname=TivakRecorder.exe" "${RECORDER_EXE}"
!endif
    ; Recordings already in the folder are the reader's own: they are kept.
    SetOverwrite off
    !insertmacro InstallClips
    SetOverwrite on
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; For every user of the machine, as the book itself is.
    SetShellVarContext all
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Tivak.exe"
!ifdef RECORDER_EXE
    CreateShortcut "$SMPROGRAMS\${RECORDER}.lnk" "$INSTDIR\TivakRecorder.exe"
!endif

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
    Delete "$SMPROGRAMS\${RECORDER}.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\Tivak.exe"
    Delete "$INSTDIR\TivakRecorder.exe"
    Delete "$INSTDIR\Licences.txt"
    Delete "$INSTDIR\GPL-3.0.txt"
    Delete "$INSTDIR\LGPL-3.0.txt"
    Delete "$INSTDIR\LGPL-2.1.txt"
    Delete "$INSTDIR\Pictures.txt"
    !insertmacro RemoveClips
    Delete "${DEMO_RECORD}"
    Delete "$INSTDIR\Uninstall.exe"
    ; Only if nothing else is left in it: the reader's recordings, and what the recorder knows of
    ; them, stay.
    RMDir "$INSTDIR"
SectionEnd
