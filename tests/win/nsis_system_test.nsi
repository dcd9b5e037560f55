; A 32-bit installer that asks qzsetup.nsh whether a file of the 64-bit System folder holds the
; marker, beside what IfFileExists sees: as the installer starts (WOW64 shows it SysWOW64 in place
; of System32), then between ${DisableX64FSRedirection} and ${EnableX64FSRedirection}. Writes
; "KEY=VALUE" lines to the results file.
;
;   makensis -DQZSETUP_INCLUDE=... -DFILE_NAME=name.cfg -DOUTFILE=... nsis_system_test.nsi
;   setup.exe /S /RESULTS=FILE

Unicode true
!include "${QZSETUP_INCLUDE}"
!include FileFunc.nsh
!include x64.nsh

Name "QzSetup system folder test"
OutFile "${OUTFILE}"
RequestExecutionLevel user

Var Results
Var Got
Var Reason

!macro Ask KEY
  StrCpy $Got 0
  IfFileExists "$WINDIR\System32\${FILE_NAME}" 0 +2
    StrCpy $Got 1
  FileWrite $Results "${KEY}_exists=$Got$\r$\n"
  ${QzSetup.FileHasText} "$WINDIR\System32\${FILE_NAME}" "Migrated" $Got
  ${QzSetup.LastError} $Reason
  FileWrite $Results "${KEY}_has_text=$Got $Reason$\r$\n"
!macroend

Section
  ${GetParameters} $Got
  ${GetOptions} $Got "/RESULTS=" $Results
  FileOpen $Results $Results w
  !insertmacro Ask redirected
  ${DisableX64FSRedirection}
  !insertmacro Ask native
  ${EnableX64FSRedirection}
  FileClose $Results
SectionEnd
