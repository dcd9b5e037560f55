; An installer that runs the rows of a cases file (see tests/win/ansi_name_cases.sh) through
; qzsetup.nsh's macros and writes each row's answer and reason to the results file, as the other
; hosts do; with /REGISTERS it also runs every macro with each input in each register, writing
; NAME|EXPECTED|GOT lines to report.txt in its install folder, then `done`. The cases file and both
; reports are UTF-16LE in a Unicode installer, in the ANSI code page in an ANSI one (built with
; ANSI_INSTALLER), which is given only the rows that code page spells. Before each row it appends
; "row NAME" to the progress file, so that a script can act while a row runs. The rows run in the
; root, their fixtures' folder, as the current folder.
;
;   makensis -INPUTCHARSET UTF8 -DQZSETUP_INCLUDE=... -DWINDOW_HOLDER=...
;            [-DAMD64_INSTALLER | -DANSI_INSTALLER] [-DQZSETUP_DLL=...] -DOUTFILE=...
;            nsis_names_test.nsi
;   setup.exe /S /CASES=FILE /RESULTS=FILE /PROGRESS=FILE /ROOT=FOLDER [/REGISTERS] /D=FOLDER

!ifdef AMD64_INSTALLER
  Target amd64-unicode
!else ifdef ANSI_INSTALLER
  Unicode false
!else
  Unicode true
!endif
!include "${QZSETUP_INCLUDE}"
!include FileFunc.nsh

Name "QzSetup names test"
OutFile "${OUTFILE}"
RequestExecutionLevel user
ShowInstDetails nevershow

!define MARKER "Migrated"
!define MARKER_SPREAD "M i g r a t e d"
; Short enough for the register rows, which wait out each one.
!define WAIT_MS 200

; The register rows' inputs: a folder and a window title that code page 1252 cannot spell, which an
; ANSI installer cannot hold either: it takes names it can.
!ifdef NSIS_UNICODE
  !define REGISTER_FOLDER "Данные"
  !define TITLE1 "Установка 📦"
  !define FileWriteLine FileWriteUTF16LE
  !define FileReadLine FileReadUTF16LE
!else
  !define REGISTER_FOLDER "Arvo"
  !define TITLE1 "QzSetup names test"
  !define FileWriteLine FileWrite
  !define FileReadLine FileRead
!endif

; The harness keeps its state in its own variables: the register rows fill every register.
Var Report
Var Fix
Var Got
Var GotReason
Var Floor
Var Kept
Var Start
Var Elapsed
Var Index
Var Line
Var Handle
Var Buffer
Var Window1
Var Cases
Var Results
Var Progress
Var Field0
Var Field1
Var Field2
Var Field3
Var Field4

!macro Row NAME EXPECTED GOT
  ${FileWriteLine} $Report "${NAME}|${EXPECTED}|${GOT}$\r$\n"
!macroend

; Writes TEXT to FILE, each NUL-separated piece as the application writes it.
!macro Fixture FILE TEXT
  FileOpen $Handle "${FILE}" w
  FileWrite $Handle "settings"
  FileWriteByte $Handle 0
  FileWrite $Handle "${TEXT}"
  FileWriteByte $Handle 0
  FileClose $Handle
!macroend

; Opens a window with window_holder.exe and sets VAR to its handle once it is ready, or leaves 0.
!macro OpenWindow VAR CLASS TITLE NAME
  StrCpy ${VAR} 0
  Exec '"${WINDOW_HOLDER}" "${CLASS}" "${TITLE}" "$INSTDIR\${NAME}.ready" "$INSTDIR\${NAME}.stop"'
  StrCpy $Index 0
  ${Do}
    ${If} ${FileExists} "$INSTDIR\${NAME}.ready"
      FileOpen $Handle "$INSTDIR\${NAME}.ready" r
      FileRead $Handle $Line
      FileClose $Handle
      IntOp ${VAR} $Line + 0
      ${ExitDo}
    ${EndIf}
    Sleep 100
    IntOp $Index $Index + 1
  ${LoopUntil} $Index >= 300
!macroend

!macro CloseWindow NAME
  FileOpen $Handle "$INSTDIR\${NAME}.stop" w
  FileClose $Handle
!macroend

!macro Tick VAR
  System::Call 'kernel32::GetTickCount() i .s'
  Pop ${VAR}
!macroend

