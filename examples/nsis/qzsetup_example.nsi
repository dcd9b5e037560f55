; An NSIS installer that asks QZSETUP.dll the two questions an upgrade of "MyApp" needs: is a window
; of MyApp open (then it refuses to install), and does MyApp's app.cfg already hold the marker
; "Migrated" (else it migrates the file, here by adding the marker). `make test` builds it with
; Debian's makensis both as a Unicode and as an ANSI installer and runs each silently under Wine.
;
;   makensis qzsetup_example.nsi                       Unicode installer, QZSETUP.dll from ..\..
;   makensis -DANSI_INSTALLER qzsetup_example.nsi      the same as an ANSI installer
;
; Other defines: QZSETUP_DLL (where makensis finds the DLL), APP_WINDOW_CLASS, GATE_PHRASE,
; OUTFILE, and QZSETUP_REPORT, a file to which the installer appends every answer it got.

!ifdef ANSI_INSTALLER
  Unicode false
!else
  Unicode true
!endif

!include LogicLib.nsh

!ifndef QZSETUP_DLL
  !define QZSETUP_DLL "..\..\QZSETUP.dll"
!endif
!ifndef APP_WINDOW_CLASS
  !define APP_WINDOW_CLASS "MyAppWindow"
!endif
!ifndef GATE_PHRASE
  !define GATE_PHRASE "Marble Crossings"
!endif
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
  InitPluginsDir
  File "/oname=$PLUGINSDIR\QZSETUP.dll" "${QZSETUP_DLL}"

  ; Command 1002, class only: the handle of a window of that class, or 0. `m` hands the text to the
  ; DLL as ANSI, also from a Unicode installer; `*i` passes the command value by pointer, and $1 gets
  ; it back (it holds the answer too). `?u` unloads the DLL after the call, so that the installer
  ; can delete $PLUGINSDIR when it ends.
  System::Call '$PLUGINSDIR\QZSETUP.dll::qzSetupAPI(i 0, *i 1002 r1, m "${APP_WINDOW_CLASS}") i .r0 ?u'
  !insertmacro Report "window" $0
  !insertmacro Report "window_command_value" $1
  !ifdef QZSETUP_REPORT
    FindWindow $2 "${APP_WINDOW_CLASS}"
    !insertmacro Report "findwindow" $2
  !endif
  ${If} $0 <> 0
    !insertmacro Report "outcome" "refused"
    MessageBox MB_OK|MB_ICONSTOP "Please close MyApp first." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

; Command 1000: 1 when FILE holds the marker in its spread-out form, else 0 (also when it is missing).
!macro ConfigHasMarker FILE RESULT
  System::Call '$PLUGINSDIR\QZSETUP.dll::qzSetupAPI(i 0, *i 1000 r1, m "${FILE},${GATE_PHRASE},${MARKER}") i .${RESULT} ?u'
!macroend

Section "MyApp"
  SetOutPath "$INSTDIR"
  !insertmacro ConfigHasMarker "$INSTDIR\app.cfg" r0
  !insertmacro Report "marker_before" $0
  ${If} $0 = 0
  ${AndIf} ${FileExists} "$INSTDIR\app.cfg"
    ; The migration itself is MyApp's business; this one only records that it ran, in MyApp's form:
    ; one more NUL-separated piece that holds the spread-out marker.
    FileOpen $2 "$INSTDIR\app.cfg" a
    FileSeek $2 0 END
    FileWriteByte $2 0
    FileWrite $2 "${MARKER_SPREAD}"
    FileWriteByte $2 0
    FileClose $2
    !insertmacro ConfigHasMarker "$INSTDIR\app.cfg" r0
    !insertmacro Report "marker_after" $0
  ${EndIf}
  !insertmacro Report "outcome" "installed"
SectionEnd
