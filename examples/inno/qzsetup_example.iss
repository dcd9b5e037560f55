; An Inno Setup script that asks QZSETUP.dll the two questions an upgrade of "MyApp" needs: is a
; window of MyApp open (then Setup refuses to start), and does MyApp's app.cfg already hold the
; marker "Migrated" (else it needs migrating).
;
; Not compiled or run by `make test`: Inno Setup is not available on the Linux machines that build
; and test this kit. The script therefore keeps to the external declaration forms that Inno Setup's
; help gives ("Pascal Scripting: Using DLL files"): 'name@files:file.dll stdcall' plus options, with
; the DLL in [Files] under Flags: dontcopy. The NSIS example next to it is the one our tests run.

[Setup]
AppName=MyApp
AppVersion=1.0
DefaultDirName={autopf}\MyApp
OutputBaseFilename=qzsetup_example

[Files]
; dontcopy: Setup only extracts it, to its temporary folder, when [Code] first calls it.
Source: "..\..\QZSETUP.dll"; Flags: dontcopy

[Code]
const
  SETUP_CMD_FIND_TEXT = 1000;
  SETUP_CMD_FIND_WINDOW = 1002;
  GATE_PHRASE = 'Marble Crossings';
  APP_WINDOW_CLASS = 'MyAppWindow';

// stdcall: three 32-bit arguments, removed by the callee. Command is passed by pointer (var) and
// holds the answer afterwards. AnsiString: the DLL reads 8-bit ANSI text, and Inno Setup's String
// is Unicode. delayload: a missing or broken DLL raises an exception at the call, which InitializeSetup
// catches, instead of stopping Setup before it starts. setuponly: the DLL is not there at uninstall.
function qzSetupAPI(Reserved: Integer; var Command: Integer; Text: AnsiString): Integer;
  external 'qzSetupAPI@files:QZSETUP.dll stdcall delayload setuponly';

// Command 1002 with a class name and no title: the window's handle, or 0.
function AppWindowOpen(): Boolean;
var
  Command: Integer;
  Text: AnsiString;
begin
  Command := SETUP_CMD_FIND_WINDOW;
  Text := APP_WINDOW_CLASS;
  Result := qzSetupAPI(0, Command, Text) <> 0;
end;

// Command 1000: 1 when the file holds the marker, spread out with one space between characters.
// The fields are separated by commas and cannot hold one.
function ConfigHasMarker(const FileName: String): Boolean;
var
  Command: Integer;
  Text: AnsiString;
begin
  Command := SETUP_CMD_FIND_TEXT;
  Text := FileName + ',' + GATE_PHRASE + ',Migrated';
  Result := qzSetupAPI(0, Command, Text) = 1;
end;

function InitializeSetup(): Boolean;
begin
  Result := True;
  try
    if AppWindowOpen() then begin
      SuppressibleMsgBox('Please close MyApp first.', mbError, MB_OK, IDOK);
      Result := False;
    end;
  except
    Log('QZSETUP.dll could not be called: ' + GetExceptionMessage);
  end;
end;

procedure CurStepChanged(CurStep: TSetupStep);
var
  ConfigFile: String;
begin
  if CurStep = ssInstall then begin
    ConfigFile := ExpandConstant('{app}\app.cfg');
    if FileExists(ConfigFile) and not ConfigHasMarker(ConfigFile) then
      Log('app.cfg has not been migrated yet: migrate it here.');
  end;
end;
