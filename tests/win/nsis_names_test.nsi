; A Unicode installer that asks qzsetup.nsh's macros about names outside the ANSI code page, one
; table of rows, and writes a line per row, NAME|EXPECTED|GOT, to report.txt in its install folder
; (UTF-16LE; ANSI from an ANSI installer), for nsis_names_test.sh to check; then `done`. It makes its fixtures itself, in the
; install folder, and opens its windows through window_holder.exe, so that each name is written
; once, here. With /REGISTERS it also runs every macro with each input in each register. Built with
; ANSI_INSTALLER it is an ANSI installer, which holds no such names: it runs the register rows alone.
;
;   makensis -INPUTCHARSET UTF8 -DQZSETUP_INCLUDE=... -DWINDOW_HOLDER=...
;            [-DAMD64_INSTALLER | -DANSI_INSTALLER] [-DQZSETUP_DLL=...] -DOUTFILE=...
;            nsis_names_test.nsi
;   setup.exe /S /CP=CODE_PAGE [/REGISTERS] /D=FOLDER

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

; Folder components: a long one makes the path longer than the file name field, though its short
; form fits; an 8.3 one is its own short form, so that a chain of them stays too long.
!define LONG_PART "a_folder_name_longer_than_8.3"
!define SHORT_PART "d1234567"

; The register rows' inputs: a folder and a window title that code page 1252 cannot spell, which an
; ANSI installer cannot hold either: it takes names it can.
!ifdef NSIS_UNICODE
  !define REGISTER_FOLDER "Данные"
  !define TITLE1 "Установка 📦"
!else
  !define REGISTER_FOLDER "Arvo"
  !define TITLE1 "QzSetup names test"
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
Var Window1
!ifdef NSIS_UNICODE
  Var Long
  Var TooLong
  Var Window2
  Var Window3
!endif

!macro Row NAME EXPECTED GOT
  !ifdef NSIS_UNICODE
    FileWriteUTF16LE $Report "${NAME}|${EXPECTED}|${GOT}$\r$\n"
  !else
    FileWrite $Report "${NAME}|${EXPECTED}|${GOT}$\r$\n"
  !endif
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

; Appends N folders named PART to the path in VAR and makes them.
!macro DeepFolder VAR PART N
  StrCpy $Index 0
  ${Do}
    StrCpy ${VAR} "${VAR}\${PART}"
    CreateDirectory ${VAR}
    IntOp $Index $Index + 1
  ${LoopUntil} $Index >= ${N}
!macroend

; Opens a window with window_holder.exe; VAR gets its handle as the DLL gives it, or stays 0.
!macro OpenWindow VAR CLASS TITLE NAME
  StrCpy ${VAR} 0
  Exec '"${WINDOW_HOLDER}" "${CLASS}" "${TITLE}" "$INSTDIR\${NAME}.ready" "$INSTDIR\${NAME}.stop"'
!macroend

!macro WindowReady VAR NAME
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

!macro FileRow NAME FILE TEXT EXPECTED
  ${QzSetup.FileHasText} "${FILE}" "${TEXT}" $Got
  ${QzSetup.LastError} $GotReason
  !insertmacro Row "${NAME}" "${EXPECTED}" "$Got $GotReason"
!macroend

!macro WindowRow NAME CLASS TITLE EXPECTED
  ${QzSetup.FindWindow} "${CLASS}" "${TITLE}" $Got
  ${QzSetup.LastError} $GotReason
  !insertmacro Row "${NAME}" "${EXPECTED}" "$Got $GotReason"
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

Section
  SetOutPath $INSTDIR
  FileOpen $Report "$INSTDIR\report.txt" w
  ; Wine takes the ANSI code page from each process's locale: the run names the one it asked for.
  ${GetParameters} $Line
  ${GetOptions} $Line "/CP=" $Kept
  System::Call 'kernel32::GetACP() i .s'
  Pop $Got
  !insertmacro Row "the ANSI code page" $Kept $Got

  !insertmacro OpenWindow $Window1 "QzNames" "${TITLE1}" window1
  StrCpy $Fix "$INSTDIR\names"
  CreateDirectory "$Fix\Arvo"
  !insertmacro Fixture "$Fix\Arvo\app.cfg" "${MARKER_SPREAD}"