; Sets $Elapsed to `waited` when at least MS have passed since $Start, else to `early`.
!macro Waited MS
  !insertmacro Tick $Elapsed
  IntOp $Elapsed $Elapsed - $Start
  ${If} $Elapsed U>= ${MS}
    StrCpy $Elapsed waited
  ${Else}
    StrCpy $Elapsed early
  ${EndIf}
!macroend

!macro WaitRow NAME CLASS TITLE MS EXPECTED
  !insertmacro Tick $Start
  ${QzSetup.WaitWindowClosed} "${CLASS}" "${TITLE}" ${MS} $Got
  ${QzSetup.LastError} $GotReason
  !insertmacro Waited ${MS}
  !insertmacro Row "${NAME}" "${EXPECTED}" "$Got $GotReason $Elapsed"
!macroend

; A wait on the open window with TIMEOUT, which answers at once when the macro refuses it.
!macro TimeoutRow TIMEOUT EXPECTED
  ${QzSetup.WaitWindowClosed} "QzNames" "" "${TIMEOUT}" $Got
  ${QzSetup.LastError} $GotReason
  !insertmacro Row "a wait with the timeout [${TIMEOUT}]" "${EXPECTED}" "$Got $GotReason"
!macroend

; The register rows. Every register holds its own name before each row, so that a change shows
; which register it was; the row's input goes into REG.
!macro ForEachRegister MACRO
  !insertmacro ${MACRO} $0 "$$0"
  !insertmacro ${MACRO} $1 "$$1"
  !insertmacro ${MACRO} $2 "$$2"
  !insertmacro ${MACRO} $3 "$$3"
  !insertmacro ${MACRO} $4 "$$4"
  !insertmacro ${MACRO} $5 "$$5"
  !insertmacro ${MACRO} $6 "$$6"
  !insertmacro ${MACRO} $7 "$$7"
  !insertmacro ${MACRO} $8 "$$8"
  !insertmacro ${MACRO} $9 "$$9"
  !insertmacro ${MACRO} $R0 "$$R0"
  !insertmacro ${MACRO} $R1 "$$R1"
  !insertmacro ${MACRO} $R2 "$$R2"
  !insertmacro ${MACRO} $R3 "$$R3"
  !insertmacro ${MACRO} $R4 "$$R4"
  !insertmacro ${MACRO} $R5 "$$R5"
  !insertmacro ${MACRO} $R6 "$$R6"
  !insertmacro ${MACRO} $R7 "$$R7"
  !insertmacro ${MACRO} $R8 "$$R8"
  !insertmacro ${MACRO} $R9 "$$R9"
!macroend

!macro _FillRegister REG NAME
  StrCpy ${REG} "${NAME}"
!macroend

!macro _CheckRegister REG NAME
  !if "${REG}" != "${_KEEP_REG}"
    ${If} "${REG}" S!= "${NAME}"
      StrCpy $Kept "$Kept ${NAME}=[${REG}]"
    ${EndIf}
  !else
    ${If} "${REG}" S!= "$Line"
      StrCpy $Kept "$Kept ${NAME}=[${REG}]"
    ${EndIf}
  !endif
!macroend

; Before a row: every register holds its name, REG holds VALUE (kept in $Line too), and a floor
; marks the stack.
!macro RegistersBefore REG VALUE
  !insertmacro ForEachRegister _FillRegister
  StrCpy $Line "${VALUE}"
  StrCpy ${REG} $Line
  Push floor
!macroend

; After a row: $Kept is `kept` when every register but REG holds its name and REG holds $Line (set
; $Line to the answer first where REG is the output), else lists what changed; $Floor is `floor`
; when the stack is as deep as before.
!macro RegistersAfter REG
  StrCpy $Floor ""
  Pop $Floor
  StrCpy $Kept ""
  !define _KEEP_REG "${REG}"
  !insertmacro ForEachRegister _CheckRegister
  !undef _KEEP_REG
  ${If} $Kept == ""
    StrCpy $Kept kept
  ${EndIf}
!macroend

