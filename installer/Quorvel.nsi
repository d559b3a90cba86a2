; The Windows installer of Quorvel: for the current user alone, with no administrator rights
; and no elevation prompt. Built by the build (makensis), with:
;   -DVERSION=1.2.3 -DEXE=<Quorvel.exe> -DLAUNCHER=<Uninstall.exe> -DICON=<Quorvel.ico>
;   -DLICENSE=<LICENSE> -DOUTFILE=<setup.exe> -DPUBLISHER=<name> -DCOPYRIGHT=<line>
;   -DURL=<project page>
; and -INPUTCHARSET UTF8: the German texts below are UTF-8.
; Silent: /S installs with the defaults, /D=<folder> (last) elsewhere; /DIALONTASKBAR keeps
; the dial on the taskbar (KeepDialOnTaskbar = 1; without it an upgrade keeps the choice
; stored, a first install leaves it off). The uninstaller is
; Uninstall.dat; Uninstall.exe (installer/Uninstall.cpp) runs it from a temporary folder and
; returns once it is done, with its exit code. Silent: /S, and /PURGE to remove the settings
; too.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma
; No file dates inside: the same program gives the same installer, byte for byte.
SetDateSave off

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include WordFunc.nsh

!define PRODUCT "Quorvel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SETTINGS_KEY "Software\Quorvel"
!define DEFAULT_DIR "$LOCALAPPDATA\Programs\Quorvel"
; Where Windows 11 (22H2 and later) keeps its notification-area icons' places; there alone
; Quorvel can keep its dial on the taskbar.
!define ICON_PLACES_KEY "Control Panel\NotifyIconSettings"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; An earlier install's folder is taken in .onInit, as the folder page shows it.
InstallDir "${DEFAULT_DIR}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey LegalCopyright "${COPYRIGHT}, MIT License"
VIAddVersionKey Comments "${URL}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\Quorvel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(StartNow)"
; The finish page's second box: the dial kept on the taskbar, where Windows can.
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(KeepDial)"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION KeepDialNothingMore

!define MUI_WELCOMEPAGE_TEXT "$(Welcome)"
!insertmacro MUI_PAGE_WELCOME
; The licence is shown, not agreed to: it grants, it asks nothing of the one who installs.
!define MUI_PAGE_HEADER_TEXT "$(LicenceTitle)"
!define MUI_PAGE_HEADER_SUBTEXT "$(LicenceSubtitle)"
!define MUI_LICENSEPAGE_TEXT_TOP "$(LicenceTop)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW KeepDialShow
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE KeepDialLeave
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
; Removing takes no room: no "Space required" line.
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.HideSpaceRequired
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for a Windows in a language not listed here. No language
; dialog: NSIS takes the one of the user's Windows display language, as Windows programs do.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