!ifdef NSIS_UNICODE
  !insertmacro OpenWindow $Window2 "QzNamesJa" "インストール" window2
  !insertmacro OpenWindow $Window3 "Окно📦" "Arvo" window3

  CreateDirectory "$Fix\安装数据"
  CreateDirectory "$Fix\Данные"
  CreateDirectory "$Fix\ソフトウェア"
  CreateDirectory "$Fix\Pkg📦"
  CreateDirectory "$Fix\Ārvo"
  !insertmacro Fixture "$Fix\安装数据\app.cfg" "${MARKER_SPREAD}"
  !insertmacro Fixture "$Fix\Данные\app.cfg" "${MARKER_SPREAD}"
  !insertmacro Fixture "$Fix\ソフトウェア\app.cfg" "${MARKER_SPREAD}"
  !insertmacro Fixture "$Fix\Pkg📦\app.cfg" "${MARKER_SPREAD}"
  !insertmacro Fixture "$Fix\Ārvo\app.cfg" "nothing to see"
  StrCpy $Long $Fix
  !insertmacro DeepFolder $Long "${LONG_PART}" 9
  !insertmacro Fixture "$Long\app.cfg" "${MARKER_SPREAD}"
  StrCpy $TooLong $Fix
  !insertmacro DeepFolder $TooLong "${SHORT_PART}" 29
  !insertmacro Fixture "$TooLong\app.cfg" "${MARKER_SPREAD}"
  StrLen $Got "$Long\app.cfg"
  ${If} $Got >= ${_QZSETUP_FILE_NAME_SIZE}
    StrCpy $Got longer
  ${EndIf}
  !insertmacro Row "the long path is longer than the file name field" longer $Got

  !insertmacro FileRow "a file in 安装数据 holds the text" "$Fix\安装数据\app.cfg" "${MARKER}" "1 0"
  !insertmacro FileRow "a file in Данные holds the text" "$Fix\Данные\app.cfg" "${MARKER}" "1 0"
  !insertmacro FileRow "a file in ソフトウェア holds the text" "$Fix\ソフトウェア\app.cfg" "${MARKER}" "1 0"
  !insertmacro FileRow "a file in Pkg📦 holds the text" "$Fix\Pkg📦\app.cfg" "${MARKER}" "1 0"
  !insertmacro FileRow "Arvo's file holds the text" "$Fix\Arvo\app.cfg" "${MARKER}" "1 0"
  !insertmacro FileRow "Ārvo's file is searched, not Arvo's" "$Fix\Ārvo\app.cfg" "${MARKER}" "0 0"
  !insertmacro FileRow "a text with no exact ANSI form is not best fitted" "$Fix\Arvo\app.cfg" \
      "Mīgrated" "0 ${SETUP_ERROR_NO_ANSI_NAME}"
  !insertmacro FileRow "a text with no exact ANSI form, the file missing" "$Fix\Arvo\missing.cfg" \
      "Mīgrated" "0 2"
  !insertmacro FileRow "a text with no exact ANSI form, the file a folder" "$Fix\Arvo" "Mīgrated" \
      "0 5"
  !insertmacro FileRow "a missing file in Данные" "$Fix\Данные\missing.cfg" "${MARKER}" "0 2"
  !insertmacro FileRow "a missing file in Pkg📦" "$Fix\Pkg📦\missing.cfg" "${MARKER}" "0 2"
  !insertmacro FileRow "a missing folder in Pkg📦" "$Fix\Pkg📦\nowhere\app.cfg" "${MARKER}" "0 3"
  !insertmacro FileRow "a missing file named Pkg📦, in the current folder" "Pkg📦.cfg" "${MARKER}" \
      "0 2"
  !insertmacro FileRow "a missing file in Ārvo's file, as if a folder" "$Fix\Ārvo\app.cfg\app.cfg" \
      "${MARKER}" "0 3"
  !insertmacro FileRow "a missing folder in Ārvo" "$Fix\Ārvo\nowhere\app.cfg" "${MARKER}" "0 3"
  !insertmacro FileRow "a path longer than the field, by its short form" "$Long\app.cfg" \
      "${MARKER}" "1 0"
  ; The same path relative to the current folder, the install folder: it takes no \\?\ prefix.
  StrLen $Index "$INSTDIR\"
  StrCpy $Line "$Long\app.cfg" "" $Index
  !insertmacro FileRow "a relative path longer than the field" "$Line" "${MARKER}" "1 0"
  !insertmacro FileRow "a missing file on a path longer than the field" "$Long\missing.cfg" \
      "${MARKER}" "0 2"
  !insertmacro FileRow "a missing folder on a path longer than the field" "$Long\nowhere\app.cfg" \
      "${MARKER}" "0 3"
  !insertmacro FileRow "a path whose short form is too long too" "$TooLong\app.cfg" "${MARKER}" \
      "0 ${SETUP_ERROR_NAME_TOO_LONG}"
  !insertmacro FileRow "an empty file name" "" "${MARKER}" "0 3"

  !insertmacro WindowReady $Window1 window1
  !insertmacro WindowReady $Window2 window2
  !insertmacro WindowReady $Window3 window3
  !insertmacro WindowRow "the title Установка 📦" "" "Установка 📦" "$Window1 0"
  !insertmacro WindowRow "the title Установка 📦, letter case aside" "" "уСТАНОВКА 📦" "$Window1 0"
  !insertmacro WindowRow "the class QzNames and the title Установка 📦" "QzNames" "Установка 📦" \
      "$Window1 0"
  !insertmacro WindowRow "the title Установка 📦 with another class" "QzNamesJa" "Установка 📦" "0 0"
  !insertmacro WindowRow "the title インストール" "" "インストール" "$Window2 0"
  !insertmacro WindowRow "the class Окно📦" "Окно📦" "" "$Window3 0"
  !insertmacro WindowRow "the class Окно📦 and the title Arvo" "Окно📦" "Arvo" "$Window3 0"
  !insertmacro WindowRow "the title Ārvo is not Arvo" "" "Ārvo" "0 0"
  !insertmacro WindowRow "the class Окно📦 and the title Ārvo" "Окно📦" "Ārvo" "0 0"
  !insertmacro WaitRow "waits on Установка 📦 while it stays open" "" "Установка 📦" ${WAIT_MS} \
      "0 0 waited"
  !insertmacro WaitRow "waits on インストール while it stays open" "" "インストール" ${WAIT_MS} "0 0 waited"
  !insertmacro WaitRow "waits on the class Окно📦 while it stays open" "Окно📦" "" ${WAIT_MS} \
      "0 0 waited"
  !insertmacro WaitRow "no window titled Ārvo: closed at once" "" "Ārvo" 10000 "1 0 early"
  !insertmacro WaitRow "a class too long to look up is never closed" "QzNamesClassTooLong" "" \
      10000 "0 ${SETUP_ERROR_FIELD_TOO_LONG} early"
!else
  !insertmacro WindowReady $Window1 window1
!endif

  ${GetParameters} $Line
  ClearErrors
  ${GetOptions} $Line "/REGISTERS" $Got
  ${IfNot} ${Errors}
    !insertmacro ForEachRegister RegisterRows
  ${EndIf}

  ; Last, the window closes while the macro waits on its title.
  !insertmacro CloseWindow window1
  !insertmacro WaitRow "${TITLE1} closes while it waits" "" "${TITLE1}" 10000 "1 0 early"

!ifdef NSIS_UNICODE
  ; The others close too before the installer ends, so that no window outlives the run.
  !insertmacro CloseWindow window2
  !insertmacro WaitRow "インストール closes while it waits" "" "インストール" 10000 "1 0 early"
  !insertmacro CloseWindow window3
  !insertmacro WaitRow "the class Окно📦 closes while it waits" "Окно📦" "" 10000 "1 0 early"
!endif
  !insertmacro Row done "" ""
  FileClose $Report
SectionEnd