!macro RegisterRows REG NAME
  !insertmacro RegistersBefore ${REG} "$Fix\${REGISTER_FOLDER}\app.cfg"
  ${QzSetup.FileHasText} ${REG} "${MARKER}" $Got
  ${QzSetup.LastError} $GotReason
  !insertmacro RegistersAfter ${REG}
  !insertmacro Row "FileHasText, FILE in ${NAME}" "1 0 floor kept" "$Got $GotReason $Floor $Kept"

  !insertmacro RegistersBefore ${REG} "${MARKER}"
  ${QzSetup.FileHasText} "$Fix\${REGISTER_FOLDER}\app.cfg" ${REG} $Got
  ${QzSetup.LastError} $GotReason
  !insertmacro RegistersAfter ${REG}
  !insertmacro Row "FileHasText, TEXT in ${NAME}" "1 0 floor kept" "$Got $GotReason $Floor $Kept"

  !insertmacro RegistersBefore ${REG} "$Fix\${REGISTER_FOLDER}\app.cfg"
  ${QzSetup.FileHasText} ${REG} "${MARKER}" ${REG}
  StrCpy $Got ${REG}
  StrCpy $Line ${REG}
  !insertmacro RegistersAfter ${REG}
  !insertmacro Row "FileHasText, FILE and the output in ${NAME}" "1 floor kept" "$Got $Floor $Kept"

  ; The class goes to the DLL, the title to FindWindowW.
  !insertmacro RegistersBefore ${REG} "QzNames"
  ${QzSetup.FindWindow} ${REG} "" $Got
  !insertmacro RegistersAfter ${REG}
  !insertmacro Row "FindWindow, CLASS in ${NAME}" "$Window1 floor kept" "$Got $Floor $Kept"

  !insertmacro RegistersBefore ${REG} "${TITLE1}"
  ${QzSetup.FindWindow} "" ${REG} $Got
  !insertmacro RegistersAfter ${REG}
  !insertmacro Row "FindWindow, TITLE in ${NAME}" "$Window1 floor kept" "$Got $Floor $Kept"

  !insertmacro RegistersBefore ${REG} "QzNames"
  ${QzSetup.FindWindow} ${REG} "" ${REG}
  StrCpy $Got ${REG}
  StrCpy $Line ${REG}
  !insertmacro RegistersAfter ${REG}
  !insertmacro Row "FindWindow, CLASS and the output in ${NAME}" "$Window1 floor kept" \
      "$Got $Floor $Kept"

  ; The window stays open: each must wait out its time and answer 0.
  !insertmacro RegistersBefore ${REG} "QzNames"
  !insertmacro Tick $Start
  ${QzSetup.WaitWindowClosed} ${REG} "" ${WAIT_MS} $Got
  !insertmacro Waited ${WAIT_MS}
  !insertmacro RegistersAfter ${REG}
  !insertmacro Row "WaitWindowClosed, CLASS in ${NAME}" "0 waited floor kept" \
      "$Got $Elapsed $Floor $Kept"

  !insertmacro RegistersBefore ${REG} "${TITLE1}"
  !insertmacro Tick $Start
  ${QzSetup.WaitWindowClosed} "" ${REG} ${WAIT_MS} $Got
  !insertmacro Waited ${WAIT_MS}
  !insertmacro RegistersAfter ${REG}
  !insertmacro Row "WaitWindowClosed, TITLE in ${NAME}" "0 waited floor kept" \
      "$Got $Elapsed $Floor $Kept"

  !insertmacro RegistersBefore ${REG} ${WAIT_MS}
  !insertmacro Tick $Start
  ${QzSetup.WaitWindowClosed} "QzNames" "" ${REG} $Got
  !insertmacro Waited ${WAIT_MS}
  !insertmacro RegistersAfter ${REG}
  !insertmacro Row "WaitWindowClosed, TIMEOUT_MS in ${NAME}" "0 waited floor kept" \
      "$Got $Elapsed $Floor $Kept"

  !insertmacro RegistersBefore ${REG} "QzNames"
  !insertmacro Tick $Start
  ${QzSetup.WaitWindowClosed} ${REG} "" ${WAIT_MS} ${REG}
  StrCpy $Got ${REG}
  StrCpy $Line ${REG}
  !insertmacro Waited ${WAIT_MS}
  !insertmacro RegistersAfter ${REG}
  !insertmacro Row "WaitWindowClosed, CLASS and the output in ${NAME}" "0 waited floor kept" \
      "$Got $Elapsed $Floor $Kept"

  !insertmacro RegistersBefore ${REG} "QzNames"
  ${QzSetup.LastError} ${REG}
  StrCpy $Got ${REG}
  StrCpy $Line ${REG}
  !insertmacro RegistersAfter ${REG}
  !insertmacro Row "LastError, the output in ${NAME}" "0 floor kept" "$Got $Floor $Kept"
