; An Inno Setup script that asks QZSETUP.dll, through the kit's include/qzsetup.iss, the two
; questions an upgrade of "MyApp" needs: is a window of MyApp open (then Setup waits a while for
; MyApp to close, asking the user to close it with Retry and Cancel, and does not start if it stays
; open), and does MyApp's app.cfg already hold the marker "Migrated" (else it migrates the file,
; here by adding the marker). Its uninstaller asks the first question too, with the same code. A
; silent run that finds MyApp open waits APP_WAIT_MS, asks nobody and exits with code 1 (Setup
; did not start), its log saying why. `make test` compiles it with Inno Setup 6.4.1's ISCC
; under Wine and runs the setup and the uninstaller with /VERYSILENT.
;
;   iscc qzsetup_example.iss
;
; ISPP defines, each optional (iscc /DNAME=VALUE): QZSETUP_INCLUDE (where ISCC finds qzsetup.iss;
; its own defines QZSETUP_DLL and QZSETUP_GATE_PHRASE pass through), APP_WINDOW_CLASS, APP_WAIT_MS.
; Setup writes every answer and reason it got to its log (/LOG), on lines "qzsetup: KEY=VALUE".

#ifndef QZSETUP_INCLUDE
  #define QZSETUP_INCLUDE "..\..\include\qzsetup.iss"
#endif
#ifndef APP_WINDOW_CLASS
  #define APP_WINDOW_CLASS "MyAppWindow"
#endif
#ifdef APP_WAIT_MS
  ; How long it waits for MyApp to close after each Retry, and when silent.
  #define QZSETUP_ASK_WAIT_MS APP_WAIT_MS
#endif

[Setup]
AppName=MyApp
AppVersion=1.0
DefaultDirName={autopf}\MyApp
OutputBaseFilename=qzsetup_example

[Code]
#include QZSETUP_INCLUDE

[Files]
; The uninstaller carries no files: it finds the DLL here, and removes it with the rest.
Source: "{#QZSETUP_DLL}"; DestDir: "{app}"; DestName: "QZSETUP.dll"; Flags: ignoreversion

[Code]
const
  APP_WINDOW_CLASS = '{#APP_WINDOW_CLASS}';
  MARKER = 'Migrated';
  // The marker as MyApp writes it: one more NUL-separated piece, spread out.
  MARKER_PIECE = #0'M i g r a t e d'#0;

procedure Report(const Key, Value: String);
begin
  Log('qzsetup: ' + Key + '=' + Value);
end;

// A window of MyApp's class, whatever its title, and then, while one is open, the user asked to
// close it: True once it is closed. 'error' means no lookup could run (reason 126: the DLL could
// not be loaded), and neither goes on on a guess.
function MyAppClosed(): Boolean;
var
  Answer: String;
  Reason: Integer;
begin
  Report('window', IntToStr(QzSetupFindWindow(APP_WINDOW_CLASS, '')));
  Report('window_reason', IntToStr(DLLGetLastError()));
  Report('findwindow', IntToStr(FindWindowByClassName(APP_WINDOW_CLASS)));
  Answer := QzSetupAskToCloseWindow(APP_WINDOW_CLASS, '',
    'MyApp is running. Close it, then click Retry to go on.');
  Reason := DLLGetLastError();
  Report('closed', Answer);
  Result := Answer = 'closed';
  if Answer = 'cancel' then
    Report('outcome', 'refused')
  else if Answer = 'error' then begin
    Report('outcome', 'cannot check, reason ' + IntToStr(Reason));
    SuppressibleMsgBox('Cannot tell whether MyApp is running (reason ' + IntToStr(Reason) + ').',
                       mbError, MB_OK, IDOK);
  end;
end;

function InitializeSetup(): Boolean;
begin
  Result := MyAppClosed();
end;

function InitializeUninstall(): Boolean;
begin
  Result := MyAppClosed();
end;

// 1 when app.cfg holds the marker; the reason tells a missing app.cfg or a missing folder (2 or 3: a
// fresh install, nothing to migrate) from one that was searched (0), whatever the folder is called.
// Anything else stops Setup before it installs: also a name with no form the DLL can open as the
// same file (SETUP_ERROR_NO_ANSI_NAME, SETUP_ERROR_COMMA_IN_NAME, SETUP_ERROR_NAME_TOO_LONG).
function PrepareToInstall(var NeedsRestart: Boolean): String;
var
  ConfigFile: String;
  Found: Boolean;
  Reason: Integer;
begin
  Result := '';
  ConfigFile := ExpandConstant('{app}\app.cfg');
  Found := QzSetupFileHasText(ConfigFile, MARKER);
  Reason := DLLGetLastError();
  Report('marker_before', IntToStr(Ord(Found)));
  Report('marker_reason', IntToStr(Reason));
  if not Found and (Reason = 0) then begin
    // The migration itself is MyApp's business; this one only records that it ran.
    SaveStringToFile(ConfigFile, MARKER_PIECE, True);
    Report('marker_after', IntToStr(Ord(QzSetupFileHasText(ConfigFile, MARKER))));
  end else if not Found and (Reason <> 2) and (Reason <> 3) then begin
    Report('outcome', 'cannot check app.cfg');
    Result := 'Cannot check app.cfg (reason ' + IntToStr(Reason) + ').';
  end;
end;

procedure CurStepChanged(CurStep: TSetupStep);
begin
  if CurStep = ssDone then
    Report('outcome', 'installed');
end;

procedure CurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  if CurUninstallStep = usDone then
    Report('outcome', 'uninstalled');
end;
