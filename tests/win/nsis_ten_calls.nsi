; The smallest installer that makes ten calls of qzsetup.nsh's macros (four FileHasText, three
; FindWindow, three WaitWindowClosed), or none without TEN_CALLS: nsis_names_test.sh prints both
; sizes, so that what each call costs an installer shows.
;
;   makensis -DQZSETUP_INCLUDE=... [-DAMD64_INSTALLER | -DANSI_INSTALLER] [-DTEN_CALLS]
;            -DOUTFILE=... nsis_ten_calls.nsi

!ifdef AMD64_INSTALLER
  Target amd64-unicode
!else ifdef ANSI_INSTALLER
  Unicode false
!else
  Unicode true
!endif
!include "${QZSETUP_INCLUDE}"

Name "QzSetup ten calls"
OutFile "${OUTFILE}"
RequestExecutionLevel user

Section
!ifdef TEN_CALLS
  ${QzSetup.FileHasText} "$INSTDIR\a.cfg" "Migrated" $0
  ${QzSetup.FileHasText} "$INSTDIR\b.cfg" "Migrated" $1
  ${QzSetup.FileHasText} "$INSTDIR\c.cfg" "Migrated" $2
  ${QzSetup.FileHasText} "$INSTDIR\d.cfg" "Migrated" $3
  ${QzSetup.FindWindow} "MyAppWindow" "" $4
  ${QzSetup.FindWindow} "" "MyApp" $5
  ${QzSetup.FindWindow} "MyAppWindow" "MyApp" $6
  ${QzSetup.WaitWindowClosed} "MyAppWindow" "" 1000 $7
  ${QzSetup.WaitWindowClosed} "" "MyApp" 1000 $8
  ${QzSetup.WaitWindowClosed} "MyAppWindow" "MyApp" 1000 $9
  ${QzSetup.LastError} $R0
!endif
SectionEnd