!macroend

; Ends the copy of the line at $Buffer at its first character CODE, if it has one.
!macro EndLineAt CODE
  System::Call 'shlwapi::StrChr(p $Buffer, i ${CODE}) p .s'
  Pop $Handle
  ${If} $Handle P<> 0
    System::Call '*$Handle(&i${NSIS_CHAR_SIZE} 0)'
  ${EndIf}
!macroend

; Splits $Line, a cases file's line, at its tabs into $Field0 to $Field4 (the line's end taken off).
; By StrChr in a copy of the line, not a character at a time: == compares by the locale's rules,
; for which a soft hyphen or a zero-width space is "", and may be a tab. No DBCS trail byte is a
; tab or a line's end.
Function SplitFields
  StrCpy $Field0 ""
  StrCpy $Field1 ""
  StrCpy $Field2 ""
  StrCpy $Field3 ""
  StrCpy $Field4 ""
  Push $Line
  System::Call '*(&t${NSIS_MAX_STRLEN} s) p .s'
  Pop $Buffer
  !insertmacro EndLineAt 13
  !insertmacro EndLineAt 10
  StrCpy $Kept 0
  StrCpy $Index $Buffer
  ${Do}
    System::Call 'shlwapi::StrChr(p $Index, i 9) p .s'
    Pop $Handle
    System::Call '*$Index(&t${NSIS_MAX_STRLEN} .s)'
    Pop $Got
    ${If} $Handle P<> 0
      IntPtrOp $Start $Handle - $Index
      IntOp $Start $Start / ${NSIS_CHAR_SIZE}
      StrCpy $Got $Got $Start
    ${EndIf}
    ${Select} $Kept
      ${Case} 0
        StrCpy $Field0 $Got
      ${Case} 1
        StrCpy $Field1 $Got
      ${Case} 2
        StrCpy $Field2 $Got
      ${Case} 3
        StrCpy $Field3 $Got
      ${Case} 4
        StrCpy $Field4 $Got
    ${EndSelect}
    ${If} $Handle P= 0
      ${ExitDo}
    ${EndIf}
    IntPtrOp $Index $Handle + ${NSIS_CHAR_SIZE}
    IntOp $Kept $Kept + 1
  ${LoopUntil} $Kept > 4
  System::Free $Buffer
FunctionEnd

; Runs one row of the cases file, whose fields SplitFields has set, and writes its result line.
Function RunRow
  FileWrite $Progress "row $Field0$\r$\n"
  ${If} $Field1 == text
  ${OrIf} $Field1 == marker
    ${QzSetup.FileHasText} $Field2 $Field3 $Got
  ${ElseIf} $Field1 == find
    ${QzSetup.FindWindow} $Field2 $Field3 $Got
  ${ElseIf} $Field1 == wait
    ${QzSetup.WaitWindowClosed} $Field2 $Field3 $Field4 $Got
  ${ElseIf} $Field1 == ask
    ${QzSetup.AskToCloseWindow} $Field2 $Field3 "Close it" $Got
    ${Select} $Got
      ${Case} closed
        StrCpy $Got 1
      ${Case} cancel
        StrCpy $Got 0
      ${Case} error
        StrCpy $Got -1
    ${EndSelect}
  ${Else}
    ${FileWriteLine} $Results "$Field0$\tunknown query $Field1$\r$\n"
    Return
  ${EndIf}
  ${QzSetup.LastError} $GotReason
  ${FileWriteLine} $Results "$Field0$\t$Got$\t$GotReason$\r$\n"
FunctionEnd