; This installer's own texts; NSIS brings the German of its standard pages.
LangString Welcome ${LANG_ENGLISH} "Setup will install Quorvel ${VERSION} for you alone. It needs no administrator rights.$\r$\n$\r$\nIf Quorvel already runs from an earlier install, Setup asks it to exit and starts it again afterwards; your settings stay as they are. A copy of Quorvel elsewhere is left alone.$\r$\n$\r$\nClick Next to continue."
LangString Welcome ${LANG_GERMAN} "Quorvel ${VERSION} wird nur für Sie installiert. Dafür sind keine Administratorrechte erforderlich.$\r$\n$\r$\nWenn Quorvel aus einer früheren Installation bereits ausgeführt wird, fordert das Setup es zum Beenden auf und startet es danach wieder; Ihre Einstellungen bleiben erhalten. Eine Kopie von Quorvel an einem anderen Ort bleibt unberührt.$\r$\n$\r$\nKlicken Sie auf Weiter, um fortzufahren."
LangString LicenceTitle ${LANG_ENGLISH} "Licence"
LangString LicenceTitle ${LANG_GERMAN} "Lizenz"
LangString LicenceSubtitle ${LANG_ENGLISH} "Quorvel is free software under the MIT License."
LangString LicenceSubtitle ${LANG_GERMAN} "Quorvel ist freie Software unter der MIT-Lizenz."
LangString LicenceTop ${LANG_ENGLISH} "What you may do with Quorvel:"
LangString LicenceTop ${LANG_GERMAN} "Was Sie mit Quorvel tun dürfen:"
LangString LicenceBottom ${LANG_ENGLISH} "There is nothing to accept: the licence gives you these rights. Click Next to continue."
LangString LicenceBottom ${LANG_GERMAN} "Sie müssen nichts akzeptieren: Die Lizenz gibt Ihnen diese Rechte. Klicken Sie auf Weiter, um fortzufahren."
LangString StartNow ${LANG_ENGLISH} "Start Quorvel now"
LangString StartNow ${LANG_GERMAN} "Quorvel jetzt starten"
LangString KeepDial ${LANG_ENGLISH} "Keep the dial on the taskbar"
LangString KeepDial ${LANG_GERMAN} "Scheibe in der Taskleiste halten"
LangString StartWithWindows ${LANG_ENGLISH} "Start Quorvel with Windows"
LangString StartWithWindows ${LANG_GERMAN} "Quorvel mit Windows starten"
LangString RemoveSettings ${LANG_ENGLISH} "Also remove my settings"
LangString RemoveSettings ${LANG_GERMAN} "Auch meine Einstellungen entfernen"
LangString ShortcutComment ${LANG_ENGLISH} "Counts down the time left of your Internet connection"
LangString ShortcutComment ${LANG_GERMAN} "Zeigt die verbleibende Zeit Ihrer Internetverbindung an"
LangString StillRunning ${LANG_ENGLISH} "Quorvel is still running and did not end when asked to.$\r$\n$\r$\nExit it from its tray icon's menu, then try again. Nothing was changed."
LangString StillRunning ${LANG_GERMAN} "Quorvel wird noch ausgeführt und wurde auf Anforderung nicht beendet.$\r$\n$\r$\nBeenden Sie Quorvel über das Menü seines Symbols im Infobereich, und versuchen Sie es dann erneut. Es wurde nichts geändert."
LangString NewerInstalled ${LANG_ENGLISH} "Quorvel $0 is installed, a newer version than this one (${VERSION}).$\r$\n$\r$\nReplace it with the older version? Your settings stay as they are."
LangString NewerInstalled ${LANG_GERMAN} "Quorvel $0 ist installiert, eine neuere Version als diese (${VERSION}).$\r$\n$\r$\nSoll sie durch die ältere Version ersetzt werden? Ihre Einstellungen bleiben erhalten."
LangString NotRemoved ${LANG_ENGLISH} "Quorvel.exe in $INSTDIR could not be removed.$\r$\n$\r$\nClose whatever uses it, then try again."
LangString NotRemoved ${LANG_GERMAN} "Quorvel.exe in $INSTDIR konnte nicht entfernt werden.$\r$\n$\r$\nSchließen Sie alle Programme, die die Datei verwenden, und versuchen Sie es dann erneut."

VIAddVersionKey /LANG=${LANG_GERMAN} ProductName "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_GERMAN} ProductVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} FileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} FileDescription "Setup für ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_GERMAN} LegalCopyright "${COPYRIGHT}, MIT-Lizenz"
VIAddVersionKey /LANG=${LANG_GERMAN} Comments "${URL}"

Var WasRunning
Var PreviousDir
Var IconPlaces  ; 1 where Windows keeps its icons' places

; ${If} VALUE NamesProgram PROGRAM: whether a Run value names that program file (the
; program writes it quoted).
!macro _NamesProgram _a _b _t _f
  !insertmacro _LOGICLIB_TEMP
  StrCpy $_LOGICLIB_TEMP `${_a}`
  StrCmp $_LOGICLIB_TEMP `"${_b}"` 0 +2
  StrCpy $_LOGICLIB_TEMP `${_b}`
  !insertmacro _== $_LOGICLIB_TEMP `${_b}` `${_t}` `${_f}`
!macroend

; A copy running from PROGRAM ends as its tray menu's Exit ends it: its tray icon goes and
; its file is free. ASKER, a copy of this version, asks it and waits until it has ended (a
; copy still starting too); a copy started from elsewhere is not asked. Nothing is ever
; killed: a copy that does not end is left running and nothing is replaced.
!macro AskCopyToExit ASKER PROGRAM
  ${If} ${FileExists} "${ASKER}"
    ClearErrors
    ExecWait '"${ASKER}" /exit "${PROGRAM}"' $0
    ${IfNot} ${Errors}
      ${If} $0 = 0
        StrCpy $WasRunning 1
      ${ElseIf} $0 <> 3
        MessageBox MB_OK|MB_ICONSTOP "$(StillRunning)" /SD IDOK
        SetErrorLevel 2
        Quit
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend

