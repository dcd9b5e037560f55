; An NSIS installer that asks QZSETUP.dll, through the kit's include/qzsetup.nsh, the two questions
; an upgrade of "MyApp" needs: is a window of MyApp open (then it asks the user to close MyApp, with
; Retry and Cancel, and refuses to install on Cancel; a silent install waits a while instead and
; ends with exit code 3 if MyApp stays open), and does MyApp's app.cfg already hold the marker
; "Migrated" (else it migrates the file, here by adding the marker). `make test` builds it with
; Debian's makensis as a Unicode, an ANSI and a 64-bit installer and runs each silently under Wine.
;
;   makensis qzsetup_example.nsi                       Unicode installer
;   makensis -DANSI_INSTALLER qzsetup_example.nsi      the same as an ANSI installer
;   makensis -DAMD64_INSTALLER qzsetup_example.nsi     a 64-bit one (qzsetup.nsh packs the x64 DLL)
;
; Other defines: QZSETUP_INCLUDE (where makensis finds qzsetup.nsh; its own defines QZSETUP_DLL and
; QZSETUP_GATE_PHRASE pass through), APP_WINDOW_CLASS, APP_WAIT_MS, OUTFILE, and QZSETUP_REPORT, a
; file to which the installer appends every answer and reason it got.

; A 64-bit installer cannot load a 32-bit DLL, nor a 32-bit one the x64 DLL: each takes its own.
!ifdef AMD64_INSTALLER
  Target amd64-unicode
!else ifdef ANSI_INSTALLER
  Unicode false
!else
  Unicode true
!endif

!ifndef APP_WINDOW_CLASS
  !define APP_WINDOW_CLASS "MyAppWindow"
!endif
; How long the installer waits for MyApp to close after each Retry, and when silent.
!ifdef APP_WAIT_MS
  !define QZSETUP_ASK_WAIT_MS ${APP_WAIT_MS}
!endif

!ifndef QZSETUP_INCLUDE
  !define QZSETUP_INCLUDE "..\..\include\qzsetup.nsh"
!endif
!include "${QZSETUP_INCLUDE}"
!ifndef OUTFILE
  !define OUTFILE "qzsetup_example.exe"
!endif
!define MARKER "Migrated"
; The marker as MyApp writes it: spread out, one space between every two characters.
!define MARKER_SPREAD "M i g r a t e d"

Name "MyApp"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\MyApp"
RequestExecutionLevel user

; Appends KEY=VALUE to the report file, when the build names one.
!macro Report KEY VALUE
  !ifdef QZSETUP_REPORT
    Push $9
    FileOpen $9 "${QZSETUP_REPORT}" a
    FileSeek $9 0 END
    FileWrite $9 "${KEY}=${VALUE}$\r$\n"
    FileClose $9
    Pop $9
  !endif
!macroend

Function .onInit
  ; A window of MyApp's class, whatever its title: its handle, or 0.
  ${QzSetup.FindWindow} "${APP_WINDOW_CLASS}" "" $0
  ${QzSetup.LastError} $1
  !insertmacro Report "window" $0
  !insertmacro Report "window_reason" $1
  !ifdef QZSETUP_REPORT
    FindWindow $2 "${APP_WINDOW_CLASS}"
    !insertmacro Report "findwindow" $2
    ; The ANSI code page names reach the DLL in (Wine takes it from each process's locale).
    System::Call 'kernel32::GetACP() i .r2'
    !insertmacro Report "code_page" $2
  !endif

  ; closed once no window of its class is open; cancel when the user gives up, or when a silent
  ; install still finds MyApp open after waiting; error when no lookup could run.
  ${QzSetup.AskToCloseWindow} "${APP_WINDOW_CLASS}" "" \
      "MyApp is running. Close it, then click Retry to go on with the installation." $0
  !insertmacro Report "closed" $0
  ${If} $0 == cancel
    !insertmacro Report "outcome" "refused"
    SetErrorLevel 3
    Abort
  ${ElseIf} $0 != closed
    ; error: the DLL could not be loaded (LastError `error`), or refused (a reason of its own).
    !insertmacro Report "outcome" "no DLL"
    MessageBox MB_OK|MB_ICONSTOP "Setup cannot tell whether MyApp is running." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

Section "MyApp"
  SetOutPath "$INSTDIR"
  ; 1 when app.cfg holds the marker in its spread-out form, else 0; the reason tells a missing
  ; app.cfg (2: a fresh install, nothing to migrate) from one that was searched (0).
  ${QzSetup.FileHasText} "$INSTDIR\app.cfg" "${MARKER}" $0
  ${QzSetup.LastError} $1
  !insertmacro Report "marker_before" $0
  !insertmacro Report "marker_reason" $1
  ${If} $0 = 0
  ${AndIf} $1 = 0
    ; The migration itself is MyApp's business; this one only records that it ran, in MyApp's form:
    ; one more NUL-separated piece that holds the spread-out marker.
    FileOpen $2 "$INSTDIR\app.cfg" a
    FileSeek $2 0 END
    FileWriteByte $2 0
    FileWrite $2 "${MARKER_SPREAD}"
    FileWriteByte $2 0
    FileClose $2
    ${QzSetup.FileHasText} "$INSTDIR\app.cfg" "${MARKER}" $0
    !insertmacro Report "marker_after" $0
  ${ElseIf} $0 != 1
  ${AndIf} $1 != 2
    ; Anything else (held open by MyApp: 32, the wrong gate phrase: SETUP_ERROR_WRONG_GATE, ...).
    !insertmacro Report "outcome" "cannot check app.cfg"
    MessageBox MB_OK|MB_ICONSTOP "Cannot check app.cfg (reason $1)." /SD IDOK
    Abort
  ${EndIf}
  !insertmacro Report "outcome" "installed"
SectionEnd