Section
  SetOutPath $INSTDIR
  ${GetParameters} $Line
  ${GetOptions} $Line "/CASES=" $Cases
  ${GetOptions} $Line "/RESULTS=" $Results
  ${GetOptions} $Line "/PROGRESS=" $Progress
  ${GetOptions} $Line "/ROOT=" $Fix
  FileOpen $Results $Results w
  FileOpen $Progress $Progress w
  ; Wine takes the ANSI code page from each process's locale: the script checks the one it asked
  ; for.
  System::Call 'kernel32::GetACP() i .s'
  Pop $Got
  ${FileWriteLine} $Results "acp$\t$Got$\r$\n"

  ; The rows' relative names are relative to the root.
  SetOutPath $Fix
  FileOpen $Cases $Cases r
  ${Do}
    ClearErrors
    ${FileReadLine} $Cases $Line
    ${If} ${Errors}
      ${ExitDo}
    ${EndIf}
    Call SplitFields
    ${If} $Field0 != ""
      Call RunRow
    ${EndIf}
  ${Loop}
  FileClose $Cases
  FileClose $Results
  SetOutPath $INSTDIR

  ${GetParameters} $Line
  ClearErrors
  ${GetOptions} $Line "/REGISTERS" $Got
  ${IfNot} ${Errors}
    FileOpen $Report "$INSTDIR\report.txt" w
    !insertmacro OpenWindow $Window1 "QzNames" "${TITLE1}" window1
    StrCpy $Fix "$INSTDIR\names"
    CreateDirectory "$Fix\${REGISTER_FOLDER}"
    !insertmacro Fixture "$Fix\${REGISTER_FOLDER}\app.cfg" "${MARKER_SPREAD}"
    !insertmacro ForEachRegister RegisterRows
    ; Timeouts: only a whole number of milliseconds written plainly, or -1 for no limit; the rest
    ; answers error without a lookup, while the window is open (a lookup would give reason 0).
    !insertmacro TimeoutRow "10s" "error ${SETUP_ERROR_BAD_TIMEOUT}"
    !insertmacro TimeoutRow "4294967296" "error ${SETUP_ERROR_BAD_TIMEOUT}"
    !insertmacro TimeoutRow "-5" "error ${SETUP_ERROR_BAD_TIMEOUT}"
    !insertmacro TimeoutRow " 10" "error ${SETUP_ERROR_BAD_TIMEOUT}"
    !insertmacro TimeoutRow "010" "error ${SETUP_ERROR_BAD_TIMEOUT}"
    !insertmacro TimeoutRow "" "error ${SETUP_ERROR_BAD_TIMEOUT}"
    !insertmacro TimeoutRow "0" "0 0"
    !insertmacro WaitRow "no limit, nothing open" "QzNoSuchClass" "" -1 "1 0 early"
    !insertmacro WaitRow "the longest timeout, nothing open" "QzNoSuchClass" "" 4294967295 "1 0 early"
    ; No name at all answers at once, whatever windows with an empty title are open.
    !insertmacro WaitRow "a wait with no name" "" "" ${WAIT_MS} "0 ${SETUP_ERROR_NO_WINDOW_NAME} early"
    ; Last, the window closes while the macro waits on its title.
    !insertmacro CloseWindow window1
    !insertmacro WaitRow "${TITLE1} closes while it waits" "" "${TITLE1}" 10000 "1 0 early"
    !insertmacro Row done "" ""
    FileClose $Report
    WriteUninstaller "$INSTDIR\uninstall.exe"
  ${EndIf}
  FileClose $Progress
SectionEnd

; The uninstaller has the macros' work functions of its own: it asks about the register rows'
; fixture and a window nobody opened, and reports to uninstall.txt as the register rows do.
Section Uninstall
  FileOpen $Report "$INSTDIR\uninstall.txt" w
  ${QzSetup.FileHasText} "$INSTDIR\names\${REGISTER_FOLDER}\app.cfg" "${MARKER}" $Got
  ${QzSetup.LastError} $GotReason
  !insertmacro Row "the uninstaller's FileHasText" "1 0" "$Got $GotReason"
  ${QzSetup.FindWindow} "QzNoSuchClass" "${TITLE1}" $Got
  ${QzSetup.LastError} $GotReason
  !insertmacro Row "the uninstaller's FindWindow" "0 0" "$Got $GotReason"
  !insertmacro WaitRow "the uninstaller's WaitWindowClosed" "QzNoSuchClass" "${TITLE1}" 10000 \
      "1 0 early"
  ${QzSetup.AskToCloseWindow} "QzNoSuchClass" "${TITLE1}" "Close it" $Got
  ${QzSetup.LastError} $GotReason
  !insertmacro Row "the uninstaller's AskToCloseWindow" "closed 0" "$Got $GotReason"
  ${QzSetup.AskToCloseWindow} "" "" "Close it" $Got
  ${QzSetup.LastError} $GotReason
  !insertmacro Row "the uninstaller's AskToCloseWindow with no name" \
      "error ${SETUP_ERROR_NO_WINDOW_NAME}" "$Got $GotReason"
  !insertmacro Row done "" ""
  FileClose $Report
SectionEnd