; A folder as given, without a closing backslash.
!macro TrimBackslash VAR
  ${Do}
    StrCpy $R9 ${VAR} "" -1
    ${If} $R9 != "\"
    ${OrIf} ${VAR} == "\"
      ${Break}
    ${EndIf}
    StrCpy ${VAR} ${VAR} -1
  ${Loop}
!macroend

Section "Quorvel" SecProgram
  SectionIn RO
  !insertmacro AskCopyToExit "$PLUGINSDIR\Quorvel.exe" "$INSTDIR\Quorvel.exe"
  ; Installed into another folder than before: the earlier copy goes (the settings stay),
  ; rather than stay behind, listed nowhere.
  ${If} $PreviousDir != ""
  ${AndIf} $PreviousDir != $INSTDIR
    !insertmacro AskCopyToExit "$PLUGINSDIR\Quorvel.exe" "$PreviousDir\Quorvel.exe"
    Delete "$PreviousDir\Quorvel.exe"
    Delete "$PreviousDir\Uninstall.exe"
    Delete "$PreviousDir\Uninstall.dat"
    RMDir "$PreviousDir"
    ReadRegStr $0 HKCU "${RUN_KEY}" "Quorvel"
    ${If} $0 NamesProgram "$PreviousDir\Quorvel.exe"
      DeleteRegValue HKCU "${RUN_KEY}" "Quorvel"
    ${EndIf}
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "/oname=Quorvel.exe" "${EXE}"
  File "/oname=Uninstall.exe" "${LAUNCHER}"
  WriteUninstaller "$INSTDIR\Uninstall.dat"
  CreateShortcut "$SMPROGRAMS\Quorvel.lnk" "$INSTDIR\Quorvel.exe" "" "$INSTDIR\Quorvel.exe" 0 \
    SW_SHOWNORMAL "" "$(ShortcutComment)"

  ; Windows' list of installed programs.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "${URL}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quorvel.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Asked for by a silent install's script (the finish page asks otherwise): before the copy
  ; that ran is started again, so that it reads it.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DIALONTASKBAR" $1
  ${IfNot} ${Errors}
    WriteRegDWORD HKCU "${SETTINGS_KEY}" "KeepDialOnTaskbar" 1
  ${EndIf}

  ; A copy that ran from here before an upgrade runs again after it; the finish page asks
  ; otherwise.
  ${If} $WasRunning == 1
  ${AndIf} ${Silent}
    Exec '"$INSTDIR\Quorvel.exe"'
  ${EndIf}
SectionEnd

Section /o "$(StartWithWindows)" SecRun
  WriteRegStr HKCU "${RUN_KEY}" "Quorvel" '"$INSTDIR\Quorvel.exe"'
SectionEnd

; The dial's box only where Windows keeps its icons' places: ticked, unless an earlier
; install stored another choice.
Function KeepDialShow
  ${If} $IconPlaces != 1
    ShowWindow $mui.FinishPage.ShowReadme ${SW_HIDE}
    Return
  ${EndIf}
  ClearErrors
  ReadRegDWORD $0 HKCU "${SETTINGS_KEY}" "KeepDialOnTaskbar"
  ${If} ${Errors}
    StrCpy $0 1
  ${EndIf}
  ${If} $0 = 0
    SendMessage $mui.FinishPage.ShowReadme ${BM_SETCHECK} ${BST_UNCHECKED} 0
  ${Else}
    SendMessage $mui.FinishPage.ShowReadme ${BM_SETCHECK} ${BST_CHECKED} 0
  ${EndIf}
FunctionEnd

; Stored before the finish page starts Quorvel, which reads it at its start.
Function KeepDialLeave
  ${If} $IconPlaces == 1
    SendMessage $mui.FinishPage.ShowReadme ${BM_GETCHECK} 0 0 $0
    ${If} $0 = ${BST_CHECKED}
      WriteRegDWORD HKCU "${SETTINGS_KEY}" "KeepDialOnTaskbar" 1
    ${Else}
      WriteRegDWORD HKCU "${SETTINGS_KEY}" "KeepDialOnTaskbar" 0
    ${EndIf}
  ${EndIf}
