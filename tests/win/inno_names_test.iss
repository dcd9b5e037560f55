; A test setup that runs the rows of a cases file (see tests/win/ansi_name_cases.sh) through the
; generated include/qzsetup.iss: file names outside the ANSI code page, long paths, window classes
; and titles the code page cannot spell. It installs nothing: InitializeSetup runs the rows, writes
; each answer and reason to the results file and says no (exit code 1).
;
;   iscc /DQZSETUP_INCLUDE=...\qzsetup.iss /DQZSETUP_ASK_WAIT_MS=... inno_names_test.iss
;   setup /VERYSILENT /SUPPRESSMSGBOXES /CASES=cases.txt /ROOT=folder /RESULTS=results.txt /LOG=log.txt
;
; The rows' relative names are relative to ROOT, the current folder while they run. Before each row
; it logs "qzsetup: row NAME", so that a script can act while a row runs.

[Setup]
AppName=QzSetupNamesTest
AppVersion=1.0
DefaultDirName={tmp}\QzSetupNamesTest
OutputBaseFilename=inno_names_test
Uninstallable=no

[Code]
#include QZSETUP_INCLUDE

function AskAnswer(const Answer: String): Integer;
begin
  if Answer = 'closed' then
    Result := 1
  else if Answer = 'cancel' then
    Result := 0
  else
    Result := -1;
end;

function GetACP(): Cardinal;
  external 'GetACP@kernel32.dll stdcall';

// The tab-separated fields of a line; the last one may be empty. Char by char: Pascal Script's Pos
// counts in the ANSI form of the string, which has other positions once a character takes two
// bytes there.
function SplitFields(const Line: String): TArrayOfString;
var
  Count, I: Integer;
begin
  // Result may come in holding the caller's last fields.
  SetArrayLength(Result, 0);
  Count := 1;
  SetArrayLength(Result, Count);
  for I := 1 to Length(Line) do
    if Line[I] = #9 then begin
      Count := Count + 1;
      SetArrayLength(Result, Count);
    end else
      Result[Count - 1] := Result[Count - 1] + Line[I];
end;

// One row: its answer and the reason DLLGetLastError gives right after it, as a result line.
function RunRow(const Fields: TArrayOfString): String;
var
  Answer: Integer;
begin
  if (Fields[1] = 'text') or (Fields[1] = 'marker') then
    Answer := Ord(QzSetupFileHasText(Fields[2], Fields[3]))
  else if Fields[1] = 'find' then
    Answer := QzSetupFindWindow(Fields[2], Fields[3])
  else if Fields[1] = 'wait' then
    Answer := Ord(QzSetupWaitWindowClosed(Fields[2], Fields[3], StrToInt(Fields[4])))
  else if Fields[1] = 'ask' then
    Answer := AskAnswer(QzSetupAskToCloseWindow(Fields[2], Fields[3], 'Close it'))
  else begin
    Result := Fields[0] + #9'unknown query ' + Fields[1];
    Exit;
  end;
  Result := Fields[0] + #9 + IntToStr(Answer) + #9 + IntToStr(DLLGetLastError());
end;

function InitializeSetup(): Boolean;
var
  Cases, Results, Fields: TArrayOfString;
  Row: Integer;
begin
  Result := False;
  if not LoadStringsFromFile(ExpandConstant('{param:CASES}'), Cases) then begin
    Log('qzsetup: no cases file');
    Exit;
  end;
  if not SetCurrentDir(ExpandConstant('{param:ROOT}')) then begin
    Log('qzsetup: no root folder');
    Exit;
  end;
  SetArrayLength(Results, GetArrayLength(Cases) + 3);
  Results[0] := 'acp'#9 + IntToStr(GetACP());
  for Row := 0 to GetArrayLength(Cases) - 1 do begin
    Fields := SplitFields(Cases[Row]);
    Log('qzsetup: row ' + Fields[0]);
    try
      Results[Row + 1] := RunRow(Fields);
    except
      Results[Row + 1] := Fields[0] + #9'exception ' + GetExceptionMessage();
    end;
  end;
  // Beside the table, the timeouts an Integer can hold that the wait refuses (below -1) and the
  // one that waits with no limit, for a window nobody opened.
  Row := GetArrayLength(Cases) + 1;
  Results[Row] := 'timeout_below_minus_one'#9 +
    IntToStr(Ord(QzSetupWaitWindowClosed('QzNoSuchClass', '', -5))) + #9 + IntToStr(DLLGetLastError());
  Results[Row + 1] := 'timeout_no_limit'#9 +
    IntToStr(Ord(QzSetupWaitWindowClosed('QzNoSuchClass', '', -1))) + #9 + IntToStr(DLLGetLastError());
  SaveStringsToUTF8File(ExpandConstant('{param:RESULTS}'), Results, False);
end;
