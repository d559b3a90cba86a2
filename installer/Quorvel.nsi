; The Windows installer of Quorvel: for the current user alone, with no administrator rights
; and no elevation prompt. Built by the build (makensis), with:
;   -DVERSION=1.2.3 -DEXE=<Quorvel.exe> -DICON=<Quorvel.ico> -DLICENSE=<LICENSE> -DOUTFILE=<setup.exe>
; Silent: /S installs with the defaults. Its uninstaller, silent: /S, and /PURGE to remove
; the settings too.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define PRODUCT "Quorvel"
!define PUBLISHER "The Quorvel authors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SETTINGS_KEY "Software\Quorvel"
; What the program writes into the Run key for itself: its path, quoted.
!define RUN_COMMAND '"$INSTDIR\Quorvel.exe"'

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quorvel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey LegalCopyright "Copyright (c) 2026 ${PUBLISHER}, MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\Quorvel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Quorvel now"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Var WasRunning

; A running copy ends as its tray menu's Exit ends it: its tray icon goes and its file is
; free. The copy about to be installed asks, so that any copy of this version or later
; understands; it waits until the running one has ended (a copy still starting too).
; Nothing is ever killed: a copy that does not end is left running and nothing is replaced.
!macro AskRunningCopyToExit EXE
  FindWindow $0 "QuorvelMainForm"
  ${If} $0 <> 0
    StrCpy $WasRunning 1
  ${EndIf}
  ${If} ${FileExists} "${EXE}"
    ClearErrors
    ExecWait '"${EXE}" /exit' $0
    ${IfNot} ${Errors}
    ${AndIf} $0 <> 0
      MessageBox MB_OK|MB_ICONSTOP "Quorvel is still running and did not end when asked to.$\r$\n$\r$\nExit it from its tray icon's menu, then try again. Nothing was changed." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
!macroend

Section "Quorvel" SecProgram
  SectionIn RO
  !insertmacro AskRunningCopyToExit "$PLUGINSDIR\Quorvel.exe"

  SetOutPath "$INSTDIR"
  File "/oname=Quorvel.exe" "${EXE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quorvel.lnk" "$INSTDIR\Quorvel.exe" "" "$INSTDIR\Quorvel.exe" 0 \
    SW_SHOWNORMAL "" "Counts down the time left of your Internet connection"

  ; Windows' list of installed programs.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quorvel.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; A copy that ran before an upgrade runs again after it; the finish page asks otherwise.
  ${If} $WasRunning == 1
  ${AndIf} ${Silent}
    Exec '"$INSTDIR\Quorvel.exe"'
  ${EndIf}
SectionEnd

Section /o "Start Quorvel with Windows" SecRun
  WriteRegStr HKCU "${RUN_KEY}" "Quorvel" '${RUN_COMMAND}'
SectionEnd

Function .onInit
  StrCpy $WasRunning 0
  ; The copy that asks a running one to exit, outside the sections: no part of what the
  ; components page counts as installed.
  InitPluginsDir
  File "/oname=$PLUGINSDIR\Quorvel.exe" "${EXE}"
  ; An upgrade keeps the choice already made.
  ReadRegStr $0 HKCU "${RUN_KEY}" "Quorvel"
  ${If} $0 != ""
    !insertmacro SelectSection ${SecRun}
  ${EndIf}
FunctionEnd

Section "un.Quorvel" UnSecProgram
  SectionIn RO
  !insertmacro AskRunningCopyToExit "$INSTDIR\Quorvel.exe"
  Delete "$INSTDIR\Quorvel.exe"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Quorvel.lnk"
  ; The Run value where it names this copy; another copy's is left alone.
  ReadRegStr $0 HKCU "${RUN_KEY}" "Quorvel"
  ${If} $0 == '${RUN_COMMAND}'
  ${OrIf} $0 == "$INSTDIR\Quorvel.exe"
    DeleteRegValue HKCU "${RUN_KEY}" "Quorvel"
  ${EndIf}
SectionEnd

Section /o "un.Also remove my settings" UnSecSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
SectionEnd

; Last: the entry in the list of installed apps stays until everything else is done, so an
; uninstall cut short can be run again, and the entry's going says the work is over.
Section "-un.Entry"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PURGE" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecSettings}
  ${EndIf}
FunctionEnd