FunctionEnd

Function KeepDialNothingMore
FunctionEnd

Function .onInit
  StrCpy $WasRunning 0
  StrCpy $IconPlaces 0
  ClearErrors
  EnumRegKey $0 HKCU "${ICON_PLACES_KEY}" 0
  ${IfNot} ${Errors}
    StrCpy $IconPlaces 1
  ${EndIf}
  ; The copy that asks a running one to exit, outside the sections: no part of what the
  ; components page counts as installed.
  InitPluginsDir
  File "/oname=$PLUGINSDIR\Quorvel.exe" "${EXE}"

  ; An earlier install: its folder is the default (unless /D= names one), and a newer
  ; version is replaced only when the person says so; a silent install goes on, its script
  ; decides.
  ReadRegStr $PreviousDir HKCU "${UNINSTALL_KEY}" "InstallLocation"
  !insertmacro TrimBackslash $PreviousDir
  ; (/D= is gone from the command line by now: a folder other than the default says it.)
  ${If} $PreviousDir != ""
  ${AndIf} $INSTDIR == "${DEFAULT_DIR}"
    StrCpy $INSTDIR $PreviousDir
  ${EndIf}
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    ${VersionCompare} $0 "${VERSION}" $1
    ${If} $1 = 1
      MessageBox MB_YESNO|MB_ICONQUESTION "$(NewerInstalled)" /SD IDYES IDYES +3
      SetErrorLevel 1
      Quit
    ${EndIf}
  ${EndIf}

  ; An upgrade keeps the choice already made; a Run value that names another copy (a
  ; portable one) is that copy's, and left alone unless the person ticks the box.
  ReadRegStr $0 HKCU "${RUN_KEY}" "Quorvel"
  ${If} $0 NamesProgram "$INSTDIR\Quorvel.exe"
  ${OrIf} $0 NamesProgram "$PreviousDir\Quorvel.exe"
    !insertmacro SelectSection ${SecRun}
  ${EndIf}
FunctionEnd

Section "un.Quorvel" UnSecProgram
  SectionIn RO
  !insertmacro AskCopyToExit "$INSTDIR\Quorvel.exe" "$INSTDIR\Quorvel.exe"
  ; This process's working folder must not hold up the removal of the program's.
  SetOutPath "$TEMP"
  Delete "$INSTDIR\Quorvel.exe"
  ${If} ${FileExists} "$INSTDIR\Quorvel.exe"
    MessageBox MB_OK|MB_ICONSTOP "$(NotRemoved)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  Delete "$INSTDIR\Uninstall.dat"
  ; Uninstall.exe waits for this uninstaller, so its file cannot be deleted, but it can be
  ; moved: into the temporary folder this runs from, which Uninstall.exe removes once it
  ; has ended.
  Delete "$INSTDIR\Uninstall.exe"
  ${If} ${FileExists} "$INSTDIR\Uninstall.exe"
  ${AndIf} $EXEDIR != $INSTDIR
    Rename "$INSTDIR\Uninstall.exe" "$EXEDIR\Uninstall-started.exe"
  ${EndIf}
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Quorvel.lnk"
  ; The Run value where it names this copy; another copy's is left alone.
  ReadRegStr $0 HKCU "${RUN_KEY}" "Quorvel"
  ${If} $0 NamesProgram "$INSTDIR\Quorvel.exe"
    DeleteRegValue HKCU "${RUN_KEY}" "Quorvel"
  ${EndIf}
SectionEnd

; The settings, and the connection history beside them (its files only, then its folder if
; that is empty).
Section /o "un.$(RemoveSettings)" UnSecSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  Delete "$LOCALAPPDATA\Quorvel\history.csv"
  Delete "$LOCALAPPDATA\Quorvel\history.csv.tmp"
  Delete "$LOCALAPPDATA\Quorvel\history-pending.csv"
  Delete "$LOCALAPPDATA\Quorvel\history-pending.csv.tmp"
  RMDir "$LOCALAPPDATA\Quorvel"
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

Function un.HideSpaceRequired
  GetDlgItem $0 $mui.ComponentsPage 1023
  ShowWindow $0 ${SW_HIDE}
FunctionEnd
